// SPDX-License-Identifier: GPL-3.0-or-later
// The web module finds places as the native qdl does: it carries the pinyin
// and fold tables cut to the place names' characters (web/place_tables.cpp),
// so every search the page can run, in every script, by name, part of a name,
// Traditional characters or pinyin initials, must list what qdl places
// --find lists with the same places files.
//   node tests/web/places_test.mjs SITE QDL DATA
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';
import {spawnSync} from 'node:child_process';

const [site, qdl, data] = process.argv.slice(2);

// The native side reads the web's table abroad, as the module does.
const home = fs.mkdtempSync(path.join(os.tmpdir(), 'qdl-web-places-'));
fs.mkdirSync(path.join(home, 'dat'));
for (const f of ['dili.ini', 'qdlinit.ini']) fs.copyFileSync(path.join(data, 'dat', f), path.join(home, 'dat', f));
const abroad = fs.readFileSync(path.join(site, 'dat', 'abroad.txt'));
fs.writeFileSync(path.join(home, 'dat', 'abroad.txt'), abroad);

const createQdl = createRequire(import.meta.url)(path.resolve(site, 'qdl_web.js'));
const qdlWasm = await createQdl({wasmBinary: fs.readFileSync(path.join(site, 'qdl_web.wasm'))});
qdlWasm.FS.writeFile('/qdl/dat/abroad.txt', new Uint8Array(abroad));
const inModule = (args) => {
  const parts = args.map((a) => new TextEncoder().encode(a + '\0'));
  const size = parts.reduce((n, p) => n + p.length, 0);
  const buf = qdlWasm._malloc(size + 1);
  let at = buf;
  for (const p of parts) {
    qdlWasm.HEAPU8.set(p, at);
    at += p.length;
  }
  const status = qdlWasm._qd_run(buf, size);
  qdlWasm._free(buf);
  const ptr = qdlWasm._qd_output();
  return `${status}\n${new TextDecoder().decode(qdlWasm.HEAPU8.slice(ptr, ptr + qdlWasm._qd_output_size()))}`;
};
const native = (args) => {
  const r = spawnSync(qdl, [...args.slice(0, 2), 'places', '--home', home, ...args.slice(3)], {encoding: 'utf8'});
  return `${r.status}\n${r.stdout}`;
};

// What is typed: names of the places file whole and in part (every 97th
// place), their Traditional forms as qdl shows them, Chinese names abroad
// in all three forms, pinyin initials of two and three letters, and Latin.
const dili = new TextDecoder('gbk').decode(fs.readFileSync(path.join(data, 'dat', 'dili.ini')));
const names = dili.split(/\r?\n/).filter((l) => l.includes('=')).map((l) => l.split('=')[0])
  .filter((n, i) => i % 97 === 0);
const typed = new Set(['温哥华', '溫哥華', '烏魯木齊', '臺北', '台北', '香港', '澳門', '廣州', '晉江', 'wlmq', 'djy', 'bj',
  'sh', 'gz', 'xa', 'hk', 'Lon', 'São', 'Sao Paulo', 'new york', '纽约', '紐約', '东京', '東京']);
for (const n of names) {
  typed.add(n);
  typed.add([...n].slice(0, 2).join(''));
}
for (const line of abroad.toString('utf8').split('\n')) {
  if (line.startsWith('#') || line.startsWith('C\t')) continue;
  const [zh, tw, hk] = line.split('\t');
  if (zh && typed.size < 120) for (const form of [zh, tw, hk]) if (form) typed.add(form);
}
let seed = 7;
const letter = () => String.fromCharCode(97 + ((seed = (seed * 48271) % 2147483647) % 26));
for (let i = 0; i < 40; ++i) typed.add(letter() + letter() + (i % 2 ? letter() : ''));
for (const n of names.slice(0, 12)) {
  for (const line of native(['--script', 'tw', 'places', '--find', n]).split('\n').slice(1, 3)) {
    const shown = line.split(' ')[1];
    if (shown) typed.add(shown);
  }
}

let differ = 0;
let checked = 0;
for (const text of typed) {
  for (const script of ['simplified', 'tw', 'hk']) {
    const args = ['--script', script, 'places', '--find', text];
    const [mine, theirs] = [inModule(args), native(args)];
    ++checked;
    if (mine !== theirs) {
      if (++differ <= 5) console.log(`places --find ${text} (${script}) differs:\n${mine}\n--- qdl:\n${theirs}`);
    }
  }
}
fs.rmSync(home, {recursive: true, force: true});
console.log(`place searches: ${checked} checked, ${differ} differ from qdl's`);
process.exit(differ ? 1 : 0);
