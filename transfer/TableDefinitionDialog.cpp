#include "transfer/TableDefinitionDialog.h"

#include "app/core/ProgramDir.h"
#include "app/core/Settings.h"
#include "db/DbError.h"
#include "db/MemoryTable.h"
#include "db/Query.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "transfer/ExportDialog.h"
#include "transfer/TableDefinitionPrint.h"
#include "transfer/core/TableDefinition.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarn::transfer {

void fillTableDefinitionRows(const QList<TableDefinition> &tables, MemoryTable &rows) {
  struct F {
    const char *name;
    FieldType type;
    int size;
  };
  const F fields[] = {{"NO", FieldType::Integer, 0},         {"테이블명", FieldType::String, 128},
                      {"테이블설명", FieldType::String, 4000}, {"순번", FieldType::Integer, 0},
                      {"칼 럼 명", FieldType::String, 128},  {"칼럼설명", FieldType::String, 4000},
                      {"Null?", FieldType::String, 1},       {"초기값", FieldType::String, 4000},
                      {"인덱스", FieldType::String, 4000},   {"타입", FieldType::String, 128},
                      {"제약조건", FieldType::String, 4000}};
  for (const F &f : fields) rows.addField(QString::fromUtf8(f.name), f.type, f.size);
  rows.open();
  int no = 0;
  for (const TableDefinition &t : tables) {
    bool first = true;
    for (const ColumnDefinition &c : t.columns) {
      rows.append();
      const QList<Value> v{Value::integer(++no),
                           Value::text(first ? t.name : QString()),
                           Value::text(first ? t.comment : QString()),
                           Value::integer(c.id),
                           Value::text(c.name),
                           Value::text(c.comment),
                           Value::text(c.nullable),
                           Value::text(c.defaultText.trimmed()),
                           Value::text(c.indexes),
                           Value::text(columnTypeText(c)),
                           Value::text(c.constraints)};
      for (int i = 0; i < v.size(); ++i) rows.setFieldValue(QString::fromUtf8(fields[i].name), v.at(i));
      rows.post();
      first = false;
    }
  }
  rows.first();
}

TableDefinitionDialog::TableDefinitionDialog(Session *session, const QString &server, const QString &user, QWidget *parent)
    : QDialog(parent), session_(session), server_(server), user_(user) {
  setWindowTitle(tr("테이블 명세서"));
  auto *lay = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  top->addWidget(new QLabel(tr("Owner")));
  owner_ = new QComboBox;
  owner_->setObjectName(QStringLiteral("Owner"));
  owner_->setEditable(true);
  owner_->setInsertPolicy(QComboBox::NoInsert);
  owner_->setMinimumWidth(200);
  top->addWidget(owner_, 1);
  lay->addLayout(top);
  auto *hint = new QLabel(tr("테이블 목록에서 [Ctrl]+마우스클릭 또는 [Shift]+상하화살표로 출력할 테이블를 선택하여 테이블명세서 출력 "));
  hint->setWordWrap(true);
  lay->addWidget(hint);
  tables_ = new QListWidget;
  tables_->setObjectName(QStringLiteral("Tables"));
  tables_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lay->addWidget(tables_, 1);
  auto *buttons = new QHBoxLayout;
  auto add = [&](const QString &text, auto fn) {
    auto *b = new QPushButton(text);
    connect(b, &QPushButton::clicked, this, fn);
    buttons->addWidget(b);
  };
  add(tr(" 테이블 명세서 출력 (세로용지)"), [this] { printPreview(false); });
  add(tr(" 테이블 명세서 출력 (가로용지)"), [this] { printPreview(true); });
  add(tr(" 테이블 명세서 워드저장(세로용지)"), [this] { saveDocument(); });
  add(tr(" 테이블 명세서 엑셀저장"), [this] { exportRows(); });
  lay->addLayout(buttons);
  auto *close = new QPushButton(tr("닫기"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(close);
  lay->addLayout(bottom);
  resize(760, 520);

  loadOwners();
  connect(owner_, &QComboBox::currentTextChanged, this, [this] { loadTables(); });
  loadTables();
}

void TableDefinitionDialog::loadOwners() {
  QSignalBlocker b(owner_);
  owner_->clear();
  if (!session_) return;
  try {
    Query q(session_);
    q.setSQL(QStringLiteral("SELECT USERNAME OWNER FROM SYS.ALL_USERS ORDER BY USERNAME"));
    q.open();
    while (q.canFetchMore()) q.fetchMore(1000);
    for (int r = 0; r < q.rowCount(); ++r) owner_->addItem(q.textAt(r, 0));
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("SQL Error"), e.message());
  }
  const QString me = session_->connectedUser();
  const int i = owner_->findText(me, Qt::MatchFixedString);
  if (i >= 0) owner_->setCurrentIndex(i);
  else owner_->setEditText(me);
}

void TableDefinitionDialog::loadTables() {
  tables_->clear();
  if (!session_) return;
  try {
    Query q(session_);
    q.setSQL(QStringLiteral("SELECT TABLE_NAME, COMMENTS FROM SYS.ALL_TAB_COMMENTS WHERE OWNER = :OWNER "
                            "AND TABLE_TYPE = 'TABLE' AND SUBSTR(TABLE_NAME, 1, 4) <> 'BIN$' ORDER BY TABLE_NAME"));
    q.setParam(QStringLiteral("OWNER"), Value::text(owner()));
    q.open();
    while (q.canFetchMore()) q.fetchMore(1000);
    for (int r = 0; r < q.rowCount(); ++r) {
      const QString name = q.textAt(r, 0), comment = q.textAt(r, 1);
      auto *item = new QListWidgetItem(comment.isEmpty() ? name : name + QStringLiteral("  ") + comment, tables_);
      item->setData(Qt::UserRole, name);
    }
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("SQL Error"), e.message());
  }
  if (tables_->count() > 0) tables_->setCurrentRow(0);
}

