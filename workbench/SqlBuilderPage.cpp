#include "workbench/SqlBuilderPage.h"

#include "db/Query.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"

#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

namespace {
constexpr int OwnerRole = Qt::UserRole + 1;
constexpr int TypeRole = Qt::UserRole + 2;
constexpr int TargetOwnerRole = Qt::UserRole + 3;
constexpr int TargetTableRole = Qt::UserRole + 4;

QString cell(Query *q, int row, const QString &name) {
  for (int c = 0; c < q->columns().size(); ++c)
    if (q->columns()[c].name.compare(name, Qt::CaseInsensitive) == 0) {
      QString s;
      q->textAt(row, c, s);
      return s;
    }
  return {};
}
} // namespace

SqlBuilderPage::SqlBuilderPage(Session *session, EditorFn editorFn, EditorFn newTab, QWidget *parent)
    : QWidget(parent), session_(session), editorFn_(std::move(editorFn)), newTabFn_(std::move(newTab)) {
  setObjectName(QStringLiteral("SqlBuilderPage"));
  query_ = new Query(session, this);
  previewQuery_ = new Query(session, this);
  auto *top = new QVBoxLayout(this);
  top->setContentsMargins(2, 2, 2, 2);

  auto *bar = new QHBoxLayout;
  bar->addWidget(new QLabel(tr("테이블소유자"), this));
  owner_ = new QComboBox(this);
  owner_->setEditable(true);
  owner_->setMinimumContentsLength(12);
  owner_->setObjectName(QStringLiteral("OwnerBox"));
  if (session_)
    owner_->setEditText(session_->connectedUser());
  // The owner list is read again whenever the box takes the focus.
  owner_->installEventFilter(this);
  connect(owner_, &QComboBox::activated, this, [this] { refreshTables(); });
  connect(owner_->lineEdit(), &QLineEdit::returnPressed, this, [this] { refreshTables(); });
  bar->addWidget(owner_);
  bar->addWidget(new QLabel(QStringLiteral("Alias"), this));
  alias_ = new QComboBox(this);
  alias_->addItem(QString());
  for (char c = 'A'; c <= 'Z'; ++c)
    alias_->addItem(QString(QLatin1Char(c)));
  bar->addWidget(alias_);
  prefix_ = new QCheckBox(tr("형식 : Username.Tablename"), this);
  prefix_->setChecked(true);
  bar->addWidget(prefix_);
  bar->addWidget(new QLabel(tr("테이블찾기"), this));
  find_ = new QLineEdit(this);
  find_->setToolTip(tr("테이블명 일부만 입력하고 [Enter]를 누르세요"));
  connect(find_, &QLineEdit::returnPressed, this, [this] {
    find_->setText(find_->text().toUpper());
    locateTable(find_->text());
  });
  bar->addWidget(find_);
  comments_ = new QCheckBox(tr("칼럼설명추가"), this);
  comments_->setToolTip(tr("칼람 설명을 SQL문에 추가"));
  vertical_ = new QCheckBox(tr("칼럼세로나열"), this);
  bar->addWidget(comments_);
  bar->addWidget(vertical_);
  bar->addStretch(1);
  top->addLayout(bar);

  auto *split = new QSplitter(Qt::Horizontal, this);
  auto *left = new QWidget(split);
  auto *leftLay = new QVBoxLayout(left);
  leftLay->setContentsMargins(0, 0, 0, 0);
  leftLay->setSpacing(0);
  tables_ = new QTableWidget(0, 3, left);
  tables_->setObjectName(QStringLiteral("TableList"));
  tables_->setHorizontalHeaderLabels({tr("순번"), tr("테이블명"), tr("테이블설명")});
  tables_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tables_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tables_->setSelectionMode(QAbstractItemView::SingleSelection);
  tables_->verticalHeader()->hide();
  tables_->horizontalHeader()->setStretchLastSection(true);
  tables_->setToolTip(tr("마우스 클릭은 테이블 칼람열기, 더블클릭은 테이블명 추가"));
  tables_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tables_, &QTableWidget::currentCellChanged, this, [this](int row) { setCurrentTable(row); });
  connect(tables_, &QTableWidget::cellDoubleClicked, this, [this] { insertTable(); });
  connect(tables_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { tableMenu()->exec(tables_->viewport()->mapToGlobal(p)); });
  leftLay->addWidget(tables_);
  listTabs_ = new QTabBar(left);
  listTabs_->addTab(tr("테이블"));
  listTabs_->addTab(tr("동의어"));
  listTabs_->setShape(QTabBar::RoundedSouth);
  connect(listTabs_, &QTabBar::currentChanged, this, [this](int i) { showSynonyms(i == 1); });
  leftLay->addWidget(listTabs_);

  details_ = new QTabWidget(split);
  details_->setTabPosition(QTabWidget::South);
  columns_ = new QTableWidget(0, 7, details_);
  columns_->setObjectName(QStringLiteral("ColumnList"));
  columns_->setHorizontalHeaderLabels(
      {tr("순번"), tr("칼럼명"), tr("타입"), tr("길이"), tr("키"), tr("  칼 럼 설 명 "), QStringLiteral("NULL?")});
  columns_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  columns_->setSelectionBehavior(QAbstractItemView::SelectRows);
  columns_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  columns_->verticalHeader()->hide();
  columns_->setToolTip(tr("마우스 더블클릭은 칼람명 추가"));
  columns_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(columns_, &QTableWidget::cellDoubleClicked, this, [this](int row) { insertColumn(row); });
  connect(columns_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { tableMenu()->exec(columns_->viewport()->mapToGlobal(p)); });
  details_->addTab(columns_, tr("칼럼"));
  preview_ = new ResultGrid(details_);
  preview_->setObjectName(QStringLiteral("DataPreview"));
  preview_->setSortEnabled(true);
  connect(preview_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex &i) { insertPreviewColumn(i.column()); });
  details_->addTab(preview_, tr("데이터"));
  connect(details_, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == 0)
      refreshColumns();
    else
      refreshPreview();
  });

  auto *right = new QWidget(split);
  auto *rightLay = new QVBoxLayout(right);
  rightLay->setContentsMargins(0, 0, 0, 0);
  auto *buttons = new QHBoxLayout;
  auto button = [&](const QString &text, const QString &hint, auto slot) {
    auto *b = new QToolButton(right);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  button(tr("모든칼럼"), tr("모든 칼람 Query문에 추가"), &SqlBuilderPage::insertAllColumns);
  button(tr("선택칼럼"), tr("선택(Ctrl+클릭)된 칼람 Query문에 추가"), &SqlBuilderPage::insertSelectedColumns);
  button(QStringLiteral("Enter"), QStringLiteral("Enter"), [this] { insertText(editor(), QStringLiteral("\n")); });
  button(QStringLiteral("Space"), QStringLiteral("Space"), [this] { insertText(editor(), QStringLiteral(" ")); });
  button(QStringLiteral("Backspace"), QStringLiteral("Backspace"), [this] {
    if (QsciScintilla *ed = editor())
      ed->SendScintilla(QsciScintilla::SCI_DELETEBACK);
  });
  button(QStringLiteral("Delete"), QStringLiteral("Delete"), [this] {
    if (QsciScintilla *ed = editor())
      ed->SendScintilla(QsciScintilla::SCI_CLEAR);
  });
  button(QStringLiteral("Undo"), tr("편집 취소"), [this] {
    if (QsciScintilla *ed = editor())
      ed->undo();
  });
  rightLay->addLayout(buttons);
  fragments_ = new QTabWidget(right);
  fragments_->setTabPosition(QTabWidget::South);
  const QList<QPair<QString, QStringList>> lists = {
      {QStringLiteral("SQL"), SqlBuilderText::statementFragments()},
      {tr("함수"), SqlBuilderText::functionFragments()},
      {tr("연산자"), SqlBuilderText::operatorFragments()},
      {tr("예약어"), SqlBuilderText::reservedWords()}};
  for (int i = 0; i < lists.size(); ++i) {
    auto *l = new QListWidget(fragments_);
    l->addItems(lists[i].second);
    connect(l, &QListWidget::itemClicked, l, [l](QListWidgetItem *it) { l->setToolTip(it->text()); });
    connect(l, &QListWidget::itemDoubleClicked, this, [this, i](QListWidgetItem *it) { insertFragment(i, it->text()); });
    fragments_->addTab(l, lists[i].first);
  }
  rightLay->addWidget(fragments_);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  split->setStretchFactor(2, 2);
  top->addWidget(split, 1);
}

