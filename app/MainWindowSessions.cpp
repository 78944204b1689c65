// The main window's sessions: connecting (S101, S102 ...), choosing the
// current one, disconnecting and reconnecting, transactions and the
// optimizer mode.
#include "app/MainWindow.h"

#include "app/MainStatusBar.h"
#include "app/UpdatesLock.h"
#include "app/core/ShellText.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace quarn {

// DbException errors are shown through their own message(); any other std::exception shows its
// what() text, decoded as UTF-8.
void MainWindow::showDbError(const QString &title, const std::exception &e) {
  QString text;
  if (auto *db = dynamic_cast<const DbException *>(&e))
    text = db->message();
  else
    text = QString::fromUtf8(e.what());
  prompter_->error(this, title, text);
}

bool MainWindow::connectSession() { return connectSession(AfterConnect::AutoOpen); }

// Reserves a name with beginAttempt, builds a link from sessionFactory_ and lets connectPrompt_
// run the login. Failure gives the attempt back and restores the earlier session. Success
// registers the link, rebuilds the session menu, selects the new session and may open a tool
// window.
bool MainWindow::connectSession(AfterConnect then) {
  if (sessions_->limitReached()) {
    prompter_->error(this, tr("연결하기"),
                     tr("한 번 실행에서 열 수 있는 세션 899개를 모두 사용했습니다.\r"
                        "새 세션을 연결하려면 프로그램을 다시 시작하세요."));
    return false;
  }
  // Captured before the attempt starts, so a failed attempt can return to the session that was
  // current before it.
  QString previous = sessions_->currentName();
  QString name = sessions_->beginAttempt();
  std::unique_ptr<SessionLink> link = sessionFactory_();
  QString description;
  bool ok = false;
  try {
    // Success needs both a positive answer from the prompt and a link that reports itself
    // connected. A prompt that returns true with an unconnected link still counts as a failure. A
    // throw shows the error and also counts as a failure.
    ok = connectPrompt_->connectSession(this, name, *link, &description) && link->isConnected();
  } catch (const std::exception &e) {
    showDbError(tr("연결하기"), e);
    ok = false;
  }
  if (!ok) {
    // The unused link is destroyed first, and failAttempt then pairs with the earlier
    // beginAttempt.
    link.reset();
    sessions_->failAttempt();
    // Reselects only when some session is left and one was current before; if this was the first
    // connection, nothing is selected.
    if (!sessions_->isEmpty() && !previous.isEmpty())
      selectSession(previous);
    return false;
  }
  // The registry takes ownership of the link here, so link must not be used after this line.
  sessions_->add(name, std::move(link), description);
  rebuildSessionMenu();
  selectSession(name);
  // SqlExample always opens an SQL script window. Otherwise a window opens only when
  // sessionAutoOpen is set and settings_.autoOpen maps to a tool kind.
  if (then == AfterConnect::SqlExample)
    openToolWindow(ToolKind::SQLScript, true);
  else if (settings_.sessionAutoOpen)
    if (auto kind = toolKindFromAutoOpen(settings_.autoOpen))
      openToolWindow(*kind);
  return true;
}

// Rebuilt from scratch after every add or remove. A hidden placeholder action comes first, then
// one action per registered session, in the registry's order.
void MainWindow::rebuildSessionMenu() {
  sessionMenu_->clear();
  QAction *tmpl = sessionMenu_->addAction(QStringLiteral("No Connecting "));
  tmpl->setObjectName(QStringLiteral("MS100"));
  tmpl->setToolTip(QStringLiteral("S100"));
  tmpl->setVisible(false);
  for (const auto &e : sessions_->entries()) {
    QAction *a = sessionMenu_->addAction(connectionIcon(true), e->caption);
    a->setObjectName(e->menuName());
    a->setToolTip(e->hint);
    a->setStatusTip(e->statusText());
    QString name = e->name;
    // Captures the session name by value, not the entry, and passes fromPopup=true so picking a
    // session also brings up its latest window.
    connect(a, &QAction::triggered, this, [this, name] { selectSession(name, true); });
  }
}

// Returns false, changing nothing, when the registry will not select the name. On success it moves
// every helper query onto the new session's Session, which is null if the entry has no link. It
// then resets DB-link state and refreshes the tool bars and status.
bool MainWindow::selectSession(const QString &sessionName, bool fromPopup) {
  if (!sessions_->select(sessionName))
    return false;
  auto *e = sessions_->current();
  Session *ora = e && e->link ? e->link->oraSession() : nullptr;
  for (Query *q : helperQueries_) {
    // Each helper query is closed before its session is swapped, so no open result stays tied to
    // the old session.
    q->close();
    q->setSession(ora);
  }
  dbLink_.reset(e && e->link ? e->link->userName() : QString());
  if (dbLinkCombo_) {
    // Raising dbLinkUpdating_ mutes the combo's activated and editingFinished handlers (wired in
    // createToolBars) while the list is refilled with only the local database.
    dbLinkUpdating_ = true;
    dbLinkCombo_->clear();
    dbLinkCombo_->addItem(DbLinkChoice::myDatabase());
    dbLinkCombo_->setCurrentIndex(0);
    dbLinkUpdating_ = false;
    // DB links are only read from the database while the DB-Link bar is shown.
    if (dbLinkBar_->isVisible())
      readDbLinks();
  }
  showSessionState();
  if (fromPopup) {
    // lastOfSession gives -1 when the session has no window; then no window is activated.
    int i = windows_.lastOfSession(sessionName);
    if (i >= 0)
      selectWindow(windows_.entries()[size_t(i)].name);
  }
  return true;
}

