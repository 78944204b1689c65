// The main window's tool windows: opening one per kind and session,
// choosing one (the window button and menu), activation, closing, and the
// windows that refuse to close while they fetch.
#include "app/MainWindow.h"

#include "app/PositionPanel.h"
#include "app/ToolSubWindow.h"
#include "app/ToolWindowFactory.h"
#include "app/UpdatesLock.h"
#include "app/MainStatusBar.h"
#include "schema/ObjectBrowser.h"
#include "schema/TableManager.h"
#include "workbench/SqlEditor.h"
#include "workbench/SqlWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace quarn {

bool MainWindow::refuseWhileFetching(const QStringList &windowNames) {
  for (const QString &n : windowNames) {
    IToolWindow *t = toolInterface(n);
    if (t && t->isFetchingAll()) {
      prompter_->inform(this, QStringLiteral("Quarn"), fetchingMessage(n));
      return true;
    }
  }
  return false;
}

QString MainWindow::fetchingMessage(const QString &windowName) const {
  auto kind = toolKindFromWindowName(windowName);
  if (kind == ToolKind::TableManager)
    return tr("TableManager에서 데이터를 가져오고 있습니다.\r\r종료하려면 [데이터 모두 가져오기]를 취소하세요!");
  return tr("SQL Script에서 데이터를 가져오고 있습니다.\r\r종료하려면 [데이터 모두 가져오기]를 취소하세요!");
}

IToolWindow *MainWindow::toolInterface(const QString &windowName) const {
  return dynamic_cast<IToolWindow *>(toolWindow(windowName));
}

void MainWindow::closeWindowsOfSession(const QString &sessionName) {
  for (const QString &n : windows_.windowsOfSession(sessionName)) {
    if (QMdiSubWindow *w = subWindow(n)) {
      forceClose_ = true;
      w->close();
      forceClose_ = false;
      delete w;
    }
  }
}

QMdiSubWindow *MainWindow::subWindow(const QString &windowName) const {
  return subWindows_.value(windowName).data();
}

QWidget *MainWindow::toolWindow(const QString &windowName) const {
  QMdiSubWindow *w = subWindow(windowName);
  return w ? w->widget() : nullptr;
}

namespace {
// What one tool window hands to another: the object browser opens a table in
// the table manager and puts scripts into an SQL window of its own session.
void connectHandOffs(MainWindow *main, QWidget *w, const QString &sessionName) {
  auto *browser = qobject_cast<ObjectBrowser *>(w);
  if (!browser)
    return;
  auto openFor = [main, sessionName](ToolKind kind) -> QWidget * {
    IShellServices *shell = shellServices();
    const QString current = shell ? shell->currentSessionName() : QString();
    if (!sessionName.isEmpty() && sessionName != current && !main->selectSession(sessionName))
      return nullptr;
    return main->openToolWindow(kind);
  };
  QObject::connect(browser, &ObjectBrowser::openTableRequested, main,
                   [openFor](const QString &owner, const QString &name) {
                     if (auto *tm = qobject_cast<TableManager *>(openFor(ToolKind::TableManager)))
                       tm->showObject(owner, name);
                   });
  QObject::connect(browser, &ObjectBrowser::runScriptRequested, main, [openFor](const QString &script) {
    auto *sql = qobject_cast<SqlWindow *>(openFor(ToolKind::SQLScript));
    if (!sql)
      return;
    // Into the current tab when it is empty, else into a new one; never run.
    EditorTab *t = sql->currentTab();
    if (!t || !t->editor->text().trimmed().isEmpty())
      t = sql->addTab();
    if (!t)
      return;
    t->editor->setText(script);
    t->editor->setFocus();
  });
}
} // namespace

