#include "app/SqlPlusWindow.h"

#include "app/ConsolePty.h"
#include "app/ConsoleWidget.h"
#include "app/Prompter.h"
#include "app/core/ToolWindowContext.h"
#include "app/core/OracleHome.h"
#include "app/core/SessionLink.h"
#include "db/TnsNames.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace quarn {

namespace {

QString oneLine(QString s) {
  s.replace(u'\r', u' ');
  s.replace(u'\n', u' ');
  return s.trimmed();
}

} // namespace

QString SqlPlusLogin::connectCommand() const {
  QString id = oneLine(connectIdentifier);
  if (id.startsWith(u'('))
    id = u'"' + id.remove(u'"') + u'"';
  QString cmd = QStringLiteral("CONNECT ") + oneLine(user);
  if (!id.isEmpty())
    cmd += u'@' + id;
  switch (mode) {
  case ConnectMode::SysDBA: cmd += QStringLiteral(" AS SYSDBA"); break;
  case ConnectMode::SysOper: cmd += QStringLiteral(" AS SYSOPER"); break;
  case ConnectMode::SysASM: cmd += QStringLiteral(" AS SYSASM"); break;
  case ConnectMode::Normal: break;
  }
  return cmd;
}

std::optional<SqlPlusLogin> SqlPlusLogin::fromParams(const ConnectParams &p) {
  if (p.user.isEmpty() || p.driver == QLatin1String("embedded") ||
      p.server.compare(QLatin1String("embedded"), Qt::CaseInsensitive) == 0 || p.server.isEmpty())
    return std::nullopt;
  SqlPlusLogin l;
  l.user = p.user;
  l.password = p.password;
  l.mode = p.mode;
  if (const auto t = DirectTarget::parse(p.server))
    l.connectIdentifier = t->connectIdentifier();
  else
    l.connectIdentifier = p.server; // an alias or descriptor sqlplus resolves itself
  return l;
}

SqlPlusWindow::SqlPlusWindow(const QString &program, const QProcessEnvironment &env, QWidget *parent)
    : QWidget(parent), program_(program), env_(env) {
  setObjectName(QStringLiteral("SqlPlus"));
  setWindowTitle(tr("Oracle SQL*Plus 1"));
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto *bar = new QToolBar(this);
  openAction_ = bar->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), tr("SQL*Plus 열기"));
  openAction_->setObjectName(QStringLiteral("OpenSqlPlus"));
  closeAction_ = bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), tr("SQL*Plus 닫기"));
  closeAction_->setObjectName(QStringLiteral("CloseSqlPlus"));
  QAction *exit = bar->addAction(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("Exit"));
  exit->setObjectName(QStringLiteral("Exit"));
  v->addWidget(bar);
  tabs_ = new QTabWidget(this);
  tabs_->setDocumentMode(true);
  v->addWidget(tabs_, 1);

  const QFileInfo fi(program_);
  openAction_->setEnabled(fi.isFile() && fi.isExecutable());
  closeAction_->setEnabled(false);
  connect(openAction_, &QAction::triggered, this, &SqlPlusWindow::openTab);
  connect(closeAction_, &QAction::triggered, this, &SqlPlusWindow::closeTab);
  connect(exit, &QAction::triggered, this, [this] {
    closeAll();
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
      if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
        sub->close();
        return;
      }
    close();
  });
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    if (ConsoleWidget *c = currentConsole())
      c->setFocus();
  });
}

SqlPlusWindow::~SqlPlusWindow() = default;

int SqlPlusWindow::tabCount() const { return tabs_->count(); }

ConsoleWidget *SqlPlusWindow::console(int number) const {
  return findChild<ConsoleWidget *>(QStringLiteral("TAB%1Panel").arg(number));
}

ConsoleWidget *SqlPlusWindow::currentConsole() const {
  QWidget *page = tabs_->currentWidget();
  return page ? page->findChild<ConsoleWidget *>() : nullptr;
}

