// A DBA's first hour on the embedded sample database, through the real
// windows of the main window: two SQL windows on two sessions, one holding a
// row the other wants; the session manager shows the block, kills the holder
// after showing the exact statement, and the waiter goes on. Then the
// security manager creates a user (its "Show SQL" tab never shows the
// password), the user cannot log on until CREATE SESSION is granted, and
// then can. With QUARN_SCREENSHOT_DIR set each step is saved as a picture.
#include "app/ConnectPrompt.h"
#include "app/MainWindow.h"
#include "app/Prompter.h"
#include "app/ToolWindowFactory.h"
#include "app/core/ProgramDir.h"
#include "app/core/SessionLink.h"
#include "app/core/Settings.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"
#include "dba/SecurityManager.h"
#include "dba/SessionManager.h"
#include "dba/UserDialog.h"
#include "grid/ResultGrid.h"
#include "workbench/SqlEditor.h"
#include "workbench/SqlWindow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <deque>

using namespace quarn;

namespace {

class QuietPrompter : public Prompter {
public:
  QStringList messages;
  bool ask(QWidget *, const QString &, const QString &t) override {
    messages << t;
    return true;
  }
  void inform(QWidget *, const QString &, const QString &t) override { messages << t; }
  void error(QWidget *, const QString &, const QString &t) override { messages << t; }
};

// The connection dialog as a user fills it: one account per connect.
class Logins : public ConnectPrompt {
public:
  std::deque<QPair<QString, QString>> next;
  bool connectSession(QWidget *, const QString &, SessionLink &s, QString *) override {
    if (next.empty()) return false;
    ConnectParams p;
    p.server = QStringLiteral("embedded");
    p.user = next.front().first;
    p.password = next.front().second;
    p.autoCommit = false;
    next.pop_front();
    s.open(p);
    return s.isConnected();
  }
};

void shot(QWidget *w, const QString &name) {
  const QString dir = qEnvironmentVariable("QUARN_SCREENSHOT_DIR");
  if (dir.isEmpty() || !w) return;
  QDir().mkpath(dir);
  QCoreApplication::processEvents();
  w->grab().save(QDir(dir).filePath(name));
}

QString cell(QStandardItemModel *m, int row, const QString &column) {
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == column) return m->item(row, c)->text();
  return QStringLiteral("<no column %1>").arg(column);
}

int columnOf(QStandardItemModel *m, const QString &column) {
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == column) return c;
  return -1;
}

int rowOf(QStandardItemModel *m, const QString &column, const QString &value) {
  for (int r = 0; r < m->rowCount(); ++r)
    if (cell(m, r, column) == value) return r;
  return -1;
}

QString sidOf(Session *s) {
  return s->run([](DriverConnection &c) {
    QList<Param> none;
    ExecResult r = c.execute(QStringLiteral("SELECT SYS_CONTEXT('USERENV','SID') FROM DUAL"), none);
    std::vector<Row> rows;
    while (r.cursor && r.cursor->fetch(10, rows)) {}
    return rows.empty() ? QString() : rows[0][0].toString();
  });
}

// Clicks the button with this text in the modal box or dialog once it shows.
template <typename Check> void whenModal(int ms, Check check) {
  QTimer::singleShot(ms, qApp, [check] {
    QWidget *m = QApplication::activeModalWidget();
    check(m);
  });
}

QPushButton *button(QWidget *w, const QString &text) {
  if (!w) return nullptr;
  for (QPushButton *b : w->findChildren<QPushButton *>())
    if (b->text() == text) return b;
  return nullptr;
}

void run(SqlWindow *w, const QString &sql) {
  w->currentTab()->editor->setText(sql);
  w->currentTab()->editor->setCaret(0, 0);
  w->runCurrent();
}

} // namespace

