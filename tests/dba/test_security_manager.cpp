// The security manager window on the embedded database: lists, trees, the
// grant and revoke hints, a grant run from the window, a refused revoke, drop user.
#include "db/Session.h"
#include "dba/SecurityManager.h"
#include "dba/UserDialog.h"
#include "transfer/ExportDialog.h"

#include "dba_session.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>

using namespace quarn;
using namespace quarn::test;

namespace {

// Polls w.idle() for up to 20 seconds and fails the test if it never turns true; every step that
// starts a read in the window is followed by this before any widget is inspected.
void settle(SecurityManager &w) { QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 20000); }

// Looks only at top-level items and compares column 0 exactly, making the first match current; a
// false return is what dropUserAsks uses to show that a dropped user has left the list.
bool focus(QTreeWidget *l, const QString &name) {
  for (int i = 0; i < l->topLevelItemCount(); ++i)
    if (l->topLevelItem(i)->text(0) == name) {
      l->setCurrentItem(l->topLevelItem(i));
      return true;
    }
  return false;
}

// Walks the whole tree depth-first and prefixes each column-0 text with two spaces per ancestor,
// so INNER_R under OUTER_R comes out as "  INNER_R".
QStringList texts(QTreeWidget *t) {
  QStringList out;
  QTreeWidgetItemIterator it(t);
  for (; *it; ++it) {
    int depth = 0;
    for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent()) ++depth;
    out << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
  }
  return out;
}

} // namespace

