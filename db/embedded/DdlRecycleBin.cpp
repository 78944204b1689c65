// The recycle bin: DROP TABLE keeps the table under a BIN$ name with its
// indexes, constraints, triggers, comments and grants; FLASHBACK TABLE ... TO
// BEFORE DROP brings it back, PURGE removes it for good.

#include "db/embedded/DdlInternal.h"

#include <QRandomGenerator>

namespace quarn::embedded {

using namespace ddl;

namespace {

// BIN$ + 24 characters of base64 + $0, the shape Oracle gives recycle-bin names.
QString binName(sqlite3 *db) {
  for (;;) {
    QByteArray raw(16, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(raw.data()), 4);
    const QString n = QStringLiteral("BIN$") + QString::fromLatin1(raw.toBase64()) + QStringLiteral("$0");
    if (sqlScalarInt(db, QStringLiteral("SELECT count(*) FROM \"Q$OBJECTS\" WHERE OBJECT_NAME = ?"), {n}) == 0 &&
        sqlScalarInt(db, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE CONSTRAINT_NAME = ?"), {n}) == 0)
      return n;
  }
}

} // namespace

void DdlExecutor::moveToRecycleBin(const CatObject &t, bool cascadeConstraints) {
  // Foreign keys of other tables into this one go (or forbid the drop), as
  // do this table's own foreign keys: they name tables outside the bin.
  auto refs = sqlRows(db_, QStringLiteral("SELECT k.OWNER, k.CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONSTRAINTS\" pk ON pk.OWNER = k.R_OWNER "
                                          "AND pk.CONSTRAINT_NAME = k.R_CONSTRAINT_NAME WHERE k.CONSTRAINT_TYPE = 'R' AND pk.TABLE_OBJ = ? AND k.TABLE_OBJ <> ?"),
                      {t.id, t.id});
  if (!refs.empty() && !cascadeConstraints) ora(2449, QStringLiteral("unique/primary keys in table referenced by foreign keys"));
  const auto own = sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE = 'R'"), {t.id});
  for (const auto &list : {refs, own})
    for (const auto &r : list) {
      uninstallConstraint(r[0].toString(), r[1].toString());
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], r[1]});
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], r[1]});
    }

  const double now = julianNow(false);
  const qint64 scn = sqlScalarInt(db_, QStringLiteral("SELECT COALESCE(MAX(DROPSCN), 0) + 1 FROM \"Q$RECYCLEBIN\""));
  auto record = [&](qint64 id, const QString &owner, const QString &bin, const QString &original, const QString &type) {
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$RECYCLEBIN\"(OBJ_ID, OWNER, OBJECT_NAME, ORIGINAL_NAME, TYPE, TS_NAME, CREATETIME, DROPTIME, "
                               "DROPSCN, BASE_OBJECT, RELATED) SELECT OBJECT_ID, ?, ?, ?, ?, CASE WHEN ? = 'TRIGGER' THEN NULL ELSE "
                               "COALESCE(TABLESPACE_NAME, 'USERS') END, CREATED, ?, ?, ?, ? FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"),
           {owner, bin, original, type, type, now, scn, t.id, t.id, id});
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET OBJECT_NAME = ? WHERE OBJECT_ID = ?"), {bin, id});
  };

  const QString tableBin = binName(db_);
  record(t.id, t.owner, tableBin, t.name, kTable);
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT o.OBJECT_ID, o.OWNER, o.OBJECT_NAME FROM \"Q$INDEXES\" i JOIN \"Q$OBJECTS\" o "
                                                   "ON o.OBJECT_ID = i.OBJ_ID WHERE i.TABLE_OBJ = ?"),
                               {t.id})) {
    const QString bin = binName(db_);
    sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET INDEX_NAME = ? WHERE INDEX_OWNER = ? AND INDEX_NAME = ?"), {bin, r[1], r[2]});
    record(r[0].toLongLong(), r[1].toString(), bin, r[2].toString(), QStringLiteral("INDEX"));
  }
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT o.OBJECT_ID, o.OWNER, o.OBJECT_NAME FROM \"Q$TRIGGERS\" g JOIN \"Q$OBJECTS\" o "
                                                   "ON o.OBJECT_ID = g.OBJ_ID WHERE g.TABLE_OBJ = ?"),
                               {t.id}))
    record(r[0].toLongLong(), r[1].toString(), binName(db_), r[2].toString(), QStringLiteral("TRIGGER"));
  // identity sequences stay with their table, out of sight and out of the way of a new table's
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT o.OBJECT_ID, o.OWNER, o.OBJECT_NAME FROM \"Q$IDENTITY\" i JOIN \"Q$OBJECTS\" o "
                                                   "ON o.OBJECT_ID = i.SEQ_OBJ WHERE i.OBJ_ID = ?"),
                               {t.id}))
    record(r[0].toLongLong(), r[1].toString(), binName(db_), r[2].toString(), QStringLiteral("IDENTITY SEQUENCE"));
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ?"), {t.id})) {
    const QString bin = binName(db_);
    uninstallConstraint(r[0].toString(), r[1].toString());
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$RECYCLEBIN_CONS\" VALUES (?, ?, ?, ?)"), {t.id, r[0], bin, r[1]});
    sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET CONSTRAINT_NAME = ? WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {bin, r[0], r[1]});
    sqlRun(db_, QStringLiteral("UPDATE \"Q$CONS_COLUMNS\" SET CONSTRAINT_NAME = ? WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {bin, r[0], r[1]});
  }
  sqlRun(db_, QStringLiteral("UPDATE \"Q$TAB_PRIVS\" SET TABLE_NAME = ? WHERE OWNER = ? AND TABLE_NAME = ?"), {tableBin, t.owner, t.name});
  refresh();
  invalidateDependents(t.id);
}

