/*
 * Runs the table manager: a left list of tables and views, synonyms or recycle-bin entries for the
 * chosen schema, and right-hand tabs with the current object's data, columns, indexes,
 * constraints, triggers, partitions, grants, synonyms, dependants, storage information and script.
 * Choosing a schema calls readList, which loads the list and picks a row. listRowChanged then sets
 * current_ and reads only the visible tab, and readTab skips a tab whose lastRead_ entry already
 * holds the object's key. A RecordCounter counts rows for every list entry and reports through
 * signals, and while it runs the schema box, list tabs and most commands are disabled. Message,
 * question and dialog boxes go through replaceable functions.
 */
#include "schema/TableManager.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "grid/TableDataGrid.h"
#include "grid/core/DataStatement.h"
#include "schema/core/DdlGenerator.h"
#include "schema/core/ListTable.h"
#include "schema/core/RecordCounter.h"
#include "schema/core/SchemaReader.h"
#include "transfer/ExportDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSaveFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>
#include <QToolBar>
#include <QVBoxLayout>

namespace quarn {

namespace {
// Pseudo-schema names that setSchema keeps as written: "All User" turns off the one-owner
// restriction in options(), and "My Available" reads with the connected user bound as OWNER.
const char *const kAllUser = "All User";
const char *const kMyAvailable = "My Available";

// The table information fields: label and column.
const std::pair<const char *, const char *> kInfoFields[] = {
    {"Tablespace Name", "TABLESPACE_NAME"}, {"Cluster Name", "CLUSTER_NAME"}, {"Table Locked", "TABLE_LOCK"},
    {"PCT FREE(%)", "PCT_FREE"}, {"PCT USED(%)", "PCT_USED"}, {"Initial Transations", "INI_TRANS"},
    {"Maximum Transactions", "MAX_TRANS"}, {"INITIAL EXTENT(B)", "INITIAL_EXTENT"}, {"NEXT EXTENT(B)", "NEXT_EXTENT"},
    {"MIN EXTENTS", "MIN_EXTENTS"}, {"MAX EXTENTS", "MAX_EXTENTS"}, {"Extant Size Increase(%)", "PCT_INCREASE"},
    {"CHAIN CNT", "CHAIN_CNT"}, {"DEGREE", "DEGREE"}, {"Created", "CREATED"}, {"Modified", "LAST_DDL_TIME"},
    {"BackedUp", "BACKED_UP"}, {"SIZE IN MByte", "SIZEMB"}, {"NUMBER EXTENTS", "NUMEXTENTS"}, {"SIZE IN Byte", "SIZEB"},
};

// English locale groups thousands with commas, so 1234567 becomes "1,234,567" in the count labels.
QString grouped(qint64 n) { return QLocale(QLocale::English).toString(n); }

// Banner put in front of every generated script; it ends in carriage returns, which readScript
// turns into newlines for the editor.
QString separator(const QString &owner, const QString &name) {
  return QStringLiteral("/* ---------------------------- %1.%2 ----------------------------*/\r\r").arg(owner, name);
}
} // namespace

// Settings are loaded once here; the data read mode takes its primary-key sort from them, and the
// link suffix comes from the shell services when they exist.
TableManager::TableManager(const QString &sessionName, Session *session, QWidget *parent)
    : QWidget(parent), sessionName_(sessionName), session_(session), settings_(TableManagerSettings::load()) {
  setObjectName(sessionName + QStringLiteral("RunTable"));
  read_.primaryKeySort = settings_.primaryKeySort;
  if (IShellServices *s = shellServices()) link_ = s->dbLinkSuffix();
  counter_ = new RecordCounter(session, this);
  buildUi();
  // Counts are written into the list that is current; setCountingUi disables the list tab bar
  // while a count runs, so that stays the list the count started on.
  connect(counter_, &RecordCounter::counted, this, [this](int i, qint64 rows, double sizeKb, bool hasSize) {
    ListTable *t = lists_[listKind()];
    t->setValue(i, QStringLiteral("RECORDCOUNT"), Value::integer(rows));
    // The size is cut to whole kilobytes by the integer cast, so 12.9 is stored as 12.
    if (hasSize) t->setValue(i, QStringLiteral("SIZEKB"), Value::integer(qint64(sizeKb)));
  });
  // A failed count leaves that row's count empty and shows only the first line of the error text.
  connect(counter_, &RecordCounter::failed, this, [this](int i, const QString &msg) {
    lists_[listKind()]->setValue(i, QStringLiteral("RECORDCOUNT"), Value());
    status_->setText(msg.section(QLatin1Char('\n'), 0, 0));
  });
  connect(counter_, &RecordCounter::progress, progress_, &QProgressBar::setValue);
  // The label shows the grouped total, for example 15000 becomes "총 15,000건", with a cancel note
  // when the count was stopped.
  connect(counter_, &RecordCounter::finished, this, [this](qint64 total, bool cancelled) {
    QString text = tr("총 %1건").arg(grouped(total));
    if (cancelled) text += tr(" (취소됨)");
    countLabels_[listKind()]->setText(text);
    progress_->setValue(0);
    progress_->setVisible(false);
    status_->clear();
    setCountingUi(false);
    // The move to the first row goes through the list's currentRowChanged handler, which reads the
    // tabs only while the follow box is checked.
    if (lists_[listKind()]->rowCount() > 0) listGrids_[listKind()]->setCurrentIndex(listGrids_[listKind()]->model()->index(0, 1));
  });
}

TableManager::~TableManager() {
  // The schema box reports focus changes while the window goes away.
  schemaBox_->disconnect(this);
  schemaBox_->lineEdit()->disconnect(this);
  // A count still running is told to cancel before the window and its lists go away.
  if (counter_ && counter_->isRunning()) counter_->cancel();
}

// ---------------------------------------------------------------- building

void TableManager::buildUi() {
  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(2, 2, 2, 2);
  toolBar_ = new QToolBar(this);
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  schemaBox_ = new QComboBox(this);
  schemaBox_->setObjectName("schemaBox");
  schemaBox_->setEditable(true);
  schemaBox_->setInsertPolicy(QComboBox::NoInsert);
  schemaBox_->setToolTip(QStringLiteral("Current Schema"));
  schemaBox_->setMinimumWidth(140);
  toolBar_->addWidget(schemaBox_);

  // Each action is stored in actions_ under its object name, and all later code looks actions up
  // by those names; an unknown name gives a null pointer from value().
  auto add = [this](const char *name, const QString &text, const QString &hint, auto slot) {
    auto *a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) a->setToolTip(hint);
    connect(a, &QAction::triggered, this, slot);
    actions_.insert(a->objectName(), a);
    return a;
  };
  QAction *refreshA = add("Refresh", QStringLiteral("Refresh"), tr("테이블 목록를 다시 읽음(F5)"), [this] { refresh(); });
  // With the widget-with-children context and the action added to the window itself, F5 refreshes
  // from anywhere inside this window but not from other windows.
  refreshA->setShortcut(QKeySequence(Qt::Key_F5));
  refreshA->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(refreshA);
  add("CopyTable", tr("테이블복사"), tr(" 테이블 복사(데이터 제외)"), [this] { copyTable(false); });
  add("CopyTableData", tr("테이블복사"), tr(" 테이블 복사(데이터 포함)"), [this] { copyTable(true); });
  add("DropTable", tr("삭 제"), tr(" 테이블 삭제(선택된 테이블)"), [this] { dropTables(); });
  add("RenameTable", tr("바꾸기"), tr(" 테이블 이름 바꾸기"), [this] { renameTable(); });
  add("CopyData", tr("데이터복사 "), tr(" 데이터 복사"), [this] { copyData(); });
  add("PasteData", tr("붙여넣기"), tr(" 데이터 붙여넣기"), [this] { pasteData(); });
  add("TruncateTable", tr("지우기"), tr(" 데이터 모두 삭제(선택된 테이블)"), [this] { truncateTables(); });
  add("TableComment", tr(" 테이블 설명 입력 및 수정"), QString(), [this] { editTableComment(); });
  add("CreateTable", tr(" 테이블 생성"), QString(), [this] { createTable(); });
  QAction *selectAll = add("SelectAllTables", tr(" 테이블 모두 선택"), QString(), [this] { listGrids_[listKind()]->selectAll(); });
  selectAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
  // The sort choice lives in read_; forgetting the data tab's last key makes the next visit
  // rebuild the data, and the read happens now only when the data tab is showing.
  QAction *pkSort = add("PrimaryKeySort", tr(" 데이터 읽기 PrimaryKey로 정렬"), QString(), [this](bool on) {
    read_.primaryKeySort = on;
    lastRead_[DataTab].clear();
    if (tabs_->currentIndex() == DataTab) readCurrentTab();
  });
  pkSort->setCheckable(true);
  pkSort->setChecked(read_.primaryKeySort);
  add("RecordCount", tr("테이블 Record Count"), QString(), [this] { countRecords(); });
  add("RecordCountCancel", tr("테이블 Record Count 취소"), QString(), [this] { cancelCount(); });
  add("AddColumn", tr("추가"), tr("칼럼 추가"), [this] { addColumn(); });
  add("ModifyColumn", tr("수정"), tr("칼럼 수정"), [this] { modifyColumn(); });
  add("DropColumn", tr("삭제"), tr("칼럼 삭제"), [this] { dropColumn(); });
  add("ExportData", tr(" 데이터 Export"), tr(" 데이터 익스포트(XLS,MDB,DOC...)"), [this] { exportTable(); });
  add("ImportData", QStringLiteral("Excel / Access Import"), QString(), [this] { importIntoTable(); });
  add("TableDefinition", tr("명세서"),
      tr("테이블 명세서 출력(세로용지 낱장)|테이블 목록에서 [Ctrl]+마우스클릭 또는 [Shift]+상하화살표로 출력할 테이블를 선택하여 테이블명세서 출력 "),
      [this] { tableDefinition(); });
  add("DuplicateCheck", tr(" 데이터 중복체크"), QString(), [this] { duplicateCheck(); });
  // Lock hides the whole left pane, leaving only the detail tabs.
  QAction *lock = add("Lock", QStringLiteral("Lock"), QString(), [this](bool on) {
    splitter_->widget(0)->setVisible(!on);
  });
  lock->setCheckable(true);
  // Only these twelve actions go on the tool bar; the others appear in the list's context menu or
  // as buttons on the pages.
  for (const char *n : {"Refresh", "CopyTable", "CopyTableData", "DropTable", "RenameTable", "CopyData", "PasteData",
                        "TruncateTable", "ExportData", "ImportData", "TableDefinition", "Lock"})
    toolBar_->addAction(actions_.value(QString::fromLatin1(n)));
  // The bar runs 0 to 100; readData steps it through 10, 20, 60, 90 and 100, and counts drive it
  // through the counter's progress signal.
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->setMaximumWidth(160);
  progress_->setVisible(false);
  status_ = new QLabel(this);
  toolBar_->addWidget(progress_);
  toolBar_->addWidget(status_);
  lay->addWidget(toolBar_);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  auto *left = new QWidget(splitter_);
  auto *ll = new QVBoxLayout(left);
  ll->setContentsMargins(0, 0, 0, 0);
  follow_ = new QCheckBox(tr("연동"), left);
  follow_->setObjectName("followBox");
  follow_->setChecked(settings_.follow);
  follow_->setToolTip(tr("연동 Check : 왼쪽의 해당 테이블을 스크롤하면 오른쪽 내용보기\r\n"
                         "   UnCheck : 왼쪽의 해당 테이블을 마우스 클릭하면 오른쪽 내용 보기"));
  ll->addWidget(follow_);
  listTabs_ = new QTabWidget(left);
  // The tab order must match the ListKind values, since listKind() casts the current tab index
  // straight to ListKind.
  listTabs_->addTab(buildListPage(TablesList), tr("테이블/뷰"));
  listTabs_->addTab(buildListPage(SynonymsList), tr(" 동의어 "));
  listTabs_->addTab(buildListPage(RecycleBinList), tr("휴지통"));
  ll->addWidget(listTabs_);
  splitter_->addWidget(left);

