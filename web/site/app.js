// SPDX-License-Identifier: GPL-3.0-or-later
// The page: a chart is a link. The address's fragment holds the request with
// qdl cast's own option names; the page hands it to qdl (the very commands
// of the desktop's qdl, compiled into qdl_web.wasm) and lays out what
// `qdl cast --format json` prints, which it keeps in <script id="chart">.
'use strict';

// The fragment's keys in the order a link writes them; a key outside the
// list still reaches qdl as --key value, so new cast options need no change
// here.
const KEYS = ['date', 'time', 'lunar', 'leap', 'place', 'longitude', 'latitude', 'zone', 'name', 'question',
  'idate', 'yuejiang', 'gui', 'wang', 'noble', 'earth', 'general', 'direct', 'topic', 'script'];
// Options without a value: "lunar=1" is --lunar.
const FLAGS = new Set(['lunar', 'leap']);
// What the page decides itself, never a link.
const OWN = new Set(['format', 'batch', 'home', 'help']);
const SCRIPTS = ['simplified', 'tw', 'hk'];

const $ = (id) => document.getElementById(id);
let qdl = null;
// Settles once the cities abroad are in the module's files (or could not
// be had); qdl reads them only for a place that is none of China's, so
// every other chart is cast without waiting for them.
let abroadWritten = null;
let abroadDone = false;
let script = 'simplified';

// ---- The door -------------------------------------------------------------

// Runs qdl with `args`: {status, out, err}, exactly the bytes qdl printed.
function runQdl(args) {
  return callQdl('_qd_run', args);
}

// Calls one of the module's other functions with zero-ended texts:
// {status, out, err}.
function callQdl(fn, args) {
  const encoder = new TextEncoder();
  const parts = args.map((a) => encoder.encode(a + '\0'));
  const size = parts.reduce((n, p) => n + p.length, 0);
  const buffer = qdl._malloc(size + 1);
  let at = buffer;
  for (const p of parts) {
    qdl.HEAPU8.set(p, at);
    at += p.length;
  }
  const status = qdl[fn](buffer, size);
  qdl._free(buffer);
  const decoder = new TextDecoder();
  const read = (ptr, n) => decoder.decode(qdl.HEAPU8.slice(ptr, ptr + n));
  return {status, out: read(qdl._qd_output(), qdl._qd_output_size()),
    err: read(qdl._qd_errors(), qdl._qd_errors_size())};
}

