// The tables the views of sessions, locks and shared SQL read: eponymous
// virtual tables over the session side file (SessionStore). A scan reads the
// rows the session copied out for its current statement, so that a join of
// V$SESSION, V$PROCESS and V$SESS_IO sees one state; a lookup by SID (or by
// a session's address, or a statement's SQL_ID) finds its rows without
// reading the others.

#include "db/embedded/SessionStore.h"

#include <QStringList>
#include <cstring>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

// Addresses of a session as V$SESSION.SADDR and PADDR show them: the SID
// times a fixed step, as 8 bytes. Its transaction's (TADDR) is the
// transaction's number times another, in hexadecimal digits.
constexpr qint64 kSaddrStep = 4096;
constexpr qint64 kPaddrStep = 8192;
constexpr qint64 kTaddrStep = 65536;

struct TableDef {
  const char *module;
  StoreTable table;
  int keyColumn;    // the column a lookup by equality uses (SID or SQL_ID)
  bool keyIsText;
  bool keyUnique;
  bool addresses;   // SADDR, PADDR and TADDR follow the stored columns
  bool sessionAddress; // SADDR alone follows them
};

const TableDef kTableDefs[] = {
    {"ORA$SESSIONS", StoreTable::Sessions, 0, false, true, true, false},
    {"ORA$SQLAREA", StoreTable::SqlArea, 0, true, true, false, false},
    {"ORA$OPEN_CURSORS", StoreTable::OpenCursors, 0, false, false, false, true},
};

struct Aux {
  const TableDef *def;
  int stored;       // columns read from the file
  int txnColumn;    // TXN_SEQ among them, or -1
  std::function<std::shared_ptr<const StoreRows>(StoreTable)> rows;
};

struct Table {
  sqlite3_vtab base;
  Aux *aux;
};

struct Cursor {
  sqlite3_vtab_cursor base;
  std::shared_ptr<const StoreRows> rows;
  std::vector<int> match; // row numbers, when a lookup narrowed the scan
  bool all = true;
  size_t pos = 0;
  size_t count() const { return all ? (rows ? rows->rowCount() : 0) : match.size(); }
  int row() const { return all ? int(pos) : match[pos]; }
};

enum Lookup { FullScan = 0, ByKey = 1, BySaddr = 2, ByPaddr = 3, ByTaddr = 4 };

int xConnect(sqlite3 *db, void *pAux, int, const char *const *, sqlite3_vtab **ppVtab, char **) {
  auto *aux = static_cast<Aux *>(pAux);
  QStringList cols = storeColumns(aux->def->table);
  if (aux->def->addresses || aux->def->sessionAddress) cols << QStringLiteral("SADDR BLOB");
  if (aux->def->addresses) cols << QStringLiteral("PADDR BLOB") << QStringLiteral("TADDR TEXT");
  const QByteArray decl = "CREATE TABLE x(" + cols.join(QStringLiteral(", ")).toLatin1() + ")";
  const int rc = sqlite3_declare_vtab(db, decl.constData());
  if (rc != SQLITE_OK) return rc;
  auto *t = new Table{};
  t->aux = aux;
  *ppVtab = &t->base;
  return SQLITE_OK;
}

int xDisconnect(sqlite3_vtab *v) {
  delete reinterpret_cast<Table *>(v);
  return SQLITE_OK;
}