  tabs_ = new QTabWidget(splitter_);
  // Titles are indexed by Tab, so each tab's index equals its Tab value, which readCurrentTab and
  // showTab rely on.
  const char *const titles[TabCount] = {" 데이터 ", " 칼 럼 ", " 인덱스 ", "제약조건", " 트리거 ", " 파티션 ",
                                        " 그랜트 ", " 동의어 ", "Used By", "테이블정보", "스크립트"};
  for (int t = 0; t < TabCount; ++t) tabs_->addTab(buildTabPage(Tab(t)), tr(titles[t]));
  splitter_->addWidget(tabs_);
  // On resize only the tabs side grows; the list starts 330 pixels wide next to 900 for the tabs.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({330, 900});
  lay->addWidget(splitter_, 1);

  // Choosing the entry that is already the schema reads nothing again.
  connect(schemaBox_, &QComboBox::activated, this, [this](int i) {
    if (schemaBox_->itemText(i) != schema_) setSchema(schemaBox_->itemText(i));
  });
  connect(schemaBox_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    if (schemaBox_->currentText() != schema_) setSchema(schemaBox_->currentText());
  });
  // Before the first show the switch is ignored because showEvent does the first read; afterwards
  // the read mode returns to plain while keeping the sort choice, the data tab is forgotten and
  // the new list is read.
  connect(listTabs_, &QTabWidget::currentChanged, this, [this] {
    if (!shownOnce_) return;
    read_ = DataReadMode{0, {}, {}, read_.primaryKeySort};
    lastRead_[DataTab].clear();
    updateCommandStates();
    readList();
  });
  // Every switch asks for a read; readTab returns at once when the tab already shows the current
  // object.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { readCurrentTab(); });
  updateCommandStates();
}