// The fragment as [key, value] pairs, in its order.
function parseFragment(hash) {
  const pairs = [];
  for (const part of hash.replace(/^#/, '').split('&')) {
    if (!part) continue;
    const eq = part.indexOf('=');
    const decode = (s) => { try { return decodeURIComponent(s); } catch (e) { return s; } };
    pairs.push([decode(eq < 0 ? part : part.slice(0, eq)), decode(eq < 0 ? '' : part.slice(eq + 1))]);
  }
  return pairs;
}

function makeFragment(pairs) {
  // Chinese stays readable in the link: a run of escaped UTF-8 bytes is
  // always whole characters.
  const enc = (s) => encodeURIComponent(s).replace(/(%[89A-F][0-9A-F])+/g, (m) => decodeURIComponent(m));
  return '#' + pairs.map(([k, v]) => enc(k) + '=' + enc(v)).join('&');
}

// qdl cast's options for a request, without the script and the format.
function castOptions(pairs) {
  return castArgs(pairs, 'json').slice(3, -2);
}

// qdl's arguments for a request: `qdl --script S cast --key value ...`.
function castArgs(pairs, format) {
  let s = script;
  const args = [];
  for (const [k, v] of pairs) {
    if (k === 'script') { s = v; continue; }
    if (OWN.has(k) || !/^[a-z]+$/.test(k)) continue;
    if (FLAGS.has(k)) {
      if (v === '1' || v === '') args.push('--' + k);
      continue;
    }
    args.push('--' + k, v);
  }
  return ['--script', s, 'cast', ...args, '--format', format];
}

// ---- The page's texts -----------------------------------------------------

function T(text) {
  const i = SCRIPTS.indexOf(script);
  return i > 0 && PAGE_TEXTS[text] ? PAGE_TEXTS[text][i - 1] : text;
}

function showTexts() {
  document.documentElement.lang = {simplified: 'zh-CN', tw: 'zh-TW', hk: 'zh-HK'}[script];
  for (const el of document.querySelectorAll('[data-t]')) el.textContent = T(el.dataset.t);
  for (const el of document.querySelectorAll('[data-ph]')) el.placeholder = T(el.dataset.ph);
  $('script').value = script;
  showTopics();
}

// The topics' buttons as qdl names them (its one table of topics), once the
// module is there.
function showTopics() {
  if (!qdl || qdl._qd_topics(SCRIPTS.indexOf(script)) !== 0) return;
  const nav = $('topics');
  nav.textContent = '';
  const out = qdl._qd_output();
  const topics = JSON.parse(new TextDecoder().decode(qdl.HEAPU8.slice(out, out + qdl._qd_output_size())));
  for (const [key, title] of topics) {
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.topic = key;
    b.textContent = title;
    b.addEventListener('click', () => chooseTopic(key));
    nav.append(b);
  }
}

// ---- The form and the link ------------------------------------------------

const FIELDS = ['date', 'time', 'place', 'longitude', 'latitude', 'zone', 'name', 'question', 'idate', 'yuejiang',
  'gui', 'wang', 'noble', 'earth', 'general', 'direct'];
let currentTopic = '';

function formPairs() {
  const values = {};
  for (const f of FIELDS) values[f] = $(f).value.trim();
  if ($('lunar').checked) values.lunar = '1';
  if ($('leap').checked) values.leap = '1';
  if (currentTopic) values.topic = currentTopic;
  values.script = script;
  // Options of the link that the form has no field for go along unchanged.
  const others = parseFragment(location.hash).filter(([k]) => !KEYS.includes(k));
  return KEYS.filter((k) => values[k]).map((k) => [k, values[k]]).concat(others);
}

function fillForm(pairs) {
  const map = new Map(pairs);
  for (const f of FIELDS) $(f).value = map.get(f) || '';
  $('lunar').checked = map.has('lunar') && map.get('lunar') !== '0';
  $('leap').checked = map.has('leap') && map.get('leap') !== '0';
  currentTopic = map.get('topic') || '';
  if ((map.get('idate') || map.get('yuejiang') || map.get('gui') || map.get('wang') || map.get('noble') ||
       map.get('earth') || map.get('general') || map.get('direct') || map.get('zone'))) $('settings').open = true;
}

function fillNow() {
  const d = new Date();
  const p = (n) => String(n).padStart(2, '0');
  $('date').value = `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}`;
  $('time').value = `${p(d.getHours())}:${p(d.getMinutes())}`;
  $('lunar').checked = false;
  $('leap').checked = false;
}

function go(pairs) {
  const before = location.href;
  location.hash = makeFragment(pairs);
  // The same link again changes nothing, and no event comes.
  if (location.href === before) castFragment();
}

function chooseTopic(key) {
  currentTopic = currentTopic === key ? '' : key;
  const pairs = parseFragment(location.hash).filter(([k]) => k !== 'topic');
  if (currentTopic) pairs.splice(pairs.findIndex(([k]) => k === 'script') >>> 0, 0, ['topic', currentTopic]);
  go(pairs);
}

// ---- The chart ------------------------------------------------------------

function say(text) { $('message').textContent = text; }

function castFragment() {
  // Before the module stands, start() casts the link once it does.
  if (!qdl) return;
  const pairs = parseFragment(location.hash);
  const chosen = pairs.find(([k]) => k === 'script');
  if (chosen && SCRIPTS.includes(chosen[1]) && chosen[1] !== script) {
    script = chosen[1];
    showTexts();
  }
  fillForm(pairs);
  const r = runQdl(castArgs(pairs, 'json'));
  // qdl looked for the place abroad before the table was there: the same
  // cast once it is. (A place of China's never needs the table.)
  if (!abroadDone && pairs.some(([k]) => k === 'place') && qdl._qd_lacked_abroad()) {
    abroadWritten.then(castFragment);
    return;
  }
  const chart = $('chart');
  chart.textContent = r.out;
  chart.dataset.status = String(r.status);
  chart.dataset.error = r.err;
  say(r.err.trim());
  if (r.status !== 0) $('result').hidden = true;
  else showChart(JSON.parse(r.out), pairs);
  $('save-case').hidden = r.status !== 0;
  // For the tests and the benchmark: how many casts, and when the first
  // chart stood (milliseconds after navigation).
  const body = document.body.dataset;
  body.casts = String(Number(body.casts || 0) + 1);
  if (!body.firstChart) body.firstChart = String(Math.round(performance.now()));
}

function element(tag, className, text) {
  const el = document.createElement(tag);
  if (className) el.className = className;
  if (text !== undefined) el.textContent = text;
  return el;
}

// The view as the desktop colours it, from qdl's HTML, taking over nothing
// but its text, line breaks, colours and weight.
function showView(html) {
  const doc = new DOMParser().parseFromString(html, 'text/html');
  const copy = (from, to) => {
    for (const node of from.childNodes) {
      if (node.nodeType === Node.TEXT_NODE) {
        to.append(node.data);
      } else if (node.nodeName === 'BR') {
        to.append('\n');
      } else if (node.nodeType === Node.ELEMENT_NODE) {
        const span = document.createElement('span');
        if (node.style.color) span.style.color = node.style.color;
        if (node.style.fontWeight) span.style.fontWeight = node.style.fontWeight;
        if (node.style.fontStyle) span.style.fontStyle = node.style.fontStyle;
        if (node.style.textDecoration) span.style.textDecoration = node.style.textDecoration;
        copy(node, span);
        to.append(span);
      }
    }
  };
  const view = $('view');
  view.textContent = '';
  const body = doc.body.firstElementChild || doc.body;
  copy(body, view);
}

function showChart(chart, pairs) {
  $('result').hidden = false;
  // The four positions in aligned columns.
  const grid = $('grid');
  grid.textContent = '';
  for (const p of chart.positions) {
    grid.append(element('span', 'pos', p.position));
    grid.append(element('span', 'val', p.value + (p.name ? '(' + p.name + ')' : '')));
    grid.append(element('span', 'use', (p.use ? T('用') : '') + (p.void ? T('空') : '')));
    grid.append(element('span', 'val', p.phase + (p.yang ? ' + ' : ' - ') + p.strength));
    grid.append(element('span', 'val spirits', p.spirits.join(',')));
  }
  const facts = $('facts');
  facts.textContent = '';
  const pillars = chart.pillars;
  const names = [pillars.year, pillars.month, pillars.day, pillars.hour].map((c) => (c ? c.name : '—'));
  facts.append(element('div', 'pillars', names.join('  ')));
  const html = runQdl(castArgs(pairs.filter(([k]) => k !== 'topic'), 'html'));
  showView(html.out);
  const topic = $('topic');
  topic.textContent = chart.texts.topic ? chart.texts.topicTitle + '\n\n' + chart.texts.topic : '';
  for (const b of $('topics').children) b.setAttribute('aria-pressed', String(b.dataset.topic === currentTopic));
}

// ---- Saving and sharing ---------------------------------------------------

function chartSvg() {
  const r = runQdl(castArgs(parseFragment(location.hash), 'svg'));
  return r.status === 0 ? r.out : null;
}

function fileName(ext) {
  const d = ($('date').value || 'chart').replace(/[^0-9-]/g, '');
  return `chart-${d}.${ext}`;
}

function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

function svgToPng(svg) {
  return new Promise((resolve, reject) => {
    const img = new Image();
    const url = URL.createObjectURL(new Blob([svg], {type: 'image/svg+xml'}));
    img.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = img.naturalWidth * 2;
      canvas.height = img.naturalHeight * 2;
      const ctx = canvas.getContext('2d');
      ctx.scale(2, 2);
      ctx.drawImage(img, 0, 0);
      URL.revokeObjectURL(url);
      canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('png'))), 'image/png');
    };
    img.onerror = reject;
    img.src = url;
  });
}

