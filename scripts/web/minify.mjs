// SPDX-License-Identifier: GPL-3.0-or-later
// Minifies a file of the site: scripts with Debian's terser (node-terser),
// style sheets by taking out comments and runs of blanks. The module's glue
// comes from emscripten with its whitespace gone but its names long, and a
// third of it goes with them; the page's own scripts lose about a third.
//   NODE_PATH=/usr/share/nodejs node scripts/web/minify.mjs [--module] IN OUT
import fs from 'node:fs';
import {createRequire} from 'node:module';

const require = createRequire(import.meta.url);
const args = process.argv.slice(2);
const module = args[0] === '--module';
const [input, output] = module ? args.slice(1) : args;
const source = fs.readFileSync(input, 'utf8');

if (input.endsWith('.css')) {
  // The site's own sheet: no string holds a comment mark or a run of blanks.
  const css = source.replace(/\/\*[\s\S]*?\*\//g, '').replace(/\s+/g, ' ')
    .replace(/ ?([{};,>]) ?/g, '$1').replace(/: /g, ':').replace(/;}/g, '}').trim();
  fs.writeFileSync(output, css + '\n');
} else {
  // A classic script keeps its top-level names (the page's scripts share
  // them, and the page calls createQdl by name); property names stay too,
  // as the module's exports are reached by them. A module (the case
  // worker) may lose what it does not export.
  const {minify} = require('terser');
  const result = await minify(source, {ecma: 2020, module, compress: {passes: 2}, mangle: true});
  fs.writeFileSync(output, result.code);
}