// Each list kind gets its own find box, count label, ListTable and grid, stored in arrays indexed
// by the kind.
QWidget *TableManager::buildListPage(ListKind kind) {
  auto *page = new QWidget;
  auto *l = new QVBoxLayout(page);
  l->setContentsMargins(2, 2, 2, 2);
  auto *top = new QHBoxLayout;
  findBoxes_[kind] = new QLineEdit(page);
  findBoxes_[kind]->setPlaceholderText(tr("테이블명 일부만 입력하고 [Enter]를 누르세요"));
  findBoxes_[kind]->setToolTip(findBoxes_[kind]->placeholderText());
  countLabels_[kind] = new QLabel(page);
  countLabels_[kind]->setToolTip(tr("건수 Check : 총 레코드 건수,  UnCheck : Fetched 건수"));
  top->addWidget(findBoxes_[kind], 1);
  top->addWidget(countLabels_[kind]);
  l->addLayout(top);
  lists_[kind] = new ListTable(this);
  listGrids_[kind] = new ResultGrid(page);
  // Object names follow the kind numbers: list0, list1 and list2.
  listGrids_[kind]->setObjectName(QStringLiteral("list%1").arg(int(kind)));
  listGrids_[kind]->setDataSet(lists_[kind]);
  listGrids_[kind]->setSortEnabled(false);
  listGrids_[kind]->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listGrids_[kind]->setContextMenuPolicy(Qt::CustomContextMenu);
  l->addWidget(listGrids_[kind], 1);
  // Enter upper-cases the text, finds the first row whose name starts with it and moves focus to
  // the list only when a row was found.
  connect(findBoxes_[kind], &QLineEdit::returnPressed, this, [this, kind] {
    findBoxes_[kind]->setText(findBoxes_[kind]->text().toUpper());
    if (findInList(findBoxes_[kind]->text())) listGrids_[kind]->setFocus();
  });
  // Cursor moves arrive as non-clicks and mouse clicks as clicks; both are ignored for a list that
  // is not current, and listRowChanged decides what follow allows.
  connect(listGrids_[kind]->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, kind](const QModelIndex &cur) {
            if (kind == listKind()) listRowChanged(cur.row(), false);
          });
  connect(listGrids_[kind], &QAbstractItemView::clicked, this, [this, kind](const QModelIndex &i) {
    if (kind == listKind()) listRowChanged(i.row(), true);
  });
  // While the menu is open the actions carry the current object in their text, for example " 데이터
  // 포함 테이블 복사(SCOTT.EMP)"; they are reset after exec because the same actions sit on the tool bar.
  connect(listGrids_[kind], &QWidget::customContextMenuRequested, this, [this, kind](const QPoint &p) {
    QMenu menu(this);
    const QString t = current_.owner + QLatin1Char('.') + current_.name;
    menu.addAction(actions_.value("Refresh"));
    if (kind == TablesList) {
      menu.addSeparator();
      actions_.value("CopyTable")->setText(tr(" 데이터 제외 테이블 복사(") + t + QLatin1Char(')'));
      actions_.value("CopyTableData")->setText(tr(" 데이터 포함 테이블 복사(") + t + QLatin1Char(')'));
      actions_.value("RenameTable")->setText(tr(" 테이블 이름 바꾸기(") + t + QLatin1Char(')'));
      actions_.value("CopyData")->setText(tr(" 테이블 데이터 복사(") + t + QLatin1Char(')'));
      // The paste caption shows the copy source, an arrow and the current table with the link
      // suffix.
      actions_.value("PasteData")->setText(tr(" 데이터 붙여넣기(") + copySource_ + QStringLiteral(" --> ") + t + link_ +
                                           QLatin1Char(')'));
      for (const char *n : {"CopyTable", "CopyTableData", "DropTable", "RenameTable", "TableComment",
                            "SelectAllTables", "CreateTable", "CopyData", "PasteData", "TruncateTable",
                            "DuplicateCheck", "PrimaryKeySort", "ExportData"})
        menu.addAction(actions_.value(QString::fromLatin1(n)));
    }
    // Record counting is not offered for the recycle bin, which countRecords also refuses.
    if (kind != RecycleBinList) {
      menu.addSeparator();
      menu.addAction(actions_.value("RecordCount"));
      menu.addAction(actions_.value("RecordCountCancel"));
    }
    menu.exec(listGrids_[kind]->viewport()->mapToGlobal(p));
    // the tool bar keeps its short captions
    actions_.value("CopyTable")->setText(tr("테이블복사"));
    actions_.value("CopyTableData")->setText(tr("테이블복사"));
    actions_.value("RenameTable")->setText(tr("바꾸기"));
    actions_.value("CopyData")->setText(tr("데이터복사 "));
    actions_.value("PasteData")->setText(tr("붙여넣기"));
  });

  if (kind != RecycleBinList) {
    auto *buttons = new QHBoxLayout;
    auto *count = new QPushButton(tr("테이블 Record Count"), page);
    auto *cancel = new QPushButton(tr("테이블 Record Count 취소"), page);
    count->setObjectName(QStringLiteral("countButton%1").arg(int(kind)));
    cancel->setObjectName(QStringLiteral("cancelButton%1").arg(int(kind)));
    connect(count, &QPushButton::clicked, this, &TableManager::countRecords);
    connect(cancel, &QPushButton::clicked, this, &TableManager::cancelCount);
    // Both buttons mirror the enabled state of their actions, so updateCommandStates controls them
    // without knowing about them.
    connect(actions_.value("RecordCount"), &QAction::enabledChanged, count, &QWidget::setEnabled);
    connect(actions_.value("RecordCountCancel"), &QAction::enabledChanged, cancel, &QWidget::setEnabled);
    cancel->setEnabled(false);
    buttons->addWidget(count);
    buttons->addWidget(cancel);
    l->addLayout(buttons);
  }
  if (kind == SynonymsList) {
    synonymsByTarget_ = new QCheckBox(tr("대상 객체의 소유자로 찾기"), page);
    // Toggling re-reads the synonym list; options() reads this box into byObjectOwner.
    connect(synonymsByTarget_, &QCheckBox::toggled, this, [this] { readList(); });
    synonymDetail_ = new QLabel(page);
    synonymDetail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(synonymsByTarget_);
    l->addWidget(synonymDetail_);
  }
  // The recycle-bin page gets a detail label that listRowChanged fills, plus buttons to purge one
  // entry, empty the user's own bin and restore an entry.
  if (kind == RecycleBinList) {
    auto *box = new QLabel(QStringLiteral("Recyclebin Detail Information"), page);
    binDetail_ = new QLabel(page);
    binDetail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *buttons = new QHBoxLayout;
    auto *purge = new QPushButton(tr("테이블 삭제"), page);
    auto *purgeAll = new QPushButton(tr("내 휴지통 비우기"), page);
    auto *restore = new QPushButton(tr("테이블 복원"), page);
    connect(purge, &QPushButton::clicked, this, &TableManager::purgeBinEntry);
    connect(purgeAll, &QPushButton::clicked, this, &TableManager::purgeMyBin);
    connect(restore, &QPushButton::clicked, this, &TableManager::restoreBinEntry);
    buttons->addWidget(purge);
    buttons->addWidget(purgeAll);
    buttons->addWidget(restore);
    l->addWidget(box);
    l->addWidget(binDetail_);
    l->addLayout(buttons);
  }
  return page;
}