// An equality on the key or on an address narrows the scan; the engine
// checks every row it gets again.
int xBestIndex(sqlite3_vtab *v, sqlite3_index_info *info) {
  const Aux *aux = reinterpret_cast<Table *>(v)->aux;
  const int saddr = aux->def->addresses || aux->def->sessionAddress ? aux->stored : -1;
  const int paddr = aux->def->addresses ? aux->stored + 1 : -1;
  const int taddr = aux->def->addresses ? aux->stored + 2 : -1;
  int best = -1, kind = FullScan;
  for (int i = 0; i < info->nConstraint && kind == FullScan; ++i) {
    const auto &c = info->aConstraint[i];
    if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ) continue;
    if (c.iColumn == aux->def->keyColumn) kind = ByKey;
    else if (c.iColumn >= 0 && c.iColumn == saddr) kind = BySaddr;
    else if (c.iColumn >= 0 && c.iColumn == paddr) kind = ByPaddr;
    else if (c.iColumn >= 0 && c.iColumn == taddr) kind = ByTaddr;
    if (kind != FullScan) best = i;
  }
  info->idxNum = kind;
  if (best >= 0) {
    info->aConstraintUsage[best].argvIndex = 1;
    const bool unique = kind != ByKey || aux->def->keyUnique;
    info->estimatedCost = unique ? 10 : 50;
    info->estimatedRows = unique ? 1 : 20;
    if (unique) info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
  } else {
    info->estimatedCost = 1000;
    info->estimatedRows = 500;
  }
  return SQLITE_OK;
}

int xOpen(sqlite3_vtab *, sqlite3_vtab_cursor **pp) {
  auto *c = new Cursor{};
  *pp = &c->base;
  return SQLITE_OK;
}

int xClose(sqlite3_vtab_cursor *c) {
  delete reinterpret_cast<Cursor *>(c);
  return SQLITE_OK;
}

// The SID an address names, or -1 for a value that is no session's address.
qint64 sidOfAddress(sqlite3_value *v, qint64 step) {
  if (sqlite3_value_type(v) != SQLITE_BLOB || sqlite3_value_bytes(v) != 8) return -1;
  const auto *b = static_cast<const unsigned char *>(sqlite3_value_blob(v));
  quint64 n = 0;
  for (int i = 0; i < 8; ++i) n = (n << 8) | b[i];
  return n % quint64(step) == 0 ? qint64(n / quint64(step)) : -1;
}

int xFilter(sqlite3_vtab_cursor *cur, int idxNum, const char *, int argc, sqlite3_value **argv) {
  auto *c = reinterpret_cast<Cursor *>(cur);
  auto *t = reinterpret_cast<Table *>(cur->pVtab);
  const Aux *aux = t->aux;
  try {
    c->rows = aux->rows(aux->def->table);
  } catch (...) {
    sqlite3_free(t->base.zErrMsg);
    t->base.zErrMsg = sqlite3_mprintf("the session file cannot be read");
    return SQLITE_ERROR;
  }
  c->pos = 0;
  c->match.clear();
  c->all = idxNum == FullScan || argc < 1 || !c->rows;
  if (c->all) return SQLITE_OK;
  sqlite3_value *arg = argv[0];
  const StoreRows &rows = *c->rows;
  const int key = aux->def->keyColumn;
  if (idxNum == ByKey && aux->def->keyIsText) {
    if (sqlite3_value_type(arg) != SQLITE_TEXT) {
      c->all = true;
      return SQLITE_OK;
    }
    const char *want = reinterpret_cast<const char *>(sqlite3_value_text(arg));
    for (size_t i = 0; i < rows.rowCount(); ++i) {
      const StoreRows::Value &v = rows.at(i, key);
      if (v.type == SQLITE_TEXT && std::strcmp(rows.text(v), want) == 0) c->match.push_back(int(i));
    }
    return SQLITE_OK;
  }
  if (idxNum == ByTaddr) {
    bool ok = false;
    const qint64 a = sqlite3_value_type(arg) == SQLITE_TEXT
                         ? QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(arg))).toLongLong(&ok, 16)
                         : 0;
    if (!ok || a <= 0 || a % kTaddrStep != 0 || aux->txnColumn < 0) return SQLITE_OK;
    for (size_t i = 0; i < rows.rowCount(); ++i) {
      const StoreRows::Value &v = rows.at(i, aux->txnColumn);
      if (v.type == SQLITE_INTEGER && v.i == a / kTaddrStep) c->match.push_back(int(i));
    }
    return SQLITE_OK;
  }
  qint64 sid = -1;
  if (idxNum == ByKey) {
    const int type = sqlite3_value_numeric_type(arg);
    if (type == SQLITE_INTEGER) sid = sqlite3_value_int64(arg);
    else if (type == SQLITE_FLOAT) {
      const double d = sqlite3_value_double(arg);
      if (d == double(qint64(d))) sid = qint64(d);
    } else {
      // compared as the engine compares it, row by row
      c->all = true;
      return SQLITE_OK;
    }
  } else {
    sid = sidOfAddress(arg, idxNum == BySaddr ? kSaddrStep : kPaddrStep);
  }
  if (sid < 0) return SQLITE_OK;
  for (size_t i = 0; i < rows.rowCount(); ++i)
    if (rows.at(i, key).i == sid) c->match.push_back(int(i));
  return SQLITE_OK;
}

