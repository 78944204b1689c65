// The SQL window's history and saved-SQL pages, the Ctrl+R history dialog
// and the "DBMS Output" page with its poll.
#include "workbench/SqlWindow.h"

#include "db/Session.h"
#include "workbench/SavedSqlPage.h"
#include "workbench/SqlEditor.h"
#include "workbench/SqlHistoryDialog.h"
#include "workbench/SqlHistoryView.h"
#include "workbench/core/DbmsOutputReader.h"
#include "workbench/core/SqlStores.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QSaveFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

void SqlWindow::buildToolPages() {
  auto fillPage = [](QWidget *page, QWidget *content) {
    auto *lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(content);
  };
  QWidget *historyPage = resultPage(QStringLiteral("이전 SQL "));
  historyView_ = new SqlHistoryView([] { return &SqlStores::history(); }, historyPage);
  fillPage(historyPage, historyView_);
  connect(historyView_, &SqlHistoryView::insertRequested, this, [this](const QString &s) { putSql(s, PutMode::Insert); });
  connect(historyView_, &SqlHistoryView::replaceRequested, this, [this](const QString &s) { putSql(s, PutMode::Replace); });
  connect(historyView_, &SqlHistoryView::appendRequested, this, [this](const QString &s) { putSql(s, PutMode::Append); });

  QWidget *savedPage = resultPage(QStringLiteral("내 SQL "));
  savedPage_ = new SavedSqlPage([] { return &SqlStores::saved(); }, savedPage);
  fillPage(savedPage, savedPage_);
  connect(savedPage_, &SavedSqlPage::insertRequested, this, [this](const QString &s) { putSql(s, PutMode::Insert); });
  connect(savedPage_, &SavedSqlPage::replaceRequested, this, [this](const QString &s) { putSql(s, PutMode::Replace); });
  connect(savedPage_, &SavedSqlPage::appendRequested, this, [this](const QString &s) { putSql(s, PutMode::Append); });

  QWidget *outputPage = resultPage(QStringLiteral("DBMS Output"));
  fillPage(outputPage, buildDbmsOutputPage(outputPage));

  // Both lists are read when their page is shown, so they include what
  // other windows and other running copies of the program recorded.
  connect(pages_, &QTabWidget::currentChanged, this, [this] {
    QWidget *w = pages_->currentWidget();
    if (w == resultPage(QStringLiteral("이전 SQL ")))
      historyView_->reload();
    else if (w == resultPage(QStringLiteral("내 SQL ")))
      savedPage_->reload();
  });
}