bool SqlBuilderPage::eventFilter(QObject *o, QEvent *e) {
  if (o == owner_ && e->type() == QEvent::FocusIn)
    fillOwners();
  return QWidget::eventFilter(o, e);
}

QsciScintilla *SqlBuilderPage::editor() const { return editorFn_ ? editorFn_() : nullptr; }

BuilderNames SqlBuilderPage::names() const {
  BuilderNames n;
  n.owner = owner_->currentText().trimmed();
  if (n.owner == u"All User")
    n.owner = tables_->currentRow() >= 0 ? sourceOwner(tables_->currentRow()) : QString();
  const QString a = alias_->currentText().trimmed();
  n.alias = a.isEmpty() ? QChar() : a.at(0).toUpper();
  n.ownerPrefix = prefix_->isChecked();
  return n;
}

ColumnLayout SqlBuilderPage::layout() const { return {vertical_->isChecked(), comments_->isChecked()}; }

void SqlBuilderPage::fillOwners() {
  if (!session_ || !session_->isConnected())
    return;
  const QString typed = owner_->currentText();
  QStringList names = {QStringLiteral("PUBLIC")};
  try {
    query_->close();
    query_->setSQL(SqlBuilderText::ownerListSql({}));
    query_->open();
    query_->fetchMore(100000);
    for (int r = 0; r < query_->rowCount(); ++r)
      names << cell(query_, r, QStringLiteral("USERNAME"));
    query_->close();
  } catch (const DbException &e) {
    lastError_ = e.message();
  }
  owner_->clear();
  owner_->addItems(names);
  owner_->addItem(QStringLiteral("All User"));
  owner_->setEditText(typed);
}

