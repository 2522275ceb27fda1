// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition in a real browser: Debian's Chromium, headless, driven
// through the DevTools protocol with Node's own WebSocket, against the site
// served on 127.0.0.1. Opens chart links and compares the page's chart JSON
// byte for byte with the native qdl's; checks the phone widths for
// horizontal scrolling (screenshots in OUT/); reloads with the server
// stopped; asks Chromium whether the page installs.
//   node --experimental-websocket browser_test.mjs SITE QDL DATA_HOME OUT
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {CHART_READY, launchChromium, serveSite} from './cdp.mjs';

const [site, qdl, dataHome, out] = process.argv.slice(2);
fs.mkdirSync(out, {recursive: true});

// The links: both scripts, lunar and leap dates, direct casts, the three
// time bases, zones, topics, and requests qdl refuses.
const LINKS = [
  'date=2024-06-15&time=10:30&place=福建省晋江市&idate=1&script=tw',
  'date=2024-06-15&time=10:30&place=福建省晋江市&longitude=118.5667&latitude=24.8167&idate=1&script=simplified',
  'date=2024-06-15&time=10:30&longitude=118.5667&latitude=24.8167&idate=0&script=hk',
  'date=2024-06-15&time=10:30&longitude=118.5667&latitude=24.8167&idate=2&script=simplified',
  'date=2024-02-10&time=00:00&script=simplified',
  'date=2024-02-09&time=23:59&idate=1&longitude=87.6&latitude=43.8&script=tw',
  'date=2023-02-10&time=08:15&lunar=1&leap=1&script=simplified',
  'date=2023-02-10&time=08:15&lunar=1&script=simplified',
  'date=2020-04-01&time=12:00&lunar=1&leap=1&script=tw',
  'date=2025-06-01&time=06:06&lunar=1&leap=1&script=hk',
  'date=1900-01-31&time=03:00&script=simplified',
  'date=1-01-01&time=12:00&script=simplified',
  'date=2099-12-31&time=23:00&script=tw',
  'date=2024-06-15&time=10:30&direct=甲辰,申,子,午&script=simplified',
  'date=2024-06-15&time=10:30&direct=庚戌,巳,未,子&topic=wealth&script=tw',
  'date=2020-01-01&time=00:00&direct=癸亥,子,登明,亥&script=hk',
  'date=2024-06-15&time=10:30&name=张三&question=问财运如何？&topic=wealth&script=simplified',
  'date=2024-06-15&time=10:30&topic=marriage&script=tw',
  'date=2024-06-15&time=10:30&topic=illness&script=hk',
  'date=2024-06-15&time=10:30&topic=job&idate=1&script=simplified',
  'date=2024-06-15&time=10:30&topic=lottery&script=simplified',
  'date=2024-06-15&time=10:30&yuejiang=1&gui=1&wang=1&noble=2&earth=7&general=3&script=simplified',
  'date=2024-06-15&time=10:30&zone=9&idate=0&script=simplified',
  'date=2024-06-15&time=10:30&zone=-5&idate=1&longitude=-74&latitude=40.7&script=tw',
  // A city abroad (its table fetched beside the module) and summer time.
  'date=2024-06-15&time=10:30&place=温哥华&idate=1&script=tw',
  'date=1988-07-01&time=11:30&place=北京市东城区&script=simplified',
  'date=2024-06-15&time=10:30&zone=America/Vancouver&longitude=-123.12&latitude=49.28&script=hk',
  'date=2023-02-30&time=10:00&script=simplified',
  'date=2024-03-01&time=10:00&lunar=1&leap=1&script=simplified',
  'date=2024-06-15&time=25:00&script=simplified',
  'date=2024-06-15&time=10:30&idate=3&script=tw',
  'date=2024-06-15&time=10:30&direct=甲辰,申,子&script=simplified',
  'date=2024-06-15&time=10:30&name=a<b>"c"&place=<img src=x>&script=simplified',
];

// ---- The native qdl's answer for a link -----------------------------------