QWidget *SqlWindow::buildDbmsOutputPage(QWidget *parent) {
  auto *w = new QWidget(parent);
  auto *lay = new QVBoxLayout(w);
  lay->setContentsMargins(0, 0, 0, 0);
  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(2, 2, 2, 2);
  auto button = [&](const QString &text, auto slot) {
    auto *b = new QToolButton(w);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  dbmsOutput_ = new QsciScintilla(w);
  dbmsOutput_->setObjectName(QStringLiteral("DbmsOutput"));
  dbmsOutput_->setReadOnly(true);
  dbmsOutput_->setUtf8(true);
  dbmsOutput_->setMarginType(0, QsciScintilla::NumberMargin);
  dbmsOutput_->setMarginWidth(0, QStringLiteral("0000000"));
  QToolButton *wrap = button(QStringLiteral("Wordrap"), [this](bool on) {
    dbmsOutput_->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
  });
  wrap->setCheckable(true);
  button(tr("모두 클립보드로 복사"), [this] { QApplication::clipboard()->setText(dbmsOutput_->text()); });
  button(tr(" 스크립트 모두 삭제"), [this] { dbmsOutput_->clear(); });
  button(tr("파일로 저장"), [this] {
    // The file dialog asks before it replaces an existing file.
    const QString path = QFileDialog::getSaveFileName(this, tr("화일로 저장"), QStringLiteral("dbms_output.txt"),
                                                      QStringLiteral("Text files (*.txt);;All files (*)"));
    if (path.isEmpty())
      return;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(dbmsOutput_->text().toUtf8()) < 0 || !f.commit())
      showMessage(tr("작업오류"), QLatin1Char('"') + path + QStringLiteral("\" ") + tr("파일을 저장할 수 없습니다.  "));
  });
  dbmsToggle_ = button(QStringLiteral("DBMS Output On/Off"), [this](bool on) {
    if (on && session_ && session_->isConnected()) {
      try {
        DbmsOutputReader::enable(session_);
      } catch (const DbException &e) {
        dbmsOutput_->append(e.message() + QLatin1Char('\n'));
      }
    }
    if (on && dbmsInterval_->value() > 0)
      dbmsTimer_->start(dbmsInterval_->value() * 1000);
    else
      dbmsTimer_->stop();
  });
  dbmsToggle_->setObjectName(QStringLiteral("DbmsOutputOnOff"));
  dbmsToggle_->setCheckable(true);
  bar->addWidget(new QLabel(QStringLiteral("Polling interval (seconds)"), w));
  dbmsInterval_ = new QSpinBox(w);
  dbmsInterval_->setRange(0, 1000);
  dbmsInterval_->setValue(3);
  bar->addWidget(dbmsInterval_);
  bar->addStretch(1);
  dbmsTimer_ = new QTimer(this);
  connect(dbmsTimer_, &QTimer::timeout, this, [this] { pollDbmsOutput(); });
  connect(dbmsInterval_, &QSpinBox::valueChanged, this, [this](int secs) {
    if (dbmsToggle_->isChecked() && secs > 0)
      dbmsTimer_->start(secs * 1000);
    else
      dbmsTimer_->stop();
  });
  lay->addLayout(bar);
  lay->addWidget(dbmsOutput_, 1);
  return w;
}

void SqlWindow::appendDbmsOutput(const QStringList &lines) {
  if (lines.isEmpty())
    return;
  pages_->setCurrentWidget(resultPage(QStringLiteral("DBMS Output")));
  dbmsOutput_->append(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  dbmsOutput_->setCursorPosition(dbmsOutput_->lines() - 1, 0);
  dbmsOutput_->ensureLineVisible(dbmsOutput_->lines() - 1);
}

void SqlWindow::pollDbmsOutput(bool force) {
  if (!session_ || !session_->isConnected())
    return;
  // A poll never runs beside a call of this window or of anyone else on the session.
  if (!force && (running_ || session_->isBusy()))
    return;
  try {
    DbmsOutputReader::read(session_, [this](const QStringList &l) { appendDbmsOutput(l); }, DbmsOutputReader::DefaultBatch,
                           !force);
  } catch (const DbException &e) {
    dbmsTimer_->stop();
    dbmsToggle_->setChecked(false);
    dbmsOutput_->append(e.message() + QLatin1Char('\n'));
  }
}

void SqlWindow::putSql(const QString &sql, PutMode mode) {
  EditorTab *t = currentTab();
  if (!t)
    return;
  SqlEditor *ed = t->editor;
  switch (mode) {
  case PutMode::Insert:
    ed->insert(sql);
    break;
  case PutMode::Replace:
    ed->selectAll();
    ed->replaceSelectedText(sql);
    break;
  case PutMode::Append: {
    QString text = ed->text();
    const QString end = text.trimmed();
    if (!end.isEmpty())
      text = end + (end.endsWith(QLatin1Char(';')) ? QString() : QStringLiteral(";")) + QStringLiteral("\n\n");
    text += sql;
    ed->selectAll();
    ed->replaceSelectedText(text);
    break;
  }
  }
  ed->setFocus();
}

void SqlWindow::openHistoryDialog() {
  SqlHistoryDialog dlg([] { return &SqlStores::history(); }, this);
  connect(&dlg, &SqlHistoryDialog::replaceRequested, this, [this](const QString &s) { putSql(s, PutMode::Replace); });
  connect(&dlg, &SqlHistoryDialog::appendRequested, this, [this](const QString &s) { putSql(s, PutMode::Append); });
  dlg.exec();
  // Back to typing in the editor; without a window manager nothing else
  // gives the main window back its activation.
  window()->activateWindow();
  if (EditorTab *t = currentTab())
    t->editor->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace quarn
