/*
 * Edits a ParameterSet in place. The list shows one entry per parameter or macro, and selecting a
 * row loads its name, type and value into the form. Values go back through commit() when the value
 * box finishes editing, on Up or Down, and on OK. A rejected value keeps focus in the box and
 * blocks both moving and closing. loading_ mutes the change handlers while select() fills the
 * widgets, and result_ stays "Q" unless confirm() succeeds.
 */
#include "workbench/ParameterDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarn {

ParameterDialog::ParameterDialog(ParameterSet *set, QWidget *parent) : QDialog(parent), set_(set) {
  setWindowTitle(QStringLiteral("Parameter & Macro"));
  auto *top = new QVBoxLayout(this);
  top->addWidget(new QLabel(QStringLiteral("Parameter(:a) or Macros Name(&&a)"), this));
  list_ = new QListWidget(this);
  top->addWidget(list_);
  auto *form = new QFormLayout;
  name_ = new QLabel(this);
  type_ = new QComboBox(this);
  type_->addItems(ParameterSet::offeredTypes());
  value_ = new QLineEdit(this);
  // The event filter turns Up and Down in the value box into moves between entries.
  value_->installEventFilter(this);
  null_ = new QCheckBox(QStringLiteral("Null Value"), this);
  form->addRow(QStringLiteral("Name"), name_);
  form->addRow(QStringLiteral("Data Type"), type_);
  form->addRow(QStringLiteral("Value"), value_);
  form->addRow(QString(), null_);
  top->addLayout(form);
  auto *buttons = new QHBoxLayout;
  auto *ok = new QPushButton(tr("확인"), this);
  auto *cancel = new QPushButton(tr("취소"), this);
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  top->addLayout(buttons);

  for (const BindEntry &e : set_->entries())
    list_->addItem(e.listText());
  // Row changes made by select() itself arrive while loading_ is set and are ignored, so the entry
  // is not loaded twice.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (loading_)
      return;
    select(row);
  });
  connect(type_, &QComboBox::textActivated, this, &ParameterDialog::typeChosen);
  // Checking Null clears the stored value at once; unchecking does nothing by itself, and the next
  // commit() passes the unchecked state along.
  connect(null_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_ || !on || current_ < 0)
      return;
    set_->setNull(current_);
    value_->clear();
  });
  connect(value_, &QLineEdit::editingFinished, this, [this] { commit(); });
  connect(ok, &QPushButton::clicked, this, &ParameterDialog::confirm);
  connect(cancel, &QPushButton::clicked, this, [this] {
    result_ = QStringLiteral("Q");
    reject();
  });
  // The first entry is preselected. With an empty set current_ stays -1, which makes commit() and
  // typeChosen() do nothing.
  if (list_->count() > 0) {
    list_->setCurrentRow(0);
    select(0);
  }
  resize(380, 360);
}

QString ParameterDialog::run(ParameterSet *set, QWidget *parent) {
  ParameterDialog dlg(set, parent);
  dlg.exec();
  return dlg.result();
}

// Out-of-range rows are ignored. The Null box always starts unchecked when an entry is loaded.
void ParameterDialog::select(int row) {
  if (row < 0 || row >= set_->size())
    return;
  current_ = row;
  loading_ = true;
  const BindEntry &e = (*set_)[row];
  if (list_->currentRow() != row)
    list_->setCurrentRow(row);
  name_->setText(e.listText());
  type_->setCurrentText(e.shownType());
  value_->setText(e.valueText());
  null_->setChecked(false);
  loading_ = false;
  value_->setFocus();
}

void ParameterDialog::typeChosen(const QString &t) {
  if (current_ < 0)
    return;
  BindEntry &e = (*set_)[current_];
  // Macros keep the Substitution type: choosing another type snaps the box back and leaves the set
  // untouched.
  if (e.isMacro) {
    type_->setCurrentText(QStringLiteral("Substitution"));
    return;
  }
  set_->chooseType(current_, t);
  // Both the list row and the name label are refreshed from listText() after the type change.
  list_->item(current_)->setText(e.listText());
  name_->setText(e.listText());
}

bool ParameterDialog::commit() {
  if (current_ < 0 || loading_)
    return true;
  QString err;
  if (!set_->commitValue(current_, value_->text(), null_->isChecked(), type_->currentText(), &err)) {
    QMessageBox::warning(this, QStringLiteral("Parameter & Macro"), err);
    value_->setFocus();
    return false;
  }
  return true;
}

void ParameterDialog::confirm() {
  if (!commit())
    return;
  result_.clear();
  accept();
}

bool ParameterDialog::eventFilter(QObject *o, QEvent *e) {
  if (o == value_ && e->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
      // E.g. on entry 2, Down commits and moves to entry 3. At either end of the list, or when
      // commit() fails, the key is still consumed and nothing moves.
      const int to = current_ + (k->key() == Qt::Key_Down ? 1 : -1);
      if (to >= 0 && to < set_->size() && commit())
        select(to);
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Escape rejects with result "Q", the same as the cancel button.
void ParameterDialog::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape) {
    result_ = QStringLiteral("Q");
    reject();
    return;
  }
  QDialog::keyPressEvent(e);
}

} // namespace quarn
