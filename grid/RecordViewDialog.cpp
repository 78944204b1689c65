/*
 * Shows one grid row as a form of label and line-edit pairs, one pair for each visible column in
 * the header's visual order, and moves the grid's current cell along with it. labels_, edits_ and
 * columns_ are parallel lists with the same indexes. Navigation buttons and Escape first write
 * changed, editable fields back through setCellText and then move on. The column-comment check box
 * stays hidden until setColumnComments supplies the comments.
 */
#include "grid/RecordViewDialog.h"

#include "grid/ResultGrid.h"
#include "grid/core/GridCommands.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quarn {

RecordViewDialog::RecordViewDialog(ResultGrid *grid, QWidget *parent)
    : QDialog(parent ? parent : grid), grid_(grid) {
  setWindowTitle(tr("레코드 보기"));
  auto *top = new QVBoxLayout(this);
  auto *nav = new QHBoxLayout;
  auto button = [&](const QString &text, int delta) {
    auto *b = new QPushButton(text, this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, delta] {
      commitEdits();
      ResultGridModel *m = grid_->gridModel();
      // INT_MIN means the first row and INT_MAX the last; any other value is a step relative to
      // row_.
      int target = delta == INT_MIN ? 0 : delta == INT_MAX ? m->rowCount() - 1 : row_ + delta;
      if (delta == INT_MAX || target >= m->rowCount()) {
        // Fetches more rows until the target row exists or there is nothing left to fetch. For
        // "last", the target is then the final row after everything has been fetched; showRow
        // clamps a target that is still too large.
        while (target >= m->rowCount() && m->canFetchMore())
          m->fetchMore();
        if (delta == INT_MAX)
          target = m->rowCount() - 1;
      }
      showRow(target);
    });
    nav->addWidget(b);
  };
  button(QStringLiteral("|◀"), INT_MIN);
  button(QStringLiteral("◀"), -1);
  button(QStringLiteral("▶"), 1);
  button(QStringLiteral("▶|"), INT_MAX);
  position_ = new QLabel(this);
  nav->addWidget(position_);
  nav->addStretch();
  commentBox_ = new QCheckBox(tr("칼럼설명"), this);
  commentBox_->hide();
  connect(commentBox_, &QCheckBox::toggled, this, &RecordViewDialog::updateLabels);
  nav->addWidget(commentBox_);
  top->addLayout(nav);

  auto *area = new QScrollArea(this);
  area->setWidgetResizable(true);
  auto *inner = new QWidget(area);
  auto *form = new QFormLayout(inner);
  ResultGridModel *m = grid->gridModel();
  const QHeaderView *h = grid->horizontalHeader();
  for (int v = 0; v < h->count(); ++v) {
    const int c = h->logicalIndex(v);
    if (h->isSectionHidden(c))
      continue;
    auto *label = new QLabel(inner);
    auto *edit = new QLineEdit(inner);
    // Clamps the width to the range 60 to 800: a 30 px column gives 60, a 1200 px column gives
    // 800.
    edit->setFixedWidth(qBound(60, grid->columnWidth(c), 800));
    const DataType t = m->column(c).type;
    const bool readOnlyType = t == DataType::Date || t == DataType::Timestamp || isLobType(t) ||
                              t == DataType::Raw || t == DataType::LongRaw;
    // An edit is read-only when the model is not editable, when the type is in the list above, or
    // when the column's row-0 flags lack ItemIsEditable.
    edit->setReadOnly(!m->isEditable() || readOnlyType ||
                      !(m->flags(m->index(0, c)) & Qt::ItemIsEditable));
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
      // Return moves focus to the next field; on the last field it does nothing.
      const int i = edits_.indexOf(edit);
      if (i + 1 < edits_.size())
        edits_[i + 1]->setFocus();
    });
    form->addRow(label, edit);
    labels_ << label;
    edits_ << edit;
    columns_ << c;
  }
  area->setWidget(inner);
  top->addWidget(area);
  updateLabels();
  showRow(qMax(0, grid->currentRecordRow()));
  resize(520, qMin(700, 120 + 30 * int(edits_.size())));
}

void RecordViewDialog::setColumnComments(const QStringList &comments, bool checked) {
  comments_ = comments;
  commentBox_->show();
  commentBox_->setChecked(checked);
  updateLabels();
}

void RecordViewDialog::updateLabels() {
  ResultGridModel *m = grid_->gridModel();
  for (int i = 0; i < labels_.size(); ++i) {
    const int c = columns_[i];
    QString text = m->column(c).name;
    if (commentBox_->isVisible() && commentBox_->isChecked()) {
      // Comments are indexed by model column. A missing, empty or single-blank comment falls back
      // to the header text.
      const QString comment = c < comments_.size() ? comments_[c] : QString();
      text = comment == QLatin1String(" ") || comment.isEmpty()
                 ? m->headerData(c, Qt::Horizontal).toString()
                 : comment;
    }
    labels_[i]->setText(QLatin1Char(' ') + text + QLatin1Char(' '));
  }
}

void RecordViewDialog::showRow(int row) {
  ResultGridModel *m = grid_->gridModel();
  // With no rows, the fields and position are cleared, and row_ and the grid's selection are left
  // as they are.
  if (m->rowCount() == 0) {
    for (QLineEdit *e : std::as_const(edits_))
      e->clear();
    position_->setText(QString());
    return;
  }
  row_ = qBound(0, row, m->rowCount() - 1);
  for (int i = 0; i < edits_.size(); ++i) {
    edits_[i]->setText(m->displayText(row_, columns_[i]));
    // Clearing the modified flag means commitEdits only picks up changes the user makes after this
    // point.
    edits_[i]->setModified(false);
  }
  position_->setText(GridCommands::positionText(row_ + 1, m->rowCount()));
  // Keeps the grid's current column, or uses column 0 when there is none.
  grid_->setCurrentIndex(m->index(row_, qMax(0, grid_->currentIndex().column())));
}

void RecordViewDialog::commitEdits() {
  ResultGridModel *m = grid_->gridModel();
  for (int i = 0; i < edits_.size(); ++i) {
    if (!edits_[i]->isModified() || edits_[i]->isReadOnly())
      continue;
    QString err;
    QString text = edits_[i]->text();
    // Thousands separators are removed for summable types: "1,234" becomes "1234".
    if (GridCommands::isSummable(m->column(columns_[i]).type))
      text.remove(QLatin1Char(','));
    m->setCellText(row_, columns_[i], text, &err);
    // The flag is cleared whether or not setCellText succeeded, so the same edit is not written
    // twice.
    edits_[i]->setModified(false);
  }
}

void RecordViewDialog::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape) {
    // Escape saves the edits first and then closes with reject.
    commitEdits();
    reject();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
    return;   // Enter moves between edits, never closes
  QDialog::keyPressEvent(e);
}

} // namespace quarn
