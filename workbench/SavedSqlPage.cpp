#include "workbench/SavedSqlPage.h"

#include "workbench/SqlEditor.h"
#include "workbench/core/ScriptLogText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

SavedSqlPage::SavedSqlPage(StoreFn store, QWidget *parent) : QWidget(parent), storeFn_(std::move(store)) {
  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(2, 2, 2, 2);
  auto *bar = new QHBoxLayout;
  kinds_ = new QComboBox(this);
  kinds_->setObjectName(QStringLiteral("KindFilter"));
  kinds_->setToolTip(tr("연결 서버별 필터링"));
  kinds_->setMinimumContentsLength(14);
  bar->addWidget(kinds_);
  auto button = [&](const QString &text, const QString &hint, auto slot) {
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  button(tr("추가"), tr("선택된 레코드에 SQL문 추가"), [this] {
    bool ok = false;
    const QString group = QInputDialog::getText(this, tr("내 SQL"), tr("종류"), QLineEdit::Normal,
                                                kinds_->currentIndex() > 0 ? kinds_->currentText() : QString(), &ok);
    if (!ok)
      return;
    const QString title = QInputDialog::getText(this, tr("내 SQL"), tr("제목"), QLineEdit::Normal, QString(), &ok);
    if (ok)
      addEntry(group, title, editor_->text());
  });
  allOnly_ << button(tr("저장"), tr("MY SQL문 저장"), &SavedSqlPage::saveCurrent);
  allOnly_ << button(tr("삭제"), tr("선택된 SQL문 삭제"), &SavedSqlPage::deleteCurrent);
  allOnly_ << button(tr("위로"), tr("선택된 SQL문 순서 위로"), [this] { moveCurrent(-1); });
  allOnly_ << button(tr("아래"), tr("선택된 SQL문 순서 아래로"), [this] { moveCurrent(1); });
  button(tr("바꾸기"), tr("선택된 SQL문을 Script창으로 바꾸기"), [this] {
    if (!currentSql().isEmpty())
      Q_EMIT replaceRequested(currentSql());
  });
  button(tr("Script창 추가"), tr("선택된 SQL문 Script창으로 추가하기"), [this] {
    if (!currentSql().isEmpty())
      Q_EMIT appendRequested(currentSql());
  });
  QToolButton *wrap = button(tr("SQL문 WordWrap"), tr("SQL문 WordWrap"), [this] {
    editor_->setWrapMode(editor_->wrapMode() == QsciScintilla::WrapNone ? QsciScintilla::WrapWord
                                                                        : QsciScintilla::WrapNone);
  });
  wrap->setCheckable(true);
  count_ = new QLabel(this);
  bar->addWidget(count_);
  bar->addStretch(1);
  lay->addLayout(bar);

  auto *split = new QSplitter(Qt::Horizontal, this);
  table_ = new QTableWidget(0, 4, split);
  table_->setObjectName(QStringLiteral("MySqlGrid"));
  table_->setToolTip(tr("My SQL문"));
  table_->setHorizontalHeaderLabels({tr("순번"), tr("종류"), tr("제목"), tr("등록일")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(20);
  table_->horizontalHeader()->setStretchLastSection(true);
  editor_ = new SqlEditor(split);
  editor_->setObjectName(QStringLiteral("MySqlEditor"));
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  lay->addWidget(split, 1);

  connect(table_, &QTableWidget::currentCellChanged, this, [this] { showCurrent(); });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int, int col) {
    if (col == 0 || col == 3)   // kind and title are edited in place
      if (!currentSql().isEmpty())
        Q_EMIT insertRequested(currentSql());
  });
  connect(table_, &QTableWidget::cellChanged, this, [this](int r, int c) {
    if (filling_ || r < 0 || r >= rows_.size() || (c != 1 && c != 2))
      return;
    SavedSql e = rows_[r];
    e.group = table_->item(r, 1)->text();
    e.title = table_->item(r, 2)->text();
    this->store()->update(e);   // without kind or title the entry goes
    QMetaObject::invokeMethod(this, [this] { reload(); }, Qt::QueuedConnection);
  });
  connect(kinds_, &QComboBox::currentIndexChanged, this, [this] {
    fill();
    updateButtons();
  });
}

void SavedSqlPage::reload() {
  const QString chosen = kinds_->currentIndex() > 0 ? kinds_->currentText() : QString();
  {
    const QSignalBlocker block(kinds_);
    kinds_->clear();
    kinds_->addItem(QStringLiteral("All"));
    kinds_->addItems(this->store()->groups());
    kinds_->setCurrentIndex(qMax(0, chosen.isEmpty() ? 0 : kinds_->findText(chosen)));
  }
  fill();
  updateButtons();
}

void SavedSqlPage::fill() {
  const qint64 keep = table_->currentRow() >= 0 && table_->currentRow() < rows_.size() ? rows_[table_->currentRow()].id : 0;
  rows_ = this->store()->entries(kinds_->currentIndex() > 0 ? kinds_->currentText() : QString());
  filling_ = true;
  table_->clearContents();
  table_->setRowCount(int(rows_.size()));
  int current = int(rows_.size()) - 1;
  for (int r = 0; r < rows_.size(); ++r) {
    const SavedSql &e = rows_[r];
    auto ro = [](QTableWidgetItem *i) {
      i->setFlags(i->flags() & ~Qt::ItemIsEditable);
      return i;
    };
    table_->setItem(r, 0, ro(new QTableWidgetItem(QString::number(e.seq))));
    table_->setItem(r, 1, new QTableWidgetItem(e.group));
    table_->setItem(r, 2, new QTableWidgetItem(e.title));
    table_->setItem(r, 3, ro(new QTableWidgetItem(e.created.toString(QStringLiteral("yyyy-MM-dd HH:mm")))));
    if (e.id == keep)
      current = r;
  }
  filling_ = false;
  count_->setText(ScriptLogText::countLabel(rows_.size()));
  if (current >= 0)
    table_->setCurrentCell(current, 2);
  showCurrent();
}

void SavedSqlPage::updateButtons() {
  const bool all = kinds_->currentIndex() <= 0;
  for (QToolButton *b : allOnly_)
    b->setEnabled(all);
}

void SavedSqlPage::showCurrent() {
  editor_->setText(currentSql());
  editor_->setModified(false);
}

QString SavedSqlPage::currentSql() const {
  const int r = table_->currentRow();
  return r >= 0 && r < rows_.size() ? rows_[r].sql : QString();
}

void SavedSqlPage::addEntry(const QString &group, const QString &title, const QString &sql) {
  const qint64 id = this->store()->add(group, title, sql, QDateTime::currentDateTime());
  if (!id)
    return;
  reload();
  for (int r = 0; r < rows_.size(); ++r)
    if (rows_[r].id == id)
      table_->setCurrentCell(r, 2);
}

void SavedSqlPage::saveCurrent() {
  const int r = table_->currentRow();
  if (r < 0 || r >= rows_.size())
    return;
  SavedSql e = rows_[r];
  e.sql = editor_->text();
  this->store()->update(e);
  reload();
}

void SavedSqlPage::deleteCurrent() {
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
}

void SavedSqlPage::moveCurrent(int direction) {
  const int r = table_->currentRow();
  if (kinds_->currentIndex() > 0 || r < 0 || r >= rows_.size())
    return;
  this->store()->move(rows_[r].id, direction);
  fill();
}

} // namespace quarn
