#include "workbench/SqlHelpWindow.h"

#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

QString SqlHelpWindow::defaultStorePath() {
  return QCoreApplication::applicationDirPath() + QLatin1Char('/') + SqlHelpStore::fileName();
}

SqlHelpWindow::SqlHelpWindow(const QString &storePath, QWidget *parent) : QWidget(parent), path_(storePath) {
  setObjectName(QStringLiteral("SqlHelp"));
  setWindowTitle(QStringLiteral("SQL Help"));
  setAttribute(Qt::WA_DeleteOnClose, true);
  auto *top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(2);
  auto *bar = new QToolBar(this);
  auto add = [&](const QString &caption, const QString &hint, auto slot) {
    auto *b = new QToolButton(bar);
    b->setText(caption);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, slot);
    bar->addWidget(b);
    buttons_ << b;
    return b;
  };
  add(QStringLiteral("Refresh"), tr("도움말 열기"), [this] { refresh(); })->setObjectName(QStringLiteral("Refresh"));
  add(tr("저장"), tr("도움말 저장"), [this] { save(); });
  add(tr("색상"), tr("색상"), [this] { formatSelection(true); });
  add(tr("출력"), tr("SQL 도움말 출력"), [this] { print(false); });
  add(tr("보기"), tr("SQL 도움말 출력"), [this] { print(true); });
  add(tr("폰트"), tr("폰트"), [this] { formatSelection(false); });
  add(tr("쪽설정"), tr("출력 쪽설정"), [this] {
    QPrinter printer;
    QPageSetupDialog d(&printer, this);
    d.setWindowTitle(tr("출력 쪽 설정"));
    d.exec();
  });
  for (int i = 1; i < buttons_.size(); ++i)
    buttons_[i]->setEnabled(false);
  bar->addSeparator();
  category_ = new QComboBox(bar);
  category_->addItems(SqlHelpStore::categoryCaptions());
  category_->setCurrentIndex(0);
  connect(category_, &QComboBox::currentIndexChanged, this, [this] { fillTopics(); });
  bar->addWidget(category_);
  bar->addWidget(new QLabel(tr(" 찾기 "), bar));
  find_ = new QLineEdit(bar);
  find_->setMaximumWidth(160);
  connect(find_, &QLineEdit::returnPressed, this, [this] { findTopic(find_->text()); });
  bar->addWidget(find_);
  top->addWidget(bar);

  authoringPanel_ = new QWidget(this);
  auto *ap = new QHBoxLayout(authoringPanel_);
  ap->setContentsMargins(4, 0, 4, 0);
  code_ = new QLineEdit(authoringPanel_);
  code_->setReadOnly(true);
  code_->setMaximumWidth(40);
  summary_ = new QLineEdit(authoringPanel_);
  summary_->setMaxLength(100);
  ap->addWidget(code_);
  ap->addWidget(new QLabel(tr("요약설명"), authoringPanel_));
  ap->addWidget(summary_, 1);
  authoringPanel_->setVisible(SqlHelpStore::authoring());
  top->addWidget(authoringPanel_);

  auto *split = new QSplitter(Qt::Horizontal, this);
  topics_ = new QTableWidget(0, 1, split);
  topics_->setHorizontalHeaderLabels({tr("S Q L 문")});
  topics_->horizontalHeader()->setStretchLastSection(true);
  topics_->verticalHeader()->hide();
  topics_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  topics_->setSelectionBehavior(QAbstractItemView::SelectRows);
  topics_->setSelectionMode(QAbstractItemView::SingleSelection);
  topics_->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: teal; color: white; }"));
  connect(topics_, &QTableWidget::currentCellChanged, this, [this](int row) { topicChanged(row); });
  viewer_ = new QTextEdit(split);
  viewer_->setReadOnly(!SqlHelpStore::authoring());
  viewer_->setLineWrapMode(QTextEdit::NoWrap);
  viewer_->setFont(QFont(QStringLiteral("굴림체")));
  viewer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 4);
  split->setSizes({200, 700});
  top->addWidget(split, 1);
  status_ = new QLabel(this);
  top->addWidget(status_);
}

QToolButton *SqlHelpWindow::button(const QString &caption) const {
  for (QToolButton *b : buttons_)
    if (b->text() == caption)
      return b;
  return nullptr;
}

void SqlHelpWindow::message(const QString &caption, const QString &text) {
  if (message_)
    message_(caption, text);
  else
    QMessageBox::information(this, caption, text);
}

