/*
 * Builds the copy-table form and makes its accept button a check rather than a plain close. The
 * target owner, the name exactly as typed and the primary-key choice go to the builder the caller
 * set. Only when the builder returns without throwing does the dialog accept, and statements()
 * then holds its list. A DbException from the builder is shown through the message function when
 * one is set, otherwise in a warning box, and focus goes back to the name field.
 */
#include "schema/TableCopyDialog.h"

#include "db/DbError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarn {

TableCopyDialog::TableCopyDialog(const TableName &source, bool withData, const QStringList &owners, QWidget *parent)
    : QDialog(parent) {
  setWindowTitle(withData ? tr("테이블 복사(데이터 포함)") : tr("테이블 복사(데이터 제외)"));
  // The source field joins owner, dot, name and the link suffix as given; for example owner SCOTT,
  // name EMP and an empty link show "SCOTT.EMP".
  auto *sourceEdit = new QLineEdit(source.owner + QLatin1Char('.') + source.name + source.link, this);
  sourceEdit->setReadOnly(true);
  name_ = new QLineEdit(source.name, this);
  name_->setObjectName("copyName");
  owner_ = new QComboBox(this);
  owner_->setObjectName("copyOwner");
  owner_->addItems(owners);
  // The owner combo box is not editable, so setCurrentText below only selects an entry that
  // exists; adding a missing source owner makes sure it can be picked.
  if (owner_->findText(source.owner) < 0) owner_->addItem(source.owner);
  owner_->setCurrentText(source.owner);
  pk_ = new QCheckBox(tr("PK 포함"), this);
  auto *form = new QFormLayout;
  form->addRow(tr("원본 테이블"), sourceEdit);
  form->addRow(tr("소유자"), owner_);
  form->addRow(tr("복사 테이블"), name_);
  form->addRow(QString(), new QLabel(tr("예) Tablename"), this));
  form->addRow(QString(), pk_);
  auto *buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("확인"), QDialogButtonBox::AcceptRole);
  buttons->addButton(tr("취소"), QDialogButtonBox::RejectRole);
  auto *lay = new QVBoxLayout(this);
  lay->addLayout(form);
  lay->addWidget(buttons);
  // Accepting goes through tryAccept, so a refused name keeps the dialog open instead of closing
  // it.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (tryAccept()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Picking an owner moves the cursor on to the name, the next field to fill.
  connect(owner_, &QComboBox::activated, name_, [this] { name_->setFocus(); });
  name_->setFocus();
  // With the whole source name selected, typing replaces it instead of appending to it.
  name_->selectAll();
}

QString TableCopyDialog::targetOwner() const { return owner_->currentText().trimmed(); }

// targetName passes the text through typedName, while the builder in tryAccept receives the
// field's raw text.
QString TableCopyDialog::targetName() const { return StructureStatements::typedName(name_->text()); }

bool TableCopyDialog::tryAccept() {
  // Cleared first, so a refused attempt leaves statements() empty instead of holding an earlier
  // list.
  statements_.clear();
  try {
    // With no builder set, the dialog accepts with an empty statement list.
    if (builder_) statements_ = builder_(targetOwner(), name_->text(), pk_->isChecked());
  } catch (const DbException &e) {
    if (message_) message_(windowTitle(), e.message());
    else QMessageBox::warning(this, windowTitle(), e.message());
    name_->setFocus();
    return false;
  }
  return true;
}

} // namespace quarn