const FLAGS = new Set(['lunar', 'leap']);
function parseLink(link) {
  return link.split('&').map((part) => {
    const eq = part.indexOf('=');
    return [part.slice(0, eq), part.slice(eq + 1)];
  });
}
function nativeCast(link) {
  let script = 'simplified';
  const args = [];
  for (const [k, v] of parseLink(link)) {
    if (k === 'script') script = v;
    else if (FLAGS.has(k)) args.push('--' + k);
    else args.push('--' + k, v);
  }
  const r = spawnSync(qdl, ['--script', script, 'cast', '--home', dataHome, ...args, '--format', 'json'],
    {encoding: 'utf8'});
  return {status: r.status, out: r.stdout, err: r.stderr};
}

// ---- The site in Chromium --------------------------------------------------

const server = await serveSite(site);
const origin = server.origin;
const browser = await launchChromium();
const {page, evaluate} = browser;
// Opens a link as a new page and waits for its chart.
const open = (link) => browser.open(origin + '#' + link, CHART_READY);

let failures = 0;
function check(ok, what) {
  if (!ok) {
    ++failures;
    console.log('FAIL ' + what);
  }
}

// ---- The links ------------------------------------------------------------

let refused = 0;
for (const link of LINKS) {
  const want = nativeCast(link);
  const got = await open(link);
  if (want.status !== 0) ++refused;
  check(got.status === want.status && got.out === want.out && got.err === want.err,
    `${link}\n  native ${want.status} ${JSON.stringify(want.err)} ${want.out.length} bytes` +
    `\n  page   ${got.status} ${JSON.stringify(got.err)} ${got.out.length} bytes`);
}
console.log(`links: ${LINKS.length} opened, ${refused} refused by both, ${failures} differ`);

// What a link brings is shown as text, never as markup.
await open(LINKS.find((l) => l.includes('<img')));
check(await evaluate(`document.querySelectorAll('#result img, #result script').length === 0 &&
  document.getElementById('view').textContent.includes('<img src=x>')`), 'a link\'s markup reached the page');

// One page, one link after another (the script changes between them): each
// chart as qdl prints it.
for (const link of [LINKS[2], LINKS[4], LINKS[8], LINKS[13]]) {
  const casts = await evaluate('Number(document.body.dataset.casts)');
  await evaluate(`location.hash = ${JSON.stringify('#' + link)}`);
  let got = null;
  for (let i = 0; i < 200 && !got; ++i) {
    if (await evaluate('Number(document.body.dataset.casts)') > casts) got = await evaluate(CHART_READY);
    else await new Promise((r) => setTimeout(r, 25));
  }
  check(got && got.out === nativeCast(link).out, `same page, then ${link}`);
}

// The topics' buttons are qdl's: its keys (as qdl cast --help lists them)
// and its names for them, in the page's script.
{
  const help = spawnSync(qdl, ['cast', '--help'], {encoding: 'utf8'}).stdout;
  const keys = /--topic ([a-z|]+)/.exec(help)[1].split('|');
  await open(LINKS[0]);
  const buttons = await evaluate(`[...document.querySelectorAll('#topics button')]
    .map((b) => [b.dataset.topic, b.textContent])`);
  check(JSON.stringify(buttons.map(([k]) => k)) === JSON.stringify(keys) &&
    buttons.some(([k, t]) => k === 'job' && t === '求職'), `topics: ${JSON.stringify(buttons)} for ${keys}`);
}

// The place search is qdl's: part of a name, pinyin initials, either script
// (the places file's names are Simplified, as qdl prints them).
for (const [text, script, want] of [['jj', 'simplified', '福建省 晋江市'], ['晉江', 'tw', '福建省 晋江市'],
  ['晋江', 'hk', '福建省 晋江市']]) {
  const found = await evaluate(`(async () => {
    document.getElementById('script').value = ${JSON.stringify(script)};
    const casts = Number(document.body.dataset.casts);
    document.getElementById('script').dispatchEvent(new Event('change'));
    // The script chosen casts the chart again, which fills the form anew.
    for (let i = 0; i < 100 && Number(document.body.dataset.casts) === casts; ++i) {
      await new Promise((r) => setTimeout(r, 50));
    }
    const input = document.getElementById('place');
    input.value = ${JSON.stringify(text)};
    input.dispatchEvent(new Event('input'));
    for (let i = 0; i < 100 && !document.querySelector('#places li'); ++i) await new Promise((r) => setTimeout(r, 50));
    return [...document.querySelectorAll('#places li')].map((li) => li.textContent);
  })()`);
  check(found.some((t) => t.startsWith(want)), `place search '${text}' (${script}): ${found.slice(0, 3)}`);
}

