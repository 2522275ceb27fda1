// SPDX-License-Identifier: GPL-3.0-or-later
// Seats checked by hand where the matching rules take a wrong point. Each
// names the point of a source to take instead, so that every coordinate
// still comes from a source named in data/NOTICE; a point that is no longer
// in its source stops the generator.
'use strict';
const { Source } = require('./latinseats');

const kReviewed = [
  // GeoNames marks 陵城镇 (Lingcheng), 8 km south-west of the city, as the
  // county-level seat; the newer extract holds the city itself.
  { code: '370881', name: '曲阜市', source: Source.kNewer, label: '3708 Qufu' },
  // GeoNames puts Jinghong 7 km west of the city's centre; the area point
  // stands in the city.
  { code: '532801', name: '景洪市', source: Source.kArea, label: '159420 Jinghong' },
];

// Replaces the seats of the reviewed divisions; `sources` as for
// findLatinSeats.
function applyReviewed(units, sources) {
  for (const r of kReviewed) {
    const u = units.find((x) => x.code === r.code);
    if (!u || u.name !== r.name) throw new Error(`reviewed seat: no division ${r.code} ${r.name}`);
    const points = r.source === Source.kNewer ? sources.newer : sources.area;
    const found = points.filter((p) => p.label === r.label);
    if (found.length !== 1) throw new Error(`reviewed seat of ${r.name}: ${r.source} has ${found.length} points ${r.label}`);
    const [p] = found;
    u.seat = { lon: p.lon, lat: p.lat, source: r.source, how: 'reviewed', place: p.label, confidence: 'reviewed' };
    delete u.rejected;
  }
}

module.exports = { applyReviewed };