QWidget *TableManager::buildTabPage(Tab tab) {
  auto *page = new QWidget;
  auto *l = new QVBoxLayout(page);
  l->setContentsMargins(2, 2, 2, 2);
  // Grids are appended to tabGrids_[tab] in creation order, so grid(tab, which) finds the first
  // grid of a page at index 0 and the second at 1.
  auto newGrid = [this, tab](QWidget *parent) {
    auto *t = new ListTable(this);
    auto *g = new ResultGrid(parent);
    g->setDataSet(t);
    g->setSortEnabled(false);
    tabTables_ << t;
    tabGrids_[tab] << g;
    return g;
  };
  auto newEditor = [](QWidget *parent) {
    auto *e = new QPlainTextEdit(parent);
    e->setReadOnly(true);
    e->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    return e;
  };
  switch (tab) {
  case DataTab: {
    // The data tab uses a TableDataGrid; the switches on its own tool bar start from the saved
    // settings.
    dataTable_ = new TableDataGrid(page);
    dataTable_->setObjectName("dataTable");
    dataTable_->setCachedUpdates(settings_.cacheUpdateMode);
    // The display switches live on the data grid's own tool bar; their defaults come from the settings.
    commentTitles_ = dataTable_->commentBox();
    commentTitles_->setChecked(settings_.columnComments);
    commas_ = dataTable_->commaBox();
    commas_->setChecked(settings_.numberCommas);
    autoSize_ = dataTable_->fitBox();
    autoSize_->setChecked(settings_.columnAutoSize);
    countRows_ = dataTable_->countBox();
    countRows_->setChecked(settings_.countRows);
    dataCount_ = dataTable_->countLabel();
    dataGrid_ = dataTable_->grid();
    dataGrid_->setObjectName("dataGrid");
    // The model takes the comma setting once, at build time.
    dataGrid_->gridModel()->setNumberCommas(commas_->isChecked());
    dataGrid_->setToolTip(tr("정렬(헤드클릭), 칼럼이동(Shift+헤드이동), 다중선택(Ctrl+LMouse, Shift+LMouse, Shift+↑↓, Ctrl+LMouse드래그...)"));
    // The data grid is listed for the tab, but readTab skips it when it resizes columns after a
    // read.
    tabGrids_[tab] << dataGrid_;
    connect(dataTable_, &TableDataGrid::errorShown, this, [this](const QString &text) {
      if (message_) message_(QStringLiteral("SQL Error"), text);
    });
    // Export, import and print of the data grid go to the transfer windows.
    connect(dataGrid_, &ResultGrid::commandRequested, this, [this](const QString &a) {
      if (a == u"GridSave") {
        DataSet *ds = dataGrid_->dataSet();
        transfer::ExportDialog d(this);
        // The export dialog gets the grid, its title and the last data statement that readData
        // kept.
        d.setGrid(dataGrid_, ds ? ds->resultTitle() : QString(), lastDataSql_);
        execDialog(&d);
      } else if (a == u"GridLoad") {
        importIntoTable();
      } else if (a == u"GridPrint") {
        printData();
      }
    });
    l->addWidget(dataTable_, 1);
    break;
  }
  case ColumnsTab: {
    auto *bar = new QHBoxLayout;
    // Each button copies its action's text and tooltip, triggers the action when clicked and
    // follows its enabled state.
    for (const char *n : {"ModifyColumn", "AddColumn", "DropColumn"}) {
      auto *b = new QPushButton(actions_.value(QString::fromLatin1(n))->text(), page);
      b->setObjectName(QString::fromLatin1(n));
      b->setToolTip(actions_.value(QString::fromLatin1(n))->toolTip());
      connect(b, &QPushButton::clicked, actions_.value(QString::fromLatin1(n)), &QAction::trigger);
      connect(actions_.value(QString::fromLatin1(n)), &QAction::enabledChanged, b, &QWidget::setEnabled);
      bar->addWidget(b);
    }
    bar->addStretch();
    l->addLayout(bar);
    ResultGrid *g = newGrid(page);
    l->addWidget(g, 1);
    auto *commentRow = new QHBoxLayout;
    columnComment_ = new QLineEdit(page);
    columnComment_->setObjectName("columnCommentEdit");
    auto *save = new QPushButton(tr("저장"), page);
    connect(save, &QPushButton::clicked, this, &TableManager::saveColumnComment);
    commentRow->addWidget(columnComment_, 1);
    commentRow->addWidget(save);
    l->addLayout(commentRow);
    // Moving through the column rows puts the row's COMMENTS text into the edit under the grid.
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, g](const QModelIndex &cur) {
      auto *t = static_cast<ListTable *>(g->dataSet());
      columnComment_->setText(t->text(cur.row(), QStringLiteral("COMMENTS")));
    });
    break;
  }
  // These pages hold two grids in a vertical splitter: index 0 above and 1 below, which the read
  // functions rely on, for example indexes above and index columns below.
  case IndexesTab:
  case ConstraintsTab:
  case PartitionsTab: {
    if (tab == PartitionsTab) {
      partitionLabel_ = new QLabel(page);
      l->addWidget(partitionLabel_);
    }
    auto *split = new QSplitter(Qt::Vertical, page);
    newGrid(split);
    newGrid(split);
    l->addWidget(split, 1);
    break;
  }
  case TriggersTab: {
    auto *split = new QSplitter(Qt::Vertical, page);
    ResultGrid *g = newGrid(split);
    triggerBody_ = newEditor(split);
    l->addWidget(split, 1);
    // The trigger body editor follows the current trigger row.
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, g](const QModelIndex &cur) {
      triggerBody_->setPlainText(static_cast<ListTable *>(g->dataSet())->text(cur.row(), QStringLiteral("TRIGGER_BODY")));
    });
    break;
  }
  case GrantsTab:
  case SynonymsTab:
    l->addWidget(newGrid(page), 1);
    break;
  case UsedByTab: {
    auto *split = new QSplitter(Qt::Horizontal, page);
    ResultGrid *g = newGrid(split);
    usedBySource_ = newEditor(split);
    l->addWidget(split, 1);
    // A click shows the dependant's source on the right; a double click opens a describe window
    // for that object.
    connect(g, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { showUsedBySource(i.row()); });
    connect(g, &ResultGrid::cellDoubleClicked, this, [this, g](int row, int) {
      auto *t = static_cast<ListTable *>(g->dataSet());
      openDescribe(session_, t->text(row, QStringLiteral("USED_OWNER")), t->text(row, QStringLiteral("OBJECT_NAME")),
                   t->text(row, QStringLiteral("OBJECT_TYPE")), this);
    });
    break;
  }
  // Value labels are keyed by field label for readInfo; the script editor stays hidden until a
  // non-table object is shown.
  case InfoTab: {
    auto *area = new QScrollArea(page);
    auto *inner = new QWidget(area);
    infoForm_ = new QFormLayout(inner);
    for (const auto &f : kInfoFields) {
      auto *v = new QLabel(inner);
      v->setTextInteractionFlags(Qt::TextSelectableByMouse);
      infoForm_->addRow(QString::fromLatin1(f.first), v);
      infoLabels_.insert(QString::fromLatin1(f.first), v);
    }
    area->setWidget(inner);
    area->setWidgetResizable(true);
    infoScript_ = newEditor(page);
    infoScript_->setVisible(false);
    l->addWidget(area, 1);
    l->addWidget(infoScript_, 1);
    break;
  }
  case ScriptTab: {
    auto *bar = new QHBoxLayout;
    // Box order matches the parts array in readScript; Drop starts unchecked and the other seven
    // checked. A toggle forgets the script tab's key and re-reads it only when it is showing.
    const char *const parts[8] = {"Drop", "칼럼", "인덱스", "제약조건", "트리거", "그랜트", "동의어", "설명"};
    for (int i = 0; i < 8; ++i) {
      scriptParts_[size_t(i)] = new QCheckBox(tr(parts[i]), page);
      scriptParts_[size_t(i)]->setChecked(i != 0);
      connect(scriptParts_[size_t(i)], &QCheckBox::toggled, this, [this] {
        lastRead_[ScriptTab].clear();
        if (tabs_->currentIndex() == ScriptTab) readCurrentTab();
      });
      bar->addWidget(scriptParts_[size_t(i)]);
    }
    bar->addStretch();
    auto *save = new QPushButton(tr("저장"), page);
    save->setToolTip(tr("스크립트를 화일로 저장"));
    connect(save, &QPushButton::clicked, this, [this] {
      // The suggested file name is the current object's name with ".sql", for example "EMP.sql".
      const QString path = QFileDialog::getSaveFileName(this, tr("저장"), current_.name + QStringLiteral(".sql"),
                                                        QStringLiteral("SQL (*.sql);;All (*)"));
      if (path.isEmpty()) return;
      QSaveFile f(path);
      // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
      // write leaves an existing file as it was; the script is saved as UTF-8.
      if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(script_->toPlainText().toUtf8()) < 0 || !f.commit()) {
        message(tr("저장"), tr("파일에 저장하지 못했습니다: ") + path + QStringLiteral("\n") + f.errorString());
      }
    });
    bar->addWidget(save);
    l->addLayout(bar);
    script_ = newEditor(page);
    script_->setObjectName("scriptEditor");
    l->addWidget(script_, 1);
    break;
  }
  default:
    break;
  }
  return page;
}

// ---------------------------------------------------------------- lists

void TableManager::setDescribeTarget(const QString &owner, const QString &name, const QString &type) {
  // In popup mode the window stays on top without its tool bar, opens on the columns tab and, for
  // a synonym, on the synonym list; popup_ keeps describe_ set so each list read returns to that
  // object.
  popup_ = true;
  describe_ = ObjectRef{owner, name, type, {}};
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  toolBar_->setVisible(false);
  tabs_->setCurrentIndex(ColumnsTab);
  if (type == QLatin1String("SYNONYM")) listTabs_->setCurrentIndex(SynonymsList);
}

// Before the first show only the target is stored, since showEvent starts with its owner; the tab
// switch is made with signals blocked so only setSchema reads the list.
void TableManager::showObject(const QString &owner, const QString &name) {
  describe_ = ObjectRef{owner, name, QStringLiteral("TABLE"), {}};
  if (!shownOnce_) return;   // the first show starts there
  if (listKind() != TablesList) {
    const QSignalBlocker block(listTabs_);
    listTabs_->setCurrentIndex(TablesList);
  }
  setSchema(owner);
}

TableManager *TableManager::openDescribe(Session *session, const QString &owner, const QString &name,
                                         const QString &type, QWidget *parent) {
  // A function-wide counter gives each describe window its own name, RunTable0001 upward, wrapping
  // after RunTable9999 to RunTable0000.
  static int running = 0;
  auto *w = new TableManager(QString(), session, parent);
  w->setObjectName(QStringLiteral("RunTable%1").arg(++running % 10000, 4, 10, QLatin1Char('0')));
  // The describe window is its own top-level window and deletes itself when closed.
  w->setWindowFlag(Qt::Window, true);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->setWindowTitle(owner + QLatin1Char('.') + name + QStringLiteral(" - Table Manager"));
  w->setDescribeTarget(owner, name, type);
  w->resize(1000, 620);
  w->show();
  return w;
}

// Only the first show loads anything: the schema box is filled, then the schema is the describe
// target's owner, or else the connected user.
void TableManager::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  if (shownOnce_) return;
  shownOnce_ = true;
  fillSchemaList();
  const QString start = !describe_.owner.isEmpty() ? describe_.owner
                                                             : (session_ ? session_->connectedUser() : QString());
  setSchema(start);
}

