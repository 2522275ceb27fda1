// SPDX-License-Identifier: GPL-3.0-or-later
// The web module finds places as the native qdl does: it carries the pinyin
// and fold tables cut to the place names' characters (web/place_tables.cpp),
// so every search the page can run, in every script, by name, part of a name,
// Traditional characters or pinyin initials, must list what qdl places
// --find lists with the same places files. Its place names take their
// Simplified forms from the places file it carries and only the Taiwan and
// Hong Kong ones from its table, so every shipped name (the provinces and
// each province's places) must read as qdl's in all three scripts, and with
// a places file other than the one the table was made from the names stay
// as the file has them.
//   node tests/web/places_test.mjs SITE QDL DATA
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';
import {spawnSync} from 'node:child_process';
import {runInModule} from './qdl_module.mjs';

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
const inModule = (args, module = qdlWasm) => {
  const r = runInModule(module, args);
  return `${r.status}\n${r.out}`;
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
// The table's columns: a head line (@chinese, ...) and then a line a city.
const column = {};
let head = null;
for (const line of abroad.toString('utf8').split('\n')) {
  if (line.startsWith('@')) column[head = line] = [];
  else if (head && !line.startsWith('#')) column[head].push(line);
}
column['@chinese'].forEach((zh, i) => {
  if (zh && typed.size < 120) for (const form of [zh, column['@taiwan'][i], column['@hongkong'][i]]) if (form) typed.add(form);
});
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
console.log(`place searches: ${checked} checked, ${differ} differ from qdl's`);

// Every shipped name: the provinces (qdl places) and every province's places.
let listsDiffer = 0;
let lists = 0;
const provinces = native(['--script', 'simplified', 'places']).split('\n').slice(1).filter((l) => l);
if (provinces.length !== 34) throw new Error(`qdl places lists ${provinces.length} provinces, not 34`);
for (const listed of [[], ...provinces.map((p) => [p])]) {
  for (const script of ['simplified', 'tw', 'hk']) {
    const args = ['--script', script, 'places', ...listed];
    const [mine, theirs] = [inModule(args), native(args)];
    ++lists;
    if (mine !== theirs) {
      const [a, b] = [mine.split('\n'), theirs.split('\n')];
      const at = a.findIndex((line, i) => line !== b[i]);
      if (++listsDiffer <= 5) console.log(`places ${listed.join('')} (${script}) differs first at: ${a[at]} | qdl: ${b[at]}`);
    }
  }
}
console.log(`place lists: ${lists} checked, ${listsDiffer} differ from qdl's`);

// A places file the table was not made from: two places swapped (the same
// names, each with the other's forms were the table read by position).
const lines = fs.readFileSync(path.join(data, 'dat', 'dili.ini')).toString('latin1').split('\n');
[lines[1], lines[2]] = [lines[2], lines[1]];
const other = await createQdl({wasmBinary: fs.readFileSync(path.join(site, 'qdl_web.wasm'))});
other.FS.writeFile('/qdl/dat/dili.ini', Buffer.from(lines.join('\n'), 'latin1'));
other.FS.writeFile('/qdl/dat/abroad.txt', new Uint8Array(abroad));
const swapped = [lines[1], lines[2]].map((l) => new TextDecoder('gbk').decode(Buffer.from(l, 'latin1')).split('=')[0]);
const shown = inModule(['--script', 'tw', 'places', provinces[0]], other).split('\n').slice(1, 3).map((l) => l.split(' ')[0]);
const asStored = shown.join() === swapped.join();
console.log(`with another places file, ${swapped.join()} in Taiwan's script: ${shown.join()}` +
  (asStored ? ' (as stored)' : ', not as stored'));

fs.rmSync(home, {recursive: true, force: true});
process.exit(differ || listsDiffer || !asStored ? 1 : 0);
