/*
 * Shows a schema's database objects by kind: each SchemaKind gets a tab holding a list grid, and a
 * stacked page on the right with a properties grid, a script editor, or both. The current schema,
 * link suffix, mode and filters feed options(), which every read passes to openQuery to pick and
 * bind the SchemaQueries text. Choosing a kind tab, a list row or an inner tab funnels through
 * kindTabChanged and innerTabChanged, which re-read a stale list and then the properties or
 * script. In all-objects mode the script for every listed row is built by a ScriptBuildJob on its
 * own thread, and setBusy locks the commands until buildDone. Property edits and recycle-bin
 * commands become statements that are confirmed, run on the session and followed by a fresh read.
 */
#include "schema/ObjectBrowser.h"

#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "schema/core/PropertyEdits.h"
#include "schema/core/StructureStatements.h"
#include "transfer/ExportDialog.h"
#include "transfer/TableDefinitionDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

namespace {

// Tab captions indexed by the kind's position in SchemaQueries::kinds(), so the two lists must
// stay in the same order and kinds() no longer than this array.
const char *const kKindCaptions[] = {
    QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "목록"),     QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "테이블"),
    QT_TRANSLATE_NOOP("quarn::ObjectBrowser", " 뷰 "),     QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "동의어"),
    QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "M 뷰"),     QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "인덱스"),
    QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "제약조건"), QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "트리거"),
    QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "시퀀스"),   QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "펑션"),
    QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "프로시져"), QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "패키지"),
    QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "타입"),     QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "DB링크"),
    QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "클러스터"), QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "XML스키마"),
    QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "라이브러리"), QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "휴지통"),
};

// Captions of the eight script-part check boxes; scriptOptions reads the boxes by position, so
// this order is the order of the ScriptOptions fields.
const char *const kScriptParts[] = {"DROP", QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "칼럼"), QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "인덱스"),
                                    QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "제약조건"), QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "트리거"),
                                    QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "그랜트"), QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "동의어"),
                                    QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "설명")};

// Entries of the object-type filter; options() treats "All Objects" as no type filter, and any
// other entry is bound as OBJECT_TYPE.
const char *const kObjectTypes[] = {"All Objects", "CLUSTER", "FUNCTION", "INDEX", "NEXT OBJECT", "PACKAGE", "PACKAGE BODY",
                                    "PROCEDURE", "SEQUENCE", "SYNONYM", "TABLE", "TRIGGER", "TYPE", "VIEW"};

// Choices of the DATA_TYPE editor; the combo is editable, so other types can still be typed.
const char *const kOracleTypes[] = {"VARCHAR2", "NUMBER", "CHAR", "DATE", "NVARCHAR2", "NCHAR", "FLOAT", "INTEGER", "TIMESTAMP",
                                    "CLOB", "NCLOB", "BLOB", "RAW", "LONG", "BINARY_FLOAT", "BINARY_DOUBLE"};

// Columns of the properties grids that only feed the edits.
const char *const kHelperColumns[] = {"DATA_LENGTH", "DATA_PRECISION", "DATA_SCALE", "CHAR_LENGTH", "KEY_TYPE"};


// Index of the first grid column whose name matches case-insensitively, or -1 when none does.
int columnOf(const ResultGrid *g, const QString &name) {
  const ResultGridModel *m = g->gridModel();
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->column(c).name.compare(name, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

// Gives empty text for an unknown column or a row outside the model, so callers compare without
// checking first.
QString cellText(const ResultGrid *g, int row, const QString &name) {
  const int c = columnOf(g, name);
  if (c < 0 || row < 0 || row >= g->gridModel()->rowCount()) return {};
  return g->gridModel()->value(row, c).toString();
}

// Colours rows, and hands edits of the properties grids to the window
// instead of storing them: the grid shows what the database has, never a
// typed value.
class BrowserDelegate : public QStyledItemDelegate {
public:
  using Colour = std::function<bool(int row, QColor *fg, QColor *bg)>;
  using Editable = std::function<bool(int column)>;
  using Commit = std::function<void(int row, int column, const QString &text)>;

  // colour decides each row's look; editable and commit stay empty for grids that take no edits,
  // which then get no editor at all.
  BrowserDelegate(QObject *parent, Colour colour, Editable editable = {}, Commit commit = {})
      : QStyledItemDelegate(parent), colour_(std::move(colour)), editable_(std::move(editable)), commit_(std::move(commit)) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    // With no editable callback, or one that rejects the column, editing is refused by returning
    // no editor.
    if (!editable_ || !editable_(index.column())) return nullptr;
    const auto *m = qobject_cast<const ResultGridModel *>(index.model());
    // Only the DATA_TYPE column gets the combo of known types; other editable columns get the
    // default editor.
    if (m && m->column(index.column()).name == QLatin1String("DATA_TYPE")) {
      auto *box = new QComboBox(parent);
      box->setEditable(true);
      for (const char *t : kOracleTypes) box->addItem(QLatin1String(t));
      return box;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
  }
  void setEditorData(QWidget *editor, const QModelIndex &index) const override {
    const auto *m = qobject_cast<const ResultGridModel *>(index.model());
    // Takes the model's stored value when the model is a ResultGridModel, falling back to the edit
    // role otherwise.
    const QString text = m ? m->value(index.row(), index.column()).toString() : index.data(Qt::EditRole).toString();
    if (auto *box = qobject_cast<QComboBox *>(editor)) box->setCurrentText(text);
    else if (auto *line = qobject_cast<QLineEdit *>(editor)) line->setText(text);
    else QStyledItemDelegate::setEditorData(editor, index);
  }
  // The model argument is not written; an editor that is neither a combo nor a line edit ends the
  // edit without a commit.
  void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override {
    QString text;
    if (auto *box = qobject_cast<QComboBox *>(editor)) text = box->currentText();
    else if (auto *line = qobject_cast<QLineEdit *>(editor)) text = line->text();
    else return;
    if (commit_) commit_(index.row(), index.column(), text);
  }

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    QColor fg, bg;
    // colour returns false to keep the default look; an invalid colour leaves that part of the
    // style unchanged.
    if (colour_ && colour_(index.row(), &fg, &bg)) {
      if (bg.isValid()) option->backgroundBrush = bg;
      if (fg.isValid()) option->palette.setColor(QPalette::Text, fg);
    }
  }

private:
  Colour colour_;
  Editable editable_;
  Commit commit_;
};

} // namespace

