// The main window's DB-link tool bar: the links of the current session and
// the choice the tool windows read their dictionaries through.
#include "app/MainWindow.h"

#include "app/core/SessionLink.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

namespace quarn {

void MainWindow::setDbLinkBarShown(bool shown) {
  if (dbLinkButton_->isChecked() != shown) {
    dbLinkButton_->setChecked(shown);   // re-enters through toggled
    return;
  }
  dbLinkBar_->setVisible(shown);
  if (shown) {
    readDbLinks();
    return;
  }
  if (dbLinkCombo_->currentText() != DbLinkChoice::myDatabase()) {
    dbLinkUpdating_ = true;
    dbLinkCombo_->setCurrentIndex(0);
    dbLinkCombo_->setEditText(DbLinkChoice::myDatabase());
    dbLinkUpdating_ = false;
    chooseDbLink(DbLinkChoice::myDatabase());
  }
}

void MainWindow::readDbLinks() {
  auto *e = sessions_->current();
  if (!e || !e->link || !e->link->isConnected())
    return;
  std::vector<DbLinkRow> rows;
  try {
    SelectResult r = e->link->select(QStringLiteral("SELECT * FROM ALL_DB_LINKS"));
    for (size_t i = 0; i < r.rows.size(); ++i)
      rows.push_back({r.text(i, QStringLiteral("DB_LINK")), r.text(i, QStringLiteral("USERNAME")),
                      r.text(i, QStringLiteral("HOST"))});
  } catch (const std::exception &ex) {
    showDbError(QStringLiteral("DB-Link"), ex);
  }
  dbLink_.setRows(std::move(rows));
  dbLinkUpdating_ = true;
  dbLinkCombo_->clear();
  dbLinkCombo_->addItems(dbLink_.items());
  dbLinkCombo_->setCurrentIndex(0);
  dbLinkUpdating_ = false;
  dbLink_.enter(dbLinkCombo_->currentText());
}

void MainWindow::applyDbLinkChoice(const DbLinkChoice::Outcome &o) {
  dbLinkUpdating_ = true;
  int i = dbLinkCombo_->findText(o.text);
  if (i >= 0)
    dbLinkCombo_->setCurrentIndex(i);
  dbLinkCombo_->setEditText(o.text);
  dbLinkUpdating_ = false;
  reloadActiveForDbLink();
}

void MainWindow::chooseDbLink(const QString &text) {
  auto *e = sessions_->current();
  if (!e || !e->link)
    return;
  applyDbLinkChoice(dbLink_.choose(text, e->link->userName()));
}

void MainWindow::dbLinkCloseUp(const QString &text) {
  auto *e = sessions_->current();
  if (!e || !e->link)
    return;
  if (auto o = dbLink_.closeUp(text, e->link->userName()))
    applyDbLinkChoice(*o);
}

void MainWindow::reloadActiveForDbLink() {
  QMdiSubWindow *sub = mdi_->activeSubWindow();
  auto *t = sub ? dynamic_cast<IToolWindow *>(sub->widget()) : nullptr;
  if (!t)
    return;
  BusyScope busy(&busy_, tr("조회중..."));
  t->dbLinkChanged(dbLink_.suffix(), dbLink_.user());
}

} // namespace quarn