void SqlHelpWindow::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  if (shownOnce_)
    return;
  shownOnce_ = true;
  QString error;
  if (QFileInfo::exists(path_))
    refresh();
  else
    status_->setText(tr("SQL 도움말 파일이 없습니다: %1").arg(path_));
}

bool SqlHelpWindow::refresh() {
  QString error;
  const bool ok = store_.load(path_, &error);
  const bool author = SqlHelpStore::authoring();
  for (const QString &c : {tr("출력"), tr("보기"), tr("쪽설정")})
    button(c)->setEnabled(ok);
  for (const QString &c : {tr("색상"), tr("폰트"), tr("저장")})
    button(c)->setEnabled(ok && author);
  status_->setText(ok ? tr("SQL 도움말: %1개 항목").arg(store_.topics().size()) : error);
  fillTopics();
  if (!ok)
    message(tr("SQL 도움말"), error);
  return ok;
}

void SqlHelpWindow::setCategory(int index) { category_->setCurrentIndex(index); }

void SqlHelpWindow::fillTopics() {
  const QString code = QStringLiteral("%1").arg(category_->currentIndex() + 1, 2, 10, QLatin1Char('0'));
  shown_ = store_.isOpen() ? store_.topicsOf(code) : QList<SqlHelpTopic>();
  topics_->setUpdatesEnabled(false);
  topics_->blockSignals(true);
  topics_->setRowCount(int(shown_.size()));
  for (int i = 0; i < shown_.size(); ++i)
    topics_->setItem(i, 0, new QTableWidgetItem(shown_[i].name));
  topics_->blockSignals(false);
  topics_->setUpdatesEnabled(true);
  viewer_->clear();
  if (!shown_.isEmpty())
    topics_->setCurrentCell(0, 0);
}

void SqlHelpWindow::topicChanged(int row) {
  if (row < 0 || row >= shown_.size())
    return;
  const SqlHelpTopic &t = shown_[row];
  viewer_->setHtml(t.comment);
  code_->setText(t.category);
  summary_->setText(t.summary);
}

QString SqlHelpWindow::currentTopic() const {
  const int r = topics_->currentRow();
  return r >= 0 && r < shown_.size() ? shown_[r].name : QString();
}

bool SqlHelpWindow::findTopic(const QString &text) {
  if (!store_.isOpen())
    return false;
  const QString upper = text.toUpper();
  find_->setText(upper);
  const int i = store_.find(shown_.isEmpty() ? QString() : shown_.first().category, upper);
  topics_->setFocus();
  if (i < 0)
    return false;
  topics_->setCurrentCell(i, 0);
  return true;
}

bool SqlHelpWindow::showTopic(const QString &name) {
  for (const SqlHelpTopic &t : store_.topics())
    if (t.name == name) {
      setCategory(t.category.toInt() - 1);
      return findTopic(name);
    }
  return false;
}

bool SqlHelpWindow::formatSelection(bool colour) {
  if (!viewer_->textCursor().hasSelection()) {
    message(tr("구역설정"), tr("구역 설정을 먼저 하세요"));
    return false;
  }
  QTextCharFormat f;
  if (colour) {
    const QColor c = QColorDialog::getColor(viewer_->textColor(), this);
    if (!c.isValid())
      return false;
    f.setForeground(c);
  } else {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, viewer_->currentFont(), this);
    if (!ok)
      return false;
    f.setFont(font);
  }
  viewer_->textCursor().mergeCharFormat(f);
  return true;
}

bool SqlHelpWindow::save() {
  if (!store_.isOpen() || !SqlHelpStore::authoring())
    return false;
  const QString name = currentTopic();
  const int row = topics_->currentRow();
  if (!name.isEmpty()) {
    store_.update(shown_[row].category, name, summary_->text(), viewer_->toHtml());
    shown_[row].summary = summary_->text();
    shown_[row].comment = viewer_->toHtml();
  }
  QString error;
  if (!store_.save(&error)) {
    message(tr("SQL 도움말"), error);
    return false;
  }
  return true;
}

void SqlHelpWindow::print(bool preview) {
  QTextDocument doc;
  doc.setHtml(QStringLiteral("<h2>") + currentTopic().toHtmlEscaped() + QStringLiteral("</h2>") + viewer_->toHtml());
  QPrinter printer;
  if (preview) {
    QPrintPreviewDialog d(&printer, this);
    connect(&d, &QPrintPreviewDialog::paintRequested, this, [&doc](QPrinter *p) { doc.print(p); });
    d.exec();
  } else {
    QPrintDialog d(&printer, this);
    if (d.exec() == QDialog::Accepted)
      doc.print(&printer);
  }
}

} // namespace quarn