class TestDbaWalkthrough : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir_.isValid());
    qputenv("QUARN_DATA_DIR", dir_.path().toLocal8Bit());
    ProgramPaths p;
    p.programDir = dir_.path() + QLatin1Char('/');
    p.baseName = QStringLiteral("quarn");
    p.configDir = p.programDir;
    p.dataDir = p.programDir;
    ProgramDir::set(p);
    registerBuiltinDrivers();
    registerToolWindows();
  }

  void blockedSessionKilledThenNewUserLogsOn();

private:
  QTemporaryDir dir_;
};

void TestDbaWalkthrough::blockedSessionKilledThenNewUserLogsOn() {
  Settings store;
  QuietPrompter prompter;
  Logins logins;
  MainWindow form;
  form.setSettingsStore(&store);
  form.setPrompter(&prompter);
  form.setConnectPrompt(&logins);
  form.setStartupConnect(false);
  form.loadSettings();
  form.resize(1400, 900);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));

  // Two SQL windows, each on its own session of SCOTT.
  logins.next = {{QStringLiteral("SCOTT"), QStringLiteral("tiger")}, {QStringLiteral("SCOTT"), QStringLiteral("tiger")}};
  QVERIFY2(form.connectSession(), qPrintable(prompter.messages.join(QLatin1Char('\n'))));
  auto *holder = qobject_cast<SqlWindow *>(form.openToolWindow(ToolKind::SQLScript));
  QVERIFY(form.connectSession());
  auto *waiter = qobject_cast<SqlWindow *>(form.openToolWindow(ToolKind::SQLScript));
  QVERIFY(holder && waiter && holder->session() != waiter->session());
  QStringList holderMessages, waiterMessages;
  holder->setMessageFn([&](const QString &, const QString &t) { holderMessages << t; });
  waiter->setMessageFn([&](const QString &, const QString &t) { waiterMessages << t; });
  const QString holderSid = sidOf(holder->session()), waiterSid = sidOf(waiter->session());
  QVERIFY(!holderSid.isEmpty() && holderSid != waiterSid);

  // The first leaves its change uncommitted.
  run(holder, QStringLiteral("UPDATE DEPT SET LOC = 'SEOUL' WHERE DEPTNO = 10"));
  QVERIFY2(holderMessages.isEmpty(), qPrintable(holderMessages.join(QLatin1Char('\n'))));
  QVERIFY(holder->session()->inTransaction());

  // A DBA session for the managers.
  logins.next = {{QStringLiteral("SYSTEM"), QStringLiteral("manager")}};
  QVERIFY(form.connectSession());
  const QString dbaSession = form.currentSessionName();

  // While the second window waits for the row, the DBA looks and kills.
  QPointer<SessionManager> sm;
  bool looked = false;
  QString asked;
  QTimer::singleShot(300, this, [&] {
    auto cancelOnFailure = qScopeGuard([&] {
      if (!looked) waiter->cancelRun();
    });
    QVERIFY(waiter->isRunning());
    form.action(QStringLiteral("WindowTileItemV"))->trigger();
    shot(&form, QStringLiteral("dba-sessions-1-waiting.png"));

    sm = qobject_cast<SessionManager *>(form.openToolWindow(ToolKind::SessionManager));
    QVERIFY(sm);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(sm->parentWidget())) sub->showMaximized();
    // Sessions: both SCOTT sessions, the waiter ACTIVE (its call runs).
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(sm->sessionsModel(), QStringLiteral("SID"), waiterSid) >= 0, 20000);
    QVERIFY(rowOf(sm->sessionsModel(), QStringLiteral("SID"), holderSid) >= 0);
    QCOMPARE(cell(sm->sessionsModel(), rowOf(sm->sessionsModel(), QStringLiteral("SID"), waiterSid), QStringLiteral("STATUS")),
             QStringLiteral("ACTIVE"));
    QVERIFY(!sm->errorLine(0)->isVisible());
    shot(&form, QStringLiteral("dba-sessions-2-list.png"));

    // Locks: the holder is the root of the chain, the waiter names it as its holder.
    QSignalSpy read(sm.data(), &SessionManager::readFinished);
    sm->tabs()->setCurrentIndex(1);
    QTRY_VERIFY_WITH_TIMEOUT(!read.isEmpty() && !sm->isReading(1), 20000);
    QStandardItemModel *locks = sm->locksModel();
    const int waitRow = rowOf(locks, QStringLiteral("DSID"), holderSid);
    QVERIFY2(waitRow >= 0, "the waiting session's lock names the holder");
    QCOMPARE(cell(locks, waitRow, QStringLiteral("SID")), waiterSid);
    QVERIFY(cell(locks, waitRow, QStringLiteral("MODE_REQUESTED")) != QLatin1String("None"));
    QCOMPARE(locks->item(waitRow, columnOf(locks, QStringLiteral("LOCK_TYPE")))->background().color(), QColor(Qt::red));
    int rootRow = -1;
    for (int r = 0; r < locks->rowCount(); ++r)
      if (cell(locks, r, QStringLiteral("SID")) == holderSid && cell(locks, r, QStringLiteral("LOCK_TYPE")).startsWith(QLatin1String("Transaction")))
        rootRow = r;
    QVERIFY2(rootRow >= 0, "the holder's transaction lock is listed");
    QCOMPARE(locks->item(rootRow, columnOf(locks, QStringLiteral("LOCK_TYPE")))->background().color(), QColor(Qt::yellow));
    QCOMPARE(locks->item(rootRow, columnOf(locks, QStringLiteral("SID")))->background().style(), Qt::NoBrush);
    // the holder's open transaction is listed, and blinks as a blocking root
    QStandardItemModel *txns = sm->transactionsModel();
    const int txRow = rowOf(txns, QStringLiteral("SID"), holderSid);
    QVERIFY(txRow >= 0);
    sm->locksView()->setFocus();
    sm->locksView()->setCurrentIndex(locks->index(rootRow, 0));
    // beside the locks, what the holder ran last
    QTRY_VERIFY_WITH_TIMEOUT(sm->lastStatementView(1)->toPlainText().contains(QLatin1String("UPDATE DEPT SET LOC = 'SEOUL'")), 20000);
    shot(&form, QStringLiteral("dba-sessions-3-blocked.png"));

    // Kill: the box shows the exact statement and asks.
    whenModal(200, [&](QWidget *m) {
      auto *box = qobject_cast<QMessageBox *>(m);
      if (!box) return;
      asked = box->text();
      shot(box, QStringLiteral("dba-sessions-4-kill-asked.png"));
      if (QAbstractButton *yes = box->button(QMessageBox::Yes)) yes->click();
      else box->accept();
    });
    QTRY_VERIFY(sm->locksView()->hasFocus());
    sm->killSelected();
    // without the kill the waiter would wait for ever: the guard cancels it
    looked = asked.contains(QLatin1String("ALTER SYSTEM KILL SESSION"));
  });
  run(waiter, QStringLiteral("UPDATE DEPT SET LOC = 'BUSAN' WHERE DEPTNO = 10"));
  // back here once the waiter's statement has ended
  QVERIFY(looked);
  QVERIFY2(asked.contains(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,").arg(holderSid)), qPrintable(asked));
  QVERIFY2(waiterMessages.isEmpty(), qPrintable(waiterMessages.join(QLatin1Char('\n'))));
  QVERIFY2(waiter->currentTab()->log->text().contains(QStringLiteral("1 개의 행을 처리하였습니다.")), qPrintable(waiter->currentTab()->log->text()));
  // The killed session's next call says so; its change is gone, the waiter's stays.
  run(holder, QStringLiteral("SELECT LOC FROM DEPT WHERE DEPTNO = 10"));
  QVERIFY2(holderMessages.join(QLatin1Char('\n')).contains(QLatin1String("ORA-00028")), qPrintable(holderMessages.join(QLatin1Char('\n'))));
  run(waiter, QStringLiteral("COMMIT WORK"));
  QVERIFY2(waiterMessages.isEmpty(), qPrintable(waiterMessages.join(QLatin1Char('\n'))));
  QVERIFY(!waiter->session()->inTransaction());
  QVERIFY(!holder->session()->inTransaction());
  run(waiter, QStringLiteral("SELECT LOC FROM DEPT WHERE DEPTNO = 10"));
  QTRY_COMPARE(waiter->currentTab()->grid->model()->index(0, 0).data().toString(), QStringLiteral("BUSAN"));
  QVERIFY(sm);
  QSignalSpy read(sm.data(), &SessionManager::readFinished);
  sm->refresh();
  QTRY_VERIFY_WITH_TIMEOUT(!read.isEmpty(), 20000);
  QCOMPARE(rowOf(sm->locksModel(), QStringLiteral("DSID"), holderSid), -1);
  // committed: the waiter holds nothing any more, and the killed holder is gone from the locks
  QCOMPARE(rowOf(sm->locksModel(), QStringLiteral("SID"), waiterSid), -1);
  QCOMPARE(rowOf(sm->locksModel(), QStringLiteral("SID"), holderSid), -1);
  QCOMPARE(sm->countText(1), QStringLiteral("락 0 건, 트랜잭션 0 건"));
  QVERIFY(sm->lastStatementView(1)->toPlainText().isEmpty()); // nothing chosen, nothing stale
  shot(&form, QStringLiteral("dba-sessions-5-released.png"));
  // What the waiter has open, and the statements of the shared SQL area
  sm->tabs()->setCurrentIndex(0);
  QTRY_VERIFY_WITH_TIMEOUT(!sm->isReading(0), 20000);
  const int waiterRow = rowOf(sm->sessionsModel(), QStringLiteral("SID"), waiterSid);
  QVERIFY(waiterRow >= 0);
  sm->sessionsView()->setCurrentIndex(sm->sessionsView()->model()->index(waiterRow, 0));
  read.clear();
  sm->tabs()->setCurrentIndex(2);
  QTRY_VERIFY_WITH_TIMEOUT(!read.isEmpty() && !sm->isReading(2), 20000);
  QVERIFY2(sm->countText(2) != QLatin1String("조회된 자료가 없습니다."), qPrintable(sm->countText(2)));
  shot(&form, QStringLiteral("dba-sessions-6-open-cursors.png"));
  read.clear();
  sm->tabs()->setCurrentIndex(3);
  QTRY_VERIFY_WITH_TIMEOUT(!read.isEmpty() && !sm->isReading(3), 20000);
  bool listed = false;
  QAbstractItemModel *monitor = sm->monitorView()->model();
  for (int r = 0; r < monitor->rowCount(); ++r)
    for (int c = 0; c < monitor->columnCount(); ++c)
      listed = listed || monitor->index(r, c).data().toString().contains(QLatin1String("UPDATE DEPT SET LOC = 'BUSAN'"));
  QVERIFY(listed);
  shot(&form, QStringLiteral("dba-sessions-7-sql-monitor.png"));

  // Security manager on the DBA session: a new user, password never shown.
  QVERIFY(form.selectWindow(dbaSession + QStringLiteral("SessionsMNG")));
  auto *sec = qobject_cast<SecurityManager *>(form.openToolWindow(ToolKind::SecurityManager));
  QVERIFY(sec);
  if (auto *sub = qobject_cast<QMdiSubWindow *>(sec->parentWidget())) sub->showMaximized();
  QTRY_VERIFY_WITH_TIMEOUT(sec->idle(), 20000);
  QString shownSql, done;
  whenModal(300, [&](QWidget *m) {
    auto *d = qobject_cast<UserDialog *>(m);
    if (!d) return;
    d->findChild<QLineEdit *>(QStringLiteral("userName"))->setText(QStringLiteral("WALKER"));
    QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("newPassword")), QStringLiteral("Walk3r#pw"));
    QTest::keyClicks(d->findChild<QLineEdit *>(QStringLiteral("verifyPassword")), QStringLiteral("Walk3r#pw"));
    auto *tabs = d->findChild<QTabWidget *>();
    tabs->setCurrentIndex(2);
    shownSql = qobject_cast<QPlainTextEdit *>(tabs->currentWidget())->toPlainText();
    shot(d, QStringLiteral("dba-security-1-show-sql.png"));
    whenModal(200, [&](QWidget *box) {
      if (auto *b = qobject_cast<QMessageBox *>(box)) {
        done = b->text();
        b->button(QMessageBox::Ok) ? b->button(QMessageBox::Ok)->click() : b->accept();
      }
    });
    button(d, QStringLiteral("처  리"))->click();
    button(d, QStringLiteral("닫  기"))->click();
  });
  sec->createUser();
  QVERIFY2(shownSql.startsWith(QLatin1String("CREATE USER")) && shownSql.contains(QLatin1String("WALKER")), qPrintable(shownSql));
  QVERIFY2(!shownSql.contains(QLatin1String("Walk3r#pw")), qPrintable(shownSql));
  QVERIFY2(done.contains(QLatin1String("Create User")), qPrintable(done));

  // Without CREATE SESSION the new user cannot log on.
  logins.next = {{QStringLiteral("WALKER"), QStringLiteral("Walk3r#pw")}};
  prompter.messages.clear();
  QVERIFY(!form.connectSession());
  QVERIFY2(prompter.messages.join(QLatin1Char('\n')).contains(QLatin1String("ORA-01045")), qPrintable(prompter.messages.join(QLatin1Char('\n'))));

  // Grant it from the user's "Granted Privileges" tab.
  QTRY_VERIFY_WITH_TIMEOUT(sec->idle(), 20000);
  QTreeWidget *users = sec->list(0);
  for (int i = 0; i < users->topLevelItemCount(); ++i)
    if (users->topLevelItem(i)->text(0) == QLatin1String("WALKER")) users->setCurrentItem(users->topLevelItem(i));
  QCOMPARE(sec->focusedName(0), QStringLiteral("WALKER"));
  sec->details(0)->setCurrentIndex(2);
  QTRY_VERIFY_WITH_TIMEOUT(sec->idle() && sec->pane(0, 2)->hasChoices(), 20000);
  GrantPane *privs = sec->pane(0, 2);
  const auto found = privs->choices()->findItems(QStringLiteral("CREATE SESSION"), Qt::MatchExactly);
  QVERIFY(!found.isEmpty());
  privs->choices()->setCurrentItem(found.first());
  QCOMPARE(privs->grantHint(), QStringLiteral("GRANT CREATE SESSION TO \"WALKER\""));
  button(privs, QStringLiteral("◀ GRANT"))->click();
  QTRY_VERIFY_WITH_TIMEOUT(sec->idle() && !privs->holdings()->findItems(QStringLiteral("CREATE SESSION"), Qt::MatchExactly).isEmpty(), 20000);
  shot(&form, QStringLiteral("dba-security-2-granted.png"));

  // Now the logon works, and the new user's SQL window runs as WALKER.
  logins.next = {{QStringLiteral("WALKER"), QStringLiteral("Walk3r#pw")}};
  QVERIFY2(form.connectSession(), qPrintable(prompter.messages.join(QLatin1Char('\n'))));
  auto *mine = qobject_cast<SqlWindow *>(form.openToolWindow(ToolKind::SQLScript));
  QVERIFY(mine);
  if (auto *sub = qobject_cast<QMdiSubWindow *>(mine->parentWidget())) sub->showMaximized();
  run(mine, QStringLiteral("SELECT USER FROM DUAL"));
  QTRY_COMPARE(mine->currentTab()->grid->model()->index(0, 0).data().toString(), QStringLiteral("WALKER"));
  shot(&form, QStringLiteral("dba-security-3-logged-on.png"));
  for (SqlWindow *w : {holder, waiter, mine}) w->setQuestionFn([](const QString &, const QString &) { return SqlWindow::Answer::No; });
}

QTEST_MAIN(TestDbaWalkthrough)
#include "test_dba_walkthrough.moc"
