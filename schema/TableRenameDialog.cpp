/*
 * Shows the old name as a label above an editable field that starts with the old name fully
 * selected. The accept button closes the dialog only when tryAccept succeeds. tryAccept passes the
 * typed text to the builder and keeps the statements it returns. A DbException from the builder is
 * shown through the message function, or in a warning box when none is set, and the dialog stays
 * open.
 */
#include "schema/TableRenameDialog.h"

#include "db/DbError.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace quarn {

TableRenameDialog::TableRenameDialog(const QString &oldName, QWidget *parent) : QDialog(parent) {
  setWindowTitle(tr("테이블 이름 바꾸기"));
  name_ = new QLineEdit(oldName, this);
  name_->setObjectName("renameName");
  auto *form = new QFormLayout;
  form->addRow(tr("현재 이름"), new QLabel(oldName, this));
  form->addRow(tr("새 이름"), name_);
  auto *buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("확인"), QDialogButtonBox::AcceptRole);
  buttons->addButton(tr("취소"), QDialogButtonBox::RejectRole);
  auto *lay = new QVBoxLayout(this);
  lay->addLayout(form);
  lay->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (tryAccept()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  name_->selectAll();
}

bool TableRenameDialog::tryAccept() {
  // Cleared first, so a failed attempt leaves no statements from an earlier one.
  statements_.clear();
  try {
    if (builder_) statements_ = builder_(name_->text());
  } catch (const DbException &e) {
    if (message_) message_(windowTitle(), e.message());
    else QMessageBox::warning(this, windowTitle(), e.message());
    return false;
  }
  return true;
}

} // namespace quarn
