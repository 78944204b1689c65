#include "db/Script.h"

#include "db/Query.h"
#include "db/Session.h"

#include <QElapsedTimer>

namespace quarn {

Script::Script(QObject *parent) : QObject(parent) { query_ = new Query(this); }

Script::Script(Session *session, QObject *parent) : Script(parent) { setSession(session); }

Script::~Script() = default;

void Script::setSession(Session *s) {
  session_ = s;
  query_->setSession(s);
}

void Script::cancel() {
  cancelled_.storeRelaxed(1);
  if (session_) session_->cancel();
}

int Script::errorCount() const {
  int n = 0;
  for (const ScriptResult &r : results_)
    if (r.failed) ++n;
  return n;
}

bool Script::execute() {
  if (!session_ || !session_->isConnected()) throw DbException(3114, QStringLiteral("not connected to ORACLE"));
  cancelled_.storeRelaxed(0);
  results_.clear();
  const QList<ScriptStatement> stmts = SqlText::splitScript(sql_);
  const int total = int(stmts.size());
  bool ok = true;
  bool stopped = false;
  for (int i = 0; i < total; ++i) {
    const ScriptStatement &st = stmts[i];
    ScriptResult res;
    res.index = i;
    res.statement = st;
    if (stopped || cancelled_.loadRelaxed()) {
      res.skipped = true;
      results_.append(res);
      continue;
    }
    Q_EMIT statementStarted(i, total, st);
    QElapsedTimer timer;
    timer.start();
    if (st.type == ScriptStatement::Type::ClientCommand) {
      res.skipped = true;
      Q_EMIT clientCommand(i, st);
    } else {
      const StatementInfo info = SqlText::classify(st.text);
      res.kind = info.kind;
      res.functionCode = info.functionCode;
      try {
        query_->close();
        // A script's ':' and '&' are the server's business (triggers, PL/SQL, strings).
        query_->setParamCheck(false);
        query_->setMacroCheck(false);
        query_->setSQL(st.text);
        query_->setFetchRows(queryFetchRows_);
        query_->execute();
        res.kind = query_->statementKind();
        res.rowsAffected = query_->isActive() ? query_->rowCount() : query_->rowsAffected();
        if (query_->isActive()) Q_EMIT queryOpened(i, query_);
        if (query_->isActive()) res.rowsAffected = query_->rowCount();
      } catch (const DbException &e) {
        res.failed = true;
        res.error = e.error();
        ok = false;
        if (stopOnError_) stopped = true;
      }
    }
    res.elapsedMs = timer.elapsed();
    results_.append(res);
    Q_EMIT statementFinished(res);
    Q_EMIT progress(i + 1, total);
  }
  query_->close();
  if (cancelled_.loadRelaxed()) ok = false;
  Q_EMIT finished(ok);
  return ok;
}

} // namespace quarn