void DdlExecutor::purgeRecycleBinEntry(qint64 baseObj) {
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$RECYCLEBIN\" WHERE BASE_OBJECT = ?"), {baseObj});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$RECYCLEBIN_CONS\" WHERE BASE_OBJECT = ?"), {baseObj});
  refresh();
  if (CatObjectPtr t = cat_.findById(baseObj)) dropTable(*t, true);
}

// The table entry that a name in FLASHBACK or PURGE stands for: a BIN$ name,
// or an original name (the latest drop for FLASHBACK, the oldest for PURGE).
qint64 DdlExecutor::recycleBinTable(const QStringList &name, int pos, bool latest) {
  const QString owner = name.size() > 1 ? name.first() : schema_;
  const QString n = name.last();
  auto rows = sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$RECYCLEBIN\" WHERE OWNER = ? AND TYPE = 'TABLE' AND "
                                          "(OBJECT_NAME = ? OR ORIGINAL_NAME = ?) ORDER BY DROPSCN %1")
                                .arg(latest ? QStringLiteral("DESC") : QStringLiteral("ASC")),
                      {owner, n, n});
  if (rows.empty()) ora(38305, QStringLiteral("object not in RECYCLE BIN"), pos);
  requireOwnerOrDba(owner, pos);
  return rows[0][0].toLongLong();
}