// A city abroad chosen from the search fills its coordinates and its zone
// (its line ends with the zone, after the coordinates).
{
  const picked = await evaluate(`(async () => {
    const input = document.getElementById('place');
    document.getElementById('places').textContent = '';
    input.value = 'Sao Paulo';
    input.dispatchEvent(new Event('input'));
    for (let i = 0; i < 100 && !document.querySelector('#places li'); ++i) await new Promise((r) => setTimeout(r, 50));
    const li = document.querySelector('#places li');
    if (!li) return null;
    li.click();
    return ['place', 'longitude', 'latitude', 'zone'].map((id) => document.getElementById(id).value);
  })()`);
  check(JSON.stringify(picked) === JSON.stringify(['巴西圣保罗', '-46.6360', '-23.5470', 'America/Sao_Paulo']),
    `a city abroad picked from the search: ${JSON.stringify(picked)}`);
}

// ---- Phone widths ---------------------------------------------------------

for (const width of [360, 390, 430]) {
  await page('Emulation.setDeviceMetricsOverride', {width, height: 800, deviceScaleFactor: 2, mobile: true});
  await open(LINKS[16]);
  const widths = await evaluate(`({scroll: document.documentElement.scrollWidth,
    client: document.documentElement.clientWidth})`);
  check(widths.scroll <= widths.client, `${width} px: scrolls sideways (${widths.scroll} > ${widths.client})`);
  const shot = await page('Page.captureScreenshot', {format: 'png', captureBeyondViewport: true});
  fs.writeFileSync(path.join(out, `chart-${width}.png`), Buffer.from(shot.data, 'base64'));
  // What a phone shows: the form, then the chart scrolled into view.
  for (const [name, y] of [['form', 0], ['chart', 'document.getElementById("result").offsetTop']]) {
    await evaluate(`window.scrollTo(0, ${y})`);
    const screen = await page('Page.captureScreenshot', {format: 'png'});
    fs.writeFileSync(path.join(out, `${name}-${width}-screen.png`), Buffer.from(screen.data, 'base64'));
  }
}
await page('Emulation.clearDeviceMetricsOverride');

// ---- Cases ----------------------------------------------------------------

// A case saved on the page stays after a reload; its export is a case
// database that the native qdl imports with the same request and comment,
// and a native export opens on the page.
const CASES_READY = `document.body.dataset.cases === 'ready' ? true : null`;
const caseLink = 'date=2023-02-10&time=08:15&lunar=1&leap=1&place=福建省晋江市&longitude=118.5667' +
  '&latitude=24.8167&name=李四&question=问婚姻？&noble=1&earth=5&script=simplified';
const comment = '第一行\n第二行 \'引号\' {括号} \\ 反斜杠';
await open(caseLink);
await browser.open(origin + '#' + caseLink, CASES_READY);
const pageChart = (await evaluate(CHART_READY)).out;
const listed = async () => evaluate(`[...document.querySelectorAll('#case-list li .what')].map((e) => e.textContent)`);
const before = (await listed()).length;
await evaluate(`(async () => {
  document.getElementById('category').value = '婚姻';
  document.getElementById('comment').value = ${JSON.stringify(comment)};
  await saveCase();
})()`);
check((await listed()).length === before + 1, 'cases: the saved case is not listed');
await browser.open(origin + '#' + LINKS[0], CASES_READY);
const again = await listed();
check(again.length === before + 1 && again[0].includes('李四'), 'cases: the case is gone after a reload');
const found = await evaluate(`(async () => { document.getElementById('find-case').value = '婚姻';
  await listCases(); return document.querySelectorAll('#case-list li').length; })()`);
check(found >= 1, 'cases: the search finds no case');

const exported = await evaluate(`casesCall('exportDb').then(({bytes}) => {
  let s = ''; for (const b of bytes) s += String.fromCharCode(b); return btoa(s); })`);
