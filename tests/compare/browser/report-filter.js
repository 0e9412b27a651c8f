// Opens generated reports in headless Chromium and uses them as a person would: types into the
// filter box, ticks the kind boxes, opens the background section, scrolls, and checks that
// registry text holding markup stays text. A page that draws its rows from data must show the
// same rows as the page that holds them all as table rows.
// Usage: node report-filter.js SAMPLE.html SAMPLE-DATA.html MANY-TABLE.html MANY-DATA.html [SCREENSHOT.png]
// (the sample and many rows, each once as table rows and once as data); NODE_PATH must reach
// playwright-core.
'use strict';
const fs = require('fs');
const path = require('path');
const http = require('http');
const { chromium } = require('playwright-core');

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, name);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (e) {}
  }
  return null;
}

const failures = [];
let passed = 0;
function check(ok, what) {
  if (ok) passed++;
  else failures.push(what);
}

// The rows of both sections with whether each is shown, read from the table rows of a page
// that has them all; a cell's text is its whole value where the page shows it shortened.
function tableRows(page) {
  return page.$$eval('table.d tbody tr', rows => rows.map(r => ({
    kind: r.className,
    cells: Array.from(r.cells, c => (c.querySelector('details.all>div') || c).textContent),
    shown: r.style.display !== 'none',
  })));
}

// The rows a page that draws from data would show, in order, with the same cells.
function dataRows(page) {
  return page.evaluate(() => {
    const out = [];
    for (const s of T)
      for (let k = 0; k < s.nv; k++) out.push(cells(s, s.vis[k]));
    return out;
  });
}

// The rows that the page has drawn, as their cells' texts.
function drawnRows(page) {
  return page.$$eval('table.d tbody tr:not(.sp)', rows => rows.map(r => Array.from(r.cells, c => c.textContent)));
}

// The page of table rows holds its texts as the HTML parser leaves them: CR LF and CR as LF, NUL
// dropped. The rows drawn from data keep them as they are; a reader sees no difference.
function asParsed(rows) {
  return rows.map(cells => cells.map(c => c.replace(/\r\n?/g, '\n').replace(/\0/g, '')));
}

function differ(a, b) {
  const x = JSON.stringify(asParsed(a)), y = JSON.stringify(asParsed(b));
  if (x === y) return '';
  for (let i = 0; i < Math.max(a.length, b.length); i++)
    if (JSON.stringify(asParsed([a[i] || []])) !== JSON.stringify(asParsed([b[i] || []])))
      return a.length + ' against ' + b.length + ', first at ' + i + ': ' + String(JSON.stringify(a[i])).slice(0, 300) + ' against ' +
             String(JSON.stringify(b[i])).slice(0, 300);
  return 'same rows, other texts';
}

function shownCells(states) {
  return states.filter(s => s.shown).map(s => s.cells);
}

function summary(states) {
  return states.filter(s => s.shown).length + ' of ' + states.length + ' shown';
}

// What the page shows of a value in a row drawn from data: long ones shortened.
function shortened(text) {
  return text.length > 240 ? text.slice(0, 200) + '... (' + text.length.toLocaleString('en-US') + ' characters in all)' : text;
}

// Queries that hit what the page escapes in its data, or the escapes and the cells' separators.
const trickyQueries = ['<', '>', '"', '\\', '\'', '&', '</script>', 'u003c', '\\u', 'n', 'r\\n', '0', '1', ',', '","',
                       ']', '[', '\u2028', 'a\u2028b', '\uFFFD', '\\"', 'added', 'e ', 'a&amp;b'];

const settled = page => page.waitForFunction(() => window.ready === true && window.t === null, null, { timeout: 10000 });

async function setFilter(page, query, kinds) {
  for (const [id, on] of Object.entries(kinds || { ca: true, cr: true, cm: true }))
    if ((await page.isChecked('#' + id)) !== on) await page.click('#' + id);
  await page.fill('#q', query);
  await settled(page);
}

async function open(browser, file, { whileLoading } = {}) {
  const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
  page.dialogs = [];
  page.errors = [];
  page.on('dialog', d => { page.dialogs.push(d.message()); d.dismiss(); });
  page.on('pageerror', e => page.errors.push(e.message));
  if (whileLoading) {
    await page.goto('file://' + path.resolve(file), { waitUntil: 'commit' });
    await page.waitForSelector('#q', { state: 'attached' });
    await whileLoading(page);
  } else {
    await page.goto('file://' + path.resolve(file));
  }
  await settled(page);
  return page;
}

