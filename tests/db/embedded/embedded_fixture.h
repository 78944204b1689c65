#pragma once
// Shared helpers for the embedded database tests: a private database file per
// test case and small wrappers that run SQL and collect the rows.

#include "db/Driver.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QTemporaryDir>
#include <QTest>

namespace quarn::test {

inline QString testRoot() {
  const QString root = qEnvironmentVariable("QUARN_TEST_TMP");
  if (root.isEmpty()) return QDir::tempPath();
  QDir().mkpath(root);
  return root;
}

inline void ensureDrivers() {
  static bool registered = false;
  if (!registered) {
    registerBuiltinDrivers();
    registered = true;
  }
}

struct EmbeddedFixture {
  QTemporaryDir dir{testRoot() + QStringLiteral("/embedded-XXXXXX")};
  QString server() const {
    if (!dir.isValid()) qFatal("no temporary folder for the test database");
    return QStringLiteral("embedded:") + dir.filePath(QStringLiteral("test.qdb"));
  }

  std::unique_ptr<DriverConnection> connect(const QString &user = QStringLiteral("SCOTT"), const QString &password = QStringLiteral("tiger")) {
    ensureDrivers();
    ConnectParams p;
    p.user = user;
    p.password = password;
    p.server = server();
    return DriverRegistry::connect(p);
  }
};

// Tests that expect many failures turn the failure log off.
inline bool &quietErrors() {
  static bool quiet = false;
  return quiet;
}

inline std::vector<Row> rows(DriverConnection &c, const QString &sql, QList<Param> params = {}) {
  ExecResult r;
  try {
    r = c.execute(sql, params);
  } catch (const DbException &e) {
    if (!quietErrors()) qWarning().noquote() << "failed:" << sql << "->" << e.message();
    throw;
  }
  std::vector<Row> out;
  if (r.cursor)
    while (r.cursor->fetch(500, out)) {}
  return out;
}

inline QString scalar(DriverConnection &c, const QString &sql, QList<Param> params = {}) {
  auto r = rows(c, sql, std::move(params));
  if (r.empty() || r[0].empty()) return QStringLiteral("<no row>");
  return r[0][0].isNull() ? QStringLiteral("<null>") : r[0][0].toString();
}

inline qint64 exec(DriverConnection &c, const QString &sql, QList<Param> params = {}) {
  try {
    return c.execute(sql, params).rowsAffected;
  } catch (const DbException &e) {
    qWarning().noquote() << "failed:" << sql << "->" << e.message();
    throw;
  }
}

// Runs sql and returns the ORA code it fails with (0 when it succeeds).
inline int errorCode(DriverConnection &c, const QString &sql, int *offset = nullptr) {
  try {
    QList<Param> none;
    ExecResult r = c.execute(sql, none);
    std::vector<Row> out;
    if (r.cursor)
      while (r.cursor->fetch(500, out)) {}
  } catch (const DbException &e) {
    if (offset) *offset = e.offset();
    return e.code();
  }
  return 0;
}

} // namespace quarn::test
