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
// the two sections' tables take part, never the summary or the hive table. Each row's texts are
// prepared once when the page has loaded (lower case, one string per table, the cells and rows
// joined by U+0001, which the filter drops from what is typed, so no match spans two cells);
// a filter pass then only searches that string and fills a list of row numbers. Anything
// typed or ticked before that runs once the rows are prepared. A table whose rows come as data
// blocks (a large report) draws only the rows near the screen between two spacer rows, built
// as elements with text, never as markup. The code is written out on one line: no line ends
// in a statement that needs one, and there are no comments in it.
constexpr std::string_view kScriptAfterSeparator = R"JS(";
var t=null,ready=false,T=[],H=29,LIM=5000,K=['Added','Removed','Modified'],C=['add','rem','mod'],dlg=null;
function f(){clearTimeout(t);t=setTimeout(run,250);}
function $(id){return document.getElementById(id);}
function num(n){var s=String(n),o='';while(s.length>3){o=SEP+s.slice(-3)+o;s=s.slice(0,-3);}return s+o;}
function prep(tb){
var card=tb.parentNode,blocks=card.querySelectorAll('script'),s={tb:tb,body:tb.tBodies[0],det:tb.closest('details'),virt:blocks.length>0,a:-1,b:-1,print:false},rows=[],i,j;
if(s.virt){for(i=0;i<blocks.length;i++){var part=JSON.parse(blocks[i].textContent);for(j=0;j<part.length;j++)rows.push(part[j]);blocks[i].remove();}}
else{s.trs=Array.prototype.slice.call(s.body.rows);for(i=0;i<s.trs.length;i++){var tr=s.trs[i],r=[C.indexOf(tr.className)];for(j=1;j<tr.cells.length;j++){var c=tr.cells[j],w=c.querySelector('details.all>div');r.push((w||c).textContent);}rows.push(r);}}
var n=rows.length,parts=new Array(n),pos=0;
s.n=n;s.kind=new Uint8Array(n);s.start=new Int32Array(n+1);s.vis=new Int32Array(n);s.nv=n;s.on=new Uint8Array(n).fill(1);
for(i=0;i<n;i++){var row=rows[i],h=K[row[0]];s.kind[i]=row[0];for(j=1;j<row.length;j++)h+='\u0001'+row[j];h=h.toLowerCase()+'\u0001';parts[i]=h;s.start[i]=pos;pos+=h.length;}
s.start[n]=pos;s.low=parts.join('');s.rows=s.virt?rows:null;
s.none=document.createElement('div');s.none.className='none';s.none.textContent='No rows match the filter.';s.none.hidden=true;card.appendChild(s.none);
if(s.virt){tb.classList.add('virt');var w=['92px','34%','110px','',''],th=tb.tHead.rows[0].cells;if(th.length>5)w=['92px','26%','100px','','','18%'];for(i=0;i<th.length;i++)th[i].style.width=w[i];
s.body.addEventListener('click',function(e){var tr=e.target.closest('tr');if(!tr||tr.dataset.i===undefined)return;var sel=getSelection();if(sel&&!sel.isCollapsed&&!e.target.classList.contains('more'))return;whole(s,+tr.dataset.i);});}
return s;}
function filt(s,q,m){var n=0,vis=s.vis,kind=s.kind,i;
if(q===''){for(i=0;i<s.n;i++)if(m[kind[i]])vis[n++]=i;}
else{var low=s.low,st=s.start,r=0,p=low.indexOf(q);while(p>=0){while(st[r+1]<=p)r++;if(m[kind[r]])vis[n++]=r;r++;if(r>=s.n)break;p=low.indexOf(q,st[r]);}}
s.nv=n;s.none.hidden=n>0;}
function apply(s){var k=0;for(var i=0;i<s.n;i++){var on=k<s.nv&&s.vis[k]===i?1:0;k+=on;if(on!==s.on[i]){s.on[i]=on;s.trs[i].style.display=on?'':'none';}}}
function spacer(h,cols){var tr=document.createElement('tr'),td=document.createElement('td');tr.className='sp';td.colSpan=cols;td.style.height=h+'px';tr.appendChild(td);return tr;}
function cell(tr,text,cls,cut){var td=document.createElement('td');if(cls)td.className=cls;
if(cut&&text.length>240){td.textContent=text.slice(0,200);var m=document.createElement('span');m.className='more';m.textContent='... ('+num(text.length)+' characters in all)';td.appendChild(m);}else td.textContent=text;tr.appendChild(td);}
function draw(s,force){if(!s.virt||(s.det&&!s.det.open))return;
var a=0,b=s.nv;if(!s.print){var top=s.body.getBoundingClientRect().top;a=Math.min(s.nv,Math.max(0,Math.floor(-top/H)-30));b=Math.min(s.nv,Math.max(a,Math.ceil((innerHeight-top)/H)+30));}
if(!force&&a===s.a&&b===s.b)return;s.a=a;s.b=b;
var cols=s.tb.tHead.rows[0].cells.length,frag=document.createDocumentFragment();frag.appendChild(spacer(a*H,cols));
for(var k=a;k<b;k++){var i=s.vis[k],r=s.rows[i],tr=document.createElement('tr');tr.className=C[r[0]];tr.dataset.i=i;cell(tr,K[r[0]],'k');cell(tr,r[1],'i',true);cell(tr,r[2],'',true);cell(tr,r[3],'v',true);cell(tr,r[4],'v',true);if(cols>5)cell(tr,r[5],'w',true);frag.appendChild(tr);}
frag.appendChild(spacer((s.nv-b)*H,cols));s.body.replaceChildren(frag);
if(b>a){var h=s.body.rows[1].offsetHeight;if(h>0&&Math.abs(h-H)>1){H=h;draw(s,true);}}}
function whole(s,i){var r=s.rows[i],th=s.tb.tHead.rows[0].cells,box=dlg.querySelector('.rows');box.replaceChildren();
for(var j=0;j<th.length;j++){var b=document.createElement('b'),p=document.createElement('pre');b.textContent=th[j].textContent;p.textContent=j===0?K[r[0]]:r[j];box.appendChild(b);box.appendChild(p);}dlg.showModal();}
function redraw(force){for(var i=0;i<T.length;i++)draw(T[i],force);}
function run(){if(!ready)return;clearTimeout(t);t=null;
var q=$('q').value.toLowerCase().replace(/\u0001/g,''),m=[$('ca').checked,$('cr').checked,$('cm').checked];
for(var i=0;i<T.length;i++){var s=T[i];filt(s,q,m);if(s.virt)draw(s,true);else apply(s);}}
function setBar(){var bar=document.querySelector('.tools');if(bar)document.documentElement.style.setProperty('--bar',bar.offsetHeight+'px');}
function init(){var bar=document.querySelector('.tools');if(!bar)return;
var tables=document.querySelectorAll('table.d'),i,virt=false;for(i=0;i<tables.length;i++){T.push(prep(tables[i]));virt=virt||T[i].virt;}
ready=true;setBar();addEventListener('resize',function(){setBar();redraw(false);});
if(virt){var pending=false;addEventListener('scroll',function(){if(pending)return;pending=true;requestAnimationFrame(function(){pending=false;redraw(false);});},{passive:true});
var d=$('hidden');if(d)d.addEventListener('toggle',function(){redraw(true);});
dlg=document.createElement('dialog');dlg.id='whole';var head=document.createElement('div'),x=document.createElement('button');x.textContent='Close';x.onclick=function(){dlg.close();};head.className='wh';head.appendChild(x);var box=document.createElement('div');box.className='rows';dlg.appendChild(head);dlg.appendChild(box);document.body.appendChild(dlg);
document.addEventListener('keydown',function(e){if((e.ctrlKey||e.metaKey)&&!e.altKey&&(e.key==='f'||e.key==='F')&&document.activeElement!==$('q')){e.preventDefault();$('q').focus();$('q').select();}});
var note=document.createElement('p');note.className='pnote';bar.appendChild(note);
addEventListener('beforeprint',function(){var n=0;for(var i=0;i<T.length;i++)if(T[i].virt)n+=T[i].nv;note.textContent=n>LIM?'Only the rows on the screen are printed: filter the report to '+num(LIM)+' rows or fewer to print every row that matches.':'';for(i=0;i<T.length;i++)T[i].print=n<=LIM;redraw(true);});
addEventListener('afterprint',function(){for(var i=0;i<T.length;i++)T[i].print=false;redraw(true);});}
run();}
document.addEventListener('DOMContentLoaded',init);
</script>)JS";