void SqlBuilderPage::showSynonyms(bool on) {
  synonyms_ = on;
  if (listTabs_->currentIndex() != int(on))
    listTabs_->setCurrentIndex(int(on));
  tables_->setHorizontalHeaderItem(1, new QTableWidgetItem(on ? tr("동의어명") : tr("테이블명")));
  refreshTables();
}

void SqlBuilderPage::refreshTables() {
  if (!session_ || !session_->isConnected())
    return;
  if (owner_->count() == 0)
    fillOwners();
  const QString owner = owner_->currentText().trimmed();
  const bool all = owner == u"All User";
  lastError_.clear();
  tables_->blockSignals(true);
  tables_->setRowCount(0);
  try {
    query_->close();
    query_->setSQL(synonyms_ ? SqlBuilderText::synonymListSql({}) : SqlBuilderText::tableListSql(all, {}));
    if (query_->findParam(QStringLiteral("OWNER")))
      query_->setParam(QStringLiteral("OWNER"), Value::text(owner));
    query_->open();
    query_->fetchMore(1000000);
    tables_->setRowCount(query_->rowCount());
    for (int r = 0; r < query_->rowCount(); ++r) {
      auto *name = new QTableWidgetItem(cell(query_, r, QStringLiteral("TABLE_NAME")));
      name->setData(OwnerRole, cell(query_, r, QStringLiteral("OWNER")));
      name->setData(TypeRole, synonyms_ ? QStringLiteral("SYNONYM") : cell(query_, r, QStringLiteral("TABLE_TYPE")));
      name->setData(TargetOwnerRole, synonyms_ ? cell(query_, r, QStringLiteral("OWNERT")) : name->data(OwnerRole));
      name->setData(TargetTableRole, synonyms_ ? cell(query_, r, QStringLiteral("TABLE_NAMET")) : name->text());
      tables_->setItem(r, 0, new QTableWidgetItem(cell(query_, r, QStringLiteral("ROWNUM"))));
      tables_->setItem(r, 1, name);
      tables_->setItem(r, 2, new QTableWidgetItem(cell(query_, r, QStringLiteral("COMMENTS"))));
    }
    query_->close();
  } catch (const DbException &e) {
    lastError_ = e.message();
  }
  tables_->resizeColumnsToContents();
  tables_->blockSignals(false);
  columnsOf_.clear();
  previewOf_.clear();
  if (tables_->rowCount() > 0)
    tables_->setCurrentCell(0, 1);
}