// Markup from the registry is text: nothing ran, nothing was added to the page.
async function nothingRan(page, what) {
  check(await page.evaluate(() => window.__pwned === undefined), what + ': a script from a registry value ran');
  check(page.dialogs.length === 0, what + ': a dialog opened: ' + page.dialogs.join(', '));
  check(page.errors.length === 0, what + ': the page raised: ' + page.errors.join(', '));
  check((await page.title()).startsWith('Halvexa changes: '), what + ': the title was changed to ' + await page.title());
  check(await page.$$eval('script', s => s.length) === 1, what + ': more than the page\'s own script element');
  check(await page.$$eval('table.d img, table.d b, table.d i', i => i.length) === 0,
        what + ': markup from a value became an element');
}

// The pinned column headings stay below the pinned filter bar, however far the page scrolls.
async function headingsClearTheBar(page, what) {
  await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight / 3));
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
  const overlap = await page.evaluate(() => {
    const bar = document.querySelector('.tools').getBoundingClientRect();
    const pinned = Array.from(document.querySelectorAll('table.d th')).map(th => th.getBoundingClientRect())
      .filter(r => r.height > 0 && r.top < bar.bottom + 40 && r.bottom > 0);
    return pinned.length === 0 ? 'no heading is pinned' : pinned.some(r => r.top < bar.bottom - 1) ? 'covered' : '';
  });
  check(overlap === '', what + ': the pinned headings and the filter bar: ' + overlap);
  await page.evaluate(() => window.scrollTo(0, 0));
}