// Pushes the current session's caption, hint and status text to the session button and status
// panel 1, with placeholder texts when nothing is current. It then refreshes the dependent button
// states. Both bars are resized because the caption width changes.
void MainWindow::showSessionState() {
  auto *e = sessions_->current();
  bool any = !sessions_->isEmpty();
  if (e) {
    sessionButton_->setText(e->buttonCaption());
    sessionButton_->setToolTip(e->buttonHint());
    panels_[1]->setText(e->statusText());
  } else {
    sessionButton_->setText(QStringLiteral("No Connecting "));
    sessionButton_->setToolTip(QStringLiteral("S100"));
    panels_[1]->setText(QStringLiteral("Disconnected"));
  }
  // The connected flag follows whether any session exists, not whether one is current.
  status_->setConnected(any);
  updateTransactionButtons();
  updateSessionButtons();
  updateCommandStates();
  sessionBar_->adjustSize();
  windowBar_->adjustSize();
}

// Chooses among three states. With no usable session, all three actions are enabled. With
// autocommit on and no open transaction, all three are disabled. Otherwise Commit and Rollback are
// enabled.
void MainWindow::updateTransactionButtons() {
  QAction *start = action(QStringLiteral("StartTransaction"));
  QAction *commit = action(QStringLiteral("Commit"));
  QAction *rollback = action(QStringLiteral("Rollback"));
  panels_[2]->setText(sessions_->commitModeText());
  auto *e = sessions_->current();
  if (sessions_->isEmpty() || !e || !e->link) {
    start->setEnabled(true);
    commit->setEnabled(true);
    rollback->setEnabled(true);
  } else if (e->link->autoCommit() && !e->link->inTransaction()) {
    start->setEnabled(false);
    commit->setEnabled(false);
    rollback->setEnabled(false);
  } else {
    bool inTx = e->link->inTransaction();
    // In this branch, either autocommit is off or a transaction is open. Autocommit off enables
    // Start; autocommit on with an open transaction disables it.
    start->setEnabled(!inTx || !e->link->autoCommit());
    commit->setEnabled(true);
    rollback->setEnabled(true);
  }
}

void MainWindow::updateSessionButtons() {
  bool any = !sessions_->isEmpty();
  sessionButton_->setEnabled(any);
  disconnectButton_->setEnabled(any);
}

// Settles an open transaction, then closes the link. It returns false only when the commit or
// rollback throws, leaving the session open. An entry without a link needs no work and returns
// true.
bool MainWindow::endSession(SessionRegistry::Entry &e, bool askTransaction) {
  if (!e.link)
    return true;
  try {
    if (e.link->isConnected() && e.link->inTransaction()) {
      // The setting decides the outcome. If it yields Ask but askTransaction is false, how stays
      // Ask and falls through to rollback below.
      EndTransaction how = endTransactionFor(settings_.noCommitModeTransition);
      if (how == EndTransaction::Ask && askTransaction)
        how = prompter_->ask(this, QStringLiteral("Quarn"),
                             e.caption + tr(" 트랜젝션을 Commit 하시겠습니까 ? "))
                  ? EndTransaction::Commit
                  : EndTransaction::Rollback;
      if (how == EndTransaction::Commit)
        e.link->commit();
      else
        e.link->rollback();
    }
  } catch (const std::exception &ex) {
    // Uncommitted work is not thrown away behind the user's back: the
    // session stays open and the caller stops.
    showDbError(QStringLiteral("Commit"), ex);
    return false;
  }
  try {
    // Close errors are swallowed, so reaching this point always returns true.
    e.link->close();
  } catch (const std::exception &) {
    // A connection that is already gone cannot be closed more cleanly.
  }
  return true;
}

// Detaches only the helper queries bound to this entry's Session. An entry without a link yields
// null, and then nothing is touched.
void MainWindow::unbindHelperQueries(SessionRegistry::Entry *e) {
  Session *ora = e && e->link ? e->link->oraSession() : nullptr;
  for (Query *q : helperQueries_)
    if (ora && q->session() == ora) {
      q->close();
      q->setSession(nullptr);
    }
}