constexpr std::string_view kFilterBar =
    "<div class=\"tools\"><input type=\"search\" id=\"q\" placeholder=\"Filter rows\" oninput=\"f()\">"
    "<label><input type=\"checkbox\" id=\"ca\" checked onchange=\"run()\"> Added</label>"
    "<label><input type=\"checkbox\" id=\"cr\" checked onchange=\"run()\"> Removed</label>"
    "<label><input type=\"checkbox\" id=\"cm\" checked onchange=\"run()\"> Modified</label></div>";

// "yyyy-mm-dd hh:nn" with the user's time separator: the seconds and their separator cut off
// the full form, whose two separators have the same length.
std::string MinutesText(const TDateTime& value) {
  const std::string full = FormatDateTimeText(value);
  const std::size_t separator = (full.size() - 17) / 2;
  return full.substr(0, 15 + separator);
}

class TPageWriter {
public:
  TPageWriter(TReportWriter& APage, const TReportBody& ABody, int64_t ARowsInPage)
      : FPage(APage),
        FBody(ABody),
        FThousands(System().ThousandSeparator()),
        FRowsAsTable(ABody.Shown().Total() + ABody.Hidden().Total() <= ARowsInPage) {}

  void Head(const std::string& ATitle) {
    FPage.WriteLine("<!DOCTYPE html>");
    FPage.WriteLine("<html lang=\"en\"><head><meta charset=\"utf-8\">");
    FPage.WriteLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
    FPage.Write("<title>");
    FPage.WriteEscaped(ATitle);
    FPage.WriteLine("</title>");
    FPage.WriteLine(kStyleSheet);
    Script();
    FPage.WriteLine("</head><body>");
    FPage.Write("<h1>");
    FPage.WriteEscaped(ATitle);
    FPage.WriteLine("</h1>");
    FPage.WriteLine("<div class=\"sub\">Changes from the older snapshot to the newer one.</div>");
  }