// The entries are "All User", then PUBLIC only when no link is set, then the user names read from
// the database; on a read error the message is shown and the box still gets the entries gathered
// so far.
void TableManager::fillSchemaList() {
  if (!session_ || !session_->isConnected()) return;
  const QString keep = schemaBox_->currentText();
  QStringList names{QString::fromLatin1(kAllUser)};
  if (link_.isEmpty()) names << QStringLiteral("PUBLIC");
  try {
    SchemaQueryOptions o;
    o.link = link_;
    const SchemaResult r = readSchema(session_, SchemaQueryId::UserNames, o, {});
    for (int i = 0; i < int(r.rows.size()); ++i) names << r.text(i, QStringLiteral("USERNAME"));
  } catch (const DbException &e) {
    message(tr("테이블 읽기 에라"), e.message());
  }
  // Refilling with signals blocked keeps activated from firing a schema change, and the typed text
  // is put back afterwards.
  const QSignalBlocker block(schemaBox_);
  schemaBox_->clear();
  schemaBox_->addItems(names);
  schemaBox_->setCurrentText(keep);
  lastLinkFilled_ = link_;
}

void TableManager::setSchema(const QString &schemaIn) {
  QString s = schemaIn.trimmed();
  // Pseudo names are kept as written; any other name goes through typedName before it becomes the
  // schema.
  if (s != QLatin1String(kAllUser) && s != QLatin1String(kMyAvailable) && s != QLatin1String("PUBLIC"))
    s = StructureStatements::typedName(s);
  schema_ = s;
  {
    const QSignalBlocker block(schemaBox_);
    schemaBox_->setCurrentText(s);
  }
  // A new schema resets the read mode, keeping only the sort choice, and forgets every tab's last
  // key before reading the list.
  read_ = DataReadMode{0, {}, {}, read_.primaryKeySort};
  for (QString &m : lastRead_) m.clear();
  readList();
}

// Refused while counting. Clearing current_ makes the same object count as new, so its tabs are
// read again.
void TableManager::refresh() {
  if (isCounting()) return;
  if (!session_ || !session_->isConnected()) {
    message(tr("테이블 읽기 에라"), tr("DataBase에 연결되지 않았습니다."));
    return;
  }
  fillSchemaList();
  for (QString &m : lastRead_) m.clear();
  current_ = ObjectRef{};
  setSchema(schema_.isEmpty() ? session_->connectedUser() : schema_);
}

TableManager::ListKind TableManager::listKind() const { return ListKind(listTabs_->currentIndex()); }

void TableManager::setListKind(ListKind kind) { listTabs_->setCurrentIndex(kind); }

SchemaQueryOptions TableManager::options() const {
  SchemaQueryOptions o;
  o.link = link_;
  // Only "All User" lifts the one-owner restriction; the synonym box may not exist yet when this
  // runs during building.
  o.oneOwner = schema_ != QLatin1String(kAllUser);
  o.byObjectOwner = synonymsByTarget_ && synonymsByTarget_->isChecked();
  return o;
}

void TableManager::readList() {
  if (!session_ || !session_->isConnected()) return;
  const ListKind kind = listKind();
  ListTable *t = lists_[kind];
  // reading_ stops listRowChanged and readCurrentTab from reacting to grid changes while the list
  // loads.
  reading_ = true;
  status_->setText(tr("        테이블 로딩 중 입니다"));
  const bool mine = schema_ == QLatin1String(kMyAvailable);
  SchemaBinds binds{{QStringLiteral("OWNER"), mine ? session_->connectedUser() : schema_}};
  SchemaResult r;
  QString word;
  try {
    if (kind == TablesList) {
      r = readSchema(session_, mine ? SchemaQueryId::ManagerMyTables : SchemaQueryId::ManagerTables, options(), binds);
      word = tr("의 테이블 목록");
    } else if (kind == SynonymsList) {
      r = readSchema(session_, SchemaQueryId::ManagerSynonyms, options(), binds);
      word = tr("의 동의어 목록");
    } else {
      word = tr("의 휴지통 목록");
      // The recycle bin tries three queries in turn; only when the last one, run without binds,
      // fails too does the error reach the outer handler.
      try {
        r = readSchema(session_, SchemaQueryId::ManagerRecycleBin, options(), binds);
      } catch (const DbException &) {
        try {
          r = readSchema(session_, SchemaQueryId::ManagerRecycleBinUser, options(), binds);
        } catch (const DbException &) {
          r = readSchema(session_, SchemaQueryId::ManagerRecycleBinEmpty, options(), {});
        }
      }
    }
  } catch (const DbException &e) {
    // On a failure the list is emptied, the label shows "( 0 건)" and the error is shown.
    reading_ = false;
    status_->clear();
    t->clear();
    countLabels_[kind]->setText(QStringLiteral("( 0 ") + tr("건") + QLatin1Char(')'));
    message(tr("테이블 읽기 에라"), e.message());
    return;
  }
  // The row count is taken before the rows are moved into the table.
  const int n = int(r.rows.size());
  t->load(r.columns, std::move(r.rows));
  t->setResultTitle(schema_ + word);
  countLabels_[kind]->setText(QStringLiteral("( ") + grouped(n) + QLatin1Char(' ') + tr("건") + QLatin1Char(')'));
  ResultGrid *g = listGrids_[kind];
  // The grid numbers its rows itself.
  for (int c = 0; c < t->fieldCount(); ++c) g->setColumnHidden(c, t->columns().at(c).name.compare(QLatin1String("ROWNUMS"), Qt::CaseInsensitive) == 0);
  g->sizeColumns(ResultGrid::SizeMode::Normal);
  status_->clear();
  int row = 0;
  // A describe target puts the cursor on its exact row when found, otherwise row 0; outside popup
  // mode the target is dropped after this first positioning.
  if (!describe_.name.isEmpty()) {
    const int found = t->findExact(kind == SynonymsList ? QStringLiteral("SYNONYM_NAME") : QStringLiteral("TABLE_NAME"),
                                   describe_.name);
    if (found >= 0) row = found;
    if (!popup_) describe_ = ObjectRef{};   // a window opened on a table positions once
  }
  reading_ = false;
  // Resetting current_ lets listRowChanged see the chosen row as a new object and read it.
  current_ = ObjectRef{};
  if (n > 0) {
    {
      // The cursor is set with the selection model's signals blocked, then listRowChanged is
      // called as a click, so the tabs are read once even with follow off. The column is min(1,
      // last column), so 0 for a one-column list.
      const QSignalBlocker block(g->selectionModel());
      g->setCurrentIndex(g->model()->index(row, qMin(1, g->model()->columnCount() - 1)));
    }
    listRowChanged(row, true);
  } else {
    // An empty list clears every tab, so no tab keeps showing an object from the old list.
    for (int tab = 0; tab < TabCount; ++tab) clearTab(Tab(tab));
  }
}

TableManager::ObjectRef TableManager::objectAt(ListKind kind, int row) const {
  const ListTable *t = lists_[kind];
  // A row outside the list gives an empty ObjectRef, which readTab treats as nothing to show.
  if (row < 0 || row >= t->rowCount()) return {};
  // A synonym row stands for its target object, so the tabs show the table or view the synonym
  // points to.
  if (kind == SynonymsList)
    return ObjectRef{t->text(row, QStringLiteral("TABLE_OWNER")), t->text(row, QStringLiteral("TABLE_NAME")),
                     t->text(row, QStringLiteral("TABLE_TYPE")), t->text(row, QStringLiteral("COMMENTS"))};
  if (kind == RecycleBinList)
    return ObjectRef{t->text(row, QStringLiteral("OWNER")), t->text(row, QStringLiteral("OBJECT_NAME")),
                     t->text(row, QStringLiteral("TABLE_TYPE")), t->text(row, QStringLiteral("COMMENTS"))};
  return ObjectRef{t->text(row, QStringLiteral("OWNER")), t->text(row, QStringLiteral("TABLE_NAME")),
                   t->text(row, QStringLiteral("TABLE_TYPE")), t->text(row, QStringLiteral("COMMENTS"))};
}

bool TableManager::findInList(const QString &text) {
  const ListKind kind = listKind();
  // Matching is by prefix on the synonym name or table name; moveListTo without a click reads tabs
  // only through currentRowChanged, so only with follow checked.
  const int row = lists_[kind]->findPrefix(kind == SynonymsList ? QStringLiteral("SYNONYM_NAME") : QStringLiteral("TABLE_NAME"),
                                           text.trimmed());
  if (row < 0) return false;
  moveListTo(row);
  return true;
}

void TableManager::moveListTo(int row, bool click) {
  ResultGrid *g = listGrids_[listKind()];
  g->setCurrentIndex(g->model()->index(row, qMin(1, g->model()->columnCount() - 1)));
  if (click) listRowChanged(row, true);
}

