// SPDX-License-Identifier: GPL-3.0-or-later
// Minifies a script of the site with Debian's terser (node-terser): the
// module's glue comes from emscripten with its whitespace gone but its
// names long, and a third of it goes with them.
//   NODE_PATH=/usr/share/nodejs node scripts/web/minify.mjs IN OUT
import fs from 'node:fs';
import {createRequire} from 'node:module';

const require = createRequire(import.meta.url);
const {minify} = require('terser');
const [input, output] = process.argv.slice(2);
// Top-level names stay (the page calls createQdl by name); property names
// stay too, as the module's exports are reached by them.
const result = await minify(fs.readFileSync(input, 'utf8'), {ecma: 2020, compress: {passes: 2}, mangle: true});
fs.writeFileSync(output, result.code);