const exportFile = path.join(out, 'page-export.db');
fs.writeFileSync(exportFile, Buffer.from(exported, 'base64'));
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'qdl-web-home-'));
fs.mkdirSync(path.join(home, 'dat'));
const imported = spawnSync(qdl, ['db', '--home', home, 'import', exportFile], {encoding: 'utf8'});
check(imported.status === 0, 'cases: qdl db import refused the export: ' + imported.stdout + imported.stderr);
// The row as the desktop's store holds it now, read by Python's sqlite3.
const rows = JSON.parse(spawnSync('python3', ['-c', `
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.row_factory = sqlite3.Row
print(json.dumps([dict(r) for r in db.execute('select * from case_data order by id')]))`,
path.join(home, 'dat', 'Quadrelle.db')], {encoding: 'utf8'}).stdout);
const mine = rows.find((r) => r.name === '李四');
check(mine && mine.remarkText === comment && mine.className === '婚姻' && mine.event === '问婚姻？',
  'cases: the imported row differs: ' + JSON.stringify(mine));
if (mine) {
  const rtf = path.join(home, 'Quadrelle_f', mine.remarkFile + '.rtf');
  check(fs.existsSync(rtf) && fs.readFileSync(rtf, 'latin1').startsWith('{\\rtf'),
    'cases: no comment file ' + rtf);
  // The desktop reopens a case by casting its request: the options the
  // row holds give the chart the page showed.
  const columns = JSON.parse(await evaluate(`callQdl('_qd_store_tables', []).out`)).columns;
  const options = JSON.parse(await evaluate(`callQdl('_qd_case_options',
    ${JSON.stringify(columns.map((c) => (mine[c] === null ? '' : String(mine[c]))))}).out`)).options;
  const args = [];
  for (const [k, v] of options) args.push(...(FLAGS.has(k) ? ['--' + k] : ['--' + k, v]));
  const reopened = spawnSync(qdl, ['--script', 'simplified', 'cast', '--home', dataHome, ...args, '--format', 'json'],
    {encoding: 'utf8'}).stdout;
  check(reopened === pageChart, 'cases: the imported case casts another chart');
}
// A desktop export opens on the page.
const nativeExport = path.join(home, 'native-export.db');
const exportedNative = spawnSync(qdl, ['db', '--home', home, 'export', nativeExport], {encoding: 'utf8'});
check(exportedNative.status === 0, 'cases: qdl db export: ' + exportedNative.stdout);
const b64 = fs.readFileSync(nativeExport).toString('base64');
const added = await evaluate(`(async () => {
  const bytes = Uint8Array.from(atob(${JSON.stringify(b64)}), (c) => c.charCodeAt(0));
  return (await casesCall('importDb', {bytes}, [bytes.buffer])).added;
})()`);
check(added === rows.length, `cases: the page imported ${added} of the native export's ${rows.length}`);
fs.rmSync(home, {recursive: true, force: true});
console.log('cases: saved, kept over a reload, imported by qdl db, a native export opened');

// ---- The share sheet -----------------------------------------------------