void TableManager::listRowChanged(int row, bool click) {
  if (reading_) return;
  const ListKind kind = listKind();
  // Cursor moves read tabs only while follow is checked; with follow off, clicking the object
  // already shown does nothing.
  if (!click && !follow_->isChecked()) return;
  const ObjectRef obj = objectAt(kind, row);
  if (click && !follow_->isChecked() && obj.key() == current_.key() && !obj.name.isEmpty()) return;
  // A statement typed for one object is dropped when another object is chosen.
  if (obj.key() != current_.key()) read_.overrideStatement.clear();
  current_ = obj;
  const ListTable *t = lists_[kind];
  {
    // The find box is updated with its signals blocked; for synonyms it shows the synonym's name
    // rather than the target's.
    const QSignalBlocker block(findBoxes_[kind]);
    findBoxes_[kind]->setText(kind == SynonymsList ? t->text(row, QStringLiteral("SYNONYM_NAME")) : obj.name);
  }
  if (kind == SynonymsList && synonymDetail_)
    synonymDetail_->setText(QStringLiteral("Object Owner : %1\nObject Name : %2\nObject Type : %3\nSynonym Owner : %4\nDB-Link : %5")
                                .arg(obj.owner, obj.name, obj.type, t->text(row, QStringLiteral("OWNER")),
                                     t->text(row, QStringLiteral("DB_LINK"))));
  if (kind == RecycleBinList && binDetail_)
    binDetail_->setText(QStringLiteral("Object Type : %1\nOperation : %2\nTablespace : %3\nObject name : %4\nDrop Time : %5")
                            .arg(obj.type, t->text(row, QStringLiteral("OPERATION")), t->text(row, QStringLiteral("TS_NAME")),
                                 obj.name, t->text(row, QStringLiteral("DROPTIME"))));
  updateCommandStates();
  readCurrentTab();
}

// ---------------------------------------------------------------- tabs

void TableManager::showTab(Tab tab) {
  if (tabs_->currentIndex() == tab) readCurrentTab();
  else tabs_->setCurrentIndex(tab);
}

ResultGrid *TableManager::grid(Tab tab, int which) const { return tabGrids_.value(tab).value(which); }

QString TableManager::scriptText() const { return script_->toPlainText(); }

QString TableManager::infoText(const QString &label) const {
  const QLabel *l = infoLabels_.value(label);
  return l ? l->text() : QString();
}

QString TableManager::partitionLabel() const { return partitionLabel_->text(); }

QHash<QString, QString> TableManager::objectBinds() const {
  return {{QStringLiteral("OWNER"), current_.owner},
          {QStringLiteral("TABLE_NAME"), current_.name},
          {QStringLiteral("TABLE_TYPE"), current_.type}};
}

QString TableManager::captionFor(const QString &word) const {
  QString c = current_.owner + QLatin1Char('_') + current_.name;
  if (!current_.comment.isEmpty()) c += QLatin1Char('(') + current_.comment + QLatin1Char(')');
  return c + word;
}

void TableManager::readCurrentTab() {
  // Nothing is read before the first show or while a list is loading.
  if (!shownOnce_ || reading_) return;
  readTab(Tab(tabs_->currentIndex()));
}

void TableManager::clearTab(Tab tab) {
  lastRead_[tab].clear();
  if (tab == DataTab) {
    // The data query is closed only without unsaved edits, so pending changes survive an empty
    // list.
    if (Query *q = dataTable_->query(); q && !dataTable_->hasPendingChanges()) q->close();
    return;
  }
  for (ResultGrid *g : tabGrids_.value(tab))
    if (auto *t = qobject_cast<ListTable *>(g->dataSet())) t->clear();
  if (tab == ScriptTab) script_->clear();
  if (tab == TriggersTab) triggerBody_->clear();
  if (tab == UsedByTab) usedBySource_->clear();
  if (tab == PartitionsTab) partitionLabel_->clear();
  if (tab == InfoTab)
    for (QLabel *l : std::as_const(infoLabels_)) l->clear();
}

void TableManager::readTab(Tab tab) {
  if (!session_ || !session_->isConnected()) return;
  if (current_.name.isEmpty()) {
    clearTab(tab);
    return;
  }
  // The key check skips repeat reads; for example leaving the columns tab and coming back on the
  // same table reads nothing.
  if (lastRead_[tab] == current_.key()) return;
  // The key is stored before reading and cleared in the handler when the read throws, so a failed
  // tab is read again on the next visit.
  lastRead_[tab] = current_.key();
  ++readCount_[tab];
  try {
    switch (tab) {
    case DataTab: readData(); break;
    case ColumnsTab: readColumns(); break;
    case IndexesTab: readIndexes(); break;
    case ConstraintsTab: readConstraints(); break;
    case TriggersTab: readTriggers(); break;
    case PartitionsTab: readPartitions(); break;
    case GrantsTab:
      fillGrid(static_cast<ListTable *>(grid(GrantsTab)->dataSet()), int(SchemaQueryId::Grants));
      grid(GrantsTab)->dataSet()->setResultTitle(captionFor(tr(" 그랜트")));
      break;
    case SynonymsTab:
      fillGrid(static_cast<ListTable *>(grid(SynonymsTab)->dataSet()), int(SchemaQueryId::Synonyms));
      grid(SynonymsTab)->dataSet()->setResultTitle(captionFor(tr(" 동의어")));
      break;
    case UsedByTab: readUsedBy(); break;
    case InfoTab: readInfo(); break;
    case ScriptTab: readScript(); break;
    default: break;
    }
  } catch (const DbException &e) {
    lastRead_[tab].clear();
    message(tab == DataTab ? QStringLiteral("Error") : tr("조회 에라"), e.message());
  }
  // Every grid except the data grid is resized after the read, even one left unchanged by an
  // error.
  for (ResultGrid *g : tabGrids_.value(tab))
    if (g != dataGrid_) g->sizeColumns(ResultGrid::SizeMode::Normal);
}

void TableManager::fillGrid(ListTable *table, int queryId, bool) {
  // Reads the given query with the current object's owner, name and type bound and loads the
  // result into the table.
  SchemaResult r = readSchema(session_, SchemaQueryId(queryId), options(), objectBinds());
  table->load(r.columns, std::move(r.rows));
}

void TableManager::readData() {
  // While the grid fetches every row, no other table is read; the key is forgotten so a later
  // visit tries again.
  if (dataGrid_->isFetchingAll()) {
    lastRead_[DataTab].clear();
    message(QStringLiteral("Quarn"), tr("데이터를 가져오고 있습니다.\r다른 테이블을 읽으려면 [데이터 모두 가져오기]를 취소하세요!"));
    return;
  }
  // Edits of the table shown so far are never carried over to another one;
  // back on that table they are still there.
  if (dataTable_->hasPendingChanges() && dataTable_->owner() == current_.owner && dataTable_->table() == current_.name)
    return;
  // Edits of another table are discarded only when the user agrees; a refusal keeps them and
  // forgets the key.
  if (dataTable_->hasPendingChanges()) {
    if (!confirm(tr("데이터 다시 읽기"), tr("%1.%2: 저장하지 않은 수정 데이터가 있습니다. 버리고 다시 읽겠습니까 ?")
                                               .arg(dataTable_->owner(), dataTable_->table()))) {
      lastRead_[DataTab].clear();
      return;
    }
    dataGrid_->gridModel()->discardChanges();
  }
  progress_->setVisible(true);
  progress_->setValue(10);
  status_->setText(tr("조회중..."));
  // Done resets the progress bar on every way out of this function, exceptions included; the bar
  // stays visible while a count runs.
  struct Done {
    TableManager *w;
    ~Done() {
      w->progress_->setValue(0);
      w->progress_->setVisible(w->isCounting());
      if (!w->isCounting()) w->status_->clear();
    }
  } done{this};
  QStringList key;
  // Primary-key columns are read first; they go to setTable and, with the sort choice on, become
  // the order.
  const SchemaResult pk = readSchema(session_, SchemaQueryId::PrimaryKeyColumns, options(), objectBinds());
  for (int i = 0; i < int(pk.rows.size()); ++i) key << pk.text(i, QStringLiteral("COLUMN_NAME"));
  progress_->setValue(20);
  const bool isTable = current_.type == QLatin1String("TABLE");
  // The grid edits a table or view of this database read plainly or with a
  // clause; statements typed whole, recycle-bin entries and objects over a
  // database link are shown read-only (edits would not reach the right table).
  const bool typed = read_.mode == 3 || !read_.overrideStatement.trimmed().isEmpty();
  const bool editable = !typed && link_.isEmpty() && listKind() != RecycleBinList;
  dataTable_->setTable(session_, current_.owner, current_.name, key, isTable);
  dataTable_->setReadOnly(!editable);
  bool ok = false;
  if (editable && read_.mode == 0) {
    // The grid's own statement, ordered by the primary key when asked.
    QList<SortKey> order;
    if (read_.primaryKeySort)
      for (const QString &k : std::as_const(key)) {
        SortKey sk;
        sk.field = k;
        sk.nulls = SortKey::Nulls::Default;
        order << sk;
      }
    dataTable_->setOrder(order);
    ok = dataTable_->setCustomStatement(QString());
  } else {
    // Every other case gets a statement from dataReadStatement, built from the object with its
    // link, its type, the read mode and the key.
    ok = dataTable_->setCustomStatement(
        dataReadStatement(TableName{current_.owner, current_.name, link_}, current_.type, read_, key));
  }
  // The statement is kept even when the read fails, and the export dialog uses it.
  lastDataSql_ = dataTable_->statement();
  progress_->setValue(60);
  if (!ok) {
    lastRead_[DataTab].clear();
    return;
  }
  Query *data = dataTable_->query();
  data->setResultTitle(captionFor(tr(" 데이터")));
  // The data grid counts all rows itself when its count box is set.
  progress_->setValue(90);
  // Columns are sized normally when auto size is checked or the result has fewer than 51 fields;
  // with 60 fields and auto size off the wide columns are narrowed instead.
  if (autoSize_->isChecked() || data->fieldCount() < 51) dataGrid_->sizeColumns(ResultGrid::SizeMode::Normal);
  else dataGrid_->narrowWideColumns();
  progress_->setValue(100);
}