// Widgets and state of one kind; properties, propertiesGrid, propertiesPage, script and scriptPage
// stay null on kinds that lack them, and many methods test for that.
struct ObjectBrowser::KindPage {
  SchemaKind kind;
  Query *list = nullptr;
  Query *properties = nullptr;
  ResultGrid *listGrid = nullptr;
  ResultGrid *propertiesGrid = nullptr;
  QPlainTextEdit *script = nullptr;
  QTabWidget *inner = nullptr;
  QWidget *propertiesPage = nullptr;
  QWidget *scriptPage = nullptr;
  QList<QCheckBox *> parts;
  // Schema the list was last read for; ensureList compares it with the current schema.
  QString listSchema;
  // Cleared by link changes, reconnects and refresh so the next ensureList reads again.
  bool listRead = false;
};

ObjectBrowser::ObjectBrowser(const QString &sessionName, Session *session, const QString &sessionText, QWidget *parent)
    : QWidget(parent), sessionName_(sessionName), session_(session) {
  setObjectName(sessionName + QStringLiteral("Objects"));
  setWindowTitle(sessionText.trimmed().isEmpty() ? QStringLiteral("All Objects") : sessionText + QStringLiteral(" - All Objects"));
  // link_ comes from the shell services when present and is carried by every query's options.
  if (IShellServices *s = shellServices()) link_ = s->dbLinkSuffix();
  buildUi();
  // The schema starts as the connected user in upper case; lists are read only once the widget is
  // first shown.
  if (connected()) {
    schema_ = session_->connectedUser().toUpper();
    fillSchemaBox();
  }
}

ObjectBrowser::~ObjectBrowser() {
  // children outlive this part of the window: they must not call back into it
  for (QObject *o : {static_cast<QObject *>(schemaBox_), static_cast<QObject *>(schemaBox_->lineEdit()),
                     static_cast<QObject *>(kindTabs_)})
    o->disconnect(this);
  schemaBox_->removeEventFilter(this);
  // The job runs on jobThread_, so it is cancelled and the thread joined before either object is
  // deleted.
  if (job_) {
    job_->cancel();
    jobThread_->wait();
    delete jobThread_;
    delete job_;
  }
  // Inner tabs and list selection models are disconnected before the pages go, so their change
  // signals do not call back during teardown.
  for (KindPage *p : std::as_const(kindPages_)) {
    p->inner->disconnect(this);
    if (p->listGrid->selectionModel()) p->listGrid->selectionModel()->disconnect(this);
  }
  // KindPage is a plain struct owned by nothing else, so the pages are deleted here.
  qDeleteAll(kindPages_);
}

// ---------------------------------------------------------------- layout