void TableDefinitionDialog::setOwner(const QString &owner) {
  const int i = owner_->findText(owner, Qt::MatchFixedString);
  if (i >= 0) owner_->setCurrentIndex(i);
  else owner_->setEditText(owner);
  loadTables();
}

QString TableDefinitionDialog::owner() const { return owner_->currentText().trimmed(); }

QStringList TableDefinitionDialog::chosenTables() const {
  QStringList out;
  for (int r = 0; r < tables_->count(); ++r) {
    QListWidgetItem *it = tables_->item(r);
    // The current row counts as chosen, as when nothing else is selected.
    if (it->isSelected() || it == tables_->currentItem()) out << it->data(Qt::UserRole).toString();
  }
  return out;
}

void TableDefinitionDialog::chooseTables(const QStringList &tables) {
  tables_->clearSelection();
  for (int r = 0; r < tables_->count(); ++r) {
    QListWidgetItem *it = tables_->item(r);
    if (!tables.contains(it->data(Qt::UserRole).toString())) continue;
    if (!it->isSelected()) it->setSelected(true);
    tables_->setCurrentItem(it, QItemSelectionModel::Select);
  }
}

bool TableDefinitionDialog::read(bool countRows, QList<TableDefinition> *out) {
  const QStringList names = chosenTables();
  if (!session_ || names.isEmpty()) {
    QMessageBox::information(this, windowTitle(), tr("출력할 테이블을 선택하세요."));
    return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    *out = readTableDefinitions(session_, owner(), names, countRows);
  } catch (const DbException &e) {
    QApplication::restoreOverrideCursor();
    QMessageBox::critical(this, tr("SQL Error"), e.message());
    return false;
  }
  QApplication::restoreOverrideCursor();
  return true;
}

bool TableDefinitionDialog::printPreview(bool landscape) {
  QList<TableDefinition> defs;
  if (!read(!landscape, &defs)) return false;
  previewTableDefinition(defs, server_, landscape ? owner() : user_, landscape, this);
  return true;
}

bool TableDefinitionDialog::saveDocument() {
  QList<TableDefinition> defs;
  if (!read(false, &defs)) return false;
  Settings &s = Settings::instance();
  QString folder = s.text(Settings::OpenFilePath);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = ProgramDir::programDir();
  const QString suggested = QDir(folder).filePath(QStringLiteral("Quarn_테이블정의서(") + user_ + QStringLiteral(").docx"));
  QString path = QFileDialog::getSaveFileName(this, tr("파일로 저장"), suggested, QStringLiteral("MS Word (*.docx)"));
  if (path.isEmpty()) return false;
  if (!path.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive)) path += QStringLiteral(".docx");
  QString error;
  if (!writeTableDefinitionDocx(defs, server_, user_, path, &error)) {
    QMessageBox::critical(this, QStringLiteral("Error"), tr(" Word로 전송중 에라 ....(%1)").arg(error));
    return false;
  }
  s.setValue(Settings::OpenFilePath, QFileInfo(path).absolutePath());
  s.save();
  return true;
}

bool TableDefinitionDialog::exportRows() {
  QList<TableDefinition> defs;
  if (!read(false, &defs)) return false;
  MemoryTable rows;
  fillTableDefinitionRows(defs, rows);
  ResultGrid grid;
  grid.setDataSet(&rows);
  ExportDialog d(this);
  d.setGrid(&grid, owner() + tr("의 테이블 명세서"), QString(), rows.rowCount());
  d.exec();
  return true;
}

} // namespace quarn::transfer
