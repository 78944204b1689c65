/*
 * Builds a multi-column sort order by moving field names from the left list into a list of sort
 * entries on the right. Each right-hand item shows SortKey::entryText() and keeps the bare field
 * name under Qt::UserRole. That stored name is what removeSelected puts back on the left and what
 * keys() uses to rebuild each SortKey. The Nulls choice is read when an entry is added, so
 * changing it later does not alter existing entries. applySort() refuses an empty list with a
 * message and otherwise passes keys() to the handler; "확인" closes the dialog only after a
 * successful applySort, while "적용" leaves it open.
 */
#include "grid/DataSortDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quarn {

DataSortDialog::DataSortDialog(const QStringList &fields, QWidget *parent) : QDialog(parent) {
  setWindowTitle(tr("데이타 다중 정렬"));
  fields_ = new QListWidget(this);
  fields_->addItems(fields);
  if (fields_->count())
    fields_->setCurrentRow(0);
  sort_ = new QListWidget(this);
  auto *asc = new QPushButton(QStringLiteral("ASC "), this);
  asc->setToolTip(QStringLiteral("Ascending"));
  auto *desc = new QPushButton(QStringLiteral("DESC"), this);
  desc->setToolTip(QStringLiteral("Descending"));
  auto *del = new QPushButton(tr("삭제"), this);
  auto *up = new QPushButton(tr("위로"), this);
  auto *down = new QPushButton(tr("아래로"), this);
  auto *nulls = new QGroupBox(QStringLiteral("Nulls"), this);
  first_ = new QRadioButton(QStringLiteral("First"), nulls);
  last_ = new QRadioButton(QStringLiteral("Last"), nulls);
  // New entries get NULLS LAST unless First is chosen.
  last_->setChecked(true);
  auto *nl = new QVBoxLayout(nulls);
  nl->addWidget(first_);
  nl->addWidget(last_);

  auto *middle = new QVBoxLayout;
  middle->addStretch();
  // The casts give the braced list a single element type, QWidget *, so it can be looped over.
  for (QWidget *w : {static_cast<QWidget *>(asc), static_cast<QWidget *>(desc), static_cast<QWidget *>(del),
                     static_cast<QWidget *>(up), static_cast<QWidget *>(down), static_cast<QWidget *>(nulls)})
    middle->addWidget(w);
  middle->addStretch();
  auto *left = new QVBoxLayout;
  left->addWidget(new QLabel(tr("테이블 필드"), this));
  left->addWidget(fields_);
  auto *right = new QVBoxLayout;
  right->addWidget(new QLabel(tr("정렬 필드"), this));
  right->addWidget(sort_);
  auto *lists = new QHBoxLayout;
  lists->addLayout(left);
  lists->addLayout(middle);
  lists->addLayout(right);

  auto *buttons = new QDialogButtonBox(this);
  auto *applyButton = buttons->addButton(tr("적용"), QDialogButtonBox::ApplyRole);
  auto *ok = buttons->addButton(tr("확인"), QDialogButtonBox::AcceptRole);
  auto *close = buttons->addButton(tr("닫기"), QDialogButtonBox::RejectRole);
  auto *lay = new QVBoxLayout(this);
  lay->addLayout(lists);
  lay->addWidget(buttons);

  connect(asc, &QPushButton::clicked, this, [this] { addSelected(true, false); });
  connect(desc, &QPushButton::clicked, this, [this] { addSelected(true, true); });
  // A double-click adds the field with directionGiven false, so the entry has no explicit ASC or
  // DESC.
  connect(fields_, &QListWidget::itemDoubleClicked, this, [this] { addSelected(false, false); });
  connect(del, &QPushButton::clicked, this, &DataSortDialog::removeSelected);
  connect(sort_, &QListWidget::itemDoubleClicked, this, &DataSortDialog::removeSelected);
  connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
  connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
  connect(applyButton, &QPushButton::clicked, this, &DataSortDialog::applySort);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (applySort())
      accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(560, 380);
}

