// Opens report pages in headless Chromium and measures what a reader waits for: the time from
// opening a page until its first rows are drawn and the filter answers (a large page goes on
// taking its rows while it loads), and until every row is prepared, the longest main-thread task
// of each interaction (typing a word, clearing the filter, a tick box, the background section,
// scrolling), and the memory of the browser's processes with the page open.
//
//   NODE_PATH=build/native/browser-node/node_modules node bench/report-pages.js PAGE.html...
//
// (bench_report_pages writes pages of 10,000, 100,000 and 500,000 rows; scripts/setup-browser.sh
// installs Chromium and playwright-core.) Long tasks are those of 50 ms and more, as the
// browser reports them; an interaction without one shows "< 50".
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

// The proportional set size of a process and all its descendants, in bytes, and that of the
// largest renderer among them (the page's own process).
function treePss(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = +stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(+entry);
    } catch (e) {}
  }
  let total = 0;
  let renderer = 0;
  const walk = p => {
    try {
      const rollup = fs.readFileSync(`/proc/${p}/smaps_rollup`, 'utf8');
      const pss = +(/^Pss:\s+(\d+) kB/m.exec(rollup) || [0, 0])[1] * 1024;
      total += pss;
      if (fs.readFileSync(`/proc/${p}/cmdline`, 'utf8').includes('--type=renderer')) renderer = Math.max(renderer, pss);
    } catch (e) {}
    for (const c of children.get(p) || []) walk(c);
  };
  walk(pid);
  return { total, renderer };
}

const frames = page => page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
const settled = page => page.waitForFunction(() => window.ready === true && window.t === null, null,
                                             { timeout: 600000, polling: 'raf' });

async function measure(page, what, action) {
  await page.evaluate(() => { window.__long = []; });
  const start = Date.now();
  await action();
  await settled(page);
  await frames(page);
  const ms = Date.now() - start;
  const longest = await page.evaluate(() => Math.max(0, ...window.__long));
  return { what, longest, ms };
}

async function run(browser, file) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await context.addInitScript(() => {
    window.__long = [];
    new PerformanceObserver(list => { for (const e of list.getEntries()) window.__long.push(e.duration); })
      .observe({ type: 'longtask', buffered: true });
  });
  const page = await context.newPage();
  const started = Date.now();
  await page.goto('file://' + path.resolve(file), { waitUntil: 'commit', timeout: 600000 });
  await page.waitForFunction(() => !!document.querySelector('table.d tbody tr:not(.sp)'), null,
                             { timeout: 600000, polling: 'raf' });
  const firstRows = Date.now() - started;
  await settled(page);
  await frames(page);
  const load = Date.now() - started;
  const loadLongest = await page.evaluate(() => Math.max(0, ...window.__long));
  const rows = await page.evaluate(() => T.reduce((n, s) => n + s.n, 0));
  const steps = [];
  steps.push(await measure(page, 'type "product 12" (a key every 120 ms)', async () => {
    await page.click('#q');
    await page.keyboard.type('product 12', { delay: 120 });
  }));
  steps.push(await measure(page, 'type a word nothing matches', () => page.fill('#q', 'no such word')));
  steps.push(await measure(page, 'clear the filter', () => page.fill('#q', '')));
  steps.push(await measure(page, 'untick Added', () => page.click('#ca')));
  steps.push(await measure(page, 'tick Added', () => page.click('#ca')));
  steps.push(await measure(page, 'expand the background section', () => page.click('#hidden > summary')));
  steps.push(await measure(page, 'scroll 40 wheel steps', async () => {
    await page.mouse.move(700, 500);
    for (let i = 0; i < 40; i++) await page.mouse.wheel(0, 2000);
  }));
  steps.push(await measure(page, 'jump to the end', () => page.keyboard.press('End')));
  steps.push(await measure(page, 'collapse the background section', () =>
    page.evaluate(() => { document.getElementById('hidden').open = false; })));
  // What the page holds once its work is done (a collection runs first, as it would soon).
  const client = await context.newCDPSession(page);
  await client.send('HeapProfiler.collectGarbage');
  await frames(page);
  const heap = (await client.send('Runtime.getHeapUsage')).usedSize;
  const memory = treePss(browser.__pid);
  await context.close();
  return { file, size: fs.statSync(file).size, rows, firstRows, load, loadLongest, steps, memory, heap };
}

async function main() {
  const files = process.argv.slice(2);
  const executable = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find(f => fs.existsSync(f));
  const results = [];
  for (const file of files) {
    // A browser of its own for each page, so that one page's memory is not counted for another.
    // An unknown switch that marks this browser's own process, whose descendants are its others.
    const mark = `--halvexa-report-bench=${process.pid}-${results.length}`;
    const browser = await chromium.launch({
      executablePath: executable, headless: true,
      args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', mark],
    });
    browser.__pid = fs.readdirSync('/proc').filter(e => /^\d+$/.test(e)).find(e => {
      try { return fs.readFileSync(`/proc/${e}/cmdline`, 'utf8').split('\0').includes(mark); } catch (x) { return false; }
    });
    browser.__pid = +browser.__pid;
    try {
      results.push(await run(browser, file));
    } finally {
      await browser.close();
    }
  }
  const mb = b => (b / 1e6).toFixed(1) + ' MB';
  const task = ms => ms >= 50 ? ms.toFixed(0) + ' ms' : '< 50 ms';
  for (const r of results) {
    console.log(`${path.basename(r.file)}: ${r.rows} rows, ${mb(r.size)}; first rows drawn and the filter ` +
                `answering after ${r.firstRows} ms, every row prepared after ${r.load} ms ` +
                `(longest task ${task(r.loadLongest)}); the page's renderer ${mb(r.memory.renderer)} ` +
                `(${(r.memory.renderer / r.size).toFixed(2)} x the file; its script heap ${mb(r.heap)}), ` +
                `all of the browser's processes ${mb(r.memory.total)}`);
    for (const s of r.steps) console.log(`  ${s.what}: longest task ${task(s.longest)}, done in ${s.ms} ms`);
  }
}

main().catch(e => { console.error(e); process.exit(1); });