void DdlExecutor::flashback(Parser &p) {
  p.expectKw("FLASHBACK");
  p.expectKw("TABLE");
  const int npos = p.pos();
  const QStringList name = p.parseDottedName();
  p.expectKw("TO");
  if (!p.acceptKw("BEFORE")) ora(3001, QStringLiteral("unimplemented feature: FLASHBACK TABLE TO SCN or TIMESTAMP"), p.pos());
  p.expectKw("DROP");
  QString newName;
  int rpos = -1;
  if (p.acceptKw("RENAME")) {
    p.expectKw("TO");
    rpos = p.pos();
    newName = p.parseName();
  }
  p.expectEnd();
  const qint64 id = recycleBinTable(name, npos, true);
  auto entry = sqlRows(db_, QStringLiteral("SELECT OWNER, ORIGINAL_NAME FROM \"Q$RECYCLEBIN\" WHERE OBJ_ID = ?"), {id});
  const QString owner = entry[0][0].toString();
  const QString target = newName.isEmpty() ? entry[0][1].toString() : newName;
  if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$OBJECTS\" WHERE OWNER = ? AND NAMESPACE = ? AND OBJECT_NAME = ?"),
                   {owner, int(NsTable), target}) > 0)
    ora(38312, QStringLiteral("original name is used by an existing object"), rpos >= 0 ? rpos : npos);
  const QString bin = cat_.findById(id) ? cat_.findById(id)->name : QString();
  sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET OBJECT_NAME = ?, LAST_DDL_TIME = ? WHERE OBJECT_ID = ?"), {target, julianNow(false), id});
  sqlRun(db_, QStringLiteral("UPDATE \"Q$TAB_PRIVS\" SET TABLE_NAME = ? WHERE OWNER = ? AND TABLE_NAME = ?"), {target, owner, bin});
  // Indexes, triggers and constraints take their names back where no other
  // object took them meanwhile; otherwise they keep their BIN$ names.
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID, OWNER, OBJECT_NAME, ORIGINAL_NAME, TYPE FROM \"Q$RECYCLEBIN\" "
                                                   "WHERE BASE_OBJECT = ? AND OBJ_ID <> ?"),
                               {id, id})) {
    const QString type = r[4].toString();
    const int ns = type == QLatin1String("INDEX") ? int(NsIndex) : type == QLatin1String("TRIGGER") ? int(NsTrigger) : int(NsTable);
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$OBJECTS\" WHERE OWNER = ? AND NAMESPACE = ? AND OBJECT_NAME = ?"),
                     {r[1], ns, r[3]}) > 0)
      continue;
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET OBJECT_NAME = ? WHERE OBJECT_ID = ?"), {r[3], r[0]});
    sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET INDEX_NAME = ? WHERE INDEX_OWNER = ? AND INDEX_NAME = ?"), {r[3], r[1], r[2]});
  }
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, BIN_NAME, ORIGINAL_NAME FROM \"Q$RECYCLEBIN_CONS\" WHERE BASE_OBJECT = ?"), {id})) {
    QString n = r[2].toString();
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], n}) > 0)
      n = r[1].toString();
    sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET CONSTRAINT_NAME = ? WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {n, r[0], r[1]});
    sqlRun(db_, QStringLiteral("UPDATE \"Q$CONS_COLUMNS\" SET CONSTRAINT_NAME = ? WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {n, r[0], r[1]});
  }
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$RECYCLEBIN\" WHERE BASE_OBJECT = ?"), {id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$RECYCLEBIN_CONS\" WHERE BASE_OBJECT = ?"), {id});
  refresh();
  installEnforcement(id);
  refresh();
}

void DdlExecutor::purge(Parser &p) {
  p.expectKw("PURGE");
  if (p.acceptKw("TABLE")) {
    const int npos = p.pos();
    const QStringList name = p.parseDottedName();
    p.expectEnd();
    return purgeRecycleBinEntry(recycleBinTable(name, npos, false));
  }
  if (p.acceptKw("INDEX")) {
    const int npos = p.pos();
    const QStringList name = p.parseDottedName();
    p.expectEnd();
    const QString owner = name.size() > 1 ? name.first() : schema_;
    auto rows = sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$RECYCLEBIN\" WHERE OWNER = ? AND TYPE = 'INDEX' AND "
                                            "(OBJECT_NAME = ? OR ORIGINAL_NAME = ?) ORDER BY DROPSCN"),
                        {owner, name.last(), name.last()});
    if (rows.empty()) ora(38307, QStringLiteral("object not in RECYCLE BIN"), npos);
    requireOwnerOrDba(owner, npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$RECYCLEBIN\" WHERE OBJ_ID = ?"), {rows[0][0]});
    dropIndexObject(rows[0][0].toLongLong());
    return refresh();
  }
  QString owner;
  if (p.acceptKw("RECYCLEBIN") || p.acceptKw("USER_RECYCLEBIN")) {
    owner = s_.sessionUser();
  } else if (p.acceptKw("DBA_RECYCLEBIN")) {
    requireDba(p.pos());
  } else if (p.acceptKw("TABLESPACE")) {
    // PURGE TABLESPACE ts [USER u]: the entries of that tablespace
    const QString ts = p.parseName();
    owner = p.acceptKw("USER") ? p.parseName() : QString();
    p.expectEnd();
    if (owner.isEmpty() || owner != s_.sessionUser()) requireDba(p.pos());
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT BASE_OBJECT FROM \"Q$RECYCLEBIN\" WHERE TYPE = 'TABLE' AND TS_NAME = ? "
                                                     "AND (? = '' OR OWNER = ?) ORDER BY DROPSCN"),
                                 {ts, owner, owner}))
      purgeRecycleBinEntry(r[0].toLongLong());
    return;
  } else {
    p.fail(38302, QStringLiteral("invalid PURGE option"));
  }
  p.expectEnd();
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT BASE_OBJECT FROM \"Q$RECYCLEBIN\" WHERE TYPE = 'TABLE' AND (? = '' OR OWNER = ?) "
                                                   "ORDER BY DROPSCN"),
                               {owner, owner}))
    purgeRecycleBinEntry(r[0].toLongLong());
}

} // namespace quarn::embedded