class TestSecurityManager : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { quietErrors() = true; }

  void grantsThroughTheWindow() {
    EmbeddedFixture f;
    {
      auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
      // APP holds OUTER_R directly, INNER_R only through OUTER_R, and EVERYONE_R only through
      // PUBLIC: the three cases whose revoke hints differ below.
      for (const char *s : {"CREATE USER APP IDENTIFIED BY pw", "CREATE ROLE OUTER_R", "CREATE ROLE INNER_R", "GRANT INNER_R TO OUTER_R",
                            "GRANT OUTER_R TO APP", "CREATE ROLE EVERYONE_R", "GRANT EVERYONE_R TO PUBLIC"})
        exec(*sys, QString::fromLatin1(s));
    }
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    SecurityManager w(QStringLiteral("S101"), session.get(), QStringLiteral("SYSTEM@embedded ▼"));
    // The "▼" of the passed title is dropped and the space before it kept, so " - Security
    // Manager" follows two spaces.
    QCOMPARE(w.windowTitle(), QStringLiteral("SYSTEM@embedded  - Security Manager"));
    settle(w);
    QVERIFY(focus(w.list(0), QStringLiteral("APP")));
    w.details(0)->setCurrentIndex(1); // Granted Roles
    settle(w);
    GrantPane *roles = w.pane(0, 1);
    // Each top-level role is followed by the roles nested under it, indented by texts().
    QCOMPARE(texts(roles->holdings()), (QStringList{"EVERYONE_R", "OUTER_R", "  INNER_R"}));
    // the hint is the statement; a nested role and PUBLIC's grant are refused with a reason
    roles->holdings()->setCurrentItem(roles->holdings()->topLevelItem(1));
    QCOMPARE(roles->revokeHint(), QStringLiteral("REVOKE \"OUTER_R\" FROM \"APP\""));
    // INNER_R is the child of OUTER_R at depth one, so no REVOKE is offered for it.
    roles->holdings()->setCurrentItem(roles->holdings()->topLevelItem(1)->child(0));
    QCOMPARE(roles->revokeHint(), QStringLiteral("Sub Role 은 REVOKE할 수 없습니다."));
    // Item 0 is EVERYONE_R, held only through PUBLIC; its hint is a reason rather than a
    // statement, checked here only by not starting with REVOKE.
    roles->holdings()->setCurrentItem(roles->holdings()->topLevelItem(0));
    QVERIFY(!roles->revokeHint().startsWith(QLatin1String("REVOKE")));
    // grant CONNECT with admin from the ALL Role list
    QTRY_VERIFY(roles->hasChoices());
    QTreeWidget *all = roles->choices();
    QVERIFY(focus(all, QStringLiteral("CONNECT")));
    // The double-click is emitted as a signal, not sent as a mouse event; on column 1 it yields a
    // grant hint with WITH ADMIN OPTION.
    emit all->itemDoubleClicked(all->currentItem(), 1);
    QCOMPARE(roles->grantHint(), QStringLiteral("GRANT \"CONNECT\" TO \"APP\" WITH ADMIN OPTION"));
    // runStatement returns whether the statement succeeded.
    QVERIFY(w.runStatement(roles->grantHint(), true));
    settle(w);
    // The logon itself is the check that the grant reached the database.
    auto app = f.connect(QStringLiteral("APP"), QStringLiteral("pw")); // CONNECT brings CREATE SESSION
    app->close();
    // the script names no password
    w.details(0)->setCurrentIndex(4);
    settle(w);
    QVERIFY(w.script()->toPlainText().startsWith(QLatin1String("Create User \"APP\" IDENTIFIED BY \"<password>\"")));
  }

  void refusedOverALink() {
    EmbeddedFixture f;
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    SecurityManager w(QStringLiteral("S101"), session.get(), QStringLiteral("SYSTEM ▼"));
    settle(w);
    // Once a link suffix is set, runStatement refuses the GRANT and returns false.
    w.setLinkSuffix(QStringLiteral("@REMOTE"));
    QVERIFY(!w.runStatement(QStringLiteral("GRANT \"CONNECT\" TO \"HR\""), true));
  }

  void dropUserAsks() {
    EmbeddedFixture f;
    {
      auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
      exec(*sys, QStringLiteral("CREATE USER GONE IDENTIFIED BY pw"));
    }
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    SecurityManager w(QStringLiteral("S101"), session.get(), QStringLiteral("SYSTEM ▼"));
    settle(w);
    QVERIFY(focus(w.list(0), QStringLiteral("GONE")));
    QString asked;
    // dropUser hands its question to this callback and goes on only if the callback returns true;
    // returning false leaves GONE listed.
    w.dropUser([&](const QString &q) {
      asked = q;
      return false;
    });
    QVERIFY(asked.contains(QLatin1String("DROP USER \"GONE\" CASCADE")));
    QVERIFY(focus(w.list(0), QStringLiteral("GONE")));
    w.dropUser([](const QString &) { return true; });
    // After a confirmed drop the user no longer appears in the list, and the dictionary count
    // below confirms it from a fresh connection.
    QVERIFY(!focus(w.list(0), QStringLiteral("GONE")));
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_USERS WHERE USERNAME = 'GONE'")), QStringLiteral("0"));
  }

  // A plain user sees the users through ALL_USERS.
  void plainUserFallsBack() {
    EmbeddedFixture f;
    auto session = openSession(f, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    SecurityManager w(QStringLiteral("S101"), session.get(), QStringLiteral("SCOTT ▼"));
    settle(w);
    // Finding HR proves the list was filled even though SCOTT lacks the DBA views.
    QVERIFY(focus(w.list(0), QStringLiteral("HR")));
  }

  // The user dialog builds its statement from what was typed and runs it.
  void userDialogCreates() {
    EmbeddedFixture f;
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    UserDialog d(session.get(), QString(), QString());
    d.setQuiet(true);
    // The dialog's fields are found by their object names.
    d.findChild<QLineEdit *>(QStringLiteral("userName"))->setText(QStringLiteral("NEWBIE"));
    d.findChild<QLineEdit *>(QStringLiteral("newPassword"))->setText(QStringLiteral("pw"));
    d.findChild<QLineEdit *>(QStringLiteral("verifyPassword"))->setText(QStringLiteral("pw"));
    QVERIFY(d.statement().ok());
    // The shown text is the masked form and never holds the typed password.
    QVERIFY(!d.statement().shown.contains(QLatin1String("pw")));
    QVERIFY(d.execute());
    auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_USERS WHERE USERNAME = 'NEWBIE'")), QStringLiteral("1"));
  }

  // "화일저장": the grant tree with its nesting, through the export dialog.
  void savesTheFocusedTree() {
    EmbeddedFixture f;
    {
      auto sys = f.connect(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
      for (const char *s : {"CREATE USER APP IDENTIFIED BY pw", "CREATE ROLE OUTER_R", "CREATE ROLE INNER_R", "GRANT INNER_R TO OUTER_R",
                            "GRANT OUTER_R TO APP"})
        exec(*sys, QString::fromLatin1(s));
    }
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    SecurityManager w(QStringLiteral("S101"), session.get(), QStringLiteral("SYSTEM@embedded ▼"));
    // Shown so that the grant tree can take the focus that saveFocusedGrid exports from.
    w.show();
    settle(w);
    QVERIFY(focus(w.list(0), QStringLiteral("APP")));
    w.details(0)->setCurrentIndex(1);
    settle(w);
    w.pane(0, 1)->holdings()->setFocus();
    const QString path = f.dir.filePath(QStringLiteral("roles.csv"));
    bool ok = false;
    // Only an ExportDialog is handled: it gets the file name and is started, and 1 is returned as
    // the dialog's result; any other dialog gets 0.
    w.setDialogFn([&](QDialog *d) {
      auto *e = qobject_cast<transfer::ExportDialog *>(d);
      if (!e) return 0;
      e->setFileName(path);
      ok = e->start();
      return 1;
    });
    w.saveFocusedGrid();
    QVERIFY(ok);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(file.readAll());
    // The header, the role and the two-space indent of the nested role all have to reach the file.
    QVERIFY2(text.contains(QLatin1String("Granted Role")) && text.contains(QLatin1String("OUTER_R")) && text.contains(QLatin1String("  INNER_R")),
             qPrintable(text));
  }

  // A statement that waits for another session's transaction says so and can be cancelled;
  // the box never shows the password.
  void waitingStatementCanBeCancelled() {
    EmbeddedFixture f;
    auto holder = f.connect();
    // The uncommitted UPDATE keeps the holder's transaction open; the test expects the window's
    // statement to wait until it ends.
    exec(*holder, QStringLiteral("UPDATE DEPT SET LOC = LOC WHERE DEPTNO = 10"));
    auto session = openSession(f, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
    SecurityManager w(QStringLiteral("S101"), session.get(), QStringLiteral("SYSTEM@embedded ▼"));
    w.show();
    settle(w);
    QString shown;
    // Re-arms itself every 50 ms until the box is visible; the timers fire while runStatement is
    // still running, so that call must keep processing events while it waits.
    std::function<void()> cancelWhenShown = [&] {
      auto *box = w.findChild<QProgressDialog *>(QStringLiteral("statementWait"));
      if (!box || !box->isVisible()) {
        QTimer::singleShot(50, &w, cancelWhenShown);
        return;
      }
      shown = box->labelText();
      // Clicks the first push button found in the box.
      box->findChild<QPushButton *>()->click(); // "취소"
    };
    QTimer::singleShot(50, &w, cancelWhenShown);
    QVERIFY(!w.runStatement(QStringLiteral("CREATE USER LATE IDENTIFIED BY \"Secret#1\""), true));
    QVERIFY2(shown.contains(QLatin1String("CREATE USER LATE")) && !shown.contains(QLatin1String("Secret#1")), qPrintable(shown));
    // After the cancel the box is either gone or hidden.
    QVERIFY(!w.findChild<QProgressDialog *>(QStringLiteral("statementWait")) ||
            !w.findChild<QProgressDialog *>(QStringLiteral("statementWait"))->isVisible());
    // once the other session ends its transaction the same statement goes through
    holder->commit();
    QVERIFY(w.runStatement(QStringLiteral("CREATE USER LATE IDENTIFIED BY \"Secret#1\""), true));
  }
};

QTEST_MAIN(TestSecurityManager)
#include "test_security_manager.moc"