async function sampleAsTable(browser, file, screenshot) {
  const page = await open(browser, file);
  await nothingRan(page, 'table rows');
  const markupCell = await page.$$eval('td.v', cells =>
    cells.some(c => c.textContent.includes('<script>window.__pwned=1;document.title=\'pwned\';alert(1)</script>')));
  check(markupCell, 'the <script> value is not shown as text');
  const quotes = await page.$$eval('td.i', cells => cells.some(c => c.textContent.includes('Quote "double" \'single\' & amp')));
  check(quotes, 'quotes and ampersand are not shown as they are');

  let states = await tableRows(page);
  check(states.length > 0 && states.every(s => s.shown), 'not every row is shown at first: ' + summary(states));

  // A value of 32,767 characters is shortened in its cell, whole in a box that opens.
  const long = await page.$$eval('td.v details.all', all => all.filter(d => d.textContent.length > 30000).map(d => ({
    cell: d.parentNode.getBoundingClientRect().height, whole: d.querySelector('div').textContent.length,
    shown: d.parentNode.firstChild.textContent }))[0]);
  check(long.cell < 200 && long.whole === 32767 && long.shown === 'L'.repeat(200) + '... (32,767 characters in all)',
        'the long value: ' + JSON.stringify(long));

  // Typing filters once the user pauses: when a row first changes its style, the key before
  // it must have gone down at least the pause earlier (a slow machine may pause mid-word).
  await page.evaluate(() => {
    window.__lastKey = 0;
    window.__pause = -1;
    document.getElementById('q').addEventListener('keydown', () => { window.__lastKey = performance.now(); });
    const watch = new MutationObserver(() => {
      if (window.__pause < 0) window.__pause = performance.now() - window.__lastKey;
    });
    document.querySelectorAll('table.d tbody tr').forEach(r => watch.observe(r, { attributes: true, attributeFilter: ['style'] }));
  });
  await page.click('#q');
  await page.keyboard.type('GaMMa', { delay: 60 });
  await page.waitForFunction(() => window.__pause >= 0, null, { timeout: 5000 });
  const pause = await page.evaluate(() => window.__pause);
  check(pause >= 240, 'the filter applied ' + pause.toFixed(0) + ' ms after a key, before the pause');
  await settled(page);
  states = await tableRows(page);
  check(states.every(s => s.shown === s.cells.some(c => c.toLowerCase().includes('gamma'))),
        'typing gamma shows other rows: ' + summary(states));
  check(states.some(s => s.shown), 'typing gamma hides every row');

  // The summary and hive tables are never filtered.
  const others = await page.$$eval('table:not(.d) tr', rows => rows.every(r => r.style.display !== 'none'));
  check(others, 'a summary or hive row was hidden');

  // A word matches within one cell, never across two; when nothing matches, the page says so.
  await setFilter(page, 'attr 0x202.0 kb');
  states = await tableRows(page);
  check(states.every(s => !s.shown), 'a query spanning two cells matched: ' + summary(states));
  const none = await page.$$eval('.none', n => n.filter(e => !e.hidden && e.getBoundingClientRect().height > 0)
    .map(e => e.textContent));
  check(none.length > 0 && none.every(t => t === 'No rows match the filter.'), 'no word that nothing matches: ' + none);

  await setFilter(page, '');
  states = await tableRows(page);
  check(states.every(s => s.shown), 'emptying the filter does not show every row again: ' + summary(states));
  check(await page.$$eval('.none', n => n.every(e => e.hidden)), 'the no-match line stays after emptying the filter');

  // The tick boxes filter at once, by the row's kind.
  const byKinds = async (shownKinds, what) => {
    states = await tableRows(page);
    check(states.every(s => s.shown === shownKinds.includes(s.kind)), what + ': ' + summary(states));
  };
  await page.click('#ca');
  await byKinds(['rem', 'mod'], 'unticking Added');
  await page.click('#cr');
  await byKinds(['mod'], 'unticking Removed too');
  await page.click('#cm');
  await byKinds([], 'unticking all three');
  await page.click('#ca');
  await page.click('#cr');
  await page.click('#cm');
  await byKinds(['add', 'rem', 'mod'], 'ticking all three again');

  // Both at once: the query within the ticked kinds only.
  await setFilter(page, 'zeta', { ca: true, cr: true, cm: false });
  states = await tableRows(page);
  const zeta = s => s.cells.some(c => c.toLowerCase().includes('zeta'));
  check(states.every(s => s.shown === (s.kind !== 'mod' && zeta(s))), 'zeta without Modified: ' + summary(states));
  check(states.some(s => s.shown) && states.some(s => !s.shown && zeta(s)), 'the zeta rows are not split by kind: ' + summary(states));
  // Texts the page escapes, and parts of the escapes themselves, match where a reader sees them.
  for (const query of trickyQueries) {
    await setFilter(page, query);
    states = await tableRows(page);
    const wrong = states.filter(s => s.shown !== s.cells.some(c => c.toLowerCase().includes(query.toLowerCase())));
    check(wrong.length === 0, 'table rows for ' + JSON.stringify(query) + ': ' + wrong.length + ' wrong, ' + summary(states));
  }
  await setFilter(page, '');
  await headingsClearTheBar(page, 'table rows');

  if (screenshot) {
    await page.evaluate(() => { document.getElementById('hidden').open = true; });
    await page.screenshot({ path: screenshot, fullPage: false });
  }
  const all = await tableRows(page);
  await page.close();
  return all;
}

// The same rows drawn from data: hard texts stay text, show as the table rows show them, and a
// long value can be seen whole.
async function sampleAsData(browser, file, reference) {
  const page = await open(browser, file);
  await nothingRan(page, 'data');
  await page.evaluate(() => { document.getElementById('hidden').open = true; });
  for (const query of trickyQueries) {
    await setFilter(page, query);
    const want = reference.filter(s => s.cells.some(c => c.toLowerCase().includes(query.toLowerCase()))).map(s => s.cells);
    const got = await dataRows(page);
    check(differ(got, want) === '', 'data rows for ' + JSON.stringify(query) + ': ' + differ(got, want));
  }
  await setFilter(page, 'zeta');
  const expected = reference.filter(s => s.cells.some(c => c.toLowerCase().includes('zeta'))).map(s => s.cells);
  const data = await dataRows(page);
  check(differ(data, expected) === '', 'data rows for zeta differ from the table rows: ' + differ(data, expected));
  // Every one is drawn on a screen this tall, with its texts as they are.
  await page.setViewportSize({ width: 1200, height: 8000 });
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
  const drawn = await drawnRows(page);
  const hardTexts = drawn.filter(cells => cells[1].startsWith('ZetaHard\\'));
  check(hardTexts.length > 10, 'the hard texts are not drawn: ' + hardTexts.length);
  const expectedDrawn = expected.map(cells => cells.map((c, i) => i >= 1 && i <= 5 ? shortened(c) : c));
  check(differ(drawn, expectedDrawn) === '', 'drawn rows differ from the table rows: ' + differ(drawn, expectedDrawn));
  for (const text of ['</script><script>window.__pwned=3</script><!--', 'a\u2028b\u2029c', 'x\uFFFDy'])
    check(drawn.some(cells => cells.includes(text)), 'not drawn as text: ' + JSON.stringify(text));
  await nothingRan(page, 'data, filtered');

  await page.setViewportSize({ width: 1200, height: 800 });
  await setFilter(page, 'zetalong');
  check(await page.$eval('table.d tbody tr:not(.sp) .more', m => m.textContent) === '... (32,767 characters in all)',
        'the long value is not shortened with its length');
  await page.click('table.d tbody tr:not(.sp) .more');
  const whole = await page.$$eval('#whole[open] pre', p => p.map(e => e.textContent.length));
  check(whole.includes(32767), 'the long value cannot be seen whole: ' + whole);
  await page.keyboard.press('Escape');
  await setFilter(page, 'attr 0x202.0 kb');
  check(await page.$$eval('.none', n => n.some(e => !e.hidden && e.getBoundingClientRect().height > 0)),
        'data: no word that nothing matches');
  await page.close();
}