// Chromium here has no share sheet: navigator.share and canShare are put into
// every new page through the DevTools protocol, canShare taking the file
// types listed in window.shareTypes, share keeping what it is handed.
{
  await open(LINKS[0]);
  check(await evaluate(`document.getElementById('share').hidden === !navigator.share`),
    'share: the button is shown without a share sheet, or hidden with one');
  const {identifier} = await page('Page.addScriptToEvaluateOnNewDocument', {source: `
    window.shared = [];
    window.shareTypes = [];
    Object.defineProperty(Navigator.prototype, 'share', {configurable: true,
      value: (data) => { window.shared.push(data); return Promise.resolve(); }});
    Object.defineProperty(Navigator.prototype, 'canShare', {configurable: true,
      value: (data) => !data.files || data.files.every((f) => window.shareTypes.includes(f.type))});`});
  const share = async (types) => {
    await open(LINKS[0]);
    return evaluate(`(async () => {
      window.shareTypes = ${JSON.stringify(types)};
      const button = document.getElementById('share');
      if (button.hidden) return null;
      button.click();
      for (let i = 0; i < 200 && !window.shared.length; ++i) await new Promise((r) => setTimeout(r, 25));
      const data = window.shared[0];
      if (!data) return {};
      const files = await Promise.all((data.files || []).map(async (f) => ({type: f.type, name: f.name,
        size: f.size, head: String.fromCharCode(...new Uint8Array(await f.slice(0, 5).arrayBuffer()))})));
      return {title: data.title, url: data.url, href: location.href, files};
    })()`);
  };
  const shown = (r) => JSON.stringify(r);
  const png = await share(['image/png', 'image/svg+xml']);
  check(png && png.files.length === 1 && png.files[0].type === 'image/png' &&
    /^chart-2024-06-15\.png$/.test(png.files[0].name) && png.files[0].size > 1000 &&
    png.files[0].head === '\x89PNG\r' && png.url === png.href && png.title, 'share: PNG: ' + shown(png));
  const svg = await share(['image/svg+xml']);
  check(svg && svg.files.length === 1 && svg.files[0].type === 'image/svg+xml' &&
    svg.files[0].name === 'chart-2024-06-15.svg' && svg.files[0].size > 1000 && svg.files[0].head === '<?xml' &&
    svg.url === svg.href, 'share: SVG where PNG is not taken: ' + shown(svg));
  const link = await share([]);
  check(link && link.files.length === 0 && link.url === link.href && link.url.includes('#date=2024-06-15&') &&
    link.title, 'share: the link alone where no file is taken: ' + shown(link));
  await page('Page.removeScriptToEvaluateOnNewDocument', {identifier});
  console.log('share: PNG, else SVG, else the link handed to the share sheet');
}

// ---- Before the table abroad is there --------------------------------------

// The page casts before the cities abroad have arrived (a new browser, the
// table held back): a place of China's at once, a city abroad (its zone
// given or not) only once the table is in, each as qdl prints it.
for (const [link, needsTable] of [[LINKS[0], false], [LINKS[24], true],
  ['date=2024-06-15&time=10:30&place=加拿大温哥华&zone=America/Vancouver&script=simplified', true]]) {
  const cold = await launchChromium();
  const held = [];
  cold.on('Fetch.requestPaused', (p) => held.push(p.requestId));
  await cold.page('Fetch.enable', {patterns: [{urlPattern: '*/dat/abroad.txt*'}]});
  await cold.page('Page.navigate', {url: origin + '#' + link});
  const shown = `(() => { const c = document.getElementById('chart');
    return c && c.dataset.status !== undefined ? {status: Number(c.dataset.status), out: c.textContent} : null; })()`;
  let early = null;
  for (let i = 0; i < 80 && !early; ++i) {
    await new Promise((r) => setTimeout(r, 50));
    early = await cold.evaluate(shown).catch(() => null);
  }
  check(held.length === 1 && (early !== null) === !needsTable,
    `the table abroad held back: ${link}: ${early ? 'a chart' : 'no chart'}, ${held.length} request(s) held`);
  for (const requestId of held) await cold.page('Fetch.continueRequest', {requestId});
  let got = null;
  for (let i = 0; i < 200 && !got; ++i) {
    await new Promise((r) => setTimeout(r, 50));
    got = await cold.evaluate(CHART_READY).catch(() => null);
  }
  const want = nativeCast(link);
  check(got && got.out === want.out && (!early || early.out === want.out),
    `the table abroad held back: ${link}: the chart differs from qdl's`);
  await cold.close();
}
console.log('table abroad: a place of China\'s cast without it, a city abroad once it came');

// ---- Installable, then offline --------------------------------------------

await open(LINKS[0]);
await evaluate(`navigator.serviceWorker.ready.then(() => true)`);
const {installabilityErrors} = await page('Page.getInstallabilityErrors');
check(installabilityErrors.length === 0, 'installability: ' + JSON.stringify(installabilityErrors));

await server.stop();
const link = LINKS[14];
const offline = await open(link);
const want = nativeCast(link);
check(offline.status === 0 && offline.out === want.out, 'offline: the chart differs or is missing');
console.log('offline: ' + (offline.out === want.out ? 'the chart came with the server stopped' : 'failed'));

await browser.close();
console.log(failures ? `${failures} failure(s)` : 'all passed');
process.exit(failures ? 1 : 0);
