/*
 * Builds the HTML report of a comparison as one self-contained page, with its style sheet and
 * script inside it. WriteReportPage drives a TPageWriter, which sends the page front to back into
 * a TReportWriter. The counts come from a TReportBody, while the rows come from two part files,
 * one for the shown changes and one for the background changes. The total number of rows decides
 * once, for both parts, whether they go in as table rows or as data that the script draws. The
 * sections must be written in order, because each adds to the markup opened before it.
 */
#include "compare/uReportPage.h"

#include <string_view>

#include "compare/uReportRows.h"
#include "model/uUtil.h"
#include "model/uVersion.h"
#include "platform/uPlatform.h"

namespace hx {

namespace {

constexpr const char* kProductName = "Halvexa";

// One line each: a page that is opened from the disk must not fetch anything.
constexpr std::string_view kStyleSheet =
    "<style>"
    "body{font-family:\"Segoe UI\",Arial,sans-serif;font-size:14px;color:#1F2A37;background:#F3F5F8;margin:0;"
    "padding:24px 32px}"
    "h1{font-size:22px;margin:0 0 4px}"
    "h2{font-size:17px;margin:28px 0 8px}"
    ".sub{color:#5B6778;margin-bottom:20px}"
    ".card{background:#fff;border:1px solid #DCE3EB;border-radius:6px;padding:14px 18px;margin-bottom:16px}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{text-align:left;padding:5px 8px;border-bottom:1px solid #E5EAF0;vertical-align:top}"
    "th{background:#F7F9FC;font-weight:600;position:sticky;top:0}"
    ".info td:first-child{color:#5B6778;width:150px}"
    ".num{text-align:right;font-variant-numeric:tabular-nums}"
    "td.v{font-family:Consolas,monospace;font-size:12px;word-break:break-all;max-width:420px}"
    "td.i{word-break:break-all}"
    "td.w{color:#5B6778;font-size:12px}"
    "details.hid{margin-top:28px}"
    "details.hid>summary{cursor:pointer;font-size:17px;font-weight:600}"
    "details.hid h2{font-size:15px}"
    "tr.add td{background:#E8F5EC}"
    "tr.rem td{background:#FBEAE8}"
    "tr.mod td{background:#FFF4E0}"
    ".k{font-weight:600;white-space:nowrap}"
    "tr.add .k{color:#1F7A3A}"
    "tr.rem .k{color:#B42318}"
    "tr.mod .k{color:#9A5B00}"
    ".tools{position:sticky;top:0;background:#F3F5F8;padding:8px 0;z-index:2}"
    ".tools input[type=search]{width:320px;padding:5px 8px;border:1px solid #DCE3EB;border-radius:4px}"
    ".tools label{margin-left:14px}"
    ".d th{top:var(--bar,0)}"
    "table.virt{table-layout:fixed}"
    "table.virt td{white-space:nowrap;overflow:hidden;text-overflow:ellipsis;max-width:none}"
    "table.virt tr.sp td{padding:0;border:0;background:none}"
    ".more{color:#1F5FBF;cursor:pointer;text-decoration:underline}"
    "details.all>summary{cursor:pointer;color:#1F5FBF;font-family:\"Segoe UI\",Arial,sans-serif}"
    "details.all>div{max-height:240px;overflow:auto;white-space:pre-wrap}"
    ".none{color:#5B6778;padding:8px}"
    "#whole{width:80%;max-height:80%;border:1px solid #DCE3EB;border-radius:6px;padding:14px 18px}"
    "#whole .wh{text-align:right}"
    "#whole pre{font-family:Consolas,monospace;font-size:12px;white-space:pre-wrap;word-break:break-all;"
    "max-height:300px;overflow:auto;margin:2px 0 10px;background:#F7F9FC;padding:6px}"
    ".pnote{display:none}"
    "@media print{.tools{position:static}.pnote{display:block;color:#9A5B00}.d th{top:0}}"
    "footer{color:#8A94A6;margin-top:28px;font-size:12px}"
    "</style>";

// Typing filters once the user pauses (250 ms); a tick box filters at once. Only the rows of
// the two sections' tables take part, never the summary or the hive table. Each table's rows
// are prepared once as lines of JSON arrays in lower case (a large report carries them so; a
// small one's table rows are written the same way when the page has loaded): the filter
// escapes what is typed as those lines escape their texts and searches the lines, taking a
// match only where it begins and ends between two whole characters of one cell, so that no
// word matches across two cells. A pass allocates nothing per row: it fills a list of row
// numbers. A large report's data blocks are taken one by one while the page still loads, each
// filtered by what is typed and ticked at that moment, so the first rows are drawn at once and
// a filter typed early holds for every row that follows. A block is whole once the parser has
// put something after it, so nothing of ours is ever put after a block (the line saying that
// nothing matches goes right after the table). Such a table draws only the rows near the
// screen between two spacer rows, as elements with text, never as markup. The code is written
// out on one line: no line ends in a statement that needs one, and there are no comments in it.
constexpr std::string_view kScriptAfterSeparator = R"JS(";
var t=null,ready=false,T=[],H=29,LIM=5000,K=['Added','Removed','Modified'],C=['add','rem','mod'],dlg=null,Q={q:'',e:'',slow:true,m:[1,1,1],hit:[1,1,1]};
function f(){clearTimeout(t);t=setTimeout(run,250);}
function $(id){return document.getElementById(id);}
function num(n){var s=String(n),o='';while(s.length>3){o=SEP+s.slice(-3)+o;s=s.slice(0,-3);}return s+o;}
function esc(s){return s.replace(/[\u0000-\u001f"\\<>\u2028\u2029]/g,function(c){return c==='"'?'\\"':c==='\\'?'\\\\':c==='\n'?'\\n':c==='\r'?'\\r':c==='\t'?'\\t':'\\u'+('000'+c.charCodeAt(0).toString(16)).slice(-4);});}
function block(src){var low=src.toLowerCase(),n=0,p=-1,q=0,i;while((p=src.indexOf('\n',p+1))>=0)n++;
var b={src:src,low:low,n:n,base:0,st:new Int32Array(n+1),ls:new Int32Array(n+1),kind:new Uint8Array(n)};p=0;
for(i=0;i<n;i++){b.st[i]=p;b.ls[i]=q;b.kind[i]=src.charCodeAt(src.charCodeAt(p)===44?p+2:p+1)-48;p=src.indexOf('\n',p)+1;q=low.indexOf('\n',q)+1;}
b.st[n]=p;b.ls[n]=q;return b;}
function edge(s,p){var j=p-1,n=0,k,m;while(j>=0&&s.charCodeAt(j)===92){n++;j--;}if(n%2===1)return false;
for(k=1;k<=4;k++){j=p-k;if(j<1)break;if(s.charCodeAt(j)===117&&s.charCodeAt(j-1)===92){n=0;m=j-2;while(m>=0&&s.charCodeAt(m)===92){n++;m--;}if(n%2===0)return false;}}return true;}
function inCell(s,from,p){var open=false;for(var j=from;j<p;j++){var c=s.charCodeAt(j);if(c===92&&open)j++;else if(c===34)open=!open;}return open;}
function cells(s,i){if(!s.virt){var tr=s.trs[i],out=[];for(var j=0;j<tr.cells.length;j++){var c=tr.cells[j],w=c.querySelector('details.all>div');out.push((w||c).textContent);}return out;}
var b=s.blocks[Math.floor(i/s.per)],r=i-b.base,line=b.src.slice(b.st[r],b.st[r+1]-1);if(line.charCodeAt(0)===44)line=line.slice(1);var a=JSON.parse(line);a[0]=K[a[0]];return a;}
function table(tb,virt){var s={tb:tb,body:tb.tBodies[0],det:tb.closest('details'),virt:virt,a:-1,b:-1,print:false,blocks:[],n:0,nv:0,vis:new Int32Array(0),per:1},i;
s.none=document.createElement('div');s.none.className='none';s.none.textContent='No rows match the filter.';s.none.hidden=true;tb.after(s.none);
if(virt){tb.classList.add('virt');var w=['92px','34%','110px','',''],th=tb.tHead.rows[0].cells;if(th.length>5)w=['92px','26%','100px','','','18%'];for(i=0;i<th.length;i++)th[i].style.width=w[i];
s.body.addEventListener('click',function(e){var tr=e.target.closest('tr');if(!tr||tr.dataset.i===undefined)return;var sel=getSelection();if(sel&&!sel.isCollapsed&&!e.target.classList.contains('more'))return;whole(s,+tr.dataset.i);});}
if(!T.length)setBar();tb.__s=s;T.push(s);return s;}
function add(s,b){b.base=s.n;s.blocks.push(b);s.n+=b.n;if(s.blocks.length===1)s.per=b.n||1;
if(s.vis.length<s.n){var v=new Int32Array(Math.max(s.n,s.vis.length*2));v.set(s.vis.subarray(0,s.nv));s.vis=v;}filtBlock(s,b);s.none.hidden=s.nv>0;}
function full(tb){var s=table(tb,false),i,j;s.trs=Array.prototype.slice.call(s.body.rows);var lines=new Array(s.trs.length);
for(i=0;i<s.trs.length;i++){var c=cells(s,i);c[0]=C.indexOf(s.trs[i].className);for(j=1;j<c.length;j++)c[j]='"'+esc(c[j])+'"';lines[i]='['+c.join(',')+']\n';}
add(s,block(lines.join('')));s.on=new Uint8Array(s.n).fill(1);}
function take(el){var tb=el.parentNode.querySelector('table.d'),s=tb.__s||table(tb,true),text=el.textContent;el.remove();
add(s,block(text.slice(text.indexOf('\n')+1,text.lastIndexOf('\n')+1)));draw(s,false);}
function scan(){var els=document.querySelectorAll('script[type="application/json"]'),done=document.readyState!=='loading';for(var i=0;i<els.length;i++)if(done||els[i].nextSibling)take(els[i]);}
function rowAt(ls,n,p){var lo=0,hi=n-1;while(lo<hi){var mid=(lo+hi+1)>>1;if(ls[mid]<=p)lo=mid;else hi=mid-1;}return lo;}
function next(b,e,slow,from){var low=b.low,p=low.indexOf(e,from);while(p>=0&&!(edge(low,p)&&edge(low,p+e.length)&&(!slow||inCell(low,b.ls[rowAt(b.ls,b.n,p)],p))))p=low.indexOf(e,p+1);return p;}
function filtBlock(s,b){var n=s.nv,vis=s.vis,kind=b.kind,ls=b.ls,m=Q.m,hit=Q.hit,e=Q.e,slow=Q.slow,i,p=hit[0]&&hit[1]&&hit[2]?-1:next(b,e,slow,0);
for(i=0;i<b.n;i++){var k=kind[i];if(!m[k])continue;if(hit[k]){vis[n++]=b.base+i;continue;}
if(p>=0&&p<ls[i])p=next(b,e,slow,ls[i]);if(p>=0&&p<ls[i+1])vis[n++]=b.base+i;}s.nv=n;}
function filt(s){s.nv=0;for(var x=0;x<s.blocks.length;x++)filtBlock(s,s.blocks[x]);s.none.hidden=s.nv>0;}
function apply(s){var k=0;for(var i=0;i<s.n;i++){var on=k<s.nv&&s.vis[k]===i?1:0;k+=on;if(on!==s.on[i]){s.on[i]=on;s.trs[i].style.display=on?'':'none';}}}
function spacer(h,cols){var tr=document.createElement('tr'),td=document.createElement('td');tr.className='sp';td.colSpan=cols;td.style.height=h+'px';tr.appendChild(td);return tr;}
function cell(tr,text,cls,cut){var td=document.createElement('td');if(cls)td.className=cls;
if(cut&&text.length>240){td.textContent=text.slice(0,200);var m=document.createElement('span');m.className='more';m.textContent='... ('+num(text.length)+' characters in all)';td.appendChild(m);}else td.textContent=text;tr.appendChild(td);}
function draw(s,force){if(!s.virt||(s.det&&!s.det.open))return;
var a=0,b=s.nv;if(!s.print){var top=s.body.getBoundingClientRect().top;a=Math.min(s.nv,Math.max(0,Math.floor(-top/H)-30));b=Math.min(s.nv,Math.max(a,Math.ceil((innerHeight-top)/H)+30));}
if(!force&&a===s.a&&b===s.b){var last=s.body.lastChild;if(last&&last.className==='sp')last.firstChild.style.height=(s.nv-b)*H+'px';return;}s.a=a;s.b=b;
var cols=s.tb.tHead.rows[0].cells.length,frag=document.createDocumentFragment();frag.appendChild(spacer(a*H,cols));
for(var k=a;k<b;k++){var i=s.vis[k],r=cells(s,i),tr=document.createElement('tr');tr.className=C[K.indexOf(r[0])];tr.dataset.i=i;cell(tr,r[0],'k');for(var j=1;j<cols;j++)cell(tr,r[j],['i','','v','v','w'][j-1],true);frag.appendChild(tr);}
frag.appendChild(spacer((s.nv-b)*H,cols));s.body.replaceChildren(frag);
if(b>a){var h=s.body.rows[1].offsetHeight;if(h>0&&Math.abs(h-H)>1){H=h;draw(s,true);}}}
function whole(s,i){if(!dlg)return;var r=cells(s,i),th=s.tb.tHead.rows[0].cells,box=dlg.querySelector('.rows');box.replaceChildren();
for(var j=0;j<th.length;j++){var b=document.createElement('b'),p=document.createElement('pre');b.textContent=th[j].textContent;p.textContent=r[j];box.appendChild(b);box.appendChild(p);}dlg.showModal();}
function redraw(force){for(var i=0;i<T.length;i++)draw(T[i],force);}
function run(){clearTimeout(t);t=null;var q=$('q').value.toLowerCase();
Q={q:q,e:esc(q),m:[$('ca').checked,$('cr').checked,$('cm').checked],hit:[0,1,2].map(function(k){return q===''||K[k].toLowerCase().indexOf(q)>=0;})};Q.slow=/^[\[\],012]*$/.test(Q.e);
for(var i=0;i<T.length;i++){var s=T[i];filt(s);if(s.virt)draw(s,true);else apply(s);}}
function setBar(){var bar=document.querySelector('.tools');if(bar)document.documentElement.style.setProperty('--bar',bar.offsetHeight+'px');}
var mo=new MutationObserver(scan),pending=false;mo.observe(document.documentElement,{childList:true,subtree:true});
addEventListener('resize',function(){setBar();redraw(false);});
addEventListener('scroll',function(){if(pending)return;pending=true;requestAnimationFrame(function(){pending=false;redraw(false);});},{passive:true});
document.addEventListener('toggle',function(){redraw(true);},true);
document.addEventListener('keydown',function(e){if(T.length&&T[0].virt&&(e.ctrlKey||e.metaKey)&&!e.altKey&&(e.key==='f'||e.key==='F')&&document.activeElement!==$('q')){e.preventDefault();$('q').focus();$('q').select();}});
function init(){scan();mo.disconnect();var bar=document.querySelector('.tools'),i;if(!bar){ready=true;return;}
var tables=document.querySelectorAll('table.d');for(i=0;i<tables.length;i++)if(!tables[i].__s)full(tables[i]);
setBar();
if(T.length&&T[0].virt){dlg=document.createElement('dialog');dlg.id='whole';var head=document.createElement('div'),x=document.createElement('button');x.textContent='Close';x.onclick=function(){dlg.close();};head.className='wh';head.appendChild(x);var box=document.createElement('div');box.className='rows';dlg.appendChild(head);dlg.appendChild(box);document.body.appendChild(dlg);
var note=document.createElement('p');note.className='pnote';bar.appendChild(note);
addEventListener('beforeprint',function(){var n=0;for(var i=0;i<T.length;i++)n+=T[i].nv;note.textContent=n>LIM?'Only the rows on the screen are printed: filter the report to '+num(LIM)+' rows or fewer to print every row that matches.':'';for(i=0;i<T.length;i++)T[i].print=n<=LIM;redraw(true);});
addEventListener('afterprint',function(){for(var i=0;i<T.length;i++)T[i].print=false;redraw(true);});}
run();ready=true;}
document.addEventListener('DOMContentLoaded',init);
</script>)JS";

// The ids q, ca, cr and cm and the handlers f() and run() are names the script uses, so both must
// change together. The boxes follow the order of the script's kind numbers: 0 added, 1 removed, 2
// modified. The script also takes a page without an element of class "tools" to have nothing to
// filter, and then leaves its setup early.
constexpr std::string_view kFilterBar =
    "<div class=\"tools\"><input type=\"search\" id=\"q\" placeholder=\"Filter rows\" oninput=\"f()\">"
    "<label><input type=\"checkbox\" id=\"ca\" checked onchange=\"run()\"> Added</label>"
    "<label><input type=\"checkbox\" id=\"cr\" checked onchange=\"run()\"> Removed</label>"
    "<label><input type=\"checkbox\" id=\"cm\" checked onchange=\"run()\"> Modified</label></div>";

// "yyyy-mm-dd hh:nn" with the user's time separator: the seconds and their separator cut off
// the full form, whose two separators have the same length.
std::string MinutesText(const TDateTime& value) {
  // The full form is 17 characters plus two separators: ten for the date, one space, and six
  // digits.
  const std::string full = FormatDateTimeText(value);
  // With ":" the full text has 19 characters, which gives (19 - 17) / 2 = 1. A separator of two
  // bytes gives 21 and so 2. The size counts bytes, so a separator outside ASCII is measured
  // correctly too.
  const std::size_t separator = (full.size() - 17) / 2;
  // 15 covers the date, the space, the hours and the minutes, so a one-byte separator keeps 16 of
  // 19 characters. A text shorter than 17 would wrap the unsigned subtraction to a huge count, and
  // substr then returns the text whole.
  return full.substr(0, 15 + separator);
}

// Writes the sections of one page. It keeps references to the output and the body, so both must
// outlive it. The public methods are called in the order they stand here: Head opens the body
// element and Footer closes it.
class TPageWriter {
public:
  // Shown and hidden rows are added up for the limit, but not the hive entries, which are only
  // counted and never listed. With a limit of 5000, 3000 shown and 2000 hidden rows still become
  // table rows; one row more turns both parts into data.
  TPageWriter(TReportWriter& APage, const TReportBody& ABody, int64_t ARowsInPage)
      : FPage(APage),
        FBody(ABody),
        FThousands(System().ThousandSeparator()),
        FRowsAsTable(ABody.Shown().Total() + ABody.Hidden().Total() <= ARowsInPage) {}

  // Leaves the body element open for the sections that follow. The title is taken as plain text
  // and escaped at both places it appears, so callers must not escape it themselves.
  void Head(const std::string& ATitle) {
    FPage.WriteLine("<!DOCTYPE html>");
    // The character set is declared ahead of the title, since a snapshot name in the title may
    // hold characters outside ASCII and browsers look for the declaration only near the start of a
    // page.
    FPage.WriteLine("<html lang=\"en\"><head><meta charset=\"utf-8\">");
    FPage.WriteLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    FPage.Write("<title>");
    FPage.WriteEscaped(ATitle);
    FPage.WriteLine("</title>");
    FPage.WriteLine(kStyleSheet);
    // The script stands in the head so that its observer is already running when the parser
    // reaches the first block of rows. Placed after the rows, it could no longer draw the first
    // ones while the rest still loads.
    Script();
    FPage.WriteLine("</head><body>");
    FPage.Write("<h1>");
    FPage.WriteEscaped(ATitle);
    FPage.WriteLine("</h1>");
    FPage.WriteLine("<div class=\"sub\">Changes from the older snapshot to the newer one.</div>");
  }

  // The older snapshot comes first, matching the direction in which the page describes the
  // changes. The table has the class "info" and not "d", so the script's filter leaves it alone.
  void Snapshots(const TSnapshotMeta& Older, const TSnapshotMeta& Newer) {
    FPage.WriteLine("<div class=\"card\"><table class=\"info\">");
    Snapshot("Older snapshot", Older);
    Snapshot("Newer snapshot", Newer);
    FPage.WriteLine("</table></div>");
  }

  // Counts the shown rows only; background changes get a sentence of their own below the table, so
  // that the totals match what the first section lists.
  void Summary() {
    const TReportSection& shown = FBody.Shown();
    FPage.WriteLine(
        "<div class=\"card\"><table><thead><tr><th>Category</th><th class=\"num\">Added</th>"
        "<th class=\"num\">Removed</th><th class=\"num\">Modified</th><th class=\"num\">Total</th></tr></thead>"
        "<tbody>");
    // The category's number is also its index into Counts(), so the categories must be numbered
    // from 0 without gaps up to kDiffCategoryCount.
    for (int c = 0; c < kDiffCategoryCount; ++c) CategoryLine(static_cast<TDiffCategory>(c), shown.Counts()[c]);
    // The last line gives only the grand total; its cells for added, removed and modified stay
    // empty.
    FPage.Write("<tr><td><b>All</b></td><td></td><td></td><td></td><td class=\"num\"><b>");
    Count(shown.Total());
    FPage.WriteLine("</b></td></tr>");
    FPage.WriteLine("</tbody></table>");
    // The link's target, the id "hidden", is written by BackgroundPart under the same condition.
    // If the two tests differed, the link could point at nothing.
    if (Background() > 0) {
      FPage.Write("<p class=\"sub\">Not counted above: <a href=\"#hidden\">");
      Count(Background());
      FPage.WriteLine(
          " background changes</a> that Windows makes on its own, or keys listed twice under another registry "
          "path. They are at the end of this report.</p>");
    }
    FPage.WriteLine("</div>");
  }

  void Listed(const std::string& AShownFile) {
    // One bar serves both sections, so it is written even when only background changes exist. It
    // must come before the rows: the script measures its height when it sets up the first table,
    // so that the sticky column headings stop below the bar and not under it.
    if (FBody.Shown().Total() + Background() > 0) FPage.WriteLine(kFilterBar);
    // With nothing shown, a sentence says whether there was no difference at all or only
    // background changes. The second wording sends the reader on to the section that
    // BackgroundPart writes.
    if (FBody.Shown().Total() == 0) {
      FPage.WriteLine(Background() > 0
                          ? "<div class=\"card\">Every difference is a background change. They are listed below.</div>"
                          : "<div class=\"card\">No differences were found.</div>");
    }
    Rows(AShownFile);
  }

  // Without background changes the section is left out entirely and AHiddenFile is not read.
  void BackgroundPart(const std::string& AHiddenFile) {
    if (Background() <= 0) return;
    // The element starts closed. The script skips drawing a data table inside a closed one and
    // draws it when the toggle event reports that it was opened, so a long background list costs
    // little until someone looks at it.
    FPage.Write("<details class=\"hid\" id=\"hidden\"><summary>Background changes (");
    Count(Background());
    FPage.WriteLine(")</summary>");
    FPage.WriteLine(
        "<p class=\"sub\">Changes Windows makes on its own (hardware lists, Explorer history, usage counters, "
        "temporary files), entries from your ignore list, and registry keys that appear twice under another "
        "path.</p>");
    // Hive entries alone are enough for this section to appear, and hidden rows alone are too, so
    // the hive table needs a test of its own.
    if (FBody.HiveTotal() > 0) Hives();
    Rows(AHiddenFile);
    FPage.WriteLine("</details>");
  }

  // Closes the body and html elements that Head opened, so nothing may be written to the page
  // after it.
  void Footer() {
    FPage.Write("<footer>Generated by ");
    FPage.WriteEscaped(kProductName);
    FPage.Write(" ");
    FPage.WriteEscaped(kHalvexaVersion);
    FPage.Write(" on ");
    FPage.WriteEscaped(MinutesText(System().LocalNow()));
    FPage.WriteLine(".</footer>");
    FPage.WriteLine("</body></html>");
  }

private:
  TReportWriter& FPage;
  const TReportBody& FBody;
  // Read once when the writer is made, so that the counts written here and those the script
  // formats through SEP use the same separator.
  std::string FThousands;
  bool FRowsAsTable;  // every row in the page as a table row, rather than as data

  // The string literal for SEP is opened here, and the first characters of kScriptAfterSeparator
  // close it. Neither half can be changed without the other.
  void Script() {
    FPage.Write("<script>var SEP=\"");
    FPage.WriteJson(FThousands);
    // Copies the script piece by piece without its line ends. The variable end is set in the body
    // before the step reads it.
    for (std::size_t from = 0, end; from < kScriptAfterSeparator.size(); from = end + 1) {
      end = kScriptAfterSeparator.find('\n', from);
      // The last line has no line end after it. Without this, end + 1 would wrap from npos to 0
      // and the loop would start over forever; with it, from becomes size + 1 and the loop stops.
      if (end == std::string_view::npos) end = kScriptAfterSeparator.size();
      FPage.Write(kScriptAfterSeparator.substr(from, end - from));
    }
    FPage.EndLine();
  }

  // Both parts go through the same flag and so take the same form. The script relies on this: it
  // looks at the first table alone to decide whether the page needs the dialog for whole rows, the
  // print handling and its own Ctrl+F.
  void Rows(const std::string& APartFile) {
    if (FRowsAsTable)
      AppendRowsAsTable(FPage, APartFile, FThousands);
    else
      FPage.AppendFileBytes(APartFile);
  }

  // Hidden rows plus the entries of one-sided hives. With 40 hidden rows and 1200 hive entries it
  // is 1240, though only the 40 are listed as rows. Summary, Listed and BackgroundPart all ask
  // this method, which keeps their conditions in step.
  int64_t Background() const { return FBody.Hidden().Total() + FBody.HiveTotal(); }

  // The separator is the user's setting, so it is escaped like any other text.
  void Count(int64_t value) { FPage.WriteEscaped(FormatCount(value, FThousands)); }

  // Name, computer, system and scope come from the snapshot and may hold characters that mean
  // something in HTML, so each value is escaped. The creation time keeps its seconds here, unlike
  // the time in the footer.
  void Snapshot(const char* ALabel, const TSnapshotMeta& meta) {
    FPage.Write("<tr><td>");
    FPage.WriteEscaped(ALabel);
    FPage.Write("</td><td><b>");
    FPage.WriteEscaped(meta.Name);
    FPage.Write("</b> &middot; ");
    FPage.WriteEscaped(FormatDateTimeText(meta.CreatedLocal));
    FPage.Write(" &middot; ");
    FPage.WriteEscaped(meta.ComputerName);
    FPage.Write(" &middot; ");
    FPage.WriteEscaped(meta.OsDisplay());
    FPage.Write("<br><span class=\"sub\">Scope: ");
    FPage.WriteEscaped(meta.ScopeDescription);
    FPage.WriteLine("</span></td></tr>");
  }

  // Taking the array by reference keeps its length in the type, so the loops cover exactly
  // kDiffKindCount entries and an array of another size does not compile.
  void CategoryLine(TDiffCategory category, const int64_t (&counts)[kDiffKindCount]) {
    int64_t sum = 0;
    for (int64_t n : counts) sum += n;
    // A category without changes shows its bare name; the others link to the heading named by
    // CategoryHeadingId. That id is written unescaped, so it must stay free of characters special
    // to HTML.
    if (sum == 0) {
      FPage.Write("<tr><td>");
      FPage.WriteEscaped(DiffCategoryName(category));
      FPage.Write("</td>");
    } else {
      FPage.Write("<tr><td><a href=\"#");
      FPage.Write(CategoryHeadingId(category));
      FPage.Write("\">");
      FPage.WriteEscaped(DiffCategoryName(category));
      FPage.Write("</a></td>");
    }
    // The cells follow the order of the array, which must therefore match the headings Summary
    // writes: added, removed, modified. Counts of 3, 0 and 2 give those three cells and then a
    // total of 5.
    for (int64_t n : counts) {
      FPage.Write("<td class=\"num\">");
      Count(n);
      FPage.Write("</td>");
    }
    FPage.Write("<td class=\"num\"><b>");
    Count(sum);
    FPage.WriteLine("</b></td></tr>");
  }

  // This table also lacks the class "d", so typing in the filter or clearing a box does not change
  // it.
  void Hives() {
    FPage.WriteLine("<h2>Registry hives loaded during only one snapshot</h2>");
    FPage.WriteLine(
        "<div class=\"card\"><p class=\"sub\">Windows loads these parts of the registry only while it works with "
        "drivers or updates. Each was loaded while one snapshot was taken and not the other, so everything in it "
        "would otherwise be listed as added or removed. The entries are counted here, not listed.</p>");
    FPage.WriteLine("<table><thead><tr><th>Hive</th><th class=\"num\">Entries</th></tr></thead><tbody>");
    for (const auto& [hive, count] : FBody.HiveCounts()) {
      FPage.Write("<tr><td>");
      FPage.WriteEscaped(hive);
      FPage.Write("</td><td class=\"num\">");
      Count(count);
      FPage.WriteLine("</td></tr>");
    }
    FPage.WriteLine("</tbody></table></div>");
  }
};

}  // namespace

// The part files must be complete before this call, as their rows are copied or converted while
// the page is being written. ARowsInPage is the largest number of rows, shown and hidden together,
// that still go in as table rows.
void WriteReportPage(TReportWriter& APage, const TSnapshotMeta& Older, const TSnapshotMeta& Newer,
                     const TReportBody& ABody, const std::string& AShownFile, const std::string& AHiddenFile,
                     int64_t ARowsInPage) {
  // The snapshot names go in as they are, because Head does the escaping.
  const std::string title = std::string(kProductName) + " changes: " + Older.Name + " to " + Newer.Name;
  TPageWriter page(APage, ABody, ARowsInPage);
  page.Head(title);
  page.Snapshots(Older, Newer);
  page.Summary();
  page.Listed(AShownFile);
  page.BackgroundPart(AHiddenFile);
  page.Footer();
}

}  // namespace hx
