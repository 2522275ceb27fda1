// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition in a real browser: Debian's Chromium, headless, driven
// through the DevTools protocol with Node's own WebSocket, against the site
// served on 127.0.0.1. Opens chart links and compares the page's chart JSON
// byte for byte with the native qdl's; checks the phone widths for
// horizontal scrolling (screenshots in OUT/); reloads with the server
// stopped; asks Chromium whether the page installs.
//   node --experimental-websocket browser_test.mjs SITE QDL DATA_HOME OUT
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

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
  'direct=甲辰,申,子,午&script=simplified',
  'direct=庚戌,巳,未,子&topic=wealth&script=tw',
  'direct=癸亥,子,登明,亥&script=hk',
  'date=2024-06-15&time=10:30&name=张三&question=问财运如何？&topic=wealth&script=simplified',
  'date=2024-06-15&time=10:30&topic=marriage&script=tw',
  'date=2024-06-15&time=10:30&topic=illness&script=hk',
  'date=2024-06-15&time=10:30&topic=job&idate=1&script=simplified',
  'date=2024-06-15&time=10:30&topic=lottery&script=simplified',
  'date=2024-06-15&time=10:30&yuejiang=1&gui=1&wang=1&noble=2&earth=7&general=3&script=simplified',
  'date=2024-06-15&time=10:30&zone=9&idate=0&script=simplified',
  'date=2024-06-15&time=10:30&zone=-5&idate=1&longitude=-74&latitude=40.7&script=tw',
  'date=2023-02-30&time=10:00&script=simplified',
  'date=2024-03-01&time=10:00&lunar=1&leap=1&script=simplified',
  'date=2024-06-15&time=25:00&script=simplified',
  'date=2024-06-15&time=10:30&idate=3&script=tw',
  'direct=甲辰,申,子&script=simplified',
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

// ---- A static server that can be stopped ----------------------------------

const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml'};
const server = http.createServer((req, res) => {
  let p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (p.endsWith('/')) p += 'index.html';
  const file = path.join(site, path.normalize(p));
  if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache'});
  res.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}/`;

// ---- Chromium and the DevTools protocol -----------------------------------

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qdl-chromium-'));
const browser = spawn('chromium', ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'], {stdio: ['ignore', 'ignore', 'pipe']});
const wsUrl = await new Promise((resolve, reject) => {
  let text = '';
  const timer = setTimeout(() => reject(new Error('chromium did not start: ' + text)), 30000);
  browser.stderr.on('data', (d) => {
    text += d;
    const m = /DevTools listening on (ws:\S+)/.exec(text);
    if (m) {
      clearTimeout(timer);
      resolve(m[1]);
    }
  });
});

const ws = new WebSocket(wsUrl);
await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = reject; });
let nextId = 1;
const pending = new Map();
ws.onmessage = (e) => {
  const msg = JSON.parse(e.data);
  if (msg.id && pending.has(msg.id)) {
    const {resolve, reject} = pending.get(msg.id);
    pending.delete(msg.id);
    if (msg.error) reject(new Error(JSON.stringify(msg.error)));
    else resolve(msg.result);
  }
};
function send(method, params = {}, sessionId) {
  const id = nextId++;
  ws.send(JSON.stringify({id, method, params, sessionId}));
  return new Promise((resolve, reject) => pending.set(id, {resolve, reject}));
}
const {targetId} = await send('Target.createTarget', {url: 'about:blank'});
const {sessionId} = await send('Target.attachToTarget', {targetId, flatten: true});
const page = (method, params) => send(method, params, sessionId);
await page('Page.enable');
await page('Runtime.enable');

async function evaluate(expression) {
  const r = await page('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true});
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description || expression);
  return r.result.value;
}
// Opens a link as a fresh page and waits for its chart.
async function open(link) {
  await page('Page.navigate', {url: 'about:blank'});
  await page('Page.navigate', {url: origin + '#' + link});
  for (let i = 0; i < 400; ++i) {
    const state = await evaluate(`(() => { const c = document.getElementById('chart');
      return document.body && document.body.dataset.ready === '1' && c && c.dataset.status !== undefined
        ? {status: Number(c.dataset.status), out: c.textContent, err: c.dataset.error} : null; })()`)
      .catch(() => null);
    if (state) return state;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error('no chart for ' + link);
}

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

// ---- Phone widths ---------------------------------------------------------

for (const width of [360, 390, 430]) {
  await page('Emulation.setDeviceMetricsOverride', {width, height: 800, deviceScaleFactor: 2, mobile: true});
  await open(LINKS[16]);
  const widths = await evaluate(`({scroll: document.documentElement.scrollWidth,
    client: document.documentElement.clientWidth})`);
  check(widths.scroll <= widths.client, `${width} px: scrolls sideways (${widths.scroll} > ${widths.client})`);
  const shot = await page('Page.captureScreenshot', {format: 'png', captureBeyondViewport: true});
  fs.writeFileSync(path.join(out, `chart-${width}.png`), Buffer.from(shot.data, 'base64'));
}
await page('Emulation.clearDeviceMetricsOverride');

// ---- Installable, then offline --------------------------------------------

await open(LINKS[0]);
await evaluate(`navigator.serviceWorker.ready.then(() => true)`);
const {installabilityErrors} = await page('Page.getInstallabilityErrors');
check(installabilityErrors.length === 0, 'installability: ' + JSON.stringify(installabilityErrors));

server.closeAllConnections();
await new Promise((resolve) => server.close(resolve));
const link = LINKS[14];
const offline = await open(link);
const want = nativeCast(link);
check(offline.status === 0 && offline.out === want.out, 'offline: the chart differs or is missing');
console.log('offline: ' + (offline.out === want.out ? 'the chart came with the server stopped' : 'failed'));

ws.close();
browser.kill();
await new Promise((r) => browser.once('exit', r));
fs.rmSync(profile, {recursive: true, force: true});
console.log(failures ? `${failures} failure(s)` : 'all passed');
process.exit(failures ? 1 : 0);
