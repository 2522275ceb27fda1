// SPDX-License-Identifier: GPL-3.0-or-later
// The web module carries China's places file packed (web/dili_packed.cpp)
// and writes it back as it starts: the file in its file system must be
// data/dat/dili.ini byte for byte, before any command and after one; and a
// module whose packed table is damaged must start, write no file, say so,
// and find no place, rather than write a wrong file.
//   node tests/web/dili_test.mjs SITE ROOT
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';
import {runInModule} from './qdl_module.mjs';

const [site, root] = process.argv.slice(2);
const createQdl = createRequire(import.meta.url)(path.resolve(site, 'qdl_web.js'));
const wasm = fs.readFileSync(path.join(site, 'qdl_web.wasm'));
const abroad = fs.readFileSync(path.join(site, 'dat', 'abroad.txt'));
const dili = fs.readFileSync(path.join(root, 'data', 'dat', 'dili.ini'));
const kFile = '/qdl/dat/dili.ini';

let failed = 0;
const check = (ok, what) => {
  if (!ok) {
    ++failed;
    console.log(`FAILED: ${what}`);
  }
};

// A module as the page starts it, with what it printed on standard error.
const start = async (binary) => {
  const errors = [];
  const qdl = await createQdl({wasmBinary: binary, print: () => {}, printErr: (t) => errors.push(t)});
  qdl.FS.writeFile('/qdl/dat/abroad.txt', new Uint8Array(abroad));
  return {qdl, errors};
};
const run = runInModule;
const sameAsShipped = (qdl, when) => {
  if (!qdl.FS.analyzePath(kFile).exists) return check(false, `${kFile} ${when}: no file`);
  const written = Buffer.from(qdl.FS.readFile(kFile));
  let at = 0;
  while (at < written.length && at < dili.length && written[at] === dili[at]) ++at;
  check(at === dili.length && written.length === dili.length,
    `${kFile} ${when}: ${written.length} bytes for ${dili.length}, the first difference at byte ${at}`);
};
const find = ['places', '--find', '晋江'];

// The module as built.
{
  const {qdl, errors} = await start(wasm);
  sameAsShipped(qdl, 'as the module started');
  const r = run(qdl, find);
  check(r.status === 0 && r.out.includes('晋江市'), `places --find 晋江 in the module: ${r.status} ${r.out}`);
  sameAsShipped(qdl, 'after a places command');
  check(errors.length === 0, `the module said: ${errors.join('\n')}`);
}

// The packed bytes as the committed table holds them, found in the module:
// the numbers, then the text.
const source = fs.readFileSync(path.join(root, 'web', 'dili_packed.cpp'), 'utf8');
const packed = Buffer.from(source.slice(source.indexOf('{', source.indexOf('kData[]')) + 1, source.indexOf('};'))
  .split(',').map((s) => s.trim()).filter((s) => s !== '').map(Number));
const numbersSize = Number(/kData, sizeof kData, (\d+),/.exec(source)[1]);
const at = wasm.indexOf(packed);
check(at > 0 && wasm.indexOf(packed, at + 1) < 0, 'the packed table is in the module once');
const firstPlace = at + numbersSize + packed.subarray(numbersSize).indexOf(0x01);

// Damage of each kind the unpacker must notice: a name's byte (only the
// hash tells), a place's mark lost (one place fewer than coordinates), and
// the last number cut short (its reading would run past the numbers).
const damages = [
  ['a byte of a name', (b) => { b[firstPlace - 1] ^= 0x20; }],
  ['a place mark lost', (b) => { b[firstPlace] = '='.charCodeAt(0); }],
  ['the last number cut short', (b) => { b[at + numbersSize - 1] |= 0x80; }],
];
for (const [what, damage] of damages) {
  if (at <= 0) break;
  const binary = Buffer.from(wasm);
  damage(binary);
  check(binary.indexOf(packed) < 0, `${what}: damaged`);
  const {qdl, errors} = await start(binary);
  check(!qdl.FS.analyzePath(kFile).exists, `${what}: ${kFile} was written`);
  check(errors.some((e) => e.includes('damaged')), `${what}: the module did not say so (${errors.join(' ')})`);
  const r = run(qdl, find);
  check(r.status !== 0 && !r.out.includes('晋江'), `${what}: places --find 晋江 answered ${r.status} ${r.out}`);
}

console.log(`places file: ${failed ? failed + ' checks failed' : 'written back byte for byte, damage refused'}`);
process.exit(failed ? 1 : 0);