void TableManager::rereadData() {
  lastRead_[DataTab].clear();
  if (tabs_->currentIndex() == DataTab) readCurrentTab();
}

void TableManager::readColumns() {
  auto *t = static_cast<ListTable *>(grid(ColumnsTab)->dataSet());
  SchemaResult r = readSchema(session_, SchemaQueryId::Columns, options(), objectBinds());
  const SchemaResult keys = readSchema(session_, SchemaQueryId::ColumnKeyTypes, options(), objectBinds());
  // A primary-key column shows PK; any other keyed column its first key type.
  QHash<QString, QString> keyOf;
  for (int i = 0; i < int(keys.rows.size()); ++i) {
    const QString col = keys.text(i, QStringLiteral("COLUMN_NAME"));
    const QString kt = keys.text(i, QStringLiteral("KEY_TYPE"));
    if (kt == QLatin1String("PK") || !keyOf.contains(col)) keyOf.insert(col, kt);
  }
  const int nameCol = r.column(QStringLiteral("COLUMN_NAME"));
  const int keyCol = r.column(QStringLiteral("KEY_TYPE"));
  // The key types are written only when the result has both a COLUMN_NAME and a KEY_TYPE column.
  if (nameCol >= 0 && keyCol >= 0)
    for (Row &row : r.rows)
      if (keyOf.contains(row[size_t(nameCol)].toString())) row[size_t(keyCol)] = Value::text(keyOf.value(row[size_t(nameCol)].toString()));
  t->load(r.columns, std::move(r.rows));
  t->setResultTitle(captionFor(tr(" 칼럼")));
  columnComment_->setText(t->text(0, QStringLiteral("COMMENTS")));
}

void TableManager::readIndexes() {
  fillGrid(static_cast<ListTable *>(grid(IndexesTab, 0)->dataSet()), int(SchemaQueryId::Indexes));
  fillGrid(static_cast<ListTable *>(grid(IndexesTab, 1)->dataSet()), int(SchemaQueryId::IndexColumns));
  grid(IndexesTab, 0)->dataSet()->setResultTitle(captionFor(tr(" 인덱스 정보")));
  grid(IndexesTab, 1)->dataSet()->setResultTitle(captionFor(tr(" 인덱스 칼럼")));
}

void TableManager::readConstraints() {
  fillGrid(static_cast<ListTable *>(grid(ConstraintsTab, 0)->dataSet()), int(SchemaQueryId::Constraints));
  auto *cols = static_cast<ListTable *>(grid(ConstraintsTab, 1)->dataSet());
  fillGrid(cols, int(SchemaQueryId::ConstraintColumns));
  // Comments are matched by column name; a constraint column with no comment row gets empty text.
  const SchemaResult comments = readSchema(session_, SchemaQueryId::CopyColumnComments, options(), objectBinds());
  QHash<QString, QString> commentOf;
  for (int i = 0; i < int(comments.rows.size()); ++i)
    commentOf.insert(comments.text(i, QStringLiteral("COLUMN_NAME")), comments.text(i, QStringLiteral("COMMENTS")));
  for (int r = 0; r < cols->rowCount(); ++r)
    cols->setValue(r, QStringLiteral("COMMENTS"), Value::text(commentOf.value(cols->text(r, QStringLiteral("COLUMN_NAME")))));
  grid(ConstraintsTab, 0)->dataSet()->setResultTitle(captionFor(tr(" 제약조건")));
  cols->setResultTitle(captionFor(tr(" 제약조건 칼럼")));
}

void TableManager::readTriggers() {
  auto *t = static_cast<ListTable *>(grid(TriggersTab)->dataSet());
  fillGrid(t, int(SchemaQueryId::Triggers));
  t->setResultTitle(captionFor(tr(" 트리거")));
  triggerBody_->setPlainText(t->text(0, QStringLiteral("TRIGGER_BODY")));
}

void TableManager::readPartitions() {
  const SchemaResult part = readSchema(session_, SchemaQueryId::PartitionTable, options(), objectBinds());
  auto *keys = static_cast<ListTable *>(grid(PartitionsTab, 0)->dataSet());
  auto *parts = static_cast<ListTable *>(grid(PartitionsTab, 1)->dataSet());
  fillGrid(keys, int(SchemaQueryId::PartitionKeyColumns));
  fillGrid(parts, int(SchemaQueryId::Partitions));
  QStringList cols;
  for (int r = 0; r < keys->rowCount(); ++r) cols << keys->text(r, QStringLiteral("COLUMN_NAME"));
  // The label reads, for example, "Partition by RANGE (YEAR,MONTH)", built from the key grid's
  // column order; it stays empty when the table query returns no row.
  partitionLabel_->setText(part.rows.empty() ? QString()
                                             : QStringLiteral("Partition by ") + part.text(0, QStringLiteral("PARTITIONING_TYPE")) +
                                                   QStringLiteral(" (") + cols.join(QLatin1Char(',')) + QLatin1Char(')'));
  keys->setResultTitle(captionFor(tr(" 파티션칼럼")));
  parts->setResultTitle(captionFor(tr(" 파티션정보")));
}

void TableManager::readUsedBy() {
  auto *t = static_cast<ListTable *>(grid(UsedByTab)->dataSet());
  fillGrid(t, int(SchemaQueryId::UsedBy));
  t->setResultTitle(captionFor(tr(" Used by")));
  // The source pane is cleared here and filled when a row is clicked.
  usedBySource_->clear();
}

void TableManager::showUsedBySource(int row) {
  auto *t = static_cast<ListTable *>(grid(UsedByTab)->dataSet());
  const QString owner = t->text(row, QStringLiteral("USED_OWNER"));
  const QString name = t->text(row, QStringLiteral("OBJECT_NAME"));
  const QString type = t->text(row, QStringLiteral("OBJECT_TYPE"));
  if (name.isEmpty()) return;
  DdlContext ctx{session_, link_};
  // A view's source comes from MakeViewScript, taking only the Drop choice from the script tab.
  if (type == QLatin1String("VIEW")) {
    ScriptOptions o;
    o.Drop = scriptParts_[0]->isChecked();
    usedBySource_->setPlainText(separator(owner, name) + MakeViewScript(ctx, owner, name, o));
    return;
  }
  try {
    const SchemaResult r = readSchema(session_, SchemaQueryId::UsedBySource, options(),
                                      {{QStringLiteral("OWNER"), owner}, {QStringLiteral("OBJECT_NAME"), name},
                                       {QStringLiteral("OBJECT_TYPE"), type}});
    // Other objects get a header and "CREATE or REPLACE " followed by their TEXT rows joined in
    // result order; an error text goes into the pane itself.
    QString text = QStringLiteral("/* ") + type + tr(" 생성 */ ") + QStringLiteral("CREATE or REPLACE ");
    for (int i = 0; i < int(r.rows.size()); ++i) text += r.text(i, QStringLiteral("TEXT"));
    usedBySource_->setPlainText(text);
  } catch (const DbException &e) {
    usedBySource_->setPlainText(e.message());
  }
}

