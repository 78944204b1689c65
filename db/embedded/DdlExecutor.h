#pragma once
// Runs DDL against an embedded database: keeps the Q$ dictionary and the
// physical SQLite schema in step. Runs inside the session's transaction; the
// session commits around it.
//
// Physical layout, a pure function of the dictionary:
//   table      "OWNER.NAME" (kept when the table is renamed), one column per
//              Oracle column with the affinity of its type, NOT NULL as declared;
//   index      "I$OWNER.NAME" (unique for primary and unique keys);
//   CHECK and FOREIGN KEY constraints: "Q$K..." triggers raising the ORA error;
//   view       "OWNER.NAME" over the translated query.

#include "db/embedded/Catalog.h"
#include "db/embedded/SqlAst.h"
#include "db/embedded/Translator.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace quarn::embedded {

class EmbeddedSession;
class Parser;

class DdlExecutor {
public:
  explicit DdlExecutor(EmbeddedSession &session);
  void run(const QString &sql);

  // Recreates the physical table of objId from the dictionary, copying the
  // rows; sources maps a column to the SQL expression that fills it (default:
  // the column of the same name).
  void rebuildTable(qint64 objId, const QHash<QString, QString> &sources = {});
  // Drops and recreates the indexes and constraint triggers of a table.
  void installEnforcement(qint64 tableObj);

  struct ColumnDef;
  struct ConstraintDef;
  struct IdentityClause;

private:
  void createTable(Parser &p, bool temporary);
  void createIndex(Parser &p, bool unique, bool bitmap);
  void createView(Parser &p, bool orReplace, bool force);
  void createSequence(Parser &p);
  void createSynonym(Parser &p, bool orReplace, bool isPublic);
  void createUser(Parser &p);
  void createDbLink(Parser &p, bool isPublic);
  void createRole(Parser &p);
  void createMaterializedView(Parser &p);
  void createCluster(Parser &p);
  void createLibrary(Parser &p, bool orReplace);
  void dropCluster(const CatObject &c, bool includingTables, bool cascadeConstraints, int pos);
  // CLUSTER name (columns) of CREATE TABLE, kept for ALL_TABLES and ALL_CLU_COLUMNS.
  QString tableCluster_;
  QStringList tableClusterColumns_;
  void alterTable(Parser &p);
  void alterAddColumns(Parser &p, const CatObject &t, bool paren);
  void alterModifyColumns(Parser &p, const CatObject &t);
  void alterDropColumns(Parser &p, const CatObject &t);
  void alterRenameColumn(Parser &p, const CatObject &t);
  void setConstraintState(const CatObject &t, const QString &owner, const QString &name, bool enable, bool validate, bool cascade);
  QString findConstraint(const CatObject &t, Parser &p, bool *cascadeOut);
  QString defaultValueSql(const CatColumn &c, const CatObject &t);
  void alterSequence(Parser &p);
  // Identity columns (DdlIdentity.cpp)
  void parseIdentityClause(Parser &p, ColumnDef &d);
  static void dropImplicitNotNull(ColumnDef &d);
  QString createIdentity(const QString &owner, qint64 tableObj, const QString &column, const IdentityClause &clause);
  void dropIdentities(qint64 tableObj, const QString &column = QString());
  void checkNotIdentitySequence(const CatObject &seq, bool drop, int pos);
  void alterUser(Parser &p);
  bool userClauses(Parser &p, const QString &user, bool creating);
  void alterIndex(Parser &p);
  void alterView(Parser &p);
  void dropObject(Parser &p);
  void dropTable(const CatObject &t, bool cascadeConstraints);
  // Recycle bin (DdlRecycleBin.cpp)
  void moveToRecycleBin(const CatObject &t, bool cascadeConstraints);
  void purgeRecycleBinEntry(qint64 baseObj);
  qint64 recycleBinTable(const QStringList &name, int pos, bool latest);
  void flashback(Parser &p);
  void purge(Parser &p);
  void dropIndexObject(qint64 indexObj);
  void dropConstraint(const QString &owner, const QString &name, bool cascade);
  void truncate(Parser &p);
  void rename(Parser &p);
  void renameObject(const CatObject &o, const QString &newName, int pos);
  void comment(Parser &p);
  void grant(Parser &p, bool revoke);
  void analyze(Parser &p);

  // pieces
  ColumnDef parseColumnDef(Parser &p, bool typeOptional);
  bool parseConstraint(Parser &p, ConstraintDef &c, const QString &inlineColumn);
  void parseConstraintState(Parser &p, ConstraintDef &c);
  void parseStorageOptions(Parser &p, QHash<QString, QVariant> &attrs, QString *tablespace, bool forIndex);
  CatColumn columnFromType(const QString &name, const TypeSpec &t);
  void addConstraint(const CatObject &table, ConstraintDef &c, bool validate);
  // Readies the constraints of one statement to be added together: names in
  // the order written, keys before the constraints that may reference them.
  void orderConstraints(std::vector<ConstraintDef> &cons);
  void createKeyIndex(const CatObject &table, ConstraintDef &c);
  QString physicalCreateSql(qint64 objId, const QString &physName);
  QString newConstraintName();
  QString physName(const QString &owner, const QString &name, const QString &prefix = QString());
  void checkNameFree(const QString &owner, const QString &name, int ns, int pos);
  qint64 insertObject(const QString &owner, const QString &name, const QString &type, int ns, const QString &phys,
                      const QString &tablespace = QString(), const QString &attrs = QString());
  void touch(qint64 objId);
  CatObjectPtr tableFor(const TableRef &t, bool allowView = false);
  CatObjectPtr tableFor(const QStringList &name, int pos, bool allowView = false);
  QString ownerFor(const QStringList &name, int pos);
  void requireDba(int pos) const;
  // ORA-01031 unless the session holds the system privilege (a DBA holds every one).
  void requireSystem(const QString &privilege, int pos) const;
  // CREATE <what> for one's own schema, CREATE ANY <what> for another's.
  void requireCreate(const QString &owner, const QString &what, int pos) const;
  void requireOwnerOrDba(const QString &owner, int pos) const;
  void invalidateDependents(qint64 objId);
  void refresh();
  bool tableHasRows(const QString &phys);
  void writeColumns(qint64 objId, const std::vector<CatColumn> &cols);
  QString conditionSql(const CatObject &table, const QString &conditionText, const QString &alias, int pos);
  CatColumn columnFromXType(const QString &name, const XType &t, bool nullable, bool forView, int pos);
  // Physical pieces derived from the dictionary, (re)installed idempotently.
  void installIndex(qint64 indexObj);
  void installConstraint(const QString &owner, const QString &name);
  void uninstallConstraint(const QString &owner, const QString &name);
  QStringList constraintColumns(const QString &owner, const QString &name);
  // Re-translates a view from its stored text; marks it INVALID when that fails.
  bool recompileView(qint64 viewObj);
  void validateDefault(const CatColumn &c, const QString &owner, int pos);
  QString linkResolverSchema(const QString &link, int pos);

  EmbeddedSession &s_;
  sqlite3 *db_;
  Catalog &cat_;
  QString schema_;
  QString text_;
};

} // namespace quarn::embedded
