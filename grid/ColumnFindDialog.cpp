/*
 * Lets the user search one grid column for a text and moves the grid's current cell to each hit.
 * The constructor lists the model's column names in a combo box. Any change of column or text
 * calls restart on the ColumnSearch member, so a new query is not continued from an earlier
 * position. find() hands the model's table to search_.next, then either selects the found cell or
 * shows a message and beeps. "확인" runs one find before it closes the dialog.
 */
#include "grid/ColumnFindDialog.h"
#include "grid/ResultGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace quarn {

ColumnFindDialog::ColumnFindDialog(ResultGrid *grid, int column, QWidget *parent) : QDialog(parent), grid_(grid) {
  setWindowTitle(tr("칼럼 문자 찾기"));
  field_ = new QComboBox(this);
  ResultGridModel *m = grid_->gridModel();
  for (int c = 0; c < m->columnCount(); ++c)
    field_->addItem(m->column(c).name);
  // Shows at most 30 entries without scrolling; with 5 columns, count + 1 gives 6 visible rows.
  field_->setMaxVisibleItems(qMin(30, field_->count() + 1));
  // A negative column, meaning the grid has no current column, falls back to the first field.
  field_->setCurrentIndex(qMax(0, column));
  text_ = new QLineEdit(this);
  status_ = new QLabel(this);
  status_->setFrameShape(QFrame::StyledPanel);
  auto *findButton = new QPushButton(tr("찾기"), this);
  findButton->setDefault(true);
  auto *ok = new QPushButton(tr("확인"), this);
  auto *close = new QPushButton(tr("닫기"), this);
  auto *lay = new QGridLayout(this);
  lay->addWidget(field_, 0, 0);
  lay->addWidget(text_, 0, 1, 1, 3);
  lay->addWidget(status_, 1, 0, 1, 4);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(findButton);
  buttons->addWidget(ok);
  buttons->addWidget(close);
  lay->addLayout(buttons, 2, 0, 1, 4);
  connect(field_, &QComboBox::currentIndexChanged, this, [this] { search_.restart(); });
  connect(text_, &QLineEdit::textChanged, this, [this] { search_.restart(); });
  connect(findButton, &QPushButton::clicked, this, &ColumnFindDialog::find);
  connect(ok, &QPushButton::clicked, this, [this] {
    find();
    accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(470, sizeHint().height());
  // 235 is half of the 470 width set above, so the dialog is centred horizontally and sits at the
  // top of the primary screen's available area.
  if (QScreen *s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center().x() - 235, s->availableGeometry().top());
  text_->setFocus();
}

void ColumnFindDialog::setText(const QString &text) {
  text_->setText(text);
}

QString ColumnFindDialog::status() const {
  return status_->text();
}

ColumnSearch::Outcome ColumnFindDialog::find() {
  ResultGridModel *m = grid_->gridModel();
  // The callback lets the search reach rows that are not loaded yet: it returns false when the
  // model has nothing more to fetch, and otherwise calls fetchMore and returns true.
  const auto outcome = search_.next(m->table(), field_->currentIndex(), text_->text(), [m] {
    if (!m->canFetchMore())
      return false;
    m->fetchMore();
    return true;
  });
  switch (outcome) {
  case ColumnSearch::Outcome::Found:
    status_->clear();
    // search_.row() is read only after next reported Found; the grid's current cell moves to that
    // row in the chosen column.
    grid_->setCurrentIndex(m->index(search_.row(), field_->currentIndex()));
    break;
  case ColumnSearch::Outcome::NotFound:
  // An empty search text gets the same message and beep as a search with no match.
  case ColumnSearch::Outcome::EmptyText:
    status_->setText(tr("찾는 문자가 없습니다."));
    QApplication::beep();
    break;
  }
  return outcome;
}

} // namespace quarn
