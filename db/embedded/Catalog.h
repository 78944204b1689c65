#pragma once
// The data dictionary of an embedded database: our own Q$ tables kept by the
// DDL executor, the SYS views over them with Oracle's names and columns, and
// cached look-ups of objects and columns for the translator.

#include "db/Driver.h"
#include "db/embedded/Privileges.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quarn::embedded {

// Namespaces of object names: tables, views, sequences, synonyms, programs
// and types share one; indexes, triggers and package bodies have their own.
enum Namespace { NsTable = 1, NsBody = 2, NsTrigger = 3, NsIndex = 4, NsLink = 5, NsCluster = 6, NsMView = 19 };

struct CatColumn {
  int columnId = 0;
  QString name;
  QString dataType;   // "VARCHAR2", "NUMBER", "DATE", "TIMESTAMP(6)" ...
  int dataLength = 0;
  int precision = -1; // -1: NULL
  int scale = -1;     // -1: NULL
  bool nullable = true;
  QString defaultText;
  int charLength = 0;
  QString charUsed;   // "B", "C" or ""
  QString identity;   // identity column: "ALWAYS" or "BY DEFAULT"; empty otherwise
  bool defaultOnNull = false;
};

struct CatObject {
  qint64 id = 0;
  QString owner;
  QString name;
  QString type;       // TABLE, VIEW, SEQUENCE, SYNONYM, INDEX, ...
  QString phys;       // SQLite name of the table or view
  QString status = QStringLiteral("VALID");
  bool temporary = false;
  std::vector<CatColumn> columns;
  // synonyms
  QString targetOwner, targetName, targetLink;

  const CatColumn *column(const QString &n) const {
    for (const auto &c : columns)
      if (c.name == n) return &c;
    return nullptr;
  }
};
using CatObjectPtr = std::shared_ptr<const CatObject>;

// Physical SQLite column type (affinity) for an Oracle data type.
QString physicalType(const QString &dataType);
// Quoted SQLite identifier.
QString sqlQuote(const QString &ident);
// SQL string literal.
QString sqlString(const QString &s);

class Catalog {
public:
  explicit Catalog(sqlite3 *db);
  ~Catalog();

  // Creates the Q$ tables, the SYS schema objects and the SYS views.
  static void createDictionary(sqlite3 *db);
  // Drops and recreates the SYS views (after an engine upgrade).
  static void createSysViews(sqlite3 *db);
  static int sysViewsVersion();

  // Object of namespace 1 (or the given type) by exact owner and name; null when absent.
  CatObjectPtr find(const QString &owner, const QString &name);
  CatObjectPtr findById(qint64 id);
  CatObjectPtr findIndex(const QString &owner, const QString &name);
  CatObjectPtr findTrigger(const QString &owner, const QString &name);
  bool userExists(const QString &user);
  std::optional<qint64> userId(const QString &user);

  // Resolves a name the way Oracle does: [owner.]name in schema, then
  // private then public synonyms. Throws ORA-00942 at pos when not found.
  CatObjectPtr resolve(const QStringList &name, const QString &schema, int pos, bool followSynonyms = true);

  void invalidate();
  // What the session may do; forgotten with the rest when the dictionary changes.
  Privileges &privileges() { return privileges_; }
  qint64 cachedVersion() const { return version_; }
  void setCachedVersion(qint64 v) { version_ = v; }

  sqlite3 *db() const { return db_; }

private:
  CatObjectPtr load(sqlite3_stmt *st);
  // Object of another namespace than 1 (index, trigger), read without the cache.
  CatObjectPtr findInNamespace(const QString &owner, const QString &name, Namespace ns);
  sqlite3 *db_;
  QHash<QString, CatObjectPtr> byName_;
  QHash<qint64, CatObjectPtr> byId_;
  qint64 version_ = -1;
  Privileges privileges_;
};

// The ORA error in an SQLite error message, when the message carries one: the
// engine's triggers raise "ORA-nnnnn: ..." through SQLite. None otherwise.
std::optional<DbError> oraErrorInMessage(const QString &sqliteMessage);

// Small helpers over sqlite3 for the engine's own statements. They throw
// DbException with the SQLite message on failure.
void sqlExec(sqlite3 *db, const QString &sql);
qint64 sqlScalarInt(sqlite3 *db, const QString &sql, const QVariantList &binds = {}, qint64 def = 0);
QString sqlScalarText(sqlite3 *db, const QString &sql, const QVariantList &binds = {});
void sqlRun(sqlite3 *db, const QString &sql, const QVariantList &binds);
std::vector<QVariantList> sqlRows(sqlite3 *db, const QString &sql, const QVariantList &binds = {});

} // namespace quarn::embedded