// The share sheet gets the chart as a PNG where the browser takes one, else
// as an SVG, else only the chart's link (which casts it again).
async function share() {
  const svg = chartSvg();
  if (!svg) return;
  const data = {title: T('澜川霁岚术'), url: location.href};
  const takes = (file) => navigator.canShare && navigator.canShare({files: [file]});
  const png = await svgToPng(svg).catch(() => null);
  const files = [new File([svg], fileName('svg'), {type: 'image/svg+xml'})];
  if (png) files.unshift(new File([png], fileName('png'), {type: 'image/png'}));
  const file = files.find(takes);
  if (file) data.files = [file];
  try { await navigator.share(data); } catch (e) { /* the user closed the sheet */ }
}

// ---- Places ---------------------------------------------------------------

let placeTimer = 0;

function findPlaces() {
  const text = $('place').value.trim();
  const list = $('places');
  list.textContent = '';
  list.hidden = true;
  if (!text) return;
  if (!abroadDone) {
    abroadWritten.then(findPlaces);
    return;
  }
  const r = runQdl(['--script', script, 'places', '--find', text]);
  const lines = r.out.split('\n').filter((l) => l);
  if (r.status !== 0 || lines.length === 0) return;
  for (const line of lines.slice(0, 60)) {
    const parts = line.split(' ');
    // A city abroad's line ends with its zone, after the coordinates.
    const zone = /^-?\d/.test(parts[parts.length - 1]) ? '' : parts.pop();
    if (parts.length < 4) continue;
    const lat = parts.pop();
    const lon = parts.pop();
    const li = element('li', '', parts.join(' ') + '  ' + lon + ', ' + lat + (zone ? '  ' + zone : ''));
    li.addEventListener('click', () => {
      $('place').value = parts.join('');
      $('longitude').value = lon;
      $('latitude').value = lat;
      // The place's zone, or none: a place of China's implies its own.
      $('zone').value = zone;
      list.hidden = true;
    });
    list.append(li);
  }
  list.hidden = false;
}