bool TableManager::dbaSegmentsVisible() {
  // segmentsVisible_ caches the answer: -1 not yet asked, 0 no, 1 yes; an error counts as no, and
  // dbLinkChanged sets it back to -1.
  if (segmentsVisible_ < 0) {
    try {
      const SchemaResult r = readSchema(session_, SchemaQueryId::SegmentsVisible, options(), {});
      segmentsVisible_ = r.rows.empty() ? 0 : 1;
    } catch (const DbException &) {
      segmentsVisible_ = 0;
    }
  }
  return segmentsVisible_ == 1;
}

void TableManager::readInfo() {
  for (QLabel *l : std::as_const(infoLabels_)) l->clear();
  const bool table = current_.type == QLatin1String("TABLE");
  // The form sits on an inner widget inside the scroll area's viewport, so three parents up is the
  // scroll area itself, which is hidden for views.
  infoForm_->parentWidget()->parentWidget()->parentWidget()->setVisible(table);
  infoScript_->setVisible(!table);
  if (!table) {
    ScriptOptions o;
    o.Drop = scriptParts_[0]->isChecked();
    infoScript_->setPlainText(separator(current_.owner, current_.name) +
                              MakeViewScript(DdlContext{session_, link_}, current_.owner, current_.name, o));
    return;
  }
  // The wider storage query is used only when it is visible and the table belongs to another user.
  const bool dba = dbaSegmentsVisible() && current_.owner != session_->connectedUser();
  try {
    const SchemaResult r = readSchema(session_, dba ? SchemaQueryId::TableInfoDba : SchemaQueryId::TableInfoUser, options(),
                                      objectBinds());
    // With no row the labels stay as cleared above.
    if (r.rows.empty()) return;
    for (const auto &f : kInfoFields) infoLabels_.value(QString::fromLatin1(f.first))->setText(r.text(0, QString::fromLatin1(f.second)));
  } catch (const DbException &) {
    // The storage views may be out of reach; the page stays empty then.
  }
}

void TableManager::readScript() {
  ScriptOptions o;
  // The pointers follow the order of the script-part check boxes, so box i sets part i.
  bool *const parts[8] = {&o.Drop, &o.Columns, &o.Indexes, &o.Constraints, &o.Triggers, &o.Grants, &o.Synonyms, &o.Comments};
  for (int i = 0; i < 8; ++i) *parts[i] = scriptParts_[size_t(i)]->isChecked();
  const DdlContext ctx{session_, link_};
  const QString body = current_.type == QLatin1String("TABLE") ? MakeTableScript(ctx, current_.owner, current_.name, o)
                                                               : MakeViewScript(ctx, current_.owner, current_.name, o);
  // Carriage returns from the separator and the generators become newlines in the editor.
  script_->setPlainText(QString(separator(current_.owner, current_.name) + body).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// ---------------------------------------------------------------- record counts

bool TableManager::isCounting() const { return counter_ && counter_->isRunning(); }

void TableManager::countRecords() {
  const ListKind kind = listKind();
  if (kind == RecycleBinList || isCounting() || !session_) return;
  ListTable *t = lists_[kind];
  QList<CountTarget> targets;
  for (int r = 0; r < t->rowCount(); ++r) {
    // A synonym row counts its target object, the same object objectAt resolves.
    if (kind == SynonymsList)
      targets << CountTarget{t->text(r, QStringLiteral("TABLE_OWNER")), t->text(r, QStringLiteral("TABLE_NAME")),
                             t->text(r, QStringLiteral("TABLE_TYPE"))};
    else
      targets << CountTarget{t->text(r, QStringLiteral("OWNER")), t->text(r, QStringLiteral("TABLE_NAME")),
                             t->text(r, QStringLiteral("TABLE_TYPE"))};
  }
  counter_->setLink(link_);
  // Sizes are asked for only on the tables list.
  counter_->setWithSizes(kind == TablesList);
  progress_->setVisible(true);
  progress_->setValue(0);
  status_->setText(tr("계산중..."));
  counter_->start(targets);
  // The counting UI is switched on only when the counter reports it is actually running.
  if (counter_->isRunning()) setCountingUi(true);
}

void TableManager::cancelCount() {
  if (counter_) counter_->cancel();
}

void TableManager::setCountingUi(bool counting) {
  schemaBox_->setEnabled(!counting);
  listTabs_->tabBar()->setEnabled(!counting);
  if (synonymsByTarget_) synonymsByTarget_->setEnabled(!counting);
  updateCommandStates();
}

// Commands are enabled from the counting state, the list kind, whether an object is current, its
// type and the link.
void TableManager::updateCommandStates() {
  const bool counting = isCounting();
  const bool tables = listTabs_ && listKind() == TablesList;
  const bool have = !current_.name.isEmpty();
  const bool isTable = current_.type == QLatin1String("TABLE");
  auto set = [this](const char *n, bool on) {
    if (QAction *a = actions_.value(QString::fromLatin1(n))) a->setEnabled(on);
  };
  set("Refresh", !counting);
  for (const char *n : {"CopyTable", "CopyTableData", "DropTable", "RenameTable", "TableComment", "CopyData", "TruncateTable"})
    set(n, !counting && tables && have);
  set("CreateTable", !counting && tables && schema_ != QLatin1String(kAllUser));
  set("PasteData", !counting && tables && have && !copySource_.isEmpty());
  set("RecordCount", !counting && listTabs_ && listKind() != RecycleBinList);
  set("RecordCountCancel", counting);
  // Column changes need a table with no database link.
  for (const char *n : {"AddColumn", "ModifyColumn", "DropColumn"}) set(n, !counting && have && isTable && link_.isEmpty());
  const bool tableLike = isTable || current_.type == QLatin1String("VIEW");
  set("ExportData", !counting && tables && have && tableLike);
  set("ImportData", !counting && tables && have && isTable && link_.isEmpty());
  set("TableDefinition", !counting && tables && (have || !schema_.isEmpty()));
  set("DuplicateCheck", !counting && tables && have && tableLike);
}

// ---------------------------------------------------------------- plumbing

QAction *TableManager::action(const QString &name) const { return actions_.value(name); }

bool TableManager::isFetchingAll() const { return dataGrid_ && dataGrid_->isFetchingAll(); }

void TableManager::setMessageFn(MessageFn fn) {
  message_ = std::move(fn);
  // Setting either box function rewires the data grid's questions as well.
  routeDataGridBoxes();
}

void TableManager::setConfirmFn(ConfirmFn fn) {
  confirm_ = std::move(fn);
  routeDataGridBoxes();
}

void TableManager::dbLinkChanged(const QString &suffix, const QString &) {
  link_ = suffix;
  // The link's user is not used; the storage-view answer is forgotten, and the lists are refreshed
  // only after the first show.
  segmentsVisible_ = -1;
  if (shownOnce_) refresh();
}

void TableManager::message(const QString &caption, const QString &text) {
  if (message_) message_(caption, text);
  else QMessageBox::warning(this, caption, text);
}

bool TableManager::confirm(const QString &caption, const QString &text) {
  if (confirm_) return confirm_(caption, text);
  // Cancel is the default button, and only Ok counts as yes.
  return QMessageBox::question(this, caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

// A set dialog function runs dialogs in place of exec.
int TableManager::execDialog(QDialog *d) { return dialog_ ? dialog_(d) : d->exec(); }

// With replaced message and question boxes the data grid asks and reports through them too.
void TableManager::routeDataGridBoxes() {
  // The data grid's questions go through confirm with the caption "데이터", so a replaced confirm
  // function answers them too.
  dataTable_->setConfirmHandler([this](const QString &text) { return confirm(tr("데이터"), text); });
}

} // namespace quarn