int xNext(sqlite3_vtab_cursor *cur) {
  ++reinterpret_cast<Cursor *>(cur)->pos;
  return SQLITE_OK;
}

int xEof(sqlite3_vtab_cursor *cur) {
  auto *c = reinterpret_cast<Cursor *>(cur);
  return c->pos >= c->count();
}

void resultAddress(sqlite3_context *ctx, qint64 value) {
  unsigned char b[8];
  for (int i = 7; i >= 0; --i, value >>= 8) b[i] = static_cast<unsigned char>(value & 0xff);
  sqlite3_result_blob(ctx, b, 8, SQLITE_TRANSIENT);
}

int xColumn(sqlite3_vtab_cursor *cur, sqlite3_context *ctx, int col) {
  auto *c = reinterpret_cast<Cursor *>(cur);
  const Aux *aux = reinterpret_cast<Table *>(cur->pVtab)->aux;
  const StoreRows &rows = *c->rows;
  const size_t row = size_t(c->row());
  if (col >= 0 && col < aux->stored) {
    const StoreRows::Value &v = rows.at(row, col);
    switch (v.type) {
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, v.i); break;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, v.d); break;
    case SQLITE_TEXT: sqlite3_result_text(ctx, rows.text(v), int(v.size), SQLITE_TRANSIENT); break;
    default: sqlite3_result_null(ctx);
    }
    return SQLITE_OK;
  }
  // the addresses follow from the SID (the first column of both tables that have them)
  const qint64 sid = rows.at(row, 0).i;
  if (col == aux->stored) resultAddress(ctx, kSaddrStep * sid);
  else if (col == aux->stored + 1 && aux->def->addresses) resultAddress(ctx, kPaddrStep * sid);
  else if (col == aux->stored + 2 && aux->def->addresses && aux->txnColumn >= 0 && rows.at(row, aux->txnColumn).type == SQLITE_INTEGER) {
    const QByteArray t = QByteArray::number(kTaddrStep * rows.at(row, aux->txnColumn).i, 16).toUpper().rightJustified(16, '0');
    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
  }
  else sqlite3_result_null(ctx);
  return SQLITE_OK;
}

int xRowid(sqlite3_vtab_cursor *cur, sqlite3_int64 *rowid) {
  *rowid = reinterpret_cast<Cursor *>(cur)->row();
  return SQLITE_OK;
}

const sqlite3_module kModule = {
    /* iVersion */ 0,
    /* xCreate */ nullptr, // eponymous only
    xConnect,
    xBestIndex,
    xDisconnect,
    /* xDestroy */ nullptr,
    xOpen,
    xClose,
    xFilter,
    xNext,
    xEof,
    xColumn,
    xRowid,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

} // namespace

void registerSessionStoreTables(sqlite3 *db, std::function<std::shared_ptr<const StoreRows>(StoreTable)> rows) {
  for (const TableDef &s : kTableDefs) {
    const QStringList cols = storeColumns(s.table);
    auto *aux = new Aux{&s, int(cols.size()), int(cols.indexOf(QStringLiteral("TXN_SEQ INTEGER"))), rows};
    sqlite3_create_module_v2(db, s.module, &kModule, aux, [](void *p) { delete static_cast<Aux *>(p); });
  }
}

} // namespace quarn::embedded
