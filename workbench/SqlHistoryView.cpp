#include "workbench/SqlHistoryView.h"

#include "workbench/SqlEditor.h"
#include "workbench/core/ScriptLogText.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

SqlHistoryView::SqlHistoryView(StoreFn store, QWidget *parent) : QWidget(parent), storeFn_(std::move(store)) {
  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(2, 2, 2, 2);
  auto *bar = new QHBoxLayout;
  connects_ = new QComboBox(this);
  connects_->setObjectName(QStringLiteral("ConnectFilter"));
  connects_->setToolTip(tr("연결 서버별 필터링"));
  connects_->setMinimumContentsLength(18);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("TextFilter"));
  text_->setPlaceholderText(tr("SQL문 검색"));
  text_->setClearButtonEnabled(true);
  period_ = new QComboBox(this);
  period_->setObjectName(QStringLiteral("PeriodFilter"));
  period_->addItem(tr("전체 기간"), 0);
  period_->addItem(tr("오늘"), 1);
  period_->addItem(tr("최근 7일"), 7);
  period_->addItem(tr("최근 30일"), 30);
  bar->addWidget(connects_);
  bar->addWidget(text_, 1);
  bar->addWidget(period_);
  auto button = [&](const QString &text, const QString &hint, auto slot) {
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  button(tr("삭제"), tr("선택된 SQL문 삭제"), &SqlHistoryView::deleteCurrent);
  button(tr("복사"), tr("클립보드로 복사"), &SqlHistoryView::copyCurrent);
  button(tr("바꾸기"), tr("선택된 SQL문을 Script창으로 바꾸기"), [this] {
    if (!currentSql().isEmpty())
      Q_EMIT replaceRequested(currentSql());
  });
  button(tr("추가"), tr("선택된 SQL문 추가하기"), [this] {
    if (!currentSql().isEmpty())
      Q_EMIT appendRequested(currentSql());
  });
  QToolButton *wrap = button(tr("SQL문 WordWrap"), tr("SQL문 WordWrap"), [this] {
    viewer_->setWrapMode(viewer_->wrapMode() == QsciScintilla::WrapNone ? QsciScintilla::WrapWord
                                                                        : QsciScintilla::WrapNone);
  });
  wrap->setCheckable(true);
  count_ = new QLabel(this);
  bar->addWidget(count_);
  lay->addLayout(bar);

  auto *split = new QSplitter(Qt::Vertical, this);
  table_ = new QTableWidget(0, 4, split);
  table_->setObjectName(QStringLiteral("HistoryGrid"));
  table_->setToolTip(tr("이전 SQL문"));
  table_->setHorizontalHeaderLabels({tr("순번"), tr("연결 서버"), tr("사용일자"), tr("이전 SQL문")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(20);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setSortingEnabled(false);
  viewer_ = new SqlEditor(split);
  viewer_->setObjectName(QStringLiteral("HistoryViewer"));
  viewer_->setReadOnly(true);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  lay->addWidget(split, 1);

  connect(table_, &QTableWidget::currentCellChanged, this, [this] { showCurrent(); });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this] {
    if (!currentSql().isEmpty())
      Q_EMIT insertRequested(currentSql());
  });
  connect(connects_, &QComboBox::currentIndexChanged, this, [this] { fill(); });
  connect(period_, &QComboBox::currentIndexChanged, this, [this] { fill(); });
  // Typing narrows the list after a short pause, so a large history stays responsive.
  auto *typing = new QTimer(this);
  typing->setSingleShot(true);
  typing->setInterval(200);
  connect(typing, &QTimer::timeout, this, [this] { fill(); });
  connect(text_, &QLineEdit::textChanged, typing, qOverload<>(&QTimer::start));
}

HistoryFilter SqlHistoryView::filter() const {
  HistoryFilter f;
  if (connects_->currentIndex() > 0)
    f.connect = connects_->currentText();
  f.contains = text_->text().trimmed();
  const int days = period_->currentData().toInt();
  if (days > 0)
    f.from = QDateTime(QDate::currentDate().addDays(1 - days), QTime(0, 0));
  return f;
}

void SqlHistoryView::reload() {
  const QString chosen = connects_->currentIndex() > 0 ? connects_->currentText() : QString();
  const QSignalBlocker block(connects_);
  connects_->clear();
  connects_->addItem(QStringLiteral("All"));
  connects_->addItems(this->store()->connects());
  const int i = chosen.isEmpty() ? 0 : connects_->findText(chosen);
  connects_->setCurrentIndex(qMax(0, i));
  connects_->setToolTip(connects_->currentText());
  fill();
}

void SqlHistoryView::fill() {
  connects_->setToolTip(connects_->currentText());
  rows_ = this->store()->entries(filter());
  table_->setUpdatesEnabled(false);
  table_->clearContents();
  table_->setRowCount(int(rows_.size()));
  for (int r = 0; r < rows_.size(); ++r) {
    const HistoryEntry &e = rows_[r];
    auto *seq = new QTableWidgetItem(QString::number(e.seq));
    seq->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table_->setItem(r, 0, seq);
    table_->setItem(r, 1, new QTableWidgetItem(e.connect));
    table_->setItem(r, 2, new QTableWidgetItem(e.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    QString oneLine = e.sql.left(300);
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    table_->setItem(r, 3, new QTableWidgetItem(oneLine));
  }
  table_->resizeColumnToContents(0);
  table_->resizeColumnToContents(2);
  table_->resizeColumnToContents(1);
  table_->setColumnWidth(1, qBound(100, table_->columnWidth(1), 220));
  table_->setUpdatesEnabled(true);
  count_->setText(ScriptLogText::countLabel(rows_.size()));
  // The newest record, as the list opens at its end.
  if (!rows_.isEmpty()) {
    table_->setCurrentCell(int(rows_.size()) - 1, 0);
    table_->scrollToBottom();
  }
  showCurrent();
}

void SqlHistoryView::showCurrent() {
  viewer_->setText(currentSql());
}

QString SqlHistoryView::currentSql() const {
  const int r = table_->currentRow();
  return r >= 0 && r < rows_.size() ? rows_[r].sql : QString();
}

bool SqlHistoryView::selectRow(int row) {
  if (row < 0 || row >= rows_.size())
    return false;
  table_->setCurrentCell(row, 0);
  return true;
}

void SqlHistoryView::deleteCurrent() {
  const int r = table_->currentRow();
  if (r < 0 || r >= rows_.size())
    return;
  const QString caption = tr("현재 SQL문 삭제");
  const QString text = tr("   현재 SQL문을 삭제하겠습니까 ?   ");
  const bool ok = confirm_ ? confirm_(caption, text)
                           : QMessageBox::question(this, caption, text, QMessageBox::Ok | QMessageBox::Cancel) ==
                                 QMessageBox::Ok;
  if (!ok)
    return;
  this->store()->remove(rows_[r].id);
  reload();
  selectRow(qMin(r, int(rows_.size()) - 1));
}

void SqlHistoryView::copyCurrent() {
  if (!currentSql().isEmpty())
    QApplication::clipboard()->setText(currentSql());
}

} // namespace quarn