void ObjectBrowser::buildUi() {
  auto *top = new QVBoxLayout(this);
  top->setContentsMargins(2, 2, 2, 2);
  top->setSpacing(2);

  auto *bar = new QHBoxLayout;
  schemaBox_ = new QComboBox(this);
  schemaBox_->setObjectName(QStringLiteral("SchemaBox"));
  schemaBox_->setEditable(true);
  schemaBox_->setMinimumWidth(160);
  schemaBox_->setToolTip(QStringLiteral("Current Schema"));
  schemaBox_->installEventFilter(this);
  // Both picking an item and pressing Enter in the edit go through schemaChosen.
  connect(schemaBox_, &QComboBox::activated, this, [this] { schemaChosen(); });
  connect(schemaBox_->lineEdit(), &QLineEdit::returnPressed, this, [this] { schemaChosen(); });
  bar->addWidget(schemaBox_);
  auto tool = [&](const QString &name, const QString &text, const QString &hint) {
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
  };
  // Checkable; its toggled state drives all-objects mode.
  modeButton_ = tool(QStringLiteral("ModeButton"), tr("전체"), tr("전체 속성과 스크립트 조회"));
  modeButton_->setCheckable(true);
  connect(modeButton_, &QToolButton::toggled, this, [this](bool on) { setAllObjectsMode(on); });
  refreshButton_ = tool(QStringLiteral("RefreshButton"), tr("열기"), tr("Object 목록를 다시 읽기(F5)"));
  // F5 triggers the same refresh as a click.
  refreshButton_->setShortcut(QKeySequence(Qt::Key_F5));
  connect(refreshButton_, &QToolButton::clicked, this, [this] { refresh(); });
  saveButton_ = tool(QStringLiteral("SaveButton"), tr("저장"), tr(" 화면 데이타를 화일(XLS,CSV,MDB,DOC,HTM,XML)로 저장하기"));
  connect(saveButton_, &QToolButton::clicked, this, [this] { saveGrid(); });
  printButton_ = tool(QStringLiteral("PrintButton"), tr("출력"), tr("테이블 명세서나 SQL스크립트 출력"));
  connect(printButton_, &QToolButton::clicked, this, [this] { printDefinition(); });
  wordButton_ = tool(QStringLiteral("WordButton"), tr("워드"), tr("테이블 명세서 워드 저장(세로용지)"));
  connect(wordButton_, &QToolButton::clicked, this, [this] { wordDefinition(); });
  runButton_ = tool(QStringLiteral("RunButton"), tr("실행"), tr("스크립트를 SQL Script창으로 가져 가서 실행"));
  connect(runButton_, &QToolButton::clicked, this, [this] { runScript(); });
  bar->addStretch(1);
  top->addLayout(bar);

  auto *split = new QSplitter(Qt::Horizontal, this);
  kindTabs_ = new QTabWidget(split);
  kindTabs_->setObjectName(QStringLiteral("KindTabs"));
  kindTabs_->setUsesScrollButtons(true);
  pages_ = new QStackedWidget(split);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 2);
  split->setSizes({460, 920});
  top->addWidget(split, 1);

  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The order of kinds() is at once the tab index, the stacked page index and the caption index;
  // kindTabChanged maps an index back to a kind through the same list.
  const QList<SchemaKind> kinds = SchemaQueries::kinds();
  for (int i = 0; i < kinds.size(); ++i) {
    const SchemaKind kind = kinds.at(i);
    auto *p = new KindPage;
    p->kind = kind;
    // Pages are keyed by the kind's int value, so page() finds a kind without knowing its tab
    // position.
    kindPages_.insert(int(kind), p);

    // left: the list
    auto *left = new QWidget;
    auto *ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(2);
    // Only the object list gets the type and status filter row.
    if (kind == SchemaKind::ObjectList) {
      auto *row = new QHBoxLayout;
      typeBox_ = new QComboBox(left);
      typeBox_->setToolTip(QStringLiteral("Object Type"));
      for (const char *t : kObjectTypes) typeBox_->addItem(QLatin1String(t));
      connect(typeBox_, &QComboBox::activated, this, [this] { setObjectFilter(typeBox_->currentText(), filterStatus_); });
      row->addWidget(typeBox_);
      auto *group = new QButtonGroup(left);
      statusAll_ = new QRadioButton(QStringLiteral("All"), left);
      statusValid_ = new QRadioButton(QStringLiteral("Valid"), left);
      statusInvalid_ = new QRadioButton(QStringLiteral("InValid"), left);
      statusAll_->setChecked(true);
      for (QRadioButton *r : {statusAll_, statusValid_, statusInvalid_}) {
        group->addButton(r);
        row->addWidget(r);
        // Each radio passes its own label, so the status strings compared in options and openQuery
        // are these labels, e.g. "InValid".
        connect(r, &QRadioButton::clicked, this, [this, r] { setObjectFilter(filterType_, r->text()); });
      }
      row->addStretch(1);
      ll->addLayout(row);
    } else if (kind == SchemaKind::Synonym) {
      auto *row = new QHBoxLayout;
      auto *group = new QButtonGroup(left);
      synByOwner_ = new QRadioButton(QStringLiteral("Synonym Owner"), left);
      synByObject_ = new QRadioButton(QStringLiteral("Object Owner"), left);
      synByOwner_->setChecked(true);
      group->addButton(synByOwner_);
      group->addButton(synByObject_);
      row->addWidget(synByOwner_);
      row->addWidget(synByObject_);
      row->addStretch(1);
      // Only the object-owner radio is connected; toggled fires on both check and uncheck, so
      // either choice reaches setSynonymsByObjectOwner.
      connect(synByObject_, &QRadioButton::toggled, this, [this](bool on) { setSynonymsByObjectOwner(on); });
      ll->addLayout(row);
    } else if (kind == SchemaKind::RecycleBin) {
      auto *row = new QHBoxLayout;
      // Each caption is paired with the slot its button calls; captions are only marked here and
      // translated by tr below.
      const std::pair<const char *, void (ObjectBrowser::*)()> commands[] = {
          {QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "내 휴지통 비우기"), &ObjectBrowser::emptyRecycleBin},
          {QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "오브젝트 복원"), &ObjectBrowser::restoreObject},
          {QT_TRANSLATE_NOOP("quarn::ObjectBrowser", "오브젝트 삭제"), &ObjectBrowser::purgeObject}};
      for (const auto &[text, slot] : commands) {
        auto *b = new QPushButton(tr(text), left);
        connect(b, &QPushButton::clicked, this, slot);
        binButtons_ << b;
        row->addWidget(b);
      }
      row->addStretch(1);
      ll->addLayout(row);
    }
    p->list = new Query(session_, this);
    p->listGrid = new ResultGrid(left);
    p->listGrid->setObjectName(QStringLiteral("List") + QString::number(i));
    p->listGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sorting is off on the list, so row indexes stay those of the query.
    p->listGrid->setSortEnabled(false);
    p->listGrid->setDataSet(p->list);
    ll->addWidget(p->listGrid, 1);
    if (kind == SchemaKind::ObjectList) {
      ResultGrid *g = p->listGrid;
      // Rows whose STATUS is exactly INVALID get a red background; others keep the default look.
      g->setItemDelegate(new BrowserDelegate(g, [g](int row, QColor *, QColor *bg) {
        if (cellText(g, row, QStringLiteral("STATUS")) != QLatin1String("INVALID")) return false;
        *bg = QColor(255, 170, 170);
        return true;
      }));
    }
    connect(p->listGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, kind](const QModelIndex &cur, const QModelIndex &prev) {
              // Only a change of row re-reads; moving between columns of one row does not.
              if (cur.row() != prev.row()) rowChosen(kind);
            });
    connect(p->listGrid, &ResultGrid::cellDoubleClicked, this, [this, kind](int row, int) {
      const ResultGrid *g = page(kind).listGrid;
      // Opens a table only for the table kind or for object-list rows typed TABLE, passing the
      // owner and the kind's name column.
      if (kind == SchemaKind::Table || (kind == SchemaKind::ObjectList && cellText(g, row, QStringLiteral("OBJECT_TYPE")) == QLatin1String("TABLE")))
        Q_EMIT openTableRequested(cellText(g, row, QStringLiteral("OWNER")), cellText(g, row, SchemaQueries::nameColumn(kind)));
    });
    connect(p->listGrid, &ResultGrid::commandRequested, this, [this, g = p->listGrid](const QString &a) {
      if (a == u"GridSave") saveGrid(g);
    });
    kindTabs_->addTab(left, tr(kKindCaptions[i]));

    // right: properties and script
    p->inner = new QTabWidget;
    // The object list has no properties grid; its right side holds at most a script page.
    if (kind != SchemaKind::ObjectList) {
      p->properties = new Query(session_, this);
      p->propertiesGrid = new ResultGrid;
      p->propertiesGrid->setObjectName(QStringLiteral("Properties") + QString::number(i));
      p->propertiesGrid->setDataSet(p->properties);
      p->propertiesGrid->setSortEnabled(true);
      p->propertiesPage = p->propertiesGrid;
      p->inner->addTab(p->propertiesGrid, tr(" 속성 "));
      connect(p->propertiesGrid, &ResultGrid::commandRequested, this, [this, g = p->propertiesGrid](const QString &a) {
        if (a == u"GridSave") saveGrid(g);
      });
      // the grid shows the database, never rows typed into it
      connect(p->propertiesGrid->gridModel(), &ResultGridModel::pendingChangesChanged, this, [g = p->propertiesGrid](bool pending) {
        // Discarding is queued so it runs after the model has finished the change that raised the
        // pending flag.
        if (pending) QMetaObject::invokeMethod(g, [g] { g->gridModel()->discardChanges(); }, Qt::QueuedConnection);
      });
      // Only tables, views and materialized views allow edits in the properties grid.
      const bool columnGrid = kind == SchemaKind::Table || kind == SchemaKind::View || kind == SchemaKind::MView;
      if (columnGrid) {
        ResultGrid *g = p->propertiesGrid;
        g->setToolTip(tr("칼럼속성 변경 방법 : 테이블설명, 칼럼명, 칼럼설명, 타입, 길이를 입력하고 [Enter]를 누른다."));
        g->gridModel()->setEditable(true);
        g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        g->setItemDelegate(new BrowserDelegate(
            g,
            [g](int row, QColor *fg, QColor *bg) {
              // The row whose COLUMN_ID is 1 is drawn in blue text on a light background.
              if (cellText(g, row, QStringLiteral("COLUMN_ID")) != QLatin1String("1")) return false;
              *fg = QColor(0, 0, 255);
              *bg = QColor(255, 228, 196);
              return true;
            },
            [g, kind](int column) { return PropertyEdits::isEditable(kind, g->gridModel()->column(column).name); },
            [this, g, kind](int row, int column, const QString &text) {
              // The column's name is read now, since the deferred edit finds the column again by
              // name after the grid is read again.
              const QString field = g->gridModel()->column(column).name;
              // after the editor has closed: the grid is read again
              QMetaObject::invokeMethod(this, [this, kind, row, field, text] { editProperty(kind, row, field, text); },
                                        Qt::QueuedConnection);
            }));
      }
    }
    if (BrowserScripts::hasScript(kind)) {
      auto *sp = new QWidget;
      auto *sl = new QVBoxLayout(sp);
      sl->setContentsMargins(0, 0, 0, 0);
      // Only tables and views get the part boxes; other kinds use ScriptOptions::all() because
      // scriptOptions finds fewer than eight boxes.
      if (kind == SchemaKind::Table || kind == SchemaKind::View) {
        auto *row = new QHBoxLayout;
        for (const char *part : kScriptParts) {
          auto *c = new QCheckBox(tr(part), sp);
          c->setChecked(true);
          connect(c, &QCheckBox::toggled, this, [this, kind] {
            // Toggling a part renders the script again, except while a build is running.
            if (!isBuilding()) innerTabChanged(kind);
          });
          p->parts << c;
          row->addWidget(c);
        }
        row->addStretch(1);
        sl->addLayout(row);
      }
      p->script = new QPlainTextEdit(sp);
      p->script->setObjectName(QStringLiteral("Script") + QString::number(i));
      p->script->setFont(fixed);
      p->script->setLineWrapMode(QPlainTextEdit::NoWrap);
      sl->addWidget(p->script, 1);
      p->scriptPage = sp;
      p->inner->addTab(sp, tr("스크립트"));
    }
    // Every inner tab switch goes through innerTabChanged, which ignores kinds other than the
    // current one.
    connect(p->inner, &QTabWidget::currentChanged, this, [this, kind] { innerTabChanged(kind); });
    pages_->addWidget(p->inner);
  }
  connect(kindTabs_, &QTabWidget::currentChanged, this, [this](int index) { kindTabChanged(index); });

  // the cancel panel of the all-objects scripts, and the fetch count
  auto *bottom = new QHBoxLayout;
  cancelPanel_ = new QWidget(this);
  auto *cl = new QHBoxLayout(cancelPanel_);
  cl->setContentsMargins(0, 0, 0, 0);
  progress_ = new QProgressBar(cancelPanel_);
  progress_->setRange(0, 100);
  auto *cancel = new QPushButton(tr(" 실행취소"), cancelPanel_);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(cancel, &QPushButton::clicked, this, [this] { cancelBuild(); });
  cl->addWidget(progress_, 1);
  cl->addWidget(cancel);
  // Hidden until setBusy shows it for a build.
  cancelPanel_->hide();
  work_ = new QLabel(this);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("FetchStatus"));
  bottom->addWidget(cancelPanel_, 1);
  bottom->addWidget(work_);
  bottom->addStretch(0);
  bottom->addWidget(status_);
  top->addLayout(bottom);
}