QWidget *MainWindow::openToolWindow(ToolKind kind, bool example) {
  const auto &info = toolKindInfo(kind);
  auto *e = sessions_->current();
  if (!info.programWide && !e)
    return nullptr;
  if (kind == ToolKind::SQLPlus) {
    if (!e || !e->link || e->link->direct()) {
      prompter_->error(this, QStringLiteral("SQL*Net Error"), tr("SQL*Net 으로 접속하지 않았습니다."));
      return nullptr;
    }
  }
  QString name = toolWindowName(kind, e ? e->name : QString());
  if (windows_.contains(name)) {
    selectWindow(name);
    return toolWindow(name);
  }
  UpdatesLock lock(mdi_);
  ToolWindowContext ctx;
  ctx.kind = kind;
  ctx.windowName = name;
  ctx.sessionName = e ? e->name : QString();
  ctx.sessionText = e ? e->displayText() : QString();
  ctx.session = e ? e->link.get() : nullptr;
  ctx.oraSession = ctx.session ? ctx.session->oraSession() : nullptr;
  ctx.example = example;
  QWidget *w = ToolWindowFactory::create(ctx, nullptr);
  if (!w)
    return nullptr;
  connectHandOffs(this, w, ctx.sessionName);
  w->setObjectName(name);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setFont(font());
  QString caption = w->windowTitle();
  if (caption.isEmpty())
    caption = info.programWide ? QString::fromLatin1(info.title)
                               : ctx.sessionText + QStringLiteral(" - ") + QString::fromLatin1(info.title);
  auto *sub = new ToolSubWindow;
  sub->setObjectName(name);
  sub->setProperty(kWindowNameProperty, name);
  sub->setWidget(w);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowTitle(caption);
  sub->setWindowIcon(kindIcon(info.icon));
  mdi_->addSubWindow(sub);
  subWindows_.insert(name, sub);
  connect(sub, &ToolSubWindow::closed, this, [this, name, sub] { onToolWindowDestroyed(name, sub); });
  connect(sub, &QObject::destroyed, this, [this, name, sub] { onToolWindowDestroyed(name, sub); });
  connect(w, &QWidget::windowTitleChanged, this, [this, name, sub](const QString &t) {
    if (!t.isEmpty()) {
      sub->setWindowTitle(t);
      windows_.setCaption(name, t);
      rebuildExecuteMenu();
      updateWindowButton();
    }
  });
  // The settings dialog opens at the top left of the client area, a little smaller than it.
  QRect area = mdi_->viewport()->rect();
  sub->setGeometry(0, 0, qMax(300, area.width() - 4), qMax(200, area.height() - 51));
  windows_.add(name, caption, info.icon);
  rebuildExecuteMenu();
  selectWindow(name);
  return w;
}

bool MainWindow::selectWindow(const QString &windowName, bool fromPopup) {
  QMdiSubWindow *sub = subWindow(windowName);
  if (!sub || !windows_.select(windowName))
    return false;
  updateWindowButton();
  if (settings_.windowStateChild)
    sub->showMaximized();
  else
    sub->show();
  mdi_->setActiveSubWindow(sub);
  if (fromPopup) {
    QString session = sessionOfWindowName(windowName);
    if (!session.isEmpty() && session != sessions_->currentName())
      selectSession(session);
  }
  return true;
}

void MainWindow::rebuildExecuteMenu() {
  executeMenu_->clear();
  QAction *tmpl = executeMenu_->addAction(WindowRegistry::templateCaption());
  tmpl->setObjectName(QStringLiteral("ExecuteTemplate"));
  tmpl->setVisible(false);
  for (const auto &e : windows_.entries()) {
    QAction *a = executeMenu_->addAction(kindIcon(e.icon), e.caption);
    a->setObjectName(e.name);
    a->setToolTip(e.name);
    QString name = e.name;
    connect(a, &QAction::triggered, this, [this, name] { selectWindow(name, true); });
  }
}

void MainWindow::updateWindowButton() {
  const auto *sel = windows_.selected();
  windowButton_->setText(windows_.buttonCaption());
  windowButton_->setToolTip(windows_.buttonHint());
  windowButton_->setIcon(kindIcon(sel ? sel->icon : 0));
  bool any = !windows_.isEmpty();
  windowButton_->setEnabled(any);
  closeButton_->setEnabled(any);
  windowBar_->adjustSize();
}

void MainWindow::onSubWindowActivated(QMdiSubWindow *w) {
  if (closing_)
    return;
  if (windows_.isEmpty() || !w) {
    if (windows_.isEmpty()) {
      positionPanel_->hide();
      updateWindowButton();
    }
    updateCommandStates();
    return;
  }
  QString name = w->property(kWindowNameProperty).toString();
  if (windows_.select(name))
    updateWindowButton();
  positionPanel_->show();
  positionPanel_->raise();
  if (auto *t = dynamic_cast<IToolWindow *>(w->widget()))
    t->activated();
  updatePositionPanel();
  updateCommandStates();
}

void MainWindow::onToolWindowDestroyed(const QString &name, QObject *sub) {
  // A window of the same name may have been opened again since this one closed.
  QMdiSubWindow *current = subWindows_.value(name).data();
  if (current && current != sub)
    return;
  subWindows_.remove(name);
  if (!windows_.contains(name))
    return;
  if (wheelTarget_ && !wheelTarget_->parent())
    wheelTarget_.clear();
  windows_.remove(name);
  rebuildExecuteMenu();
  updateWindowButton();
  if (const auto *sel = windows_.selected()) {
    if (!closing_)
      selectWindow(sel->name);
  } else {
    positionPanel_->hide();
  }
}

bool MainWindow::closeActiveToolWindow() {
  QMdiSubWindow *sub = mdi_->activeSubWindow();
  if (!sub) {
    if (const auto *sel = windows_.selected())
      sub = subWindow(sel->name);
  }
  if (!sub)
    return false;
  return sub->close();
}

} // namespace quarn
