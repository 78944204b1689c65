/*
 * Builds the add or modify column dialog: a ColumnFields page and a read-only SQL page in tabs,
 * plus a run button. Turning to the SQL tab, or running with nothing built, converts the fields
 * into statements through StructureStatements, choosing addColumn or modifyColumn by mode. The run
 * button stays disabled until a build succeeds, and the dialog only closes when the runner reports
 * that every statement succeeded.
 */
#include "schema/ColumnDialog.h"

#include "db/DbError.h"
#include "schema/ColumnFields.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarn {

ColumnDialog::ColumnDialog(Mode mode, const TableName &table, QWidget *parent)
    : QDialog(parent), mode_(mode), table_(table) {
  const QString target = table.owner + QLatin1Char('.') + table.name;
  setWindowTitle(mode == Mode::Add ? QStringLiteral("Add Column to ") + target : QStringLiteral("Modify Column to ") + target);
  pages_ = new QTabWidget(this);
  fields_ = new ColumnFields(pages_);
  fields_->setModifyMode(mode == Mode::Modify);
  pages_->addTab(fields_, QStringLiteral("Options"));
  sql_ = new QPlainTextEdit(pages_);
  sql_->setObjectName("columnSql");
  sql_->setReadOnly(true);
  sql_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  pages_->addTab(sql_, QStringLiteral("SQL"));
  run_ = new QPushButton(tr("실행"), this);
  run_->setEnabled(false);
  auto *buttons = new QDialogButtonBox(this);
  buttons->addButton(run_, QDialogButtonBox::ActionRole);
  buttons->addButton(QDialogButtonBox::Close);
  auto *lay = new QVBoxLayout(this);
  lay->addWidget(pages_);
  lay->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(run_, &QPushButton::clicked, this, &ColumnDialog::execute);
  // Page 1 is the SQL tab; when the build fails the user is sent back to the Options tab to
  // correct the fields.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == 1 && !buildStatements()) pages_->setCurrentIndex(0);
  });
  resize(480, 360);
}

// The injected message function, when set, replaces the warning box.
void ColumnDialog::message(const QString &caption, const QString &text) {
  if (message_) message_(caption, text);
  else QMessageBox::warning(this, caption, text);
}

bool ColumnDialog::buildStatements() {
  // Old statements, text and the run button are cleared first, so a failed build leaves nothing
  // that can be run.
  statements_.clear();
  sql_->clear();
  run_->setEnabled(false);
  try {
    const ColumnChange c = fields_->change();
    statements_ = mode_ == Mode::Add ? StructureStatements::addColumn(table_, c) : StructureStatements::modifyColumn(table_, c);
  } catch (const DbException &e) {
    message(tr("입력 Error"), e.message());
    return false;
  }
  sql_->setPlainText(StructureStatements::editorText(statements_));
  run_->setEnabled(true);
  return true;
}

void ColumnDialog::execute() {
  // Statements already built on the SQL page are reused; a build happens here only when none
  // exist.
  if (statements_.isEmpty() && !buildStatements()) return;
  // With no runner, or when it reports a failure, the dialog stays open.
  if (runner_ && runner_(statements_)) accept();
}

} // namespace quarn
