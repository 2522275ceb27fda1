// SPDX-License-Identifier: GPL-3.0-or-later
// The page's cases, in a worker: SQLite's official WebAssembly build on the
// browser's private file system (the "opfs-sahpool" store, which needs no
// special headers from the server), in the desktop's own tables, so that
// an export is a case database the desktop imports. The pool's files are
// held by one page at a time: a second tab is refused, nothing is shared
// behind its back. The statements and names come from the store's tables
// through the page (qd_store_tables); every value is bound.
import sqlite3InitModule from './sqlite/index.mjs';

const FILE = '/Quadrelle.db';
const IMPORTED = '/import.db';
let sqlite3 = null;
let pool = null;
let db = null;
let tables = null;

function splitList(text) {
  return String(text || '').split(' ').filter((s) => s);
}

function categoriesOf(database) {
  return splitList(database.selectValue('select className from case_extra'));
}

// Adds a case row under the store's next id; answers the id.
function insertCase(values) {
  const last = db.selectValue('select primaryId from case_extra');
  if (!Number.isInteger(last)) throw new Error(tables.noLastId);
  const id = last + 1;
  const row = values.slice();
  row[0] = id;
  db.exec({sql: `insert into case_data values (${row.map(() => '?').join(', ')});`, bind: row});
  db.exec({sql: 'update case_extra set primaryId=?;', bind: [id]});
  const category = row[3];
  const list = categoriesOf(db);
  if (category && !list.includes(category)) {
    list.push(category);
    db.exec({sql: 'update case_extra set className=?;', bind: [list.join(' ')]});
  }
  return id;
}

function rowTexts(database, id) {
  const row = database.selectObject('select * from case_data where id=?;', [id]);
  if (!row) return null;
  return tables.columns.map((c) => (row[c] === null || row[c] === undefined ? '' : String(row[c])));
}

const OPS = {
  async open(args) {
    tables = args.tables;
    if (!sqlite3) sqlite3 = await sqlite3InitModule();
    // A pool another page still holds fails to open: it must stay as it is
    // (the default would clear it).
    if (!pool) {
      pool = await sqlite3.installOpfsSAHPoolVfs({name: 'qdl-cases', preserveOnInitFailure: true});
      // The store and an import, each with its journal, and room to spare.
      await pool.reserveMinimumCapacity(8);
    }
    db = new pool.OpfsSAHPoolDb(FILE);
    const has = (name) => db.selectValue("select name from sqlite_master where type='table' and name=?;", [name]);
    // All or nothing: a page closed meanwhile leaves no half-made store.
    db.transaction(() => {
      if (!has('case_data')) db.exec(tables.createCases);
      if (!has('case_extra')) {
        db.exec(tables.createExtra);
        db.exec({sql: tables.insertExtra, bind: tables.extraValues});
      }
    });
    return {categories: categoriesOf(db), sqlite: sqlite3.version.libVersion};
  },

  save({values}) {
    let id = 0;
    db.transaction(() => { id = insertCase(values); });
    return {id, categories: categoriesOf(db)};
  },

  // The newest cases first; a text finds cases whose name, question,
  // place, category or comment hold it.
  list({text}) {
    const like = '%' + String(text || '').replace(/[\\%_]/g, (c) => '\\' + c) + '%';
    const rows = [];
    db.exec({
      sql: `select id, name, className, dateY, dateNum, dateStyle, addrName, event, remarkText from case_data
            where ? = '' or name like ?2 escape '\\' or event like ?2 escape '\\' or addrName like ?2 escape '\\'
               or className like ?2 escape '\\' or remarkText like ?2 escape '\\'
            order by id desc limit 500;`,
      bind: [String(text || ''), like],
      rowMode: 'object',
      callback: (r) => rows.push(r),
    });
    return {rows};
  },

  get({id}) {
    return {row: rowTexts(db, id)};
  },

  remove({id}) {
    db.exec({sql: 'delete from case_data where id = ?;', bind: [id]});
    return {};
  },

  // The store as one database file.
  exportDb() {
    const bytes = pool.exportFile(FILE);
    return {bytes};
  },

  // Every case of a desktop export, under new ids, categories added.
  async importDb({bytes}) {
    await pool.importDb(IMPORTED, bytes);
    const other = new pool.OpfsSAHPoolDb(IMPORTED);
    let added = 0;
    try {
      // Nothing of the other file's schema runs here.
      other.exec('pragma trusted_schema=off;');
      const type = other.selectValue(
        "select baseType from case_extra where exists (select 1 from sqlite_master where name='case_data')");
      if (type !== tables.databaseType) throw new Error('not a case database');
      const ids = other.selectValues('select id from case_data order by id;');
      db.transaction(() => {
        for (const id of ids) {
          const row = rowTexts(other, id);
          const values = row.map((v, i) => (i === 0 ? 0 : v));
          insertCase(values);
          ++added;
        }
      });
    } finally {
      other.close();
      pool.unlink(IMPORTED);
    }
    return {added, categories: categoriesOf(db)};
  },
};

self.onmessage = async (e) => {
  const {id, op, args} = e.data;
  try {
    const result = await OPS[op](args || {});
    const transfer = result && result.bytes ? [result.bytes.buffer] : [];
    self.postMessage({id, ok: true, result}, transfer);
  } catch (err) {
    self.postMessage({id, ok: false, error: String(err && err.message ? err.message : err)});
  }
};