// Every kind from kinds() has a page after buildUi.
ObjectBrowser::KindPage &ObjectBrowser::page(SchemaKind kind) const { return *kindPages_.value(int(kind)); }

ResultGrid *ObjectBrowser::listGrid(SchemaKind kind) const { return page(kind).listGrid; }
ResultGrid *ObjectBrowser::propertiesGrid(SchemaKind kind) const { return page(kind).propertiesGrid; }
QPlainTextEdit *ObjectBrowser::scriptEditor(SchemaKind kind) const { return page(kind).script; }
QString ObjectBrowser::statusText() const { return status_->text(); }

// Both a session and a live connection are needed.
bool ObjectBrowser::connected() const { return session_ && session_->isConnected(); }

// ---------------------------------------------------------------- schema

void ObjectBrowser::fillSchemaBox() {
  if (!connected()) return;
  Query q(session_);
  SchemaQueryOptions o;
  o.link = link_;
  QStringList names;
  // Without a link, the pseudo entries "All User" and PUBLIC come before the user names.
  if (link_.isEmpty()) names << QStringLiteral("All User") << QStringLiteral("PUBLIC");
  // Quiet: a failed read leaves only the pseudo entries and shows no message.
  if (openQuery(&q, SchemaQueryId::UserNames, o, QString(), true)) {
    // last() fetches every row, so rowCount covers the whole list.
    q.last();
    for (int r = 0; r < q.rowCount(); ++r) names << q.valueAt(r, 0).toString();
  }
  // Blocked so refilling the box emits no combo signals.
  const QSignalBlocker block(schemaBox_);
  schemaBox_->clear();
  schemaBox_->addItems(names);
  schemaBox_->setCurrentText(schema_);
  ++schemaFills_;
}

void ObjectBrowser::setSchema(const QString &typed) {
  // "All User" is kept as typed; any other text is normalised by typedName before it becomes the
  // schema.
  const QString s = typed.trimmed() == QLatin1String("All User") ? typed.trimmed() : StructureStatements::typedName(typed);
  schema_ = s;
  {
    const QSignalBlocker block(schemaBox_);
    schemaBox_->setCurrentText(s);
  }
  // Re-runs the current tab's reads; ensureList sees the list was read for another schema and
  // reads it again.
  kindTabChanged(kindTabs_->currentIndex());
}

void ObjectBrowser::schemaChosen() {
  // Ignored during a build or when the text already matches, so choosing the shown schema again
  // reads nothing.
  if (isBuilding() || schemaBox_->currentText() == schema_) return;
  setSchema(schemaBox_->currentText());
}

bool ObjectBrowser::eventFilter(QObject *watched, QEvent *e) {
  // With at most the two pseudo entries, getting focus tries the user read again while keeping the
  // text shown.
  if (watched == schemaBox_ && e->type() == QEvent::FocusIn && schemaBox_->count() <= 2) {
    const QString keep = schemaBox_->currentText();
    fillSchemaBox();
    schemaBox_->setCurrentText(keep);
  }
  return QWidget::eventFilter(watched, e);
}

void ObjectBrowser::dbLinkChanged(const QString &suffix, const QString &) {
  // The same suffix changes nothing; a new one marks every list stale so each kind reads through
  // it when next shown.
  if (link_ == suffix) return;
  link_ = suffix;
  for (KindPage *p : std::as_const(kindPages_)) p->listRead = false;
  fillSchemaBox();
}

void ObjectBrowser::sessionReconnected() {
  // Lists are marked stale rather than read, so each kind reads again when it is next shown.
  for (KindPage *p : std::as_const(kindPages_)) p->listRead = false;
  fillSchemaBox();
}

void ObjectBrowser::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // Only the first show with a connection reads; refresh is queued to run after the show event
  // returns.
  if (!shownOnce_ && connected()) {
    shownOnce_ = true;
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
  }
}

// ---------------------------------------------------------------- reading

SchemaQueryOptions ObjectBrowser::options(SchemaKind kind) const {
  SchemaQueryOptions o;
  o.link = link_;
  // singleObject is the opposite of all-objects mode.
  o.singleObject = !allMode_;
  o.byObjectOwner = byObjectOwner_;
  if (kind == SchemaKind::ObjectList) {
    // These switches apply only to the object list and are false for "All User", "All Objects" and
    // "All".
    o.oneOwner = schema_ != QLatin1String("All User");
    o.objectType = filterType_ != QLatin1String("All Objects");
    o.status = filterStatus_ != QLatin1String("All");
  }
  return o;
}