bool SqlBuilderPage::locateTable(const QString &prefix) {
  for (int r = 0; r < tables_->rowCount(); ++r)
    if (tables_->item(r, 1)->text().startsWith(prefix)) {
      tables_->setCurrentCell(r, 1);
      tables_->setFocus();
      return true;
    }
  return false;
}

QString SqlBuilderPage::sourceOwner(int row) const {
  auto *it = row >= 0 && row < tables_->rowCount() ? tables_->item(row, 1) : nullptr;
  return it ? it->data(TargetOwnerRole).toString() : QString();
}

QString SqlBuilderPage::sourceTable(int row) const {
  auto *it = row >= 0 && row < tables_->rowCount() ? tables_->item(row, 1) : nullptr;
  return it ? it->data(TargetTableRole).toString() : QString();
}

QString SqlBuilderPage::currentTable() const {
  auto *it = tables_->currentRow() >= 0 ? tables_->item(tables_->currentRow(), 1) : nullptr;
  return it ? it->text() : QString();
}

void SqlBuilderPage::setCurrentTable(int row) {
  if (row < 0)
    return;
  if (tables_->currentRow() != row)
    tables_->setCurrentCell(row, 1);
  if (details_->currentIndex() == 0)
    refreshColumns();
  else
    refreshPreview();
}

void SqlBuilderPage::refreshColumns() {
  const int row = tables_->currentRow();
  const QString owner = sourceOwner(row), table = sourceTable(row);
  if (!session_ || !session_->isConnected() || table.isEmpty() || columnsOf_ == owner + u'.' + table)
    return;
  columnsOf_ = owner + u'.' + table;
  columns_->setRowCount(0);
  try {
    query_->close();
    query_->setSQL(SqlBuilderText::columnListSql({}));
    query_->setParam(QStringLiteral("OWNER"), Value::text(owner));
    query_->setParam(QStringLiteral("TABLE_NAME"), Value::text(table));
    query_->open();
    query_->fetchMore(100000);
    columns_->setRowCount(query_->rowCount());
    const QStringList fields = {QStringLiteral("COLUMN_ID"), QStringLiteral("COLUMN_NAME"),
                                QStringLiteral("DATA_TYPE"), QStringLiteral("DA_LENGTH"),
                                QStringLiteral("KEY_TYPE"),  QStringLiteral("SCOM"),
                                QStringLiteral("NULLABLE")};
    for (int r = 0; r < query_->rowCount(); ++r)
      for (int c = 0; c < fields.size(); ++c)
        columns_->setItem(r, c, new QTableWidgetItem(cell(query_, r, fields[c]).trimmed()));
    query_->close();
    readKeyTypes(owner, table);
  } catch (const DbException &e) {
    lastError_ = e.message();
  }
  columns_->resizeColumnsToContents();
}

void SqlBuilderPage::readKeyTypes(const QString &owner, const QString &table) {
  query_->close();
  query_->setSQL(SqlBuilderText::keyTypeSql({}));
  query_->setParam(QStringLiteral("OWNER"), Value::text(owner));
  query_->setParam(QStringLiteral("TABLE_NAME"), Value::text(table));
  query_->open();
  query_->fetchMore(100000);
  for (int r = 0; r < query_->rowCount(); ++r) {
    const QString column = cell(query_, r, QStringLiteral("COLUMN_NAME"));
    const QString type = cell(query_, r, QStringLiteral("KEY_TYPE"));
    for (int c = 0; c < columns_->rowCount(); ++c) {
      if (columns_->item(c, 1)->text() != column)
        continue;
      QTableWidgetItem *key = columns_->item(c, 4);
      if (type == u"PK" || key->text().isEmpty())
        key->setText(type);
    }
  }
  query_->close();
}

