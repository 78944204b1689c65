// The session manager window on the embedded database: the client-side
// filters of the session list, a read asked for while one runs, a failed
// read shown as an error rather than an empty list, the kill question with
// its statement, and saving a grid through the export dialog.
#include "db/Session.h"
#include "dba/SessionManager.h"
#include "transfer/ExportDialog.h"

#include "../db/embedded/embedded_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

using namespace quarn;
using namespace quarn::test;

namespace {

std::unique_ptr<Session> openSession(EmbeddedFixture &f, const QString &user, const QString &password) {
  ensureDrivers();
  auto s = std::make_unique<Session>();
  s->setUserName(user);
  s->setPassword(password);
  s->setServer(f.server());
  s->open();
  return s;
}

int columnOf(QStandardItemModel *m, const QString &field) {
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == field) return c;
  return -1;
}

// The values of one field in the rows the session list shows (after its filter).
QStringList shown(SessionManager &w, const QString &field) {
  QStringList out;
  QAbstractItemModel *m = w.sessionsView()->model();
  const int c = columnOf(w.sessionsModel(), field);
  for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, c).data().toString();
  return out;
}

void waitRead(SessionManager &w, int tab) {
  QSignalSpy spy(&w, &SessionManager::readFinished);
  QVERIFY(spy.wait(20000));
  QCOMPARE(spy.first().first().toInt(), tab);
}

// Waits until every task posted to the session before now has run.
void drain(Session &s) {
  bool done = false;
  s.post([](DriverConnection &) {}, qApp, [&](std::exception_ptr) { done = true; });
  QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
}

int sidOf(DriverConnection &c) { return scalar(c, QStringLiteral("SELECT SYS_CONTEXT('USERENV','SID') FROM DUAL")).toInt(); }

} // namespace

