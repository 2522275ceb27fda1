// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser test and the web benchmark share: the site served on
// 127.0.0.1 by a server that can be stopped, and Debian's Chromium,
// headless, in a new profile, driven through the DevTools protocol with
// Node's own WebSocket (node --experimental-websocket).
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml'};

// Serves the folder `site`: {origin, stop()}.
export async function serveSite(site) {
  const root = path.resolve(site);
  const server = http.createServer((req, res) => {
    let p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (p.endsWith('/')) p += 'index.html';
    const file = path.join(root, path.normalize(p));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache'});
    res.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}/`,
    stop: async () => {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// Starts Chromium with a new profile and opens one page:
// {page(method, params), evaluate(expression), open(url, ready), close(),
// on(event, handler)}.
export async function launchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qdl-chromium-'));
  const browser = spawn('chromium', ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank'],
  {stdio: ['ignore', 'ignore', 'pipe']});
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
  const listeners = new Map();
  ws.onmessage = (e) => {
    const msg = JSON.parse(e.data);
    if (msg.method && listeners.has(msg.method)) listeners.get(msg.method)(msg.params);
    if (msg.id && pending.has(msg.id)) {
      const {resolve, reject} = pending.get(msg.id);
      pending.delete(msg.id);
      if (msg.error) reject(new Error(JSON.stringify(msg.error)));
      else resolve(msg.result);
    }
  };
  const send = (method, params = {}, sessionId) => {
    const id = nextId++;
    ws.send(JSON.stringify({id, method, params, sessionId}));
    return new Promise((resolve, reject) => pending.set(id, {resolve, reject}));
  };
  const {targetId} = await send('Target.createTarget', {url: 'about:blank'});
  const {sessionId} = await send('Target.attachToTarget', {targetId, flatten: true});
  const page = (method, params) => send(method, params, sessionId);
  await page('Page.enable');
  await page('Runtime.enable');
  const evaluate = async (expression) => {
    const r = await page('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true});
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description || expression);
    return r.result.value;
  };
  // Opens `url` as a new document and waits until `ready` (an expression)
  // gives a value other than null; answers it.
  const open = async (url, ready) => {
    await page('Page.navigate', {url: 'about:blank'});
    await page('Page.navigate', {url});
    for (let i = 0; i < 800; ++i) {
      const value = await evaluate(ready).catch(() => null);
      if (value !== null && value !== undefined) return value;
      await new Promise((r) => setTimeout(r, 25));
    }
    throw new Error('the page did not get ready: ' + url);
  };
  const close = async () => {
    ws.close();
    browser.kill();
    await new Promise((r) => browser.once('exit', r));
    try {
      fs.rmSync(profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 200});
    } catch (e) {
      // Chromium's helpers may still be writing; the folder is a temporary one.
    }
  };
  // Calls handler(params) for each of the page's events `method` (one
  // handler an event; null removes it).
  const on = (method, handler) => (handler ? listeners.set(method, handler) : listeners.delete(method));
  return {page, evaluate, open, close, on};
}

// The page's chart once it is there: {status, out, err}, else null.
export const CHART_READY = `(() => { const c = document.getElementById('chart');
  return document.body && document.body.dataset.ready === '1' && c && c.dataset.status !== undefined
    ? {status: Number(c.dataset.status), out: c.textContent, err: c.dataset.error,
       firstChart: Number(document.body.dataset.firstChart),
       moduleReady: Math.round(performance.getEntriesByName('qdl-ready')[0]?.startTime ?? NaN)} : null; })()`;