// Many rows: for each query and set of ticks, with the background section open or closed, the
// page drawing from data shows exactly the rows that the page of table rows shows.
// A page that arrives in pieces, as from a slow share: each piece ends inside a block of rows,
// so that the end of one block and the start of the next are read together. Once the page
// has loaded, every row is there. (The pause between pieces only shapes the input; with no
// pause the page must show the same rows.)
async function inPieces(browser, file, expected) {
  const html = fs.readFileSync(file);
  const open = Buffer.from('<script type="application/json">');
  const cuts = [];
  for (let at = html.indexOf(open); at >= 0; at = html.indexOf(open, at + 1)) cuts.push(at + open.length + 300);
  const server = http.createServer(async (request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    let from = 0;
    for (const cut of cuts) {
      response.write(html.subarray(from, cut));
      from = cut;
      await new Promise(r => setTimeout(r, 40));
    }
    response.end(html.subarray(from));
  });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  try {
    const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
    await page.goto('http://127.0.0.1:' + server.address().port + '/');
    await settled(page);
    const got = await dataRows(page);
    check(cuts.length > 4 && differ(got, expected) === '', 'a page read in ' + (cuts.length + 1) + ' pieces: ' + differ(got, expected));
    await page.close();
  } finally {
    server.close();
  }
}

