// The table manager's structure commands: each builds its statements from
// the selected objects, shows them and asks, runs them on the window's own
// session, and reads again what they changed, whether they succeeded or not.
#include "schema/TableManager.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "schema/ColumnDialog.h"
#include "schema/ColumnFields.h"
#include "schema/CreateTableDialog.h"
#include "schema/TableCopyDialog.h"
#include "schema/TableRenameDialog.h"
#include "schema/core/ListTable.h"
#include "schema/core/SchemaReader.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QTabWidget>

namespace quarn {

namespace {
// Joins the statements for display in a confirmation box and ends each with a semicolon, so {"A",
// "B"} gives "A;\nB;". An empty list gives just ";".
QString statementList(const QStringList &statements) { return statements.join(QStringLiteral(";\n")) + QLatin1Char(';'); }
} // namespace

// Runs the statements in list order on the window's own session. It stops at the first
// DbException, shows its message followed by the failing statement, and returns false; statements
// earlier in the list have already run by then. It returns true only when every statement ran.
// With no connected session it runs nothing.
bool TableManager::runStatements(const QStringList &statements) {
  if (!session_ || !session_->isConnected()) {
    message(tr("테이블 읽기 에라"), tr("DataBase에 연결되지 않았습니다."));
    return false;
  }
  for (const QString &s : statements) {
    try {
      executeStatement(session_, s);
    } catch (const DbException &e) {
      message(QStringLiteral("Error"), e.message() + QStringLiteral("\n\n") + s);
      return false;
    }
  }
  return true;
}

void TableManager::afterStructureChange(bool rereadList, const QString &positionOn) {
  // Clearing every entry of lastRead_ makes each tab read again instead of reusing what it showed
  // before the change.
  for (QString &m : lastRead_) m.clear();
  if (rereadList) {
    const ListKind kind = listKind();
    // The row is taken before readList replaces the list, so the old position can be restored by
    // index when no name matches.
    const int keepRow = listGrids_[kind]->currentIndex().row();
    readList();
    // A row whose TABLE_NAME equals positionOn wins. Otherwise the old row is clamped to the new
    // last row, so row 7 in a list now holding 5 rows becomes row 4.
    int row = positionOn.isEmpty() ? -1 : lists_[kind]->findExact(QStringLiteral("TABLE_NAME"), positionOn);
    if (row < 0) row = qMin(keepRow, lists_[kind]->rowCount() - 1);
    if (row > 0) moveListTo(row, true);
  } else {
    // When the list itself did not change, only the tab on screen is read again.
    readCurrentTab();
  }
}

// Takes the selected rows and adds the current row when it is not among them, so a focused row
// with no selection still counts. Rows whose object has an empty name are dropped.
QList<TableManager::ObjectRef> TableManager::selectedObjects() const {
  const ListKind kind = listKind();
  QList<ObjectRef> out;
  std::vector<int> rows = listGrids_[kind]->selectedRowList();
  const int cur = listGrids_[kind]->currentIndex().row();
  if (cur >= 0 && std::find(rows.begin(), rows.end(), cur) == rows.end()) rows.push_back(cur);
  for (int r : rows) {
    const ObjectRef o = objectAt(kind, r);
    if (!o.name.isEmpty()) out << o;
  }
  return out;
}

QStringList TableManager::ownerList() const {
  QStringList out;
  // Starts at index 1, so the schema box's first entry is never offered as an owner.
  for (int i = 1; i < schemaBox_->count(); ++i) out << schemaBox_->itemText(i);
  return out;
}

// Works only on a current object in the tables list. The dialog calls the builder with the target
// owner, the target name and whether to keep the primary key.
void TableManager::copyTable(bool withData) {
  if (current_.name.isEmpty() || listKind() != TablesList) return;
  const TableName source{current_.owner, current_.name, link_};
  TableCopyDialog d(source, withData, ownerList(), this);
  d.setObjectName("tableCopyDialog");
  d.setMessageFn(message_);
  // The builder reads the source's column comments and, when pk is set, its primary key columns.
  // It passes both to copyTable with the source table's own comment.
  d.setBuilder([this, source, withData](const QString &owner, const QString &name, bool pk) {
    QList<QPair<QString, QString>> comments;
    QStringList key;
    SchemaQueryOptions o = options();
    const SchemaBinds binds{{QStringLiteral("OWNER"), source.owner}, {QStringLiteral("TABLE_NAME"), source.name}};
    const SchemaResult c = readSchema(session_, SchemaQueryId::CopyColumnComments, o, binds);
    for (int i = 0; i < int(c.rows.size()); ++i)
      comments << qMakePair(c.text(i, QStringLiteral("COLUMN_NAME")), c.text(i, QStringLiteral("COMMENTS")));
    if (pk) {
      const SchemaResult k = readSchema(session_, SchemaQueryId::CopyPrimaryKey, o, binds);
      for (int i = 0; i < int(k.rows.size()); ++i) key << k.text(i, QStringLiteral("COLUMN_NAME"));
    }
    return StructureStatements::copyTable(source, owner, name, withData, pk, comments, key, current_.comment);
  });
  // Nothing happens on cancel or when the dialog produced no statements.
  if (execDialog(&d) != QDialog::Accepted || d.statements().isEmpty()) return;
  if (!confirm(d.windowTitle(), statementList(d.statements()))) return;
  runStatements(d.statements());
  // The list is read again whether or not the statements succeeded. It is positioned on the copy
  // only when the copy was made in the schema now shown.
  afterStructureChange(true, d.targetOwner() == schema_ ? d.targetName() : QString());
}

// Builds drop statements for every selected object. The confirmation lists each object's name and
// comment before the statements.
void TableManager::dropTables() {
  if (listKind() != TablesList) return;
  const QList<ObjectRef> objects = selectedObjects();
  if (objects.isEmpty()) return;
  QList<DropTarget> targets;
  QString text;
  for (const ObjectRef &o : objects) {
    targets << DropTarget{o.owner, o.name, o.type};
    text += o.name + QLatin1Char(' ') + o.comment + QStringLiteral("  \n");
  }
  const QStringList statements = StructureStatements::drop(targets, true, false);
  text += tr("를 삭제 하시겠습니까 ?") + QStringLiteral("\n\n") + statementList(statements);
  if (!confirm(tr("테이블 삭제"), text)) return;
  runStatements(statements);
  // Clears the selection before the list is read again, so no rows stay selected in the new list.
  listGrids_[TablesList]->clearSelection();
  afterStructureChange(true);
}

void TableManager::truncateTables() {
  if (listKind() != TablesList || current_.name.isEmpty()) return;
  // The current object must be a TABLE. Other selected objects that are not tables are skipped
  // without notice.
  if (current_.type != QLatin1String("TABLE")) {
    message(tr("테이블 TRUNCATE ERROR "), tr("테이블만 모두 삭제 할 수 있습니다"));
    return;
  }
  QStringList statements;
  QString text;
  try {
    for (const ObjectRef &o : selectedObjects()) {
      if (o.type != QLatin1String("TABLE")) continue;
      statements << StructureStatements::truncate(TableName{o.owner, o.name, link_});
      text += o.name + QLatin1Char(' ') + o.comment + QStringLiteral("  \n");
    }
  } catch (const DbException &e) {
    message(tr("테이블 TRUNCATE ERROR "), e.message());
    return;
  }
  text += tr("의 데이터를 모두 삭제 하시겠습니까 ?") + QStringLiteral("\n\n") + statementList(statements);
  if (!confirm(tr("테이블 TRUNCATE "), text)) return;
  runStatements(statements);
  // Truncating leaves the table list unchanged, so only the current tab is read again.
  afterStructureChange(false);
}

void TableManager::renameTable() {
  if (listKind() != TablesList || current_.name.isEmpty()) return;
  // The object is copied, so the builder renames the table that was current when the dialog
  // opened. The builder is given the connected user, or an empty string when there is no session.
  const ObjectRef obj = current_;
  TableRenameDialog d(obj.name, this);
  d.setObjectName("tableRenameDialog");
  d.setMessageFn(message_);
  d.setBuilder([this, obj](const QString &typed) {
    return StructureStatements::rename(TableName{obj.owner, obj.name, link_}, obj.type, typed,
                                       session_ ? session_->connectedUser() : QString());
  });
  if (execDialog(&d) != QDialog::Accepted || d.statements().isEmpty()) return;
  if (!confirm(tr("테이블 이름 바꾸기"), statementList(d.statements()))) return;
  const bool ok = runStatements(d.statements());
  // On success the list is positioned on the new name. On failure it stays on the old one. Focus
  // then returns to the table list.
  afterStructureChange(true, ok ? StructureStatements::typedName(d.nameEdit()->text()) : obj.name);
  listGrids_[TablesList]->setFocus();
}

void TableManager::editTableComment() {
  if (listKind() != TablesList || current_.name.isEmpty()) return;
  bool ok = false;
  const QString comment = QInputDialog::getText(this, tr(" 테이블 설명 입력 및 수정"), current_.owner + QLatin1Char('.') + current_.name,
                                                QLineEdit::Normal, current_.comment, &ok);
  // Cancelling, or leaving the text as it was, runs nothing.
  if (!ok || comment == current_.comment) return;
  QString statement;
  try {
    statement = StructureStatements::tableComment(TableName{current_.owner, current_.name, link_}, comment);
  } catch (const DbException &e) {
    message(QStringLiteral("Error"), e.message());
    return;
  }
  if (!confirm(tr(" 테이블 설명 입력 및 수정"), statementList({statement}))) return;
  runStatements({statement});
  // The list is read again and positioned on the same table, so the new comment shows in it.
  afterStructureChange(true, current_.name);
}

void TableManager::copyData() {
  if (current_.name.isEmpty()) return;
  // Stores the current object as the paste source. copySource_ holds its text as owner, a dot, the
  // name and then link_. updateCommandStates runs so the commands reflect the new source.
  copySourceRef_ = current_;
  copySource_ = current_.owner + QLatin1Char('.') + current_.name + link_;
  updateCommandStates();
}

void TableManager::pasteData() {
  if (copySource_.isEmpty() || current_.name.isEmpty()) return;
  // Reads an object's column names in schema order. The source and target both go through this
  // lambda inside the try block, so a DbException from either read is reported like one from
  // dataPaste. Both table names take the link current at paste time.
  auto columnsOf = [this](const ObjectRef &o) {
    QStringList out;
    const SchemaResult r = readSchema(session_, SchemaQueryId::Columns, options(),
                                      {{QStringLiteral("OWNER"), o.owner}, {QStringLiteral("TABLE_NAME"), o.name}});
    for (int i = 0; i < int(r.rows.size()); ++i) out << r.text(i, QStringLiteral("COLUMN_NAME"));
    return out;
  };
  QString statement;
  try {
    statement = StructureStatements::dataPaste(TableName{copySourceRef_.owner, copySourceRef_.name, link_}, columnsOf(copySourceRef_),
                                               TableName{current_.owner, current_.name, link_}, columnsOf(current_));
  } catch (const DbException &e) {
    message(QStringLiteral("Error"), e.message());
    return;
  }
  if (!confirm(tr(" 데이터 붙여넣기"), statementList({statement}))) return;
  runStatements({statement});
  // Only the data tab is read again, because the paste changes rows and not structure.
  rereadData();
}

void TableManager::createTable() {
  // Nothing is created while "All User" is shown. "My Available" makes the connected user the
  // owner.
  if (!session_ || schema_ == QLatin1String("All User")) return;
  const QString owner = schema_ == QLatin1String("My Available") ? session_->connectedUser() : schema_;
  CreateTableDialog d(owner, this);
  d.setObjectName("createTableDialog");
  d.setMessageFn(message_);
  // The dialog calls this runner. It runs the statements only after confirmation and returns false
  // if either step fails.
  d.setRunner([this](const QStringList &s) { return confirm(tr(" 테이블 생성"), statementList(s)) && runStatements(s); });
  execDialog(&d);
  // The list is read again whenever the dialog ended up holding statements, positioned on the
  // table name it reports.
  if (!d.statements().isEmpty()) afterStructureChange(true, d.tableName());
}

void TableManager::addColumn() {
  if (current_.name.isEmpty() || current_.type != QLatin1String("TABLE")) return;
  ColumnDialog d(ColumnDialog::Mode::Add, TableName{current_.owner, current_.name, link_}, this);
  d.setObjectName("addColumnDialog");
  d.setMessageFn(message_);
  bool ran = false;
  // ran is set as soon as the user confirms, even if running then fails, so the tab is read again
  // after any attempt. Capturing it by reference holds because the dialog runs modally inside this
  // method.
  d.setRunner([this, &ran](const QStringList &s) {
    if (!confirm(QStringLiteral("Add Column"), statementList(s))) return false;
    ran = true;
    return runStatements(s);
  });
  execDialog(&d);
  if (ran) afterStructureChange(false);
}

void TableManager::modifyColumn() {
  ResultGrid *g = grid(ColumnsTab);
  auto *t = static_cast<ListTable *>(g->dataSet());
  const int row = g->currentIndex().row();
  // There is nothing to modify without a current row in the columns tab.
  if (current_.name.isEmpty() || row < 0 || row >= t->rowCount()) return;
  ColumnChange c;
  c.name = t->text(row, QStringLiteral("COLUMN_NAME"));
  c.type = t->text(row, QStringLiteral("DATA_TYPE"));
  // For number types the size is the precision, and the scale is kept only when it is neither
  // empty nor "0". So precision 10 with scale 2 gives size "10" and scale "2", while scale 0 gives
  // no scale.
  const bool number = c.type == QLatin1String("NUMBER") || c.type == QLatin1String("DECIMAL") || c.type == QLatin1String("NUMERIC");
  if (number) {
    c.size = t->text(row, QStringLiteral("DATA_PRECISION"));
    const QString scale = t->text(row, QStringLiteral("DATA_SCALE"));
    if (!scale.isEmpty() && scale != QLatin1String("0")) c.scale = scale;
  } else {
    const QString chars = t->text(row, QStringLiteral("CHAR_LENGTH"));
    // For other types CHAR_LENGTH is used unless it is empty or "0", with DATA_LENGTH as the
    // fallback. A column with CHAR_LENGTH 20 gives "20". One with CHAR_LENGTH 0 and DATA_LENGTH 16
    // gives "16".
    c.size = !chars.isEmpty() && chars != QLatin1String("0") ? chars : t->text(row, QStringLiteral("DATA_LENGTH"));
  }
  c.defaultValue = t->text(row, QStringLiteral("DATA_DEFAULT")).trimmed();
  // NULLABLE "N" marks the column as not null.
  c.notNull = t->text(row, QStringLiteral("NULLABLE")) == QLatin1String("N");
  c.comment = t->text(row, QStringLiteral("COMMENTS"));
  ColumnDialog d(ColumnDialog::Mode::Modify, TableName{current_.owner, current_.name, link_}, this);
  d.setObjectName("modifyColumnDialog");
  d.setMessageFn(message_);
  d.fields()->setChange(c);
  bool ran = false;
  d.setRunner([this, &ran](const QStringList &s) {
    if (!confirm(QStringLiteral("Modify Column"), statementList(s))) return false;
    ran = true;
    return runStatements(s);
  });
  execDialog(&d);
  if (ran) afterStructureChange(false);
}

void TableManager::dropColumn() {
  ResultGrid *g = grid(ColumnsTab);
  auto *t = static_cast<ListTable *>(g->dataSet());
  const int row = g->currentIndex().row();
  if (current_.name.isEmpty() || row < 0 || row >= t->rowCount()) return;
  const QString column = t->text(row, QStringLiteral("COLUMN_NAME"));
  QString statement;
  try {
    statement = StructureStatements::dropColumn(TableName{current_.owner, current_.name, link_}, column);
  } catch (const DbException &e) {
    message(QStringLiteral("Error"), e.message());
    return;
  }
  // The confirmation names the column before showing the statement.
  if (!confirm(tr("칼럼 삭제"), column + tr("필드를 삭제 하시겠습니까 ?") + QStringLiteral("\n\n") + statementList({statement})))
    return;
  runStatements({statement});
  afterStructureChange(false);
}

void TableManager::saveColumnComment() {
  ResultGrid *g = grid(ColumnsTab);
  auto *t = static_cast<ListTable *>(g->dataSet());
  // With no current row, the first row is used. The comment text comes from the columnComment_
  // editor.
  const int row = g->currentIndex().row() >= 0 ? g->currentIndex().row() : 0;
  if (current_.name.isEmpty() || row >= t->rowCount()) return;
  const QString column = t->text(row, QStringLiteral("COLUMN_NAME"));
  QString statement;
  try {
    statement = StructureStatements::columnComment(TableName{current_.owner, current_.name, link_}, column, columnComment_->text());
  } catch (const DbException &e) {
    message(QStringLiteral("Error"), e.message());
    return;
  }
  if (!confirm(tr("저장"), statementList({statement}))) return;
  runStatements({statement});
  afterStructureChange(false);
  // After saving, the cursor moves to column 1 of the next row so comments can be entered row by
  // row. On the last row it stays put.
  if (row + 1 < t->rowCount()) g->setCurrentIndex(g->model()->index(row + 1, 1));
}

void TableManager::purgeBinEntry() {
  if (listKind() != RecycleBinList || current_.name.isEmpty()) return;
  const QString statement = StructureStatements::purgeTable(current_.owner, current_.name);
  // The confirmation shows the current recycle-bin row's TABLE_NAME, together with a warning that
  // the purge cannot be undone.
  const QString original = lists_[RecycleBinList]->text(listGrids_[RecycleBinList]->currentIndex().row(), QStringLiteral("TABLE_NAME"));
  if (!confirm(tr("테이블 삭제"), original + QStringLiteral("\n\n") + tr("휴지통에서 완전히 삭제합니다. 복원할 수 없습니다.") +
                                       QStringLiteral("\n\n") + statementList({statement})))
    return;
  runStatements({statement});
  afterStructureChange(true);
}

void TableManager::purgeMyBin() {
  // This needs only a session, not a recycle-bin list. It empties the connected user's whole bin.
  if (!session_) return;
  const QString statement = StructureStatements::purgeRecycleBin();
  if (!confirm(tr("내 휴지통 비우기"), session_->connectedUser() + tr(" 사용자의 휴지통을 모두 비웁니다.") + QStringLiteral("\n\n") +
                                           statementList({statement})))
    return;
  runStatements({statement});
  afterStructureChange(true);
}

void TableManager::restoreBinEntry() {
  if (listKind() != RecycleBinList || current_.name.isEmpty()) return;
  const int row = listGrids_[RecycleBinList]->currentIndex().row();
  QString statement;
  try {
    // The statement is built from the current owner and name plus the row's OPERATION value. A
    // DbException here is shown and nothing runs.
    statement = StructureStatements::flashback(current_.owner, current_.name,
                                               lists_[RecycleBinList]->text(row, QStringLiteral("OPERATION")));
  } catch (const DbException &e) {
    message(QStringLiteral("Error"), e.message());
    return;
  }
  if (!confirm(tr("테이블 복원"), lists_[RecycleBinList]->text(row, QStringLiteral("TABLE_NAME")) + QStringLiteral("\n\n") +
                                     statementList({statement})))
    return;
  runStatements({statement});
  afterStructureChange(true);
}

} // namespace quarn