// Binds every parameter as VARCHAR2 text: A and OWNER take the schema, OBJECT_TYPE the type
// filter, STATUS either VALID or INVALID, and any other name the object name; e.g. status
// "InValid" binds INVALID.
bool ObjectBrowser::openQuery(Query *q, SchemaQueryId id, const SchemaQueryOptions &o, const QString &name, bool quiet) {
  try {
    q->close();
    q->setSQL(SchemaQueries::text(id, o));
    for (const QString &b : q->paramNames()) {
      QString v = name;
      if (b == QLatin1String("A") || b == QLatin1String("OWNER")) v = schema_;
      else if (b == QLatin1String("OBJECT_TYPE")) v = filterType_;
      else if (b == QLatin1String("STATUS")) v = filterStatus_ == QLatin1String("Valid") ? QStringLiteral("VALID") : QStringLiteral("INVALID");
      q->setParam(b, Value::text(v), DataType::Varchar2);
    }
    q->open();
    return true;
  } catch (const DbException &e) {
    // quiet suppresses the message, letting callers try a second query.
    if (!quiet) showMessage(tr("실행 에라"), e.message(), true);
    return false;
  }
}

void ObjectBrowser::fetchedStatus(int rows) { status_->setText(QLocale().toString(rows) + tr(" 건 Fetched")); }

bool ObjectBrowser::readList(SchemaKind kind) {
  KindPage &p = page(kind);
  if (!connected()) return false;
  // Turns the right side back to the properties tab before the list changes.
  if (p.propertiesPage) p.inner->setCurrentWidget(p.propertiesPage);
  if (kind == SchemaKind::ObjectList) work_->setText(tr("        Object 로딩 중 입니다"));
  const SchemaQueryOptions o = options(kind);
  bool ok = false;
  // XML schemas and the recycle bin try a first query quietly and fall back to a second that
  // reports its own error.
  if (kind == SchemaKind::XmlSchema) {
    ok = openQuery(p.list, SchemaQueryId::XmlSchemaList, o, QString(), true) ||
         openQuery(p.list, SchemaQueryId::XmlSchemaListEmpty, o, QString());
  } else if (kind == SchemaKind::RecycleBin) {
    ok = openQuery(p.list, SchemaQueryId::RecycleBinList, o, QString(), true) ||
         openQuery(p.list, SchemaQueryId::RecycleBinListUser, o, QString());
  } else {
    ok = openQuery(p.list, SchemaQueries::listQuery(kind), o, QString());
  }
  work_->clear();
  // listSchema is stored even on failure, but listRead stays false, so the next ensureList tries
  // again.
  p.listRead = ok;
  p.listSchema = schema_;
  if (ok) {
    p.listGrid->sizeColumns(ResultGrid::SizeMode::Normal);
    fetchedStatus(p.list->rowCount());
  }
  return ok;
}

void ObjectBrowser::ensureList(SchemaKind kind) {
  KindPage &p = page(kind);
  // Reads when the list was never read, was read for another schema, or its query is closed.
  if (!p.listRead || p.listSchema != schema_ || !p.list->isActive()) readList(kind);
}

void ObjectBrowser::kindTabChanged(int index) {
  const QList<SchemaKind> kinds = SchemaQueries::kinds();
  // An index outside kinds() is ignored.
  if (index < 0 || index >= kinds.size()) return;
  current_ = kinds.at(index);
  pages_->setCurrentIndex(index);
  // Printing and Word output only apply to tables.
  printButton_->setEnabled(current_ == SchemaKind::Table);
  wordButton_->setEnabled(current_ == SchemaKind::Table);
  // Without a connection only the visible page switches.
  if (!connected()) return;
  ensureList(current_);
  innerTabChanged(current_);
}

void ObjectBrowser::showKind(SchemaKind kind) {
  const int index = int(SchemaQueries::kinds().indexOf(kind));
  // Setting the index that is already current emits no change, so the handler is called directly
  // to read again.
  if (kindTabs_->currentIndex() == index) kindTabChanged(index);
  else kindTabs_->setCurrentIndex(index);
}

void ObjectBrowser::showPropertiesTab(SchemaKind kind) {
  KindPage &p = page(kind);
  if (p.propertiesPage) p.inner->setCurrentWidget(p.propertiesPage);
}

void ObjectBrowser::showScriptTab(SchemaKind kind) {
  KindPage &p = page(kind);
  if (!p.scriptPage) return;
  // Same as for the kind tab: already on the script page, so the read is run directly.
  if (p.inner->currentWidget() == p.scriptPage) innerTabChanged(kind);
  else p.inner->setCurrentWidget(p.scriptPage);
}

void ObjectBrowser::innerTabChanged(SchemaKind kind) {
  // Ignores non-current kinds, a running build and a missing connection, so hidden pages never
  // query.
  if (kind != current_ || isBuilding() || !connected()) return;
  KindPage &p = page(kind);
  // Without an open list there is no row to show properties or a script for.
  if (!p.list->isActive()) return;
  // The object list always shows the script of its current row, in either mode.
  if (kind == SchemaKind::ObjectList) {
    showSingleScript(kind);
    return;
  }
  if (p.inner->currentWidget() == p.propertiesPage) readProperties(kind);
  else if (p.inner->currentWidget() == p.scriptPage) {
    // In all-objects mode the script tab starts a build over every listed row instead.
    if (allMode_) startBuild(kind);
    else showSingleScript(kind);
  }
}

void ObjectBrowser::rowChosen(SchemaKind kind) {
  // In all-objects mode properties and scripts cover the whole list, so a row change reads nothing
  // except on the object list.
  if (allMode_ && kind != SchemaKind::ObjectList) return;
  innerTabChanged(kind);
}

void ObjectBrowser::selectRow(SchemaKind kind, int row) {
  ResultGrid *g = page(kind).listGrid;
  // Keeps the current column when there is one, else column 0.
  g->setCurrentIndex(g->gridModel()->index(row, qMax(0, g->currentIndex().column())));
  innerTabChanged(kind);
}

QString ObjectBrowser::listText(SchemaKind kind, int row, const QString &column) const {
  return cellText(page(kind).listGrid, row, column);
}

BrowserItem ObjectBrowser::currentItem(SchemaKind kind) const {
  const ResultGrid *g = page(kind).listGrid;
  // No current row counts as row 0; an empty list gives an empty item.
  const int row = qMax(0, g->currentIndex().row());
  if (row >= g->gridModel()->rowCount()) return {};
  return BrowserScripts::itemOf(kind, [&](const QString &c) { return cellText(g, row, c); });
}

