#!/usr/bin/env node
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes data/dat/dili.ini (GBK): one section per province; in each, the
// prefecture-level divisions of echarts' province maps, each followed by
// its county-level divisions with their seats (found by seats.js and
// latinseats.js, then checked against the county's outline by check.js,
// which takes the outline's centre where the seat fails or is missing;
// reviewed.js decides the exceptions); value "D:M*d:m" rounded to the
// minute.
//
//   cd tools/places && npm ci && node gen_dili.js [OUT] [--log FILE]
//
// OUT defaults to data/dat/dili.ini; --log writes every county with the
// place taken for its seat, the source, the evidence and the confidence
// (high: a GeoNames seat by its Chinese name or as a county seat; medium: a
// GeoNames town or township, or a newer GeoNames place by its pinyin and
// prefecture; low: a county's area point; reviewed: chosen by hand), or the
// reason it was left out. The output depends only on the pinned packages,
// so a second run writes the same bytes; nothing is fetched once
// node_modules is installed.
'use strict';
const fs = require('fs');
const path = require('path');
const iconv = require('iconv-lite');
const { loadDivisions, countyKeys, entryPoint } = require('./divisions');
const { keyOf, checkKey } = require('./names');
const { loadPlaces, findSeats } = require('./seats');
const { findLatinSeats, loadNewer, loadAreaPoints } = require('./latinseats');
const { applyReviewed, outlineExceptions, kOutlineCodes } = require('./reviewed');
const { loadOutlines, outlineOf } = require('./outlines');
const { checkSeats, checkEntryPoint } = require('./check');

const args = process.argv.slice(2);
const logAt = args.indexOf('--log');
const logFile = logAt >= 0 ? args.splice(logAt, 2)[1] : null;
const out = args[0] || path.join(__dirname, '../../data/dat/dili.ini');

// Degrees and minutes rounded to the nearest minute; minutes carry the sign
// of nothing, so negative degrees keep positive minutes.
function dm(v) {
  const total = Math.round(v * 60);
  const d = Math.floor(total / 60), m = total - d * 60;
  return `${d}:${m}`;
}

const provinces = loadDivisions();
const places = loadPlaces(new Set(['CN', 'TW']));
const units = provinces.flatMap((p) => p.units);
findSeats(units, places);
const sources = { newer: loadNewer(), area: loadAreaPoints(), cities500: places };
findLatinSeats(provinces, sources);
applyReviewed(units, sources);
// Every mainland seat against its county's outline and centre.
const outlines = loadOutlines();
const mainlandUnits = units.filter((u) => u.code);
const outlineOfUnit = (u) => outlineOf(outlines, u.code, u.name, kOutlineCodes);
const prefecturePoint = (u) => (u.prefecture ? entryPoint(u.entry) : null);
const checked = checkSeats(mainlandUnits, outlineOfUnit, outlineExceptions(sources), prefecturePoint);

let text = '';
let entries = 0;
const entryNotes = [];
const coverage = [];
for (const p of provinces) {
  countyKeys(p);
  text += `[${p.section}]\r\n`;
  const keys = new Set();
  const line = (key, lon, lat) => {
    if (keys.has(key)) throw new Error(`${p.section}: ${key} twice`);
    keys.add(key);
    text += `${key}=${dm(lon)}*${dm(lat)}\r\n`;
    entries++;
  };
  for (const e of p.entries.filter((x) => !x.gone)) {
    let [lon, lat] = entryPoint(e);
    if (p.code !== '71' && /^\d{6}$/.test(e.code) && !e.code.endsWith('00')) {
      let why;
      [[lon, lat], why] = checkEntryPoint([lon, lat], outlineOf(outlines, e.code, e.name, kOutlineCodes));
      if (why) entryNotes.push(`${e.code}\t${e.name}\t${why}`);
    }
    line(checkKey(keyOf(e.name), p.section), lon, lat);
    for (const u of p.units.filter((x) => x.entry === e && x.seat)) line(u.key, u.seat.lon, u.seat.lat);
  }
  text += '\r\n';
  const placed = p.units.filter((u) => u.seat).length;
  coverage.push({ section: p.section, entries: p.entries.length, placed, total: p.units.length });
}

fs.mkdirSync(path.dirname(out), { recursive: true });
fs.writeFileSync(out, iconv.encode(text, 'gbk'));

if (logFile) {
  const head = 'code\tkey\tlongitude latitude\tconfidence\tsource\tevidence\tplace or reason\tcheck against the outline';
  const rows = units.map((u) => (u.seat
    ? [u.code, u.key, `${u.seat.lon.toFixed(4)} ${u.seat.lat.toFixed(4)}`, u.seat.confidence, u.seat.source,
      u.seat.how, u.seat.place, u.check || '']
    : [u.code, u.key, '-', 'none', '-', '-', u.rejected, u.check || '']).join('\t'));
  fs.writeFileSync(logFile, [head, ...rows, '', 'map entries moved to their outline\'s centre:', ...entryNotes].join('\n') + '\n');
}

for (const c of coverage) {
  console.log(`${c.section}\t${c.entries} entries\t${c.placed} of ${c.total} counties`);
}
console.log(`outline check: ${checked.kept} GeoNames seats kept, ${checked.centre} centre points, ` +
  `${checked.centroid} centroids, ${checked.reviewed} reviewed, ${checked.noOutline} without an outline`);
const placed = coverage.reduce((s, c) => s + c.placed, 0);
console.log(`${out}: ${provinces.length} provinces, ${entries} places, ${placed} of ${units.length} counties placed`);
// The mainland's divisions are those with a statistical code (台湾省's
// districts have none).
const mainland = units.filter((u) => u.code);
const mainlandPlaced = mainland.filter((u) => u.seat).length;
const byConfidence = {};
for (const u of mainland.filter((x) => x.seat)) byConfidence[u.seat.confidence] = (byConfidence[u.seat.confidence] || 0) + 1;
console.log(`mainland: ${mainlandPlaced} of ${mainland.length} county-level divisions placed ` +
  `(${(100 * mainlandPlaced / mainland.length).toFixed(1)} %; ` +
  `${Object.entries(byConfidence).map(([k, v]) => `${v} ${k}`).join(', ')})`);