int SqlPlusWindow::openTab() {
  if (counter_ >= MaxTabs) {
    Q_EMIT message(tr("SQL*PLUS Error"), tr("SQL*Plus 탭은 %1개까지 열 수 있습니다. 열린 탭을 모두 닫으면 다시 1번부터 엽니다.").arg(MaxTabs));
    return -1;
  }
  const int number = ++counter_;
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("TAB%1").arg(number));
  auto *l = new QVBoxLayout(page);
  l->setContentsMargins(3, 3, 3, 3);
  auto *console = new ConsoleWidget(page);
  console->setObjectName(QStringLiteral("TAB%1Panel").arg(number));
  l->addWidget(console);
  const int index = tabs_->addTab(page, style()->standardIcon(QStyle::SP_ComputerIcon), tr("SQL*Plus %1").arg(number));
  tabs_->setCurrentIndex(index);
  closeAction_->setEnabled(true);

  QProcessEnvironment env = env_;
  env.insert(QStringLiteral("TERM"), QStringLiteral("dumb"));
  const QString workDir = QDir::homePath();
  if (!console->pty()->start(program_, {QStringLiteral("/nolog")}, env, workDir)) {
    Q_EMIT message(tr("SQL*PLUS Error"), console->pty()->errorString());
    return number;
  }
  const std::optional<SqlPlusLogin> login = login_ ? login_() : std::nullopt;
  if (login) {
    // Connect once sqlplus is ready for input; answer its password prompt
    // (echo off) with the session's password. A prompt that never comes
    // within a minute leaves the tab to the user.
    struct State {
      QString seen;
      bool connectSent = false;
      bool passwordSent = false;
    };
    auto state = std::make_shared<State>();
    const SqlPlusLogin lg = *login;
    auto *conn = new QMetaObject::Connection;
    *conn = connect(console, &ConsoleWidget::outputText, console, [console, state, lg, conn](const QString &text) {
      state->seen += text;
      if (state->seen.size() > 4096)
        state->seen = state->seen.right(4096);
      static const QRegularExpression prompt(QStringLiteral("SQL>\\s*$"));
      static const QRegularExpression password(QStringLiteral("password:\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
      if (!state->connectSent && prompt.match(state->seen).hasMatch()) {
        state->connectSent = true;
        state->seen.clear();
        console->sendLine(lg.connectCommand());
      } else if (state->connectSent && !state->passwordSent && password.match(state->seen).hasMatch()) {
        state->passwordSent = true;
        console->sendLine(lg.password);
        QObject::disconnect(*conn);
        delete conn;
      }
    });
    QTimer::singleShot(60000, console, [conn, state] {
      if (!state->passwordSent) {
        QObject::disconnect(*conn);
        delete conn;
        state->passwordSent = true;
      }
    });
  }
  console->setFocus();
  return number;
}

void SqlPlusWindow::closeTab() {
  const int index = tabs_->currentIndex();
  if (index < 0)
    return;
  QWidget *page = tabs_->widget(index);
  if (ConsoleWidget *c = page->findChild<ConsoleWidget *>()) {
    if (c->isRunning())
      c->sendLine(QStringLiteral("EXIT"));
    c->pty()->terminate();
  }
  tabs_->removeTab(index);
  page->deleteLater();
  if (tabs_->count() == 0) {
    counter_ = 0;
    closeAction_->setEnabled(false);
  } else {
    tabs_->setCurrentIndex(qMin(index, tabs_->count() - 1));
  }
}

void SqlPlusWindow::closeAll() {
  while (tabs_->count() > 0) {
    tabs_->setCurrentIndex(tabs_->count() - 1);
    closeTab();
  }
  counter_ = 0;
}

QProcessEnvironment SqlPlusWindow::environmentFor(const OracleHomes &homes, const OracleHome &home,
                                             QProcessEnvironment env) {
  const QString dir = homes.resolve(home.path);
  if (home.origin != QLatin1String("TNS_ADMIN"))
    env.insert(QStringLiteral("ORACLE_HOME"), dir);
  QStringList libs{dir + QStringLiteral("/lib"), dir};
  const QString old = env.value(QStringLiteral("LD_LIBRARY_PATH"));
  if (!old.isEmpty())
    libs << old;
  env.insert(QStringLiteral("LD_LIBRARY_PATH"), libs.join(u':'));
  return env;
}

QWidget *SqlPlusWindow::create(const ToolWindowContext &ctx, QWidget *parent) {
  const ConnectParams params = ctx.session ? ctx.session->params() : ConnectParams{};
  OracleHomes homes;
  const OracleHome *home = homes.find(params.homeName);
  if (!home)
    home = homes.find(params.homeName + QStringLiteral("(Root)"));
  if (!home && !homes.homes().isEmpty())
    home = &homes.homes().front();
  const QString program = home ? homes.sqlplusProgram(*home) : QString();
  if (program.isEmpty()) {
    Prompter().error(parent, QStringLiteral("SQL*PLUS Error"), tr("SQL*PLUS\n\n프로그램이 인스톨 되지 않았습니다"));
    return nullptr;
  }
  auto *w = new SqlPlusWindow(program, environmentFor(homes, *home), parent);
  connect(w, &SqlPlusWindow::message, w, [w](const QString &title, const QString &text) { Prompter().error(w, title, text); });
  w->setLoginProvider([]() -> std::optional<SqlPlusLogin> {
    IShellServices *shell = shellServices();
    SessionLink *s = shell ? shell->session(shell->currentSessionName()) : nullptr;
    if (!s || !s->isConnected())
      return std::nullopt;
    return SqlPlusLogin::fromParams(s->params());
  });
  w->openTab();
  return w;
}

} // namespace quarn