void ObjectBrowser::readProperties(SchemaKind kind) {
  KindPage &p = page(kind);
  if (!p.properties) return;
  const SchemaQueryOptions o = options(kind);
  // a synonym's properties are those of the table it stands for
  const BrowserItem item = currentItem(kind);
  // All-objects mode binds an empty name to read every object; a synonym is looked up by its
  // label.
  const QString name = allMode_ ? QString() : kind == SchemaKind::Synonym ? item.label : item.name;
  // a page that reads a DBA_ view falls back, without a word, to the user's own objects
  const SchemaQueryId query = SchemaQueries::propertiesQuery(kind), fallback = SchemaQueries::propertiesFallback(kind);
  // When the fallback differs, the first read is quiet and only the fallback reports an error.
  const bool ok = fallback == query ? openQuery(p.properties, query, o, name)
                                    : openQuery(p.properties, query, o, name, true) || openQuery(p.properties, fallback, o, name);
  if (!ok) return;
  ResultGrid *g = p.propertiesGrid;
  for (const char *c : kHelperColumns) {
    const int i = columnOf(g, QLatin1String(c));
    // Helper columns are hidden only on the column-bearing grids, where PropertyEdits still reads
    // them from the model.
    if (i >= 0 && (kind == SchemaKind::Table || kind == SchemaKind::View || kind == SchemaKind::MView)) g->setColumnHidden(i, true);
  }
  g->sizeColumns(ResultGrid::SizeMode::Normal);
  fetchedStatus(p.properties->rowCount());
}

ScriptOptions ObjectBrowser::scriptOptions(SchemaKind kind) const {
  const KindPage &p = page(kind);
  // Kinds without the eight part boxes build every part.
  if (p.parts.size() != 8) return ScriptOptions::all();
  auto on = [&](int i) { return p.parts.at(i)->isChecked(); };
  // Box i gives ScriptOptions field i, in the order of kScriptParts.
  return {on(0), on(1), on(2), on(3), on(4), on(5), on(6), on(7)};
}

void ObjectBrowser::setScriptOption(SchemaKind kind, int part, bool on) {
  KindPage &p = page(kind);
  // A part outside the boxes, or on a kind with none, is ignored.
  if (part >= 0 && part < p.parts.size()) p.parts.at(part)->setChecked(on);
}

DdlContext ObjectBrowser::context() const {
  DdlContext ctx;
  ctx.session = session_;
  ctx.dbLinkSuffix = link_;
  return ctx;
}

static QString forEditor(QString script) {
  // Each carriage return becomes a line feed for the editor.
  script.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return script;
}

