// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition's figures (a benchmark, not a test: it prints, it does not
// judge): the site's size gzipped, a cast in WebAssembly against the native
// qdl, and the first chart after navigation in headless Chromium, cold (a
// new profile: nothing cached) and cached (the service worker's copy).
//   node --experimental-websocket bench/web_bench.mjs SITE QDL DATA_HOME [RUNS]
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {CHART_READY, launchChromium, serveSite} from '../tests/web/cdp.mjs';
import {runInModule} from '../tests/web/qdl_module.mjs';

const [site, qdl, dataHome, runsText] = process.argv.slice(2);
const runs = Number(runsText || 7);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// ---- Size -----------------------------------------------------------------

let total = 0;
let brotli = 0;
const sizes = [];
const walk = (dir) => {
  for (const e of fs.readdirSync(dir, {withFileTypes: true})) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) {
      walk(p);
    } else {
      const data = fs.readFileSync(p);
      const n = zlib.gzipSync(data, {level: 9}).length;
      total += n;
      brotli += zlib.brotliCompressSync(data).length;
      sizes.push([path.relative(site, p), n]);
    }
  }
};
walk(site);
sizes.sort((a, b) => b[1] - a[1]);
// The case store (SQLite and its worker) apart, and the icons, which only
// an installed app fetches.
const store = sizes.filter(([f]) => f.startsWith('sqlite/') || f === 'cases.js').reduce((n, [, k]) => n + k, 0);
const icons = sizes.filter(([f]) => f.startsWith('icons/')).reduce((n, [, k]) => n + k, 0);
console.log(`site gzipped without the case store: ${((total - store) / 1024).toFixed(1)} KB ` +
  `(of it icons ${(icons / 1024).toFixed(1)} KB)`);
console.log(`site gzipped: ${(total / 1024).toFixed(1)} KB (` +
  sizes.slice(0, 4).map(([f, n]) => `${f} ${(n / 1024).toFixed(1)}`).join(', ') + ', ...); ' +
  `with brotli ${(brotli / 1024).toFixed(1)} KB`);

// ---- A cast in WebAssembly against the native qdl --------------------------

// The same requests both ways, through qdl cast --batch (one engine, many
// casts) so that neither pays for starting a process per cast.
const lines = [];
for (let i = 0; i < 2000; ++i) {
  const day = new Date(Date.UTC(1950, 0, 1) + i * 9.37 * 86400000);
  const date = day.toISOString().slice(0, 10);
  lines.push(`--date ${date} --time ${String(i % 24).padStart(2, '0')}:${String((i * 7) % 60).padStart(2, '0')}` +
    ` --idate ${i % 3} --longitude ${(100 + (i % 25)).toFixed(2)} --latitude 30`);
}
const input = lines.join('\n') + '\n';
// CPU time, not the clock: the machine is shared, and a busy neighbour
// stretches the clock of both alike only by chance.
const nativeMs = [];
let nativeOut = '';
for (let r = 0; r < 3; ++r) {
  const outFile = path.join(os.tmpdir(), `qdl-web-bench-${process.pid}.json`);
  const run = spawnSync('bash', ['-c', '"$0" cast --batch --home "$1" --format json >"$2"; times', qdl, dataHome,
    outFile], {input, encoding: 'utf8'});
  nativeOut = fs.readFileSync(outFile, 'utf8');
  fs.rmSync(outFile);
  const children = run.stdout.trim().split('\n')[1].split(' ');
  const seconds = (t) => {
    const m = /(\d+)m([\d.]+)s/.exec(t);
    return Number(m[1]) * 60 + Number(m[2]);
  };
  nativeMs.push((seconds(children[0]) + seconds(children[1])) * 1000);
}
const cpuIt = (fn) => {
  const c = process.cpuUsage();
  fn();
  const d = process.cpuUsage(c);
  return (d.user + d.system) / 1000;
};

