// The main window on the embedded sample database: real sessions through the
// access layer, the DB-link list, the helper queries and keep-alive pings.
#include "app/ConnectPrompt.h"
#include "app/MainStatusBar.h"
#include "app/Prompter.h"
#include "app/MainWindow.h"
#include "app/core/ProgramDir.h"
#include "app/core/Settings.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/drivers/BuiltinDrivers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quarn;

namespace {
class QuietPrompter : public Prompter {
public:
  QStringList messages;
  bool ask(QWidget *, const QString &, const QString &t) override { messages << t; return true; }
  void inform(QWidget *, const QString &, const QString &t) override { messages << t; }
  void error(QWidget *, const QString &, const QString &t) override { messages << t; }
};

class Login : public ConnectPrompt {
public:
  QString user = QStringLiteral("SCOTT"), password = QStringLiteral("tiger");
  bool connectSession(QWidget *, const QString &, SessionLink &s, QString *) override {
    ConnectParams p;
    p.server = QStringLiteral("embedded");
    p.user = user;
    p.password = password;
    p.autoCommit = false;
    s.open(p);
    return s.isConnected();
  }
};
} // namespace

class TestMainWindowEmbedded : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    qputenv("QUARN_DATA_DIR", dir.path().toLocal8Bit());
    ProgramPaths p;
    p.programDir = dir.path() + QLatin1Char('/');
    p.baseName = QStringLiteral("quarn");
    p.configDir = p.programDir;
    p.dataDir = p.programDir;
    ProgramDir::set(p);
    registerBuiltinDrivers();
  }

  void sessionsOnTheSampleDatabase() {
    Settings store;
    QuietPrompter prompter;
    Login login;
    MainWindow form;
    form.setSettingsStore(&store);
    form.setPrompter(&prompter);
    form.setConnectPrompt(&login);
    form.setStartupConnect(false);
    form.loadSettings();

    QVERIFY2(form.connectSession(), qPrintable(prompter.messages.join(QLatin1Char('\n'))));
    QCOMPARE(form.currentSessionName(), QStringLiteral("S101"));
    SessionLink *s = form.session(QStringLiteral("S101"));
    QVERIFY(s && s->oraSession());
    QVERIFY(!s->serverVersion().isEmpty());
    QVERIFY(form.statusPanelText(1).startsWith(QStringLiteral("V ")));
    QCOMPARE(form.statusPanelText(2), QStringLiteral("No AutoCommit"));

    // The helper queries run on the current session.
    Query *q = form.helperQuery(HelperQuery::Qexec);
    QCOMPARE(q->session(), s->oraSession());

    // A wrong password fails, is shown, and gives its number back.
    login.password = QStringLiteral("wrong");
    QVERIFY(!form.connectSession());
    QVERIFY(prompter.messages.last().contains(QStringLiteral("ORA-01017")));
    login.password = QStringLiteral("tiger");
    QVERIFY(form.connectSession());
    QCOMPARE(form.currentSessionName(), QStringLiteral("S102"));

    // DB-link list from ALL_DB_LINKS: "My DataBase" always comes first.
    form.setDbLinkBarShown(true);
    QCOMPARE(form.dbLinkCombo()->itemText(0), QStringLiteral("My DataBase"));
    form.chooseDbLink(QStringLiteral("My DataBase"));
    QCOMPARE(form.dbLinkUser(), QStringLiteral("SCOTT"));

    QCOMPARE(form.keepAlive().pingAll(), 2);
    QVERIFY(form.setOptimizerMode(OptimizerMode::FirstRows10));

    QVERIFY(form.disconnectSession());
    QCOMPARE(form.sessions().count(), 1);
    QCOMPARE(form.currentSessionName(), QStringLiteral("S101"));
    QCOMPARE(q->session(), form.session(QStringLiteral("S101"))->oraSession());
    QVERIFY(form.close());
    QCOMPARE(form.sessions().count(), 0);
  }

  // The status bar panels show their whole text (the sample's server version
  // is far longer than the panel's standard width), and the hint under the
  // mouse follows the widened panels.
  void statusPanelsShowTheirWholeText_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("startsWith");
    QTest::addColumn<QString>("hint");
    QTest::newRow("server version") << 1 << QStringLiteral("V Oracle Database") << QStringLiteral("연결된 데이터베이스 버전");
    QTest::newRow("commit mode") << 2 << QStringLiteral("No AutoCommit") << QStringLiteral("서버 커밋 모드 : 환경설정에서 변경 후 새로 시작시 적용");
  }
  void statusPanelsShowTheirWholeText() {
    QFETCH(int, panel);
    QFETCH(QString, startsWith);
    QFETCH(QString, hint);
    Settings store;
    QuietPrompter prompter;
    Login login;
    MainWindow form;
    form.setSettingsStore(&store);
    form.setPrompter(&prompter);
    form.setConnectPrompt(&login);
    form.setStartupConnect(false);
    form.resize(1200, 700);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY2(form.connectSession(), qPrintable(prompter.messages.join(QLatin1Char('\n'))));
    auto *bar = qobject_cast<MainStatusBar *>(form.statusBar());
    QVERIFY(bar);
    QLabel *label = bar->panel(panel);
    QVERIFY2(label->text().startsWith(startsWith), qPrintable(label->text()));
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth();
    QTRY_VERIFY2(label->width() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(label->width()).arg(needed)));
    QCOMPARE(bar->hintAt(label->geometry().right() - 2), hint);
    QVERIFY(form.close());
  }

  // The table commands open their dialogs on the current session's tables;
  // without a session they are greyed.
  void tableCommandsOnTheCurrentSession_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("table export") << "TableExport" << "quarn::transfer::ExportDialog";
    QTest::newRow("table definition") << "TableDefinition" << "quarn::transfer::TableDefinitionDialog";
  }
  void tableCommandsOnTheCurrentSession() {
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    Settings store;
    QuietPrompter prompter;
    Login login;
    MainWindow form;
    form.setSettingsStore(&store);
    form.setPrompter(&prompter);
    form.setConnectPrompt(&login);
    form.setStartupConnect(false);
    QAction *a = form.action(command);
    QVERIFY(a);
    QVERIFY(!a->isEnabled());
    QVERIFY2(form.connectSession(), qPrintable(prompter.messages.join(QLatin1Char('\n'))));
    QVERIFY(a->isEnabled());
    QString shown;
    QStringList tables;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, &form, [&] {
      QWidget *w = QApplication::activeModalWidget();
      if (!w) return;
      poll.stop();
      shown = QString::fromLatin1(w->metaObject()->className());
      for (QComboBox *c : w->findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i) tables << c->itemData(i).toString();
      for (QListWidget *l : w->findChildren<QListWidget *>())
        for (int i = 0; i < l->count(); ++i) tables << l->item(i)->data(Qt::UserRole).toString();
      w->close();
    });
    poll.start();
    a->trigger();
    QCOMPARE(shown, dialog);
    QVERIFY2(tables.contains(QStringLiteral("EMP")), qPrintable(tables.join(QLatin1Char(','))));
  }

private:
  QTemporaryDir dir;
};

QTEST_MAIN(TestMainWindowEmbedded)
#include "test_mainwindow_embedded.moc"