void ObjectBrowser::showSingleScript(SchemaKind kind) {
  KindPage &p = page(kind);
  if (!p.script) return;
  const BrowserItem item = currentItem(kind);
  const QString script = BrowserScripts::scriptOf(context(), kind, item, scriptOptions(kind));
  // Updates are paused while the whole text is replaced.
  p.script->setUpdatesEnabled(false);
  // Only piece 0 of the built script is shown; an empty script clears the editor.
  p.script->setPlainText(script.isEmpty() ? QString() : forEditor(BrowserScripts::pieceOf(kind, item, script, 0)));
  p.script->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------- all objects

void ObjectBrowser::setAllObjectsMode(bool on) {
  // The same mode, or any switch during a build, only resyncs the button to the current mode
  // without its toggled signal.
  if (allMode_ == on || isBuilding()) {
    const QSignalBlocker block(modeButton_);
    modeButton_->setChecked(allMode_);
    return;
  }
  allMode_ = on;
  {
    const QSignalBlocker block(modeButton_);
    modeButton_->setChecked(on);
  }
  innerTabChanged(current_);
}

void ObjectBrowser::startBuild(SchemaKind kind) {
  KindPage &p = page(kind);
  if (!p.script || isBuilding()) return;
  p.list->last();   // every row of the list
  QList<BrowserItem> items;
  // Items come from the query's fields rather than the grid, with empty text for a missing column.
  for (int r = 0; r < p.list->rowCount(); ++r) items << BrowserScripts::itemOf(kind, [&](const QString &c) {
    const int i = p.list->fieldIndex(c);
    return i < 0 ? QString() : p.list->valueAt(r, i).toString();
  });
  p.script->clear();
  jobKind_ = kind;
  // The job is created here and moved to a new thread whose body runs it; its signals come back
  // queued to this thread.
  job_ = new ScriptBuildJob(context(), kind, items, scriptOptions(kind));
  jobThread_ = QThread::create([job = job_] { job->run(); });
  job_->moveToThread(jobThread_);
  connect(job_, &ScriptBuildJob::progress, this, [this](int done, int total) {
    // Progress as a percentage, e.g. 3 of 8 items gives 38; a total of 0 shows 100.
    progress_->setValue(total > 0 ? qRound(100.0 * done / total) : 100);
  }, Qt::QueuedConnection);
  // Text arrives in pieces and is appended at the end of the editor.
  connect(job_, &ScriptBuildJob::textReady, this, [this, kind](const QString &text) {
    QPlainTextEdit *e = page(kind).script;
    QTextCursor c(e->document());
    c.movePosition(QTextCursor::End);
    c.insertText(forEditor(text));
  }, Qt::QueuedConnection);
  // finished ends the build through buildDone, which joins and frees the thread and the job.
  connect(job_, &ScriptBuildJob::finished, this, [this](bool cancelled, int) { buildDone(cancelled); }, Qt::QueuedConnection);
  setBusy(true);
  jobThread_->start();
}

void ObjectBrowser::cancelBuild() {
  if (job_) job_->cancel();
}

void ObjectBrowser::buildDone(bool cancelled) {
  // Returns when no job is held.
  if (!job_) return;
  // finished arrives queued, so the thread may still be returning from run(); wait joins it before
  // deletion.
  jobThread_->wait();
  delete jobThread_;
  jobThread_ = nullptr;
  delete job_;
  job_ = nullptr;
  setBusy(false);
  // The editor is scrolled back to the top once all text is in.
  if (QPlainTextEdit *e = page(jobKind_).script) e->verticalScrollBar()->setValue(0);
  Q_EMIT buildFinished(cancelled);
}

// While scripts are built the commands that would read or change lists, the
// mode or the schema wait: only cancel stays.
void ObjectBrowser::setBusy(bool busy) {
  cancelPanel_->setVisible(busy);
  // Progress resets on both start and end.
  progress_->setValue(0);
  work_->setText(busy ? tr("처리중...") : QString());
  for (QWidget *w : {static_cast<QWidget *>(schemaBox_), static_cast<QWidget *>(modeButton_), static_cast<QWidget *>(refreshButton_),
                     static_cast<QWidget *>(runButton_), static_cast<QWidget *>(saveButton_), static_cast<QWidget *>(kindTabs_)})
    w->setEnabled(!busy);
  // Print and Word come back only for the table kind.
  printButton_->setEnabled(!busy && current_ == SchemaKind::Table);
  wordButton_->setEnabled(!busy && current_ == SchemaKind::Table);
  for (KindPage *p : std::as_const(kindPages_)) {
    // Only the tab bars are disabled, so the current page stays readable during a build.
    p->inner->tabBar()->setEnabled(!busy);
    for (QCheckBox *c : std::as_const(p->parts)) c->setEnabled(!busy);
    if (p->propertiesGrid) p->propertiesGrid->setEnabled(!busy);
  }
}

// ---------------------------------------------------------------- commands

void ObjectBrowser::refresh() {
  if (!connected()) {
    showMessage(tr("실행 에라"), tr("DataBase에 연결되지 않았습니다."), true);
    return;
  }
  if (isBuilding()) return;
  // An empty box or schema starts from the connected user and fills the box.
  if (schemaBox_->count() == 0 || schema_.isEmpty()) {
    schema_ = session_->connectedUser().toUpper();
    fillSchemaBox();
  }
  // Closing and marking the list stale makes setSchema's ensureList read it again even when the
  // schema is unchanged.
  page(current_).list->close();
  page(current_).listRead = false;
  setSchema(schema_);
}

void ObjectBrowser::runScript() {
  const QPlainTextEdit *e = page(current_).script;
  // Only a visible, non-empty script of the current kind is handed on.
  if (!e || !e->isVisible() || e->toPlainText().isEmpty()) {
    showMessage(QString(), tr("SQL Script창으로 가져갈 SQL스크립트를 선택하세요 !"), false);
    return;
  }
  Q_EMIT runScriptRequested(e->toPlainText());
}

void ObjectBrowser::saveGrid(ResultGrid *grid) {
  // Without a grid, the focused widget is used when it is a ResultGrid.
  if (!grid) grid = qobject_cast<ResultGrid *>(focusWidget());
  if (!grid || !grid->isDataOpen()) {
    showMessage(QString(), tr("저장할 데이터 그리드나 SQL스크립트를 선택하세요 !"), false);
    return;
  }
  // Default file name and title; the table, index and constraint property grids get their own.
  QString file = QStringLiteral("Object_List1.xls"), title = QStringLiteral("Object List");
  if (grid == propertiesGrid(SchemaKind::Table)) {
    file = QStringLiteral("Table_Field_List1.xls");
    title = QStringLiteral("Table Field List");
  } else if (grid == propertiesGrid(SchemaKind::Index)) {
    file = QStringLiteral("Table_Index_List1.xls");
    title = QStringLiteral("Table Index List");
  } else if (grid == propertiesGrid(SchemaKind::Constraint)) {
    file = QStringLiteral("Table_CONSTRAINT_List1.xls");
    title = QStringLiteral("Table CONSTRAINT List");
  }
  grid->dataSet()->last();   // the dialog counts what it writes
  transfer::ExportDialog d(this);
  d.setGrid(grid, title, QStringLiteral("User : ") + schema_, grid->gridModel()->rowCount());
  d.setFileName(file);
  d.exec();
}

// The tables the definition covers: the chosen one, or every listed table in
// all-objects mode.
QStringList ObjectBrowser::chosenTables() const {
  const KindPage &p = page(SchemaKind::Table);
  QStringList tables;
  // An inactive table list gives no tables.
  if (!p.list->isActive()) return tables;
  if (allMode_) {
    p.list->last();
    // In all-objects mode every fetched row's TABLE_NAME is taken.
    const int c = p.list->fieldIndex(QStringLiteral("TABLE_NAME"));
    for (int r = 0; r < p.list->rowCount(); ++r) tables << p.list->valueAt(r, c).toString();
  } else if (!currentItem(SchemaKind::Table).name.isEmpty()) {
    tables << currentItem(SchemaKind::Table).name;
  }
  return tables;
}

void ObjectBrowser::printDefinition() {
  if (current_ != SchemaKind::Table || !connected()) return;
  KindPage &p = page(SchemaKind::Table);
  // On the script tab the script text is previewed; otherwise the definition dialog previews the
  // chosen tables.
  if (p.inner->currentWidget() == p.scriptPage) {
    QPrintPreviewDialog d(this);
    connect(&d, &QPrintPreviewDialog::paintRequested, p.script, [e = p.script](QPrinter *printer) { e->print(printer); });
    d.exec();
    return;
  }
  transfer::TableDefinitionDialog d(session_, session_->server(), session_->connectedUser(), this);
  d.setOwner(schema_);
  d.chooseTables(chosenTables());
  d.printPreview(false);
}

void ObjectBrowser::wordDefinition() {
  if (current_ != SchemaKind::Table || !connected()) return;
  transfer::TableDefinitionDialog d(session_, session_->server(), session_->connectedUser(), this);
  d.setOwner(schema_);
  d.chooseTables(chosenTables());
  d.saveDocument();
}

void ObjectBrowser::setSynonymsByObjectOwner(bool on) {
  byObjectOwner_ = on;
  {
    // Both radios are set with signals blocked, so toggled does not call this method again.
    const QSignalBlocker b1(synByObject_), b2(synByOwner_);
    synByObject_->setChecked(on);
    synByOwner_->setChecked(!on);
  }
  // Only when synonyms are shown is the list read again; otherwise the choice waits in
  // byObjectOwner_ for the next synonym read.
  if (current_ == SchemaKind::Synonym && readList(SchemaKind::Synonym)) innerTabChanged(SchemaKind::Synonym);
}

void ObjectBrowser::setObjectFilter(const QString &objectType, const QString &status) {
  filterType_ = objectType;
  filterStatus_ = status;
  {
    const QSignalBlocker b(typeBox_);
    // Blocked so setting the text does not fire the combo's signals.
    typeBox_->setCurrentText(objectType);
  }
  // Status radios follow the text; a status matching none of the labels leaves all three
  // unchecked.
  statusAll_->setChecked(status == QLatin1String("All"));
  statusValid_->setChecked(status == QLatin1String("Valid"));
  statusInvalid_->setChecked(status == QLatin1String("InValid"));
  // The object list is read again only when it is shown, and its script follows a successful read.
  if (current_ == SchemaKind::ObjectList && readList(SchemaKind::ObjectList)) innerTabChanged(SchemaKind::ObjectList);
}

bool ObjectBrowser::runStatements(const QStringList &statements, const QString &caption) {
  if (statements.isEmpty()) return false;
  // The confirmation shows every statement joined by semicolons; a refusal runs nothing.
  if (!ask(caption, statements.join(QStringLiteral(";\n")) + QLatin1Char(';'))) return false;
  try {
    // Statements run one at a time; the first failure stops the rest and is reported, while those
    // already run stay in effect.
    for (const QString &sql : statements)
      session_->run([&](DriverConnection &c) {
        QList<Param> none;
        c.execute(sql, none);
      });
  } catch (const DbException &e) {
    showMessage(tr("실행 에라"), e.message(), true);
    return false;
  }
  return true;
}

bool ObjectBrowser::editProperty(SchemaKind kind, int row, const QString &field, const QString &value) {
  KindPage &p = page(kind);
  ResultGrid *g = p.propertiesGrid;
  if (!g || isBuilding() || row < 0 || row >= g->gridModel()->rowCount()) return false;
  const int column = columnOf(g, field);
  PropertyEdits::PropertyRow values;
  // Snapshot of the edited row keyed by column name, taken from the model's stored values,
  // including the hidden helper columns.
  for (int c = 0; c < g->gridModel()->columnCount(); ++c)
    values.insert(g->gridModel()->column(c).name, g->gridModel()->value(row, c).toString());
  QStringList statements;
  try {
    // Input that PropertyEdits rejects is reported, and the grid is read again to drop the typed
    // value.
    statements = PropertyEdits::statements(kind, values, field, value);
  } catch (const DbException &e) {
    showMessage(tr("실행 에라"), e.message(), true);
    reReadProperties(kind, row, column);
    return false;
  }
  // No statements means nothing to change; the grid is left as it is.
  if (statements.isEmpty()) return false;
  const bool ran = runStatements(statements, tr("SQL문을 실행하겠습니까?"));
  // success, failure or a refusal: the grid shows what the database has
  reReadProperties(kind, row, column);
  return ran;
}

void ObjectBrowser::reReadProperties(SchemaKind kind, int row, int column) {
  KindPage &p = page(kind);
  // Scroll position and cell are restored after the read; the row is clamped, e.g. row 12 in a
  // grid now holding 10 rows lands on row 9.
  const int hscroll = p.propertiesGrid->horizontalScrollBar()->value();
  readProperties(kind);
  ResultGrid *g = p.propertiesGrid;
  const int rows = g->gridModel()->rowCount();
  if (rows > 0) g->setCurrentIndex(g->gridModel()->index(qMin(row, rows - 1), qMax(0, column)));
  g->horizontalScrollBar()->setValue(hscroll);
}

void ObjectBrowser::reReadRecycleBin() {
  KindPage &p = page(SchemaKind::RecycleBin);
  readList(SchemaKind::RecycleBin);
  // The recycle-bin page is read again only if it has a properties grid.
  if (p.propertiesGrid) readProperties(SchemaKind::RecycleBin);
}

void ObjectBrowser::emptyRecycleBin() {
  if (!connected() || isBuilding()) return;
  // PURGE RECYCLEBIN empties the bin of the session's user, whatever schema is shown
  const QString text = QStringLiteral("\n  ") + tr("내 휴지통을 정말 모두 비우겠습니까 ?  ") + QStringLiteral("\n  (") +
                       session_->connectedUser() + QStringLiteral(")\n\n") + StructureStatements::purgeRecycleBin();
  // A refusal stops here without reading the bin again.
  if (!ask(tr("SQL문을 지정하세요."), text)) return;
  try {
    session_->run([](DriverConnection &c) {
      QList<Param> none;
      c.execute(StructureStatements::purgeRecycleBin(), none);
    });
  } catch (const DbException &e) {
    showMessage(tr("실행 에라"), e.message(), true);
  }
  reReadRecycleBin();
}

void ObjectBrowser::restoreObject() {
  if (!connected() || isBuilding()) return;
  const BrowserItem item = currentItem(SchemaKind::RecycleBin);
  const int row = page(SchemaKind::RecycleBin).listGrid->currentIndex().row();
  // With no current row, row 0 is used.
  const QString objectName = listText(SchemaKind::RecycleBin, qMax(0, row), QStringLiteral("OBJECT_NAME"));
  if (objectName.isEmpty()) return;
  // Only TABLE entries can be restored; other types stop with a message.
  if (listText(SchemaKind::RecycleBin, qMax(0, row), QStringLiteral("TYPE")) != QLatin1String("TABLE")) {
    showMessage(QString(), tr("휴지통의 테이블만 복원할 수 있습니다."), false);
    return;
  }
  QString name = item.name;
  const QString text = item.name + QStringLiteral("\n\n") + tr("테이블을 복원하겠습니까 ?  ") + QStringLiteral("\n  ");
  // The user may change the name; askName_ replaces the input dialog when set, and cancelling
  // stops the restore.
  if (!(askName_ ? askName_(tr("SQL문을 지정하세요."), text, &name) : [&] {
        bool ok = false;
        name = QInputDialog::getText(this, tr("SQL문을 지정하세요."), text, QLineEdit::Normal, name, &ok);
        return ok;
      }()))
    return;
  try {
    const QString sql = StructureStatements::flashback(item.owner, objectName,
                                                      listText(SchemaKind::RecycleBin, qMax(0, row), QStringLiteral("OPERATION")),
                                                      name.trimmed() == item.name ? QString() : name);
    session_->run([&](DriverConnection &c) {
      QList<Param> none;
      c.execute(sql, none);
    });
  } catch (const DbException &e) {
    showMessage(tr("실행 에라"), e.message(), true);
  }
  reReadRecycleBin();
}

void ObjectBrowser::purgeObject() {
  if (!connected() || isBuilding()) return;
  const BrowserItem item = currentItem(SchemaKind::RecycleBin);
  const int row = qMax(0, page(SchemaKind::RecycleBin).listGrid->currentIndex().row());
  const QString objectName = listText(SchemaKind::RecycleBin, row, QStringLiteral("OBJECT_NAME"));
  if (objectName.isEmpty()) return;
  if (listText(SchemaKind::RecycleBin, row, QStringLiteral("TYPE")) != QLatin1String("TABLE")) {
    showMessage(QString(), tr("휴지통의 테이블만 삭제할 수 있습니다."), false);
    return;
  }
  // The statement is built before asking, so the confirmation shows its exact text.
  const QString sql = StructureStatements::purgeTable(item.owner, objectName);
  if (!ask(tr("SQL문을 지정하세요."), item.name + QStringLiteral("\n\n") + tr("테이블을 삭제하겠습니까 ?  ") + QStringLiteral("\n  ") +
                                          QStringLiteral("\n") + sql))
    return;
  try {
    session_->run([&](DriverConnection &c) {
      QList<Param> none;
      c.execute(sql, none);
    });
  } catch (const DbException &e) {
    showMessage(tr("실행 에라"), e.message(), true);
  }
  reReadRecycleBin();
}

// message_ replaces the message boxes when set.
void ObjectBrowser::showMessage(const QString &caption, const QString &text, bool error) {
  if (message_) {
    message_(caption, text, error);
    return;
  }
  if (error) QMessageBox::critical(this, caption, text);
  else QMessageBox::information(this, caption.isEmpty() ? windowTitle() : caption, text);
}

bool ObjectBrowser::ask(const QString &caption, const QString &text) {
  if (confirm_) return confirm_(caption, text);
  // Cancel is the default button, so pressing Enter declines.
  return QMessageBox::question(this, caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

} // namespace quarn