// ---- Cases ----------------------------------------------------------------

let cases = null;
let nextCall = 1;
const calls = new Map();

// One request to the cases' worker: a promise of its answer.
function casesCall(op, args, transfer) {
  return new Promise((resolve, reject) => {
    const id = nextCall++;
    calls.set(id, {resolve, reject});
    cases.postMessage({id, op, args}, transfer || []);
  });
}

function caseSay(text) { $('case-message').textContent = text; }

function showCategories(list) {
  const box = $('categories');
  box.textContent = '';
  for (const c of list) box.append(element('option', '', c));
}

async function listCases() {
  const {rows} = await casesCall('list', {text: $('find-case').value.trim()});
  const list = $('case-list');
  list.textContent = '';
  for (const r of rows) {
    const li = element('li');
    const what = element('div', 'what', `${r.name || ''}  ${r.event || ''}`);
    const [month, day, hour, minute] = String(r.dateNum || '').split(' ');
    const lunar = String(r.dateStyle || '').startsWith('1') ? T('农历') + ' ' : '';
    what.append(element('small', '', `#${r.id}  ${r.className || ''}  ${lunar}${r.dateY}-${month}-${day} ` +
      `${hour}:${String(minute).padStart(2, '0')}  ${r.addrName || ''}`));
    const open = element('button', '', T('打开'));
    open.type = 'button';
    open.addEventListener('click', () => openCase(r.id));
    const remove = element('button', '', T('删除'));
    remove.type = 'button';
    remove.addEventListener('click', async () => {
      if (!confirm(`${T('删除')} #${r.id}?`)) return;
      await casesCall('remove', {id: r.id});
      await listCases();
    });
    li.append(what, open, remove);
    list.append(li);
  }
}

async function saveCase() {
  const pairs = parseFragment(location.hash);
  const r = callQdl('_qd_case_row', [$('category').value.trim() || tables.defaultCategory,
    $('comment').value, ...castOptions(pairs)]);
  if (r.status !== 0) {
    caseSay(r.err.trim());
    return;
  }
  const saved = await casesCall('save', {values: JSON.parse(r.out)});
  showCategories(saved.categories);
  caseSay(`${T('已保存')} #${saved.id}`);
  await listCases();
}

async function openCase(id) {
  const {row} = await casesCall('get', {id});
  if (!row) return;
  const r = callQdl('_qd_case_options', row);
  if (r.status !== 0) {
    caseSay(r.err.trim());
    return;
  }
  const c = JSON.parse(r.out);
  $('category').value = c.category;
  $('comment').value = c.comment;
  go(c.options.concat([['script', script]]));
  window.scrollTo({top: 0});
}

async function exportCases() {
  const {bytes} = await casesCall('exportDb');
  const d = new Date();
  // The desktop's name for an export.
  download(new Blob([bytes], {type: 'application/octet-stream'}),
    `澜川霁岚术_${d.getFullYear()}年${d.getMonth() + 1}月${d.getDate()}日${d.getHours()}时` +
    `${d.getMinutes()}分${d.getSeconds()}秒.db`);
}

async function importCases(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  try {
    const r = await casesCall('importDb', {bytes}, [bytes.buffer]);
    showCategories(r.categories);
    caseSay(`${T('已导入')} ${r.added}`);
    await listCases();
  } catch (e) {
    caseSay(String(e.message || e));
  }
}

let tables = null;