const require = createRequire(import.meta.url);
const createQdl = require(path.resolve(site, 'qdl_web.js'));
// The batch's requests come on the module's standard input.
const stdinBytes = new TextEncoder().encode(input);
let stdinAt = 0;
const qdlWasm = await createQdl({
  wasmBinary: fs.readFileSync(path.resolve(site, 'qdl_web.wasm')),
  stdin: () => (stdinAt < stdinBytes.length ? stdinBytes[stdinAt++] : null),
});
const run = (args) => runInModule(qdlWasm, args);
// The page's way: one qd_run per cast, each making its engine.
const perCall = cpuIt(() => {
  for (const line of lines.slice(0, 500)) run(['cast', ...line.split(' '), '--format', 'json']);
}) / 500;
// The same batch as the native qdl's, once (standard input ends with it).
let wasmOut = '';
const wasmMs = cpuIt(() => {
  wasmOut = run(['cast', '--batch', '--format', 'json']).out;
});
const n = lines.length;
const nativePer = median(nativeMs) / n;
const wasmPer = wasmMs / n;
console.log(`cast, native qdl cast --batch: ${(nativePer * 1000).toFixed(0)} µs CPU per cast (${n} casts, median of 3)`);
console.log(`cast, wasm qdl cast --batch in Node.js: ${(wasmPer * 1000).toFixed(0)} µs CPU per cast, ` +
  `${(wasmPer / nativePer).toFixed(2)}× native; output ${wasmOut === nativeOut ? 'identical' : 'DIFFERS'}`);
console.log(`cast, the page's way (one qd_run per cast, JSON): ${(perCall * 1000).toFixed(0)} µs CPU`);

// ---- What a page's first casts cost ----------------------------------------

// A fresh module, as a page has it, with the cities abroad written in as the
// page writes them; the clock, one cast each: what the first chart waits for
// beyond the cast itself (a zone's rules read at its first use, the places
// file read at the first cast with a place, the table abroad at the first
// place China's do not hold by that name; later casts keep them).
{
  const fresh = await createQdl({wasmBinary: fs.readFileSync(path.resolve(site, 'qdl_web.wasm'))});
  fresh.FS.writeFile('/qdl/dat/abroad.txt', fs.readFileSync(path.resolve(site, 'dat/abroad.txt')));
  const timed = (args) => {
    const t = performance.now();
    runInModule(fresh, args);
    return (performance.now() - t).toFixed(0);
  };
  const cast = ['cast', '--date', '2024-06-15', '--time', '10:30', '--format', 'json'];
  const kinds = [['no place or zone', []], ['--zone Asia/Shanghai, first', ['--zone', 'Asia/Shanghai']],
    ['--zone again', ['--zone', 'Asia/Shanghai']], ['--zone America/Vancouver, a second zone',
      ['--zone', 'America/Vancouver']], ['--place 晋江市', ['--place', '晋江市']],
    ['--place 福建省晋江市', ['--place', '福建省晋江市']], ['--place 福建省晋江市 again', ['--place', '福建省晋江市']],
    ['--place 加拿大温哥华', ['--place', '加拿大温哥华']], ['--place 加拿大温哥华 again', ['--place', '加拿大温哥华']]];
  console.log('first casts in a fresh module (clock, ms): ' +
    kinds.map(([what, extra]) => `${what} ${timed([...cast, ...extra])}`).join('; '));
}

// ---- The first chart after navigation ---------------------------------------

const server = await serveSite(site);
// A link without a place, one with a place of China (its zone's rules still
// read: they tell whether summer time applied), one with a city abroad
// (the table abroad and a zone with summer time).
const links = [['no place', '#date=2024-06-15&time=10:30&idate=1&script=tw'],
  ['place=福建省晋江市', '#date=2024-06-15&time=10:30&place=福建省晋江市&idate=1&script=tw'],
  ['place=加拿大温哥华', '#date=2024-06-15&time=10:30&place=加拿大温哥华&idate=1&script=tw']];
for (const [what, fragment] of links) {
  const link = server.origin + fragment;
  const cold = [];
  const ready = [];
  for (let r = 0; r < runs; ++r) {
    const browser = await launchChromium();
    const chart = await browser.open(link, CHART_READY);
    cold.push(chart.firstChart);
    ready.push(chart.moduleReady);
    await browser.close();
  }
  const browser = await launchChromium();
  await browser.open(link, CHART_READY);
  await browser.evaluate('navigator.serviceWorker.ready.then(() => true)');
  const cached = [];
  for (let r = 0; r < runs; ++r) cached.push((await browser.open(link, CHART_READY)).firstChart);
  await browser.close();
  console.log(`first chart after navigation, ${what}: cold ${median(cold)} ms, cached ${median(cached)} ms ` +
    `(medians of ${runs}; cold ${cold.join(' ')}; cached ${cached.join(' ')}; ` +
    `cold, the module ready at ${median(ready)} ms)`);
}
await server.stop();