async function manyRows(browser, tableFile, dataFile) {
  const table = await open(browser, tableFile);
  const data = await open(browser, dataFile);
  check(await data.$$eval('table.virt', t => t.length) > 0, 'the large page does not draw from data');
  check(await table.$$eval('table.virt', t => t.length) === 0, 'the page of table rows draws from data');
  const cases = [
    ['', {}], ['gamma', {}], ['GAMMA\\ITEM1', {}], ['attr 0x2', {}], ['0x202026', {}], ['97.7 kb', { ca: false }],
    ['straße', {}], ['i̇stanbul', {}], ['removed', {}], ['background', { cr: false, cm: false }],
    ['item77', { ca: false, cr: false }], ['no such text', {}], ['', { ca: false, cm: false }],
  ];
  for (const [query, unticked] of cases) {
    const kinds = Object.assign({ ca: true, cr: true, cm: true }, unticked);
    const what = JSON.stringify(query) + ' ' + JSON.stringify(kinds);
    await setFilter(table, query, kinds);
    await setFilter(data, query, kinds);
    const expected = shownCells(await tableRows(table));
    const got = await dataRows(data);
    check(differ(got, expected) === '', 'rows differ for ' + what + ': ' + differ(got, expected));
    // What is drawn is the slice near the screen, in order, whether the background section is
    // open or not; the spacers keep the scroll height of the whole list.
    for (const open of [false, true]) {
      await data.evaluate(o => { document.getElementById('hidden').open = o; }, open);
      for (const at of [0, 0.5, 0.97]) {
        const view = await data.evaluate(async at => {
          window.scrollTo(0, (document.documentElement.scrollHeight - innerHeight) * at);
          await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
          const out = [];
          for (const s of T) {
            if (s.det && !s.det.open) continue;
            const rows = Array.from(s.body.rows).filter(r => !r.classList.contains('sp'));
            const ok = rows.every((r, j) => +r.dataset.i === s.vis[s.a + j]);
            const top = s.body.getBoundingClientRect().top;
            const height = s.body.getBoundingClientRect().height;
            const onScreen = rows.filter(r => { const b = r.getBoundingClientRect(); return b.bottom > 0 && b.top < innerHeight; });
            const screenCovered = s.nv === 0 || top > innerHeight || top + height < 0 || onScreen.length > 0;
            out.push({ ok, screenCovered, drawn: rows.length, nv: s.nv, height, H });
          }
          return out;
        }, at);
        for (const v of view) {
          check(v.ok && v.screenCovered && v.drawn <= 200, 'drawn rows for ' + what + ' at ' + at + ': ' + JSON.stringify(v));
          check(Math.abs(v.height - v.nv * v.H) <= v.drawn * 4 + 2, 'scroll height for ' + what + ': ' + JSON.stringify(v));
        }
      }
    }
  }
  await headingsClearTheBar(data, 'data');
  // A drawn row is text that can be selected and copied.
  await setFilter(data, '', { ca: true, cr: true, cm: true });
  await data.evaluate(async () => {
    document.getElementById('hidden').open = false;
    window.scrollTo(0, 0);
    await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
  });
  const copied = await data.evaluate(() => {
    const rows = document.querySelectorAll('table.d tbody tr:not(.sp)');
    const range = document.createRange();
    range.setStartBefore(rows[0]);
    range.setEndAfter(rows[2]);
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    return getSelection().toString();
  });
  check(copied.includes('C:\\Data\\alpha\\item0') && copied.includes('item2'), 'selecting drawn rows: ' + copied);

  // Printing: every matching row when the filter leaves few enough, else the rows drawn and a
  // note saying how to print them all.
  const printed = async () => data.evaluate(() => {
    dispatchEvent(new Event('beforeprint'));
    const drawn = document.querySelectorAll('table.d tbody tr:not(.sp)').length;
    const matching = T.reduce((n, s) => n + (s.det && !s.det.open ? 0 : s.nv), 0);
    const note = document.querySelector('.pnote').textContent;
    dispatchEvent(new Event('afterprint'));
    return { drawn, matching, note, after: document.querySelectorAll('table.d tbody tr:not(.sp)').length };
  });
  let print = await printed();
  check(print.drawn < print.matching && print.note.startsWith('Only the rows on the screen are printed') && print.after < 200,
        'printing 10,000 rows: ' + JSON.stringify(print));
  await setFilter(data, 'item77', { ca: true, cr: true, cm: true });
  print = await printed();
  check(print.drawn === print.matching && print.matching > 50 && print.after < print.matching && print.note === '', 'printing the matching rows: ' + JSON.stringify(print));
  await setFilter(table, '', { ca: true, cr: true, cm: true });
  await inPieces(browser, dataFile, shownCells(await tableRows(table)));
  await table.close();
  await data.close();

  // Typing while the page loads: once its rows are ready, the page shows only rows that match.
  for (const file of [tableFile, dataFile]) {
    const page = await open(browser, file, { whileLoading: p => p.fill('#q', 'no such text') });
    const shown = file === tableFile ? shownCells(await tableRows(page)) : await dataRows(page);
    check(shown.length === 0, 'typing while ' + path.basename(file) + ' loads leaves ' + shown.length + ' rows shown');
    await page.close();
  }
}

async function main() {
  const [sample, sampleData, manyTable, manyData, screenshot] = process.argv.slice(2);
  for (const file of [sample, sampleData, manyTable, manyData]) {
    let valid = true;
    try { new TextDecoder('utf-8', { fatal: true }).decode(fs.readFileSync(file)); } catch (e) { valid = false; }
    check(valid, path.basename(file) + ' is not valid UTF-8');
  }
  const executablePath = findOnPath('chromium');
  if (!executablePath) throw new Error('chromium is not on PATH');
  const browser = await chromium.launch({
    executablePath,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    const reference = await sampleAsTable(browser, sample, screenshot);
    await sampleAsData(browser, sampleData, reference);
    await manyRows(browser, manyTable, manyData);
  } finally {
    await browser.close();
  }
  for (const f of failures) console.log('FAILED: ' + f);
  console.log(`browser: ${passed} passed, ${failures.length} failed`);
  process.exit(failures.length ? 1 : 0);
}

main().catch(e => {
  console.log('FAILED: ' + (e && e.stack || e));
  process.exit(1);
});
