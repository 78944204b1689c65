#pragma once
// Helpers for the PL/SQL tests: a private sample database per test, blocks run
// with DBMS_OUTPUT collected through the same poll block the SQL window uses.

#include "db/Driver.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QTemporaryDir>
#include <QTest>

namespace quarn::test {

inline QString plsqlTestRoot() {
  const QString root = qEnvironmentVariable("QUARN_TEST_TMP");
  if (!root.isEmpty()) QDir().mkpath(root);
  return root.isEmpty() ? QDir::tempPath() : root;
}

struct PlsqlDb {
  QTemporaryDir dir{plsqlTestRoot() + QStringLiteral("/plsql-XXXXXX")};
  QString server() const { return QStringLiteral("embedded:") + dir.filePath(QStringLiteral("test.qdb")); }

  std::unique_ptr<DriverConnection> connect(const QString &user = QStringLiteral("SCOTT"), const QString &password = QStringLiteral("tiger")) {
    static bool registered = false;
    if (!registered) {
      registerBuiltinDrivers();
      registered = true;
    }
    ConnectParams p;
    p.user = user;
    p.password = password;
    p.server = server();
    return DriverRegistry::connect(p);
  }
};

inline ExecResult run(DriverConnection &c, const QString &sql, QList<Param> params = {}) { return c.execute(sql, params); }

inline std::vector<Row> query(DriverConnection &c, const QString &sql, QList<Param> params = {}) {
  ExecResult r = c.execute(sql, params);
  std::vector<Row> out;
  if (r.cursor)
    while (r.cursor->fetch(500, out)) {}
  return out;
}

inline QString scalar(DriverConnection &c, const QString &sql, QList<Param> params = {}) {
  auto r = query(c, sql, std::move(params));
  if (r.empty() || r[0].empty()) return QStringLiteral("<no row>");
  return r[0][0].isNull() ? QStringLiteral("<null>") : r[0][0].toString();
}

// Reads the session's DBMS_OUTPUT lines the way the SQL window polls them.
inline QStringList pollOutput(DriverConnection &c) {
  QStringList lines;
  for (int guard = 0; guard < 100000; ++guard) {
    QList<Param> ps;
    Param line;
    line.name = QStringLiteral("line");
    line.direction = ParamDirection::Out;
    line.type = DataType::Varchar2;
    line.size = 32767;
    Param status;
    status.name = QStringLiteral("status");
    status.direction = ParamDirection::Out;
    status.type = DataType::Number;
    ps << line << status;
    c.execute(QStringLiteral("begin DBMS_OUTPUT.ENABLE(); dbms_output.get_line(line => :line, status => :status); end;"), ps);
    if (ps[1].value.toInt() != 0) break;
    lines << ps[0].value.toString();
  }
  return lines;
}

struct BlockResult {
  QStringList output;
  QString error; // full message, empty on success
  int code = 0;
};

// Runs a block with DBMS_OUTPUT enabled and returns its output and error.
inline BlockResult runBlock(DriverConnection &c, const QString &block) {
  BlockResult r;
  run(c, QStringLiteral("begin dbms_output.enable(null); end;"));
  try {
    run(c, block);
  } catch (const DbException &e) {
    r.error = e.message();
    r.code = e.code();
  }
  r.output = pollOutput(c);
  return r;
}

} // namespace quarn::test
