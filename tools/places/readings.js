// SPDX-License-Identifier: GPL-3.0-or-later
// Names in Latin letters as the place sources spell them, compared without
// accents, case, blanks or apostrophes (Bei’an, Jing'an), and the pinyin
// readings of a Chinese name to compare them with (pinyin-pro 3.29.4, MIT).
'use strict';
const { pinyin } = require('pinyin-pro');
const { stemOf } = require('./names');

const latinKey = (s) => s.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase().replace(/[^a-z]/g, '');

// Every reading of a name in toneless pinyin: place names keep old readings
// of many characters (乐亭 Laoting, 单县 Shanxian), so each character's
// readings are tried; the number of combinations is bounded.
function readings(name) {
  let out = [''];
  for (const c of pinyin(name, { toneType: 'none', multiple: true, type: 'all' })) {
    const alts = [...new Set((c.polyphonic.length ? c.polyphonic : [c.origin]).map(latinKey))];
    out = out.flatMap((o) => alts.map((a) => o + a)).slice(0, 512);
  }
  return out;
}

const kLatinSuffixes = ['', 'xian', 'shi', 'qu', 'qi', 'zhen', 'chengguan', 'chengguanzhen', 'jiedao'];

// The Latin names a county-level division's seat may carry: the readings of
// its name and of its name without the kind of division (晋江市: Jinjiang
// Shi, Jinjiang), each alone or with a kind or 城关镇 in pinyin after it.
// With `suffixedStem`, the reading of the shorter name counts only with
// something after it: 衡阳县 is Hengyang Xian, while Hengyang is the city.
function latinForms(name, suffixedStem = false) {
  const forms = new Set();
  const stem = stemOf(name);
  for (const r of readings(name)) for (const s of kLatinSuffixes) forms.add(r + s);
  for (const r of stem ? readings(stem) : []) {
    for (const s of kLatinSuffixes) if (s || !suffixedStem) forms.add(r + s);
  }
  return forms;
}

module.exports = { latinKey, readings, latinForms };