void SqlBuilderPage::refreshPreview() {
  const int row = tables_->currentRow();
  const QString owner = sourceOwner(row), table = sourceTable(row);
  if (!session_ || !session_->isConnected() || table.isEmpty() || previewOf_ == owner + u'.' + table)
    return;
  previewOf_ = owner + u'.' + table;
  auto *it = tables_->item(row, 1);
  const bool isTable = it && it->data(TypeRole).toString() == u"TABLE";
  try {
    preview_->setDataSet(nullptr);
    previewQuery_->close();
    previewQuery_->setSQL(SqlBuilderText::previewStatement(owner, table, {}, isTable));
    previewQuery_->open();
    preview_->setDataSet(previewQuery_);
  } catch (const DbException &e) {
    lastError_ = e.message();
  }
}

QList<BuilderColumn> SqlBuilderPage::columnsOfTable() const {
  QList<BuilderColumn> out;
  for (int r = 0; r < columns_->rowCount(); ++r)
    out << BuilderColumn{columns_->item(r, 1)->text(), columns_->item(r, 5)->text()};
  return out;
}

void SqlBuilderPage::insertText(QsciScintilla *ed, const QString &text) {
  if (!ed)
    return;
  ed->replaceSelectedText(text);
  ed->setFocus();
}

void SqlBuilderPage::insertTable() {
  const QString t = currentTable();
  if (!t.isEmpty())
    insertText(editor(), SqlBuilderText::tableReference(names(), t));
}

void SqlBuilderPage::insertColumn(int row) {
  QsciScintilla *ed = editor();
  if (!ed || row < 0 || row >= columns_->rowCount())
    return;
  const BuilderColumn c{columns_->item(row, 1)->text(), columns_->item(row, 5)->text()};
  const ColumnLayout l = layout();
  int line = 0, col = 0;
  if (l.vertical) {
    if (ed->selectedText().contains(QLatin1Char('[')))
      ed->removeSelectedText();
    ed->getCursorPosition(&line, &col);
    if (line > 0 || ed->text() != u"SELECT")
      ed->replaceSelectedText(QStringLiteral("\n"));
  }
  ed->getCursorPosition(&line, &col);
  insertText(ed, SqlBuilderText::columnEntry(c, QStringLiteral(","), names(), l, col + 1));
}

void SqlBuilderPage::insertPreviewColumn(int column) {
  if (!previewQuery_->isActive() || column < 0 || column >= previewQuery_->columns().size())
    return;
  const QString name = previewQuery_->columns()[column].name;
  insertText(editor(), QLatin1Char(' ') + names().aliasPrefix() + SqlBuilderText::identifier(name));
}

void SqlBuilderPage::insertAllColumns() {
  QsciScintilla *ed = editor();
  if (!ed)
    return;
  if (vertical_->isChecked() && ed->selectedText().contains(QLatin1Char('[')))
    ed->removeSelectedText();
  int line = 0, col = 0;
  ed->getCursorPosition(&line, &col);
  insertText(ed, SqlBuilderText::columnList(columnsOfTable(), names(), layout(), col + 1));
}

void SqlBuilderPage::insertSelectedColumns() {
  QList<int> rows;
  for (const QModelIndex &i : columns_->selectionModel()->selectedRows())
    rows << i.row();
  std::sort(rows.begin(), rows.end());
  for (int r : rows)
    insertColumn(r);
}

