#pragma once
// DML triggers. Row triggers run from TEMP SQLite triggers that each session
// installs on the tables with PL/SQL triggers (so they fire for every
// session's DML); statement triggers run from the engine's DML hooks.
//
// A BEFORE row trigger that changes :NEW cannot change SQLite's NEW row, so
// the SQLite trigger writes the changed row itself and drops the original
// (RAISE(IGNORE)); the count of such rows goes back to the statement.

#include "db/embedded/PlsqlSeam.h"
#include "db/embedded/plsql/PlExec.h"

#include <QHash>
#include <QSet>

namespace quarn::embedded::plsql {

struct TriggerState {
  struct Trg {
    qint64 id = 0;
    QString owner, name;
    qint64 table = 0;
    bool before = false, row = false, ins = false, upd = false, del = false;
    QStringList cols; // UPDATE OF
  };
  qint64 syncedVersion = -99;
  QHash<qint64, std::vector<Trg>> byTable;
  QStringList installed; // TEMP trigger names
  QHash<qint64, QPair<QString, int>> installedPerTable; // physical table name, TEMP triggers on it
  struct Ctx {
    int token = 0;
    qint64 table = 0;
    char event = 0; // I, U, D, M
    QStringList setCols;
    qint64 redone = 0;
  };
  std::vector<Ctx> stack;
  int nextToken = 1;
  std::vector<Value> pendingNew;
  bool pendingChanged = false;
  bool guard = false;
};

TriggerState &triggerState(PlsqlHost &h);
SessionState &sessionState(PlsqlHost &h);
std::unique_ptr<Runtime> makeRuntime(PlsqlHost &h, std::shared_ptr<PlsqlHandler> handler);
std::shared_ptr<const Unit> loadUnit(Runtime &rt, const QString &owner, const QString &name, const QString &type);

void registerTriggerFunctions(PlsqlHost &h);
int triggersBeforeDml(PlsqlHost &h, std::shared_ptr<PlsqlHandler> handler, const QString &sql, qint64 table);
qint64 triggersAfterDml(PlsqlHost &h, std::shared_ptr<PlsqlHandler> handler, int token, bool ok);

} // namespace quarn::embedded::plsql