void DataSortDialog::setNullsFirst(bool on) {
  (on ? first_ : last_)->setChecked(true);
}

void DataSortDialog::selectField(const QString &name) {
  const auto found = fields_->findItems(name, Qt::MatchExactly);
  // Needs an exact match; an unknown name leaves the selection as it is.
  if (!found.isEmpty())
    fields_->setCurrentItem(found.first());
}

void DataSortDialog::selectEntry(int row) {
  sort_->setCurrentRow(row);
}

void DataSortDialog::addSelected(bool directionGiven, bool descending) {
  const int at = fields_->currentRow();
  if (at < 0)
    return;
  SortKey k;
  k.field = fields_->item(at)->text();
  k.directionGiven = directionGiven;
  k.descending = descending;
  k.nulls = first_->isChecked() ? SortKey::Nulls::First : SortKey::Nulls::Last;
  const int pos = sort_->currentRow();
  auto *item = new QListWidgetItem(k.entryText());
  item->setData(Qt::UserRole, k.field);   // names may hold blanks
  // The new entry goes above the selected sort entry, or at the end when none is selected.
  sort_->insertItem(pos < 0 ? sort_->count() : pos, item);
  // Takes the field off the left list so it cannot be added twice. The selection moves to the item
  // that took its place; when the last item was taken, it moves to the new last item. Example:
  // taking index 3 of 4 leaves 3 items and selects index min(3, 2) = 2.
  delete fields_->takeItem(at);
  if (fields_->count())
    fields_->setCurrentRow(qMin(at, fields_->count() - 1));
}

void DataSortDialog::removeSelected() {
  const int at = sort_->currentRow();
  if (at < 0)
    return;
  const int pos = fields_->currentRow();
  // Uses the name from UserRole because the display text also holds the direction and NULLS words.
  // The name goes above the current left item or at the end, not back to its original place.
  fields_->insertItem(pos < 0 ? fields_->count() : pos, sort_->item(at)->data(Qt::UserRole).toString());
  delete sort_->takeItem(at);
  if (sort_->count())
    sort_->setCurrentRow(qMin(at, sort_->count() - 1));
}

void DataSortDialog::moveSelected(int delta) {
  const int at = sort_->currentRow();
  const int to = at + delta;
  // Ignores the move with no selection or past either end.
  if (at < 0 || to < 0 || to >= sort_->count())
    return;
  QListWidgetItem *it = sort_->takeItem(at);
  sort_->insertItem(to, it);
  sort_->setCurrentRow(to);
}

QStringList DataSortDialog::entries() const {
  QStringList out;
  // Returns the display texts in the order shown.
  for (int i = 0; i < sort_->count(); ++i)
    out << sort_->item(i)->text();
  return out;
}

QList<SortKey> DataSortDialog::keys() const {
  QList<SortKey> out;
  for (int i = 0; i < sort_->count(); ++i) {
    const QString field = sort_->item(i)->data(Qt::UserRole).toString();
    SortKey k;
    // Cuts the field name off the front of the entry text and puts a placeholder "X" there before
    // parsing; the real name is then taken from UserRole. Example: "ENAME ASC  NULLS LAST" is
    // parsed as "X ASC  NULLS LAST". Entries that fail to parse are left out.
    if (SortKey::fromEntryText(sort_->item(i)->text().mid(field.size()).prepend(QStringLiteral("X")), k)) {
      k.field = field;
      out << k;
    }
  }
  return out;
}

bool DataSortDialog::applySort() {
  if (sort_->count() == 0) {
    QMessageBox::information(this, tr("정렬 필드"), tr("정렬 필드를 선택하세요 !"));
    return false;
  }
  // With no handler set, applySort still returns true.
  if (apply_)
    apply_(keys());
  return true;
}

} // namespace quarn