void SqlBuilderPage::insertFragment(int tab, const QString &entry) {
  QsciScintilla *ed = editor();
  if (!ed)
    return;
  QString text = SqlBuilderText::fragmentText(entry);
  if (text.isEmpty())
    return;
  if (ed->text().isEmpty() && (text.startsWith(QLatin1Char(' ')) || text.startsWith(QLatin1Char('\'')) ||
                               text.startsWith(QLatin1Char(','))))
    return;
  if (text == u" DISTINCT") {
    int line = 0, col = 0;
    ed->getCursorPosition(&line, &col);
    const QString changed = SqlBuilderText::insertDistinct(ed->text());
    if (!changed.isNull()) {
      ed->beginUndoAction();
      const QString first = ed->text(0);
      const qsizetype at = first.indexOf(QLatin1String("SELECT"), 0, Qt::CaseInsensitive);
      ed->insertAt(QStringLiteral(" DISTINCT"), 0, int(at + 6));
      ed->endUndoAction();
      ed->setCursorPosition(line, line == 0 && col > at + 6 ? col + 9 : col);
    }
    return;
  }
  int line = 0, col = 0;
  ed->getCursorPosition(&line, &col);
  if (tab == 0) {
    if (text.contains(QLatin1String("  ")))
      text.remove(text.indexOf(QLatin1String("  ")), 1);
    else if (!text.startsWith(QLatin1Char(' ')) && !ed->text(line).trimmed().isEmpty()) {
      ed->setCursorPosition(line, ed->lineLength(line));
      ed->replaceSelectedText(QStringLiteral("\n"));
      ed->getCursorPosition(&line, &col);
      ed->setCursorPosition(line, 0);
    }
  } else if (tab == 1 && vertical_->isChecked() && !ed->hasSelectedText()) {
    ed->replaceSelectedText(QStringLiteral("\n      "));
  } else if (tab == 3) {
    text.prepend(QLatin1Char(' '));
  }
  ed->getCursorPosition(&line, &col);
  insertText(ed, text);
  if (text.contains(QLatin1Char('['))) {
    const QString lineText = ed->text(line);
    const qsizetype open = lineText.indexOf(QLatin1Char('['), col);
    const qsizetype close = open < 0 ? -1 : lineText.indexOf(QLatin1Char(']'), open);
    if (close > open)
      ed->setSelection(line, int(open), line, int(close + 1));
  }
}

QString SqlBuilderPage::statement(Form f) const {
  const QString t = currentTable();
  if (t.isEmpty())
    return {};
  switch (f) {
  case Form::All: return SqlBuilderText::selectAll(names(), t);
  case Form::RowId: return SqlBuilderText::selectRowId(names(), t);
  case Form::AllFields: return SqlBuilderText::selectAllFields(names(), t, columnsOfTable(), layout());
  }
  return {};
}

void SqlBuilderPage::putStatement(Form f, Put where) {
  const QString s = statement(f);
  if (s.isEmpty())
    return;
  QsciScintilla *ed = where == Put::NewTab && newTabFn_ ? newTabFn_() : editor();
  if (!ed)
    return;
  if (where == Put::Replace) {
    ed->clear();
    ed->markerDeleteAll();
  }
  int line = 0, col = 0;
  ed->getCursorPosition(&line, &col);
  if (ed->text(line).trimmed().size() < 2 && ed->lineLength(line) < 3) {
    if (line > 0)
      ed->replaceSelectedText(QStringLiteral("\n"));
  } else {
    ed->setCursorPosition(line, ed->lineLength(line));
    ed->replaceSelectedText(QStringLiteral("\n\n"));
  }
  ed->getCursorPosition(&line, &col);
  insertText(ed, s);
  ed->setCursorPosition(line, col);
}

QMenu *SqlBuilderPage::tableMenu() {
  auto *menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QList<QPair<QString, Put>> groups = {
      {tr(" 붙이기"), Put::Append}, {tr(" 바꾸기"), Put::Replace}, {tr(" 새창으로"), Put::NewTab}};
  const QList<std::tuple<QString, Form, QString>> forms = {
      {QStringLiteral(" | SELECT * FROM TABLENAME"), Form::All, tr("Primary Key가 있을시만 수정 가능")},
      {QStringLiteral(" | SELECT ROWID, A.* FROM TABLENAME A"), Form::RowId, tr("수정 가능")},
      {QStringLiteral(" | SELECT [All Fields] FROM TABLENAME"), Form::AllFields, tr("개발용으로 활용")}};
  for (const auto &g : groups) {
    for (const auto &[caption, form, hint] : forms) {
      const QString s = statement(form);
      QAction *a = menu->addAction(g.first + caption + (s.isEmpty() ? QString() : QStringLiteral("   ") + s));
      a->setToolTip(hint);
      a->setStatusTip(hint);
      a->setEnabled(!s.isEmpty());
      const Put where = g.second;
      const Form f = form;
      connect(a, &QAction::triggered, this, [this, f, where] { putStatement(f, where); });
    }
    menu->addSeparator();
  }
  connect(menu->addAction(tr(" 테이블 목록 새로고침")), &QAction::triggered, this, [this] { refreshTables(); });
  return menu;
}

} // namespace quarn
