// The SQL window's "AWR 리포트" page: the AWR SQL report of the statement at
// the caret, run between two workload snapshots on the window's session.
#include "workbench/SqlWindow.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "monitor/AwrReportView.h"
#include "monitor/core/AwrSqlRun.h"
#include "workbench/SqlEditor.h"
#include "workbench/core/RunCancel.h"
#include "workbench/core/StatementExtractor.h"

#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarn {

namespace {

// The major number of a version text ("19.0.0.0.0" gives 19); 0 when unknown.
int majorVersion(const QString &version) {
  int i = 0;
  while (i < version.size() && version.at(i).isDigit())
    ++i;
  return version.left(i).toInt();
}

} // namespace

void SqlWindow::buildAwrPage() {
  QWidget *page = resultPage(QStringLiteral("AWR 리포트"));
  auto *lay = new QVBoxLayout(page);
  lay->setContentsMargins(0, 0, 0, 0);
  awrView_ = new AwrReportView(QStringLiteral("AWR_SQL_Report"), QStringLiteral(" AWR SQL Report "), true, page);
  awrView_->setObjectName(QStringLiteral("AwrSqlReportView"));
  lay->addWidget(awrView_);
}

void SqlWindow::runAwrSqlReport() {
  if (awrRunning_ || !checkRun(true))
    return;
  const int major = majorVersion(session_->serverVersion());
  if (major > 0 && major < 10) {
    showMessage(tr("SQL실행 에라"), tr("Oracle 10g 이상에서 사용 가능합니다."));
    return;
  }
  EditorTab *t = currentTab();
  ExtractedStatement st;
  int first = 0, last = 0;
  if (t->editor->selectedText().size() >= StatementExtractor::CtrlEnterSelectionMin) {
    t->editor->selectionLines(&first, &last);
    st = StatementExtractor::selection(t->editor->selectedText(), first, last);
  } else {
    st = StatementExtractor::current(t->editor->allLines(), t->editor->caretLine());
  }
  if (!st.ok()) {
    showMessage(SqlWindowText::tr("SQL입력"), st.message());
    return;
  }
  writeBackup(t);
  const QString statement = StatementExtractor::removeTrailingSemicolons(st.text).trimmed();
  // The report runs the statement itself: one that is not a query may
  // change data, so it runs only when the user says so.
  if (!AwrSqlRun::isQuery(statement) &&
      ask(tr("AWR SQL 리포트"), tr("SELECT문이 아닙니다.\n리포트를 만들려면 이 문장을 실행해야 하며 데이터가 바뀔 수 있습니다.\n실행하겠습니까?")) != Answer::Yes)
    return;

  const RunCancelPtr cancel = beginRun();
  running_ = true;
  awrRunning_ = true;
  cancelAction_->setVisible(true);
  setProgress(10, QStringLiteral("AWR..."));
  AwrSqlRun::Result result;
  QString error;
  bool failed = false, cancelled = false;
  try {
    result = session_->run([&](DriverConnection &c) {
      return AwrSqlRun::run(
          c, statement,
          [this](int p) { QMetaObject::invokeMethod(this, [this, p] { setProgress(p); }, Qt::QueuedConnection); },
          [cancel] { return cancel->isRequested(); });
    });
  } catch (const DbException &e) {
    failed = true;
    cancelled = e.code() == 1013 || cancel->isRequested();
    error = e.message();
  } catch (const std::exception &e) {
    failed = true;
    error = QString::fromUtf8(e.what());
  }
  running_ = false;
  awrRunning_ = false;
  cancelAction_->setVisible(false);
  pages_->setCurrentWidget(resultPage(QStringLiteral("AWR 리포트")));
  if (failed) {
    awrView_->setMessage(error);
    setProgress(-1);
    if (!cancelled) {
      const QString user = session_->userName().toUpper();
      showMessage(QStringLiteral("AWR SQL Report Error"),
                  error + QStringLiteral("\n\n") + tr("     Oracle 10g R2이상이어야 하고\n\n     SYS 유저로 아래 세가지 권한을 부여받으세요!") +
                      QStringLiteral("\n     GRANT CONNECT TO %1;\n     GRANT SELECT_CATALOG_ROLE TO %1;\n     GRANT EXECUTE ON SYS.DBMS_WORKLOAD_REPOSITORY TO %1;\n     ")
                          .arg(user));
    }
    return;
  }
  awrView_->setReport(result.html, result.text);
  setProgress(-1);
}

} // namespace quarn