// Refuses while any window of the session is fetching, then asks for confirmation and settles the
// transaction. Only then does it tear down the windows and the registry entry. closing_ stays true
// for the whole sequence and is cleared on every early return.
bool MainWindow::disconnectSession() {
  auto *e = sessions_->current();
  if (sessions_->isEmpty() || !e)
    return false;
  QString name = e->name;
  if (refuseWhileFetching(windows_.windowsOfSession(name)))
    return false;
  closing_ = true;
  // The caption is the button text up to its first "▼" marker.
  QString caption = sessionButton_->text().section(QStringLiteral("▼"), 0, 0);
  QString question = QLatin1Char('<') + caption + tr("> 세션을 닫으시겠습니까 ?");
  if (!prompter_->ask(this, QStringLiteral("Disconnect"), question) ||
      !prompter_->ask(this, QStringLiteral("Disconnect"), question)) {
    closing_ = false;
    return false;
  }
  // If the commit fails, the disconnect is abandoned: nothing is removed and closing_ is cleared.
  if (!endSession(*e, true)) {
    closing_ = false;
    return false;
  }
  {
    // The lock is scoped to this block, so it is released before the next session is selected and
    // the window state is refreshed.
    UpdatesLock lock(mdi_);
    closeWindowsOfSession(name);
    // This uses e, so it has to run before sessions_->remove drops the entry from the registry.
    unbindHelperQueries(e);
    sessions_->remove(name);
    pingFailures_.remove(name);
    rebuildSessionMenu();
  }
  closing_ = false;
  // After the removal the registry decides which session is current. An empty name means no
  // session is left, and only the placeholder state is shown.
  QString next = sessions_->currentName();
  if (!next.isEmpty())
    selectSession(next);
  else
    showSessionState();
  // Windows were just closed, so the handler is run again for whatever sub-window is now active.
  onSubWindowActivated(mdi_->activeSubWindow());
  status_->update();
  return true;
}

// On success, the ping-failure record for the session is cleared and each of its tool windows gets
// sessionReconnected. A failure shows the error and changes nothing.
bool MainWindow::reconnectSession() {
  auto *e = sessions_->current();
  if (!e || !e->link)
    return false;
  try {
    e->link->reconnect();
  } catch (const std::exception &ex) {
    showDbError(QStringLiteral("ReConnect"), ex);
    return false;
  }
  pingFailures_.remove(e->name);
  for (const QString &n : windows_.windowsOfSession(e->name))
    if (IToolWindow *t = toolInterface(n))
      t->sessionReconnected();
  updateTransactionButtons();
  return true;
}

// Works only on a connected current session. After a successful start, the three buttons are set
// directly: Start off, Commit and Rollback on.
bool MainWindow::startTransaction() {
  auto *e = sessions_->current();
  if (!e || !e->link || !e->link->isConnected())
    return false;
  try {
    e->link->startTransaction();
  } catch (const std::exception &ex) {
    showDbError(QStringLiteral("Start Transaction"), ex);
    return false;
  }
  action(QStringLiteral("StartTransaction"))->setEnabled(false);
  action(QStringLiteral("Rollback"))->setEnabled(true);
  action(QStringLiteral("Commit"))->setEnabled(true);
  return true;
}

bool MainWindow::commitTransaction() {
  auto *e = sessions_->current();
  if (!e || !e->link || !e->link->isConnected())
    return false;
  try {
    e->link->commit();
  } catch (const std::exception &ex) {
    showDbError(QStringLiteral("Commit"), ex);
    return false;
  }
  updateTransactionButtons();
  // Overrides the Start state chosen by updateTransactionButtons: after a commit, Start is enabled
  // only when autocommit is off.
  action(QStringLiteral("StartTransaction"))->setEnabled(!e->link->autoCommit());
  return true;
}

bool MainWindow::rollbackTransaction() {
  auto *e = sessions_->current();
  if (!e || !e->link || !e->link->isConnected())
    return false;
  try {
    e->link->rollback();
  } catch (const std::exception &ex) {
    showDbError(QStringLiteral("Rollback"), ex);
    return false;
  }
  updateTransactionButtons();
  // Same override as after a commit: Start follows whether autocommit is off.
  action(QStringLiteral("StartTransaction"))->setEnabled(!e->link->autoCommit());
  return true;
}

// A failure shows the error and returns false. The menu's check marks are re-read from the link
// each time the Optimizer Mode menu opens, so a failed change is not shown as checked.
bool MainWindow::setOptimizerMode(OptimizerMode mode) {
  auto *e = sessions_->current();
  if (!e || !e->link || !e->link->isConnected())
    return false;
  try {
    e->link->setOptimizerMode(mode);
  } catch (const std::exception &ex) {
    showDbError(QStringLiteral("Optimizer Mode"), ex);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- tool windows

} // namespace quarn
