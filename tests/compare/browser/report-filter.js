// Opens a generated report in headless Chromium and uses it as a person would: types into the
// filter box, ticks the kind boxes, and checks that registry text holding markup stays text.
// Usage: node report-filter.js REPORT.html [SCREENSHOT.png]; NODE_PATH must reach playwright-core.
'use strict';
const fs = require('fs');
const path = require('path');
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

// The rows of both sections, with whether each is shown, as the page's own filter leaves them.
function rowStates(page) {
  return page.$$eval('table.d tbody tr', rows =>
    rows.map(r => ({ kind: r.className, text: r.textContent.toLowerCase(), shown: r.style.display !== 'none' })));
}

function summary(states) {
  return states.filter(s => s.shown).length + ' of ' + states.length + ' shown';
}

async function main() {
  const [report, screenshot] = process.argv.slice(2);
  const executablePath = findOnPath('chromium');
  if (!executablePath) throw new Error('chromium is not on PATH');
  const browser = await chromium.launch({
    executablePath,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1200, height: 800 } });
    const dialogs = [];
    const errors = [];
    page.on('dialog', d => { dialogs.push(d.message()); d.dismiss(); });
    page.on('pageerror', e => errors.push(e.message));
    await page.goto('file://' + path.resolve(report));

    // Markup from the registry is text: nothing ran, nothing was added to the page.
    check(await page.evaluate(() => window.__pwned === undefined), 'a script from a registry value ran');
    check(dialogs.length === 0, 'a dialog opened: ' + dialogs.join(', '));
    check(errors.length === 0, 'the page raised: ' + errors.join(', '));
    check((await page.title()).startsWith('Halvexa changes: '), 'the title was changed to ' + await page.title());
    check(await page.$$eval('script', s => s.length) === 1, 'more than the page\'s own script element');
    check(await page.$$eval('table.d img', i => i.length) === 0, 'markup from a value became an element');
    const markupCell = await page.$$eval('td.v', cells =>
      cells.some(c => c.textContent.includes('<script>window.__pwned=1;document.title=\'pwned\';alert(1)</script>')));
    check(markupCell, 'the <script> value is not shown as text');
    const quotes = await page.$$eval('td.i', cells => cells.some(c => c.textContent.includes('Quote "double" \'single\' & amp')));
    check(quotes, 'quotes and ampersand are not shown as they are');

    const all = await rowStates(page);
    check(all.length > 0 && all.every(s => s.shown), 'not every row is shown at first: ' + summary(all));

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
    await page.waitForTimeout(400);
    let states = await rowStates(page);
    check(states.every(s => s.shown === s.text.includes('gamma')), 'typing gamma shows other rows: ' + summary(states));
    check(states.some(s => s.shown), 'typing gamma hides every row');

    // The summary and hive tables are never filtered.
    const others = await page.$$eval('table:not(.d) tr', rows => rows.every(r => r.style.display !== 'none'));
    check(others, 'a summary or hive row was hidden');

    await page.fill('#q', '');
    await page.waitForTimeout(400);
    states = await rowStates(page);
    check(states.every(s => s.shown), 'emptying the filter does not show every row again: ' + summary(states));

    // The tick boxes filter at once, by the row's kind.
    const byKinds = async (shownKinds, what) => {
      states = await rowStates(page);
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
    await page.click('#cm');
    await page.fill('#q', 'zeta');
    await page.waitForTimeout(400);
    states = await rowStates(page);
    check(states.every(s => s.shown === (s.kind !== 'mod' && s.text.includes('zeta'))), 'zeta without Modified: ' + summary(states));
    check(states.some(s => s.shown) && states.some(s => !s.shown && s.text.includes('zeta')),
          'the zeta rows are not split by kind: ' + summary(states));
    await page.click('#cm');
    await page.fill('#q', '');
    await page.waitForTimeout(400);

    if (screenshot) {
      await page.evaluate(() => { document.getElementById('hidden').open = true; });
      await page.screenshot({ path: screenshot, fullPage: false });
    }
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