async function startCases() {
  if (!window.Worker || !navigator.storage || !navigator.storage.getDirectory) return;
  tables = JSON.parse(callQdl('_qd_store_tables', []).out);
  // The page before this one in the tab may still be letting go of the
  // files for a moment; another tab holds them until it closes.
  for (let attempt = 0; ; ++attempt) {
    cases = new Worker('cases.js', {type: 'module'});
    cases.onmessage = (e) => {
      const {id, ok, result, error} = e.data;
      const call = calls.get(id);
      calls.delete(id);
      if (call) (ok ? call.resolve(result) : call.reject(new Error(error)));
    };
    try {
      const opened = await casesCall('open', {tables});
      showCategories(opened.categories);
      break;
    } catch (e) {
      cases.terminate();
      if (attempt >= 8) {
        caseSay(T('案例在另一个页面中打开'));
        return;
      }
      await new Promise((r) => setTimeout(r, 250 * (attempt + 1)));
    }
  }
  // The files are free for the next page at once.
  window.addEventListener('pagehide', () => cases.terminate());
  $('save').addEventListener('click', () => saveCase().catch((e) => caseSay(String(e.message || e))));
  $('find-case').addEventListener('input', () => listCases());
  $('export').addEventListener('click', () => exportCases().catch((e) => caseSay(String(e.message || e))));
  $('import').addEventListener('click', () => $('import-file').click());
  $('import-file').addEventListener('change', () => {
    const file = $('import-file').files[0];
    if (file) importCases(file);
    $('import-file').value = '';
  });
  await listCases();
  document.body.dataset.cases = 'ready';
}

// ---- Start ----------------------------------------------------------------

function wire() {
  $('request').addEventListener('submit', (e) => {
    e.preventDefault();
    go(formPairs());
    if (!$('result').hidden) $('result').scrollIntoView({behavior: 'smooth'});
  });
  $('now').addEventListener('click', fillNow);
  $('copy').addEventListener('click', async () => {
    const pairs = formPairs();
    const url = location.href.replace(/#.*$/, '') + makeFragment(pairs);
    try {
      await navigator.clipboard.writeText(url);
      say(T('链接已复制'));
    } catch (e) {
      say(url);
    }
  });
  $('script').addEventListener('change', () => {
    script = $('script').value;
    localStorage.setItem('script', script);
    showTexts();
    if (location.hash) go(parseFragment(location.hash).filter(([k]) => k !== 'script').concat([['script', script]]));
  });
  $('place').addEventListener('input', () => {
    clearTimeout(placeTimer);
    placeTimer = setTimeout(findPlaces, 150);
  });
  $('svg').addEventListener('click', () => {
    const svg = chartSvg();
    if (svg) download(new Blob([svg], {type: 'image/svg+xml'}), fileName('svg'));
  });
  $('png').addEventListener('click', async () => {
    const svg = chartSvg();
    if (svg) download(await svgToPng(svg), fileName('png'));
  });
  if (navigator.share) {
    $('share').hidden = false;
    $('share').addEventListener('click', share);
  }
  window.addEventListener('hashchange', castFragment);
}

async function start() {
  const saved = localStorage.getItem('script');
  if (SCRIPTS.includes(saved)) script = saved;
  else if (/^zh-(TW|Hant)/i.test(navigator.language)) script = 'tw';
  else if (/^zh-(HK|MO)/i.test(navigator.language)) script = 'hk';
  showTexts();
  wire();
  say(T('正在载入…'));
  // The cities abroad travel beside the module, fetched while it starts;
  // without them (an old cache, a failed fetch) only China's places are found.
  // (index.html preloads it at a low priority: most charts need it not.)
  let table;  // undefined until the fetch settles, then the bytes or null
  const abroad = fetch('dat/abroad.txt').then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null)
    .then((bytes) => (table = bytes));
  // The module compiled while the page loaded (index.html started it);
  // where that could not be (no streaming compile, a server that sends the
  // module with another type), from its bytes here.
  const module = createQdl(window.qdlCompiled ? {instantiateWasm: (imports, receive) => {
    window.qdlCompiled.then((m) => WebAssembly.instantiate(m, imports))
      .catch(() => fetch('qdl_web.wasm').then((r) => r.arrayBuffer())
        .then((bytes) => WebAssembly.instantiate(bytes, imports)).then((r) => r.instance))
      .then((instance) => receive(instance));
    return {};
  }} : {});
  const writeAbroad = () => {
    if (abroadDone) return;
    if (table) qdl.FS.writeFile('/qdl/dat/abroad.txt', new Uint8Array(table));
    abroadDone = true;
  };
  abroadWritten = Promise.all([module, abroad]).then(([m]) => {
    qdl = m;
    writeAbroad();
  });
  qdl = await module;
  // Already here: in before the first cast, which then needs no second.
  if (table !== undefined) writeAbroad();
  // For the benchmark: when the module stood ready, before any cast.
  performance.mark('qdl-ready');
  showTopics();
  say('');
  if (location.hash.length > 1) castFragment();
  else fillNow();
  await abroadWritten;
  document.body.dataset.ready = '1';
  startCases().catch((e) => caseSay(String(e.message || e)));
  // A page back from the browser's back-forward cache lost its worker.
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) location.reload();
  });
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
}

start();