class TestSessionManager : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { quietErrors() = true; }

  void filtersOnTheRowsRead_data() {
    QTest::addColumn<QString>("status");   // "" all, ACTIVE, INACTIVE
    QTest::addColumn<QString>("field");    // the focused column; "" no value condition
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("users");
    QTest::newRow("all") << "" << "" << "" << QStringList{"SYSTEM", "SCOTT", "SCOTT"};
    QTest::newRow("active: the window's own read") << "ACTIVE" << "" << "" << QStringList{"SYSTEM"};
    QTest::newRow("inactive") << "INACTIVE" << "" << "" << QStringList{"SCOTT", "SCOTT"};
    QTest::newRow("text column") << "" << "USERNAME" << "SCOTT" << QStringList{"SCOTT", "SCOTT"};
    QTest::newRow("text with a quote matches nothing") << "" << "USERNAME" << "O'HARA" << QStringList{};
    QTest::newRow("number column as a number") << "" << "SERIAL#" << "<serial>.0" << QStringList{"SCOTT"};
    QTest::newRow("status and value together") << "ACTIVE" << "USERNAME" << "SCOTT" << QStringList{};
  }

  void filtersOnTheRowsRead() {
    QFETCH(QString, status);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QStringList, users);
    EmbeddedFixture f;
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    auto a = f.connect(), b = f.connect();
    const QString serial = scalar(*a, QStringLiteral("SELECT SERIAL# FROM V$SESSION WHERE SID = SYS_CONTEXT('USERENV','SID')"));
    value.replace(QLatin1String("<serial>"), serial);
    SessionManager w(session.get(), QStringLiteral("SYSTEM@embedded "));
    waitRead(w, 0);
    QVERIFY(!w.errorLine(0)->isVisible());
    // the list as read is in SID order
    QStringList sids = shown(w, QStringLiteral("SID"));
    QStringList sorted = sids;
    std::sort(sorted.begin(), sorted.end(), [](const QString &x, const QString &y) { return x.toInt() < y.toInt(); });
    QCOMPARE(sids, sorted);

    w.statusFilter()->setCurrentIndex(w.statusFilter()->findData(status));
    if (!field.isEmpty()) {
      w.sessionsView()->setCurrentIndex(w.sessionsView()->model()->index(0, columnOf(w.sessionsModel(), field)));
      w.valueFilter()->setText(value);
      QTest::keyClick(w.valueFilter(), Qt::Key_Return);
    }
    QStringList got = shown(w, QStringLiteral("USERNAME"));
    got.removeAll(QString()); // background sessions are not listed with "System 제외"; any without a user would be
    QCOMPARE(got, users);
    // under the list, what it shows: a count, or that nothing matched
    const int n = w.sessionsView()->model()->rowCount();
    QCOMPARE(w.countText(0), n == 0 ? QStringLiteral("조회된 자료가 없습니다.") : QStringLiteral("%1 건").arg(n));
  }

  // A title click sorts numbers by value (the SQL monitor's elapsed times run from hundreds to
  // millions of microseconds: as texts "981178" would sort before "9905"), texts as text.
  void titleClickSortsByValue_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::newRow("session user") << 0 << "USERNAME";
    QTest::newRow("elapsed time") << 3 << "ELAPSED_TIME";
  }

  void titleClickSortsByValue() {
    QFETCH(int, tab);
    QFETCH(QString, field);
    EmbeddedFixture f;
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    auto a = f.connect();
    for (const char *sql : {"SELECT COUNT(*) FROM EMP", "SELECT * FROM EMP, DEPT, SALGRADE", "SELECT 1 FROM DUAL"})
      rows(*a, QString::fromLatin1(sql));
    SessionManager w(session.get(), QStringLiteral("SYSTEM@embedded "));
    waitRead(w, 0);
    if (tab == 3) {
      w.tabs()->setCurrentIndex(3);
      waitRead(w, 3);
    }
    QTableView *view = tab == 0 ? w.sessionsView() : w.monitorView();
    auto *source = qobject_cast<QStandardItemModel *>(view->model());
    const int c = columnOf(source ? source : w.sessionsModel(), field);
    view->sortByColumn(c, Qt::AscendingOrder);
    QStringList got;
    for (int r = 0; r < view->model()->rowCount(); ++r) got << view->model()->index(r, c).data().toString();
    QVERIFY(got.size() > 1);
    QStringList want = got;
    if (tab == 0) want.sort();
    else std::sort(want.begin(), want.end(), [](const QString &x, const QString &y) { return x.toDouble() < y.toDouble(); });
    QCOMPARE(got, want);
  }

  // F5 twice, or a polling tick while the previous read still runs: one read.
  void aReadAskedWhileOneRunsIsSkipped() {
    EmbeddedFixture f;
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    SessionManager w(session.get(), QStringLiteral("SYSTEM@embedded "));
    waitRead(w, 0);
    QSemaphore gate;
    session->post([&](DriverConnection &) { gate.acquire(); }, qApp, [](std::exception_ptr) {});
    QSignalSpy reads(&w, &SessionManager::readFinished);
    w.refresh();
    QVERIFY(w.isReading(0));
    w.refresh();
    w.pollingBox(0)->setChecked(true); // a tick now would find the read still running
    w.pollingBox(0)->setChecked(false);
    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(!reads.isEmpty(), 20000);
    drain(*session);
    QCOMPARE(reads.count(), 1);
    QVERIFY(!w.isReading(0));
  }

  // A refresh or a polling tick keeps the row the user chose (and empties the statement beside when it is gone).
  void chosenRowStaysAcrossReload_data() {
    QTest::addColumn<int>("tab");
    QTest::newRow("sessions") << 0;
    QTest::newRow("locks") << 1;
  }

  void chosenRowStaysAcrossReload() {
    QFETCH(int, tab);
    EmbeddedFixture f;
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    auto holder = f.connect();
    const QString sid = QString::number(sidOf(*holder));
    exec(*holder, QStringLiteral("UPDATE DEPT SET LOC = LOC WHERE DEPTNO = 10")); // its last statement
    SessionManager w(session.get(), QStringLiteral("SYSTEM@embedded "));
    w.show();
    waitRead(w, 0);
    if (tab == 1) {
      w.tabs()->setCurrentIndex(1);
      waitRead(w, 1);
    }
    QTableView *view = tab == 0 ? w.sessionsView() : w.locksView();
    QStandardItemModel *model = tab == 0 ? w.sessionsModel() : w.locksModel();
    QAbstractItemModel *shownModel = view->model();
    const int sidColumn = columnOf(model, QStringLiteral("SID"));
    int row = -1;
    for (int r = 0; r < shownModel->rowCount(); ++r)
      if (shownModel->index(r, sidColumn).data().toString() == sid) row = r;
    QVERIFY(row >= 0);
    view->setCurrentIndex(shownModel->index(row, 0));
    QTRY_VERIFY_WITH_TIMEOUT(w.lastStatementView(tab)->toPlainText().contains(QLatin1String("UPDATE DEPT")), 20000);
    w.refresh();
    waitRead(w, tab);
    QCOMPARE(view->currentIndex().siblingAtColumn(sidColumn).data().toString(), sid);
    QTRY_VERIFY_WITH_TIMEOUT(w.lastStatementView(tab)->toPlainText().contains(QLatin1String("UPDATE DEPT")), 20000);
    // the session leaves: nothing is chosen and its statement goes
    holder.reset();
    w.refresh();
    waitRead(w, tab);
    QVERIFY(!view->currentIndex().isValid());
    QVERIFY(w.lastStatementView(tab)->toPlainText().isEmpty());
  }

  // When a read fails the tab says why; the rows a grid had stay, an empty grid never passes for "no rows".
  void failedReadIsShownNotAnEmptyGrid() {
    EmbeddedFixture f;
    auto session = openSession(f, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    SessionManager w(session.get(), QStringLiteral("SCOTT@embedded "));
    w.show();
    waitRead(w, 0);
    const int listed = w.sessionsModel()->rowCount();
    QVERIFY(listed > 0);
    // the window's own session is killed by a DBA: its next read fails
    const QString sid = scalar(*sys, QStringLiteral("SELECT MIN(SID) FROM V$SESSION WHERE USERNAME = 'SCOTT'"));
    const QString serial = scalar(*sys, QStringLiteral("SELECT SERIAL# FROM V$SESSION WHERE SID = %1").arg(sid));
    exec(*sys, QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2' IMMEDIATE").arg(sid, serial));
    w.tabs()->setCurrentIndex(1);
    waitRead(w, 1);
    QVERIFY(w.errorLine(1)->isVisible());
    QVERIFY2(w.errorLine(1)->text().contains(QLatin1String("ORA-00028")), qPrintable(w.errorLine(1)->text()));
    QCOMPARE(w.sessionsModel()->rowCount(), listed);
  }

  void killAsksWithTheStatement_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes: killed") << true;
    QTest::newRow("no: untouched") << false;
  }

  void killAsksWithTheStatement() {
    QFETCH(bool, yes);
    EmbeddedFixture f;
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    auto victim = f.connect();
    const int sid = sidOf(*victim);
    const QString serial = scalar(*victim, QStringLiteral("SELECT SERIAL# FROM V$SESSION WHERE SID = SYS_CONTEXT('USERENV','SID')"));
    SessionManager w(session.get(), QStringLiteral("SYSTEM@embedded "));
    waitRead(w, 0);
    QAbstractItemModel *m = w.sessionsView()->model();
    const int sidColumn = columnOf(w.sessionsModel(), QStringLiteral("SID"));
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, sidColumn).data().toInt() == sid) w.sessionsView()->setCurrentIndex(m->index(r, 0));
    QCOMPARE(w.sessionsView()->currentIndex().siblingAtColumn(sidColumn).data().toInt(), sid);
    QString asked;
    QTimer::singleShot(100, qApp, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return;
      asked = box->text();
      box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    w.killSelected();
    QVERIFY2(asked.contains(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(sid).arg(serial)), qPrintable(asked));
    QVERIFY(asked.contains(QStringLiteral("USERNAME = SCOTT")));
    QCOMPARE(errorCode(*victim, QStringLiteral("SELECT 1 FROM DUAL")), yes ? 28 : 0);
  }

  // "화일저장": the rows the list shows (its filter applied) go to the export.
  void savesTheShownRows() {
    EmbeddedFixture f;
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    auto a = f.connect();
    SessionManager w(session.get(), QStringLiteral("SYSTEM@embedded "));
    waitRead(w, 0);
    w.statusFilter()->setCurrentIndex(w.statusFilter()->findData(QStringLiteral("INACTIVE")));
    const QString path = f.dir.filePath(QStringLiteral("sessions.csv"));
    bool ok = false;
    w.setDialogFn([&](QDialog *d) {
      auto *e = qobject_cast<transfer::ExportDialog *>(d);
      if (!e) return 0;
      e->setFileName(path);
      ok = e->start();
      return 1;
    });
    w.sessionsView()->setFocus();
    w.saveFocusedGrid();
    QVERIFY(ok);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(file.readAll());
    QVERIFY2(text.contains(QLatin1String("ORA User")) && text.contains(QLatin1String("SCOTT")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("SYSTEM")), qPrintable(text)); // ACTIVE while it read: filtered out
  }
};

QTEST_MAIN(TestSessionManager)
#include "test_session_manager.moc"
