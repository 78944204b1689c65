/*
 * Builds the create-table dialog: table name and comment, a ColumnFields editor, a read-only
 * column list with a primary-key check per row, and a SQL tab. addColumn accepts the fields only
 * if StructureStatements can build an add clause from them, then appends the ColumnChange to
 * columns_ and a matching row to the list, so list row r always describes columns_[r];
 * removeColumn removes from both. buildStatements collects the checked rows as the key and asks
 * StructureStatements::createTable for the statements, which execute rebuilds and passes to the
 * runner.
 */
#include "schema/CreateTableDialog.h"

#include "db/DbError.h"
#include "schema/ColumnFields.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarn {

namespace {
// Column indexes of the list, in the order of the header labels set in the constructor.
enum ListColumn { NameCol, TypeCol, NullCol, PkCol, DefaultCol, CommentCol };
}

CreateTableDialog::CreateTableDialog(const QString &owner, QWidget *parent) : QDialog(parent), owner_(owner) {
  setWindowTitle(tr("테이블 생성") + QStringLiteral(" - ") + owner);
  pages_ = new QTabWidget(this);
  auto *options = new QWidget(pages_);
  name_ = new QLineEdit(options);
  name_->setObjectName("tableName");
  comment_ = new QLineEdit(options);
  comment_->setObjectName("tableComment");
  fields_ = new ColumnFields(options);
  auto *add = new QPushButton(tr("칼럼 추가"), options);
  auto *remove = new QPushButton(tr("칼럼 삭제"), options);
  list_ = new QTableWidget(0, 6, options);
  list_->setObjectName("columnList");
  list_->setHorizontalHeaderLabels({tr("칼럼명"), tr("타입"), QStringLiteral("NULL"), QStringLiteral("PK"), tr("기본값"), tr("설명")});
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Cells cannot be edited; the PK check box is the only thing the user changes in the list.
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->horizontalHeader()->setStretchLastSection(true);
  auto *top = new QFormLayout;
  top->addRow(tr("테이블명"), name_);
  top->addRow(tr("테이블 설명"), comment_);
  auto *buttonsRow = new QHBoxLayout;
  buttonsRow->addStretch();
  buttonsRow->addWidget(add);
  buttonsRow->addWidget(remove);
  auto *ol = new QVBoxLayout(options);
  ol->addLayout(top);
  ol->addWidget(fields_);
  ol->addLayout(buttonsRow);
  ol->addWidget(list_, 1);
  pages_->addTab(options, QStringLiteral("Options"));
  sql_ = new QPlainTextEdit(pages_);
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
  // Wrapped in a lambda because clicked's checked argument would otherwise be passed as
  // primaryKey.
  connect(add, &QPushButton::clicked, this, [this] { addColumn(); });
  connect(remove, &QPushButton::clicked, this, &CreateTableDialog::removeColumn);
  connect(run_, &QPushButton::clicked, this, &CreateTableDialog::execute);
  // Any later item change in the list, such as toggling a PK box, disables run until the
  // statements are built again.
  connect(list_, &QTableWidget::itemChanged, this, [this] { run_->setEnabled(false); });
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
    if (page == 1 && !buildStatements()) pages_->setCurrentIndex(0);
  });
  // Starts the shared fields from a clean state with VARCHAR2 chosen.
  fields_->clear();
  resize(620, 560);
}

void CreateTableDialog::message(const QString &caption, const QString &text) {
  if (message_) message_(caption, text);
  else QMessageBox::warning(this, caption, text);
}

// Returns the typed name in the form StructureStatements::typedName gives it.
QString CreateTableDialog::tableName() const { return StructureStatements::typedName(name_->text()); }

bool CreateTableDialog::addColumn(bool primaryKey) {
  // Read once, so the change that passed the check is the one stored.
  ColumnChange c = fields_->change();
  try {
    // The column must make a clause of its own before it joins the list.
    StructureStatements::addColumn(TableName{owner_, QStringLiteral("T"), QString()}, c);
  } catch (const DbException &e) {
    message(tr("입력 Error"), e.message());
    return false;
  }
  // columns_ and the list grow together; a list row index is also an index into columns_.
  columns_ << c;
  const int row = list_->rowCount();
  list_->insertRow(row);
  list_->setItem(row, NameCol, new QTableWidgetItem(c.name));
  // Shows type, size and scale as columnType formats them.
  list_->setItem(row, TypeCol, new QTableWidgetItem(StructureStatements::columnType(c.type, c.size, c.scale)));
  list_->setItem(row, NullCol, new QTableWidgetItem(c.notNull ? QStringLiteral("N") : QStringLiteral("Y")));
  auto *pk = new QTableWidgetItem;
  // Checkable but not editable: the cell carries only its check state.
  pk->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  pk->setCheckState(primaryKey ? Qt::Checked : Qt::Unchecked);
  list_->setItem(row, PkCol, pk);
  list_->setItem(row, DefaultCol, new QTableWidgetItem(c.defaultValue));
  list_->setItem(row, CommentCol, new QTableWidgetItem(c.comment));
  // Cleared only after a successful add, so on failure the typed values stay for correction.
  fields_->clear();
  fields_->nameEdit()->setFocus();
  return true;
}

void CreateTableDialog::removeColumn() {
  const int row = list_->currentRow();
  // No current row, or a row past columns_, does nothing.
  if (row < 0 || row >= columns_.size()) return;
  columns_.removeAt(row);
  list_->removeRow(row);
}

bool CreateTableDialog::buildStatements() {
  statements_.clear();
  sql_->clear();
  run_->setEnabled(false);
  QStringList key;
  for (int r = 0; r < list_->rowCount(); ++r)
    if (list_->item(r, PkCol)->checkState() == Qt::Checked) key << columns_.at(r).name;
  try {
    // Empty lists and names are left to createTable, which reports problems by throwing
    // DbException.
    statements_ = StructureStatements::createTable(owner_, name_->text(), columns_, key, comment_->text());
  } catch (const DbException &e) {
    message(tr("입력 Error"), e.message());
    return false;
  }
  sql_->setPlainText(StructureStatements::editorText(statements_));
  run_->setEnabled(true);
  return true;
}

void CreateTableDialog::execute() {
  // Always rebuilds, so the run uses the current list, name and comment rather than what the SQL
  // page last showed.
  if (!buildStatements()) return;
  if (runner_ && runner_(statements_)) accept();
}

} // namespace quarn
