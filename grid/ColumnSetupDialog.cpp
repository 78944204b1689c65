/*
 * Lets the user show, hide and reorder a ResultGrid's columns and choose its font, but changes
 * nothing until OK is pressed. The list is filled in the header's current visual order, and each
 * item keeps its logical model column under Qt::UserRole. The up and down buttons only reorder
 * list items. apply() then copies the list's order and check marks onto the header and sets the
 * font that was kept in font_.
 */
#include "grid/ColumnSetupDialog.h"

#include "grid/ResultGrid.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarn {

ColumnSetupDialog::ColumnSetupDialog(ResultGrid *grid, QWidget *parent)
    : QDialog(parent ? parent : grid), grid_(grid), font_(grid->font()) {
  setWindowTitle(QStringLiteral("Grid setup"));
  auto *top = new QVBoxLayout(this);
  auto *row = new QHBoxLayout;
  list_ = new QListWidget(this);
  const QHeaderView *h = grid->horizontalHeader();
  for (int v = 0; v < h->count(); ++v) {
    // Hidden sections are listed too, unchecked, so the user can show them again.
    const int c = h->logicalIndex(v);
    auto *item = new QListWidgetItem(grid->gridModel()->column(c).name, list_);
    item->setData(Qt::UserRole, c);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(h->isSectionHidden(c) ? Qt::Unchecked : Qt::Checked);
  }
  row->addWidget(list_);
  auto *buttons = new QVBoxLayout;
  auto *up = new QPushButton(tr("위로"), this);
  auto *down = new QPushButton(tr("아래로"), this);
  auto *font = new QPushButton(tr("폰트..."), this);
  connect(up, &QPushButton::clicked, this, [this] { move(-1); });
  connect(down, &QPushButton::clicked, this, [this] { move(1); });
  connect(font, &QPushButton::clicked, this, [this] {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, font_, this);
    // A cancelled font dialog leaves font_ unchanged.
    if (ok)
      font_ = f;
  });
  buttons->addWidget(up);
  buttons->addWidget(down);
  buttons->addWidget(font);
  buttons->addStretch();
  row->addLayout(buttons);
  top->addLayout(row);
  auto *bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(bb, &QDialogButtonBox::accepted, this, [this] {
    apply();
    accept();
  });
  connect(bb, &QDialogButtonBox::rejected, this, &QDialog::reject);
  top->addWidget(bb);
}

void ColumnSetupDialog::move(int delta) {
  const int r = list_->currentRow();
  const int to = r + delta;
  // Does nothing when no row is selected or the move would go past either end, for example "up" on
  // row 0.
  if (r < 0 || to < 0 || to >= list_->count())
    return;
  QListWidgetItem *it = list_->takeItem(r);
  list_->insertItem(to, it);
  list_->setCurrentRow(to);
}

void ColumnSetupDialog::apply() {
  QHeaderView *h = grid_->horizontalHeader();
  for (int i = 0; i < list_->count(); ++i) {
    const int c = list_->item(i)->data(Qt::UserRole).toInt();
    h->setSectionHidden(c, list_->item(i)->checkState() != Qt::Checked);
    // Places the columns into visual slots 0, 1, 2 and so on, in list order. A column not placed
    // yet is always at slot i or later, so moving it to slot i never shifts a slot that is already
    // placed. Example: for list [2,0,1], column 2 goes to slot 0, then column 0 to slot 1, then
    // column 1 to slot 2.
    h->moveSection(h->visualIndex(c), i);
  }
  grid_->setFont(font_);
}

} // namespace quarn