  void Snapshots(const TSnapshotMeta& Older, const TSnapshotMeta& Newer) {
    FPage.WriteLine("<div class=\"card\"><table class=\"info\">");
    Snapshot("Older snapshot", Older);
    Snapshot("Newer snapshot", Newer);
    FPage.WriteLine("</table></div>");
  }

  void Summary() {
    const TReportSection& shown = FBody.Shown();
    FPage.WriteLine(
        "<div class=\"card\"><table><thead><tr><th>Category</th><th class=\"num\">Added</th>"
        "<th class=\"num\">Removed</th><th class=\"num\">Modified</th><th class=\"num\">Total</th></tr></thead>"
        "<tbody>");
    for (int c = 0; c < kDiffCategoryCount; ++c) CategoryLine(static_cast<TDiffCategory>(c), shown.Counts()[c]);
    FPage.Write("<tr><td><b>All</b></td><td></td><td></td><td></td><td class=\"num\"><b>");
    Count(shown.Total());
    FPage.WriteLine("</b></td></tr>");
    FPage.WriteLine("</tbody></table>");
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
    if (FBody.Shown().Total() + Background() > 0) FPage.WriteLine(kFilterBar);
    if (FBody.Shown().Total() == 0) {
      FPage.WriteLine(Background() > 0
                          ? "<div class=\"card\">Every difference is a background change. They are listed below.</div>"
                          : "<div class=\"card\">No differences were found.</div>");
    }
    Rows(AShownFile);
  }

  void BackgroundPart(const std::string& AHiddenFile) {
    if (Background() <= 0) return;
    FPage.Write("<details class=\"hid\" id=\"hidden\"><summary>Background changes (");
    Count(Background());
    FPage.WriteLine(")</summary>");
    FPage.WriteLine(
        "<p class=\"sub\">Changes Windows makes on its own (hardware lists, Explorer history, usage counters, "
        "temporary files), entries from your ignore list, and registry keys that appear twice under another "
        "path.</p>");
    if (FBody.HiveTotal() > 0) Hives();
    Rows(AHiddenFile);
    FPage.WriteLine("</details>");
  }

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
  std::string FThousands;
  bool FRowsAsTable;  // every row in the page as a table row, rather than as data

  void Script() {
    FPage.Write("<script>var SEP=\"");
    FPage.WriteJson(FThousands);
    for (std::size_t from = 0, end; from < kScriptAfterSeparator.size(); from = end + 1) {
      end = kScriptAfterSeparator.find('\n', from);
      if (end == std::string_view::npos) end = kScriptAfterSeparator.size();
      FPage.Write(kScriptAfterSeparator.substr(from, end - from));
    }
    FPage.EndLine();
  }

  void Rows(const std::string& APartFile) {
    if (FRowsAsTable)
      AppendRowsAsTable(FPage, APartFile, FThousands);
    else
      FPage.AppendFileBytes(APartFile);
  }

  int64_t Background() const { return FBody.Hidden().Total() + FBody.HiveTotal(); }

  // The separator is the user's setting, so it is escaped like any other text.
  void Count(int64_t value) { FPage.WriteEscaped(FormatCount(value, FThousands)); }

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

  void CategoryLine(TDiffCategory category, const int64_t (&counts)[kDiffKindCount]) {
    int64_t sum = 0;
    for (int64_t n : counts) sum += n;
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
    for (int64_t n : counts) {
      FPage.Write("<td class=\"num\">");
      Count(n);
      FPage.Write("</td>");
    }
    FPage.Write("<td class=\"num\"><b>");
    Count(sum);
    FPage.WriteLine("</b></td></tr>");
  }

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

void WriteReportPage(TReportWriter& APage, const TSnapshotMeta& Older, const TSnapshotMeta& Newer,
                     const TReportBody& ABody, const std::string& AShownFile, const std::string& AHiddenFile,
                     int64_t ARowsInPage) {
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
