// The session manager window on the embedded database: the client-side
// filters of the session list, the open statements of one session as panels,
// a read asked for while one runs, a failed
// read shown as an error rather than an empty list, the kill question with
// its statement, and saving a grid through the export dialog.
#include "db/Session.h"
#include "dba/SessionManager.h"
#include "transfer/ExportDialog.h"

#include "dba_session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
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
#include <QWheelEvent>

using namespace quarn;
using namespace quarn::test;

namespace {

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
    QTest::addColumn<bool>("byColumn");    // the "Filter" group: the column's choice, else "All"
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("users");
    QTest::newRow("all") << "" << "" << false << "" << QStringList{"SYSTEM", "SCOTT", "SCOTT"};
    QTest::newRow("active: the window's own read") << "ACTIVE" << "" << false << "" << QStringList{"SYSTEM"};
    QTest::newRow("inactive") << "INACTIVE" << "" << false << "" << QStringList{"SCOTT", "SCOTT"};
    QTest::newRow("text column") << "" << "USERNAME" << true << "SCOTT" << QStringList{"SCOTT", "SCOTT"};
    QTest::newRow("text compared exactly") << "" << "USERNAME" << true << "scott" << QStringList{};
    QTest::newRow("\"All\" ignores the box") << "" << "USERNAME" << false << "SCOTT" << QStringList{"SYSTEM", "SCOTT", "SCOTT"};
    QTest::newRow("empty box: no value condition") << "" << "USERNAME" << true << "" << QStringList{"SYSTEM", "SCOTT", "SCOTT"};
    QTest::newRow("text with a quote matches nothing") << "" << "USERNAME" << true << "O'HARA" << QStringList{};
    QTest::newRow("quote in a text is just text") << "" << "USERNAME" << true << "' OR '1'='1" << QStringList{};
    QTest::newRow("number column as a number") << "" << "SERIAL#" << true << "<serial>.0" << QStringList{"SCOTT"};
    QTest::newRow("no number in a number column") << "" << "SERIAL#" << true << "<serial>x" << QStringList{};
    QTest::newRow("status and value together") << "ACTIVE" << "USERNAME" << true << "SCOTT" << QStringList{};
    QTest::newRow("inactive and value") << "INACTIVE" << "SERIAL#" << true << "<serial>" << QStringList{"SCOTT"};
  }

  void filtersOnTheRowsRead() {
    QFETCH(QString, status);
    QFETCH(QString, field);
    QFETCH(bool, byColumn);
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
      (byColumn ? w.filterByColumn() : w.filterAll())->setChecked(true);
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

  // Moving to a cell: the second filter choice names its column, the box takes its text, and the
  // filter follows it; "All" shows every row again.
  void movingToACellFiltersByIt() {
    EmbeddedFixture f;
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    auto a = f.connect(), b = f.connect();
    SessionManager w(session.get(), QStringLiteral("SYSTEM@embedded "));
    waitRead(w, 0);
    w.filterByColumn()->setChecked(true);
    QAbstractItemModel *m = w.sessionsView()->model();
    const int user = columnOf(w.sessionsModel(), QStringLiteral("USERNAME"));
    int scott = -1;
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, user).data().toString() == QLatin1String("SCOTT")) scott = r;
    QVERIFY(scott >= 0);
    w.sessionsView()->setCurrentIndex(m->index(scott, user));
    QCOMPARE(w.filterByColumn()->text(), QStringLiteral("ORA User"));
    QCOMPARE(w.valueFilter()->text(), QStringLiteral("SCOTT"));
    QTRY_COMPARE(shown(w, QStringLiteral("USERNAME")), (QStringList{"SCOTT", "SCOTT"}));
    QCOMPARE(w.sessionsView()->currentIndex().data().toString(), QStringLiteral("SCOTT"));
    w.filterAll()->setChecked(true);
    QCOMPARE(shown(w, QStringLiteral("USERNAME")).count(QStringLiteral("SYSTEM")), 1);
  }

  // The open cursors of one session: its fields, one panel per statement with its figures,
  // "Row Count" statements in view at once, word wrap, and "이전"/"다음" to the next session.
  void openCursorPanels() {
    EmbeddedFixture f;
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    auto a = f.connect(), b = f.connect();
    const QStringList statements{"SELECT COUNT(*) FROM EMP", "SELECT DNAME FROM DEPT", "SELECT GRADE FROM SALGRADE", "SELECT 1 FROM DUAL"};
    for (const QString &sql : statements) rows(*a, sql);
    const QString sid = QString::number(sidOf(*a));
    SessionManager w(session.get(), QStringLiteral("SYSTEM@embedded "));
    w.resize(1100, 760);
    w.show();
    waitRead(w, 0);
    QAbstractItemModel *m = w.sessionsView()->model();
    const int sidColumn = columnOf(w.sessionsModel(), QStringLiteral("SID"));
    int row = -1;
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, sidColumn).data().toString() == sid) row = r;
    QVERIFY(row > 0 && row < m->rowCount() - 1);
    w.sessionsView()->setCurrentIndex(m->index(row, 0));
    w.tabs()->setCurrentIndex(2);
    waitRead(w, 2);
    QCOMPARE(w.cursorSessionField(QStringLiteral("SID"))->text(), sid);
    QCOMPARE(w.cursorSessionField(QStringLiteral("USERNAME"))->text(), QStringLiteral("SCOTT"));
    QVERIFY(!w.cursorSessionField(QStringLiteral("SERIAL#"))->text().isEmpty());
    QVERIFY(!w.cursorSessionField(QStringLiteral("MACHINE"))->text().isEmpty());
    const QList<QWidget *> panels = w.cursorPanels();
    QVERIFY(panels.size() >= statements.size());
    QString all;
    for (QWidget *p : panels) all += p->findChild<QPlainTextEdit *>(QStringLiteral("statement"))->toPlainText() + QLatin1Char('\n');
    for (const QString &sql : statements) QVERIFY2(all.contains(sql), qPrintable(all));
    QWidget *first = panels.first();
    QVERIFY(!first->findChild<QLabel *>(QStringLiteral("loadTime"))->text().isEmpty());
    bool ok = false;
    QLocale().toLongLong(first->findChild<QLabel *>(QStringLiteral("elapsed"))->text(), &ok);
    QVERIFY(ok);
    QLocale().toLongLong(first->findChild<QLabel *>(QStringLiteral("rows"))->text(), &ok);
    QVERIFY(ok);
    QStringList captions;
    for (QLabel *l : first->findChildren<QLabel *>()) captions << l->text();
    for (const char *c : {"실행시간:", "소요시간:", "microsec", "처리건수:"}) QVERIFY2(captions.contains(QString::fromUtf8(c)), qPrintable(captions.join(u'|')));
    // how many statements are in view at once
    auto inView = [&] {
      const int top = w.cursorArea()->verticalScrollBar()->value(), height = w.cursorArea()->viewport()->height();
      int n = 0;
      for (QWidget *p : w.cursorPanels()) n += p->geometry().top() >= top && p->geometry().bottom() < top + height;
      return n;
    };
    QCOMPARE(w.cursorRowCount()->value(), 5);
    for (int n : {1, 2, 3}) {
      w.cursorRowCount()->setValue(n);
      QTRY_COMPARE(inView(), n);
    }
    // a wheel step moves one statement
    QScrollBar *bar = w.cursorArea()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const QPoint at = w.cursorArea()->viewport()->rect().center();
    QWheelEvent down(at, w.cursorArea()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.cursorArea()->viewport(), &down);
    QCOMPARE(bar->value(), panels.first()->height());
    // word wrap: only the vertical scroll bar
    auto *text = first->findChild<QPlainTextEdit *>(QStringLiteral("statement"));
    QVERIFY(w.cursorWordWrap()->isChecked());
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    w.cursorWordWrap()->setChecked(false);
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // the next and the previous session, read again
    for (const auto &[button, want] : {std::pair{w.cursorNext(), row + 1}, std::pair{w.cursorPrevious(), row}}) {
      button->click();
      waitRead(w, 2);
      QCOMPARE(w.cursorSessionField(QStringLiteral("SID"))->text(), m->index(want, sidColumn).data().toString());
    }
    QCOMPARE(w.cursorPanels().size(), panels.size());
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
