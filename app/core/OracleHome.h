#pragma once
// The Oracle clients installed on this machine, found the way Oracle's own
// tools find them on Unix: the ORACLE_HOME variable, the homes listed in
// /etc/oratab, and the usual Instant Client folders; TNS_ADMIN names the
// folder of the names file for all of them. Our own Oracle Net driver needs
// none of this; it only reads the names file, so a TNS_ADMIN folder alone is
// offered as a home too. All paths are taken under a root folder so that
// tests can stand up a fake file tree.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct OracleHome {
  QString name;         // shown in the home list; the ORACLE_HOME home ends in "(Root)"
  QString path;         // folder, as seen under the root (without the root prefix)
  QString origin;       // "ORACLE_HOME", "oratab", "instantclient", "TNS_ADMIN"
  bool root = false;    // the home of the ORACLE_HOME variable
};

class OracleHomes {
public:
  struct Context {
    QString root = QStringLiteral("/");        // prefix for every absolute path
    QHash<QString, QString> env;               // ORACLE_HOME, TNS_ADMIN, HOME
    static Context system();                   // this process's environment
  };

  explicit OracleHomes(Context ctx = Context::system());

  // In the order: ORACLE_HOME, oratab, Instant Client folders, TNS_ADMIN
  // (only when no home was found); each folder once.
  QList<OracleHome> homes() const { return homes_; }
  QStringList names() const;
  // By list name; a name ending in "(Root)" finds the ORACLE_HOME home.
  const OracleHome *find(const QString &name) const;

  // The names file used for a home: TNS_ADMIN/tnsnames.ora when TNS_ADMIN is
  // set, else the first of <home>/network/admin/tnsnames.ora,
  // <home>/lib/network/admin/tnsnames.ora (Instant Client packages),
  // /etc/tnsnames.ora. Empty when none exists. Returned with the root prefix.
  QString namesFile(const OracleHome &home) const;
  // The folder where a names file would be created for a home (TNS_ADMIN, or
  // <home>/network/admin), root-prefixed.
  QString namesFolder(const OracleHome &home) const;
  // sqlplus of a home: <home>/bin/sqlplus, or <home>/sqlplus (Instant
  // Client). Empty when none is executable. Root-prefixed.
  QString sqlplusProgram(const OracleHome &home) const;

  // Path under the root.
  QString resolve(const QString &path) const;

  // This machine's name, from the host name; "(n/a)" when there is none.
  static QString computerName();

private:
  void add(OracleHome h);
  void discover();

  Context ctx_;
  QList<OracleHome> homes_;
};

} // namespace quarn
