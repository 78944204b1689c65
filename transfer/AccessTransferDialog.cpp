/*
 * Moves whole tables between an Access file, the connected schema and an SQLite file, all from one
 * dialog driven by a four-tab mode bar. The constructor builds the widgets, wires them to slots
 * and opens a private session through ensureSession. Picking a row in either table list reloads
 * that table's preview page and rebuilds the column mapping from accessColumns_ and
 * oracleColumns_. The add and remove buttons fill the work lists that the multi modes use. start
 * checks the inputs for the current mode and then runs one ImportJob or a series of export jobs
 * synchronously on the calling thread, pumping events from their progress signals. Imported rows
 * stay in the private session's open transaction until Commit, Rollback or a confirmed close.
 */
#include "transfer/AccessTransferDialog.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "transfer/core/ExportJob.h"
#include "transfer/core/ImportCatalog.h"
#include "transfer/core/ImportJob.h"
#include "transfer/core/ImportRejectedFile.h"
#include "transfer/core/TableTransfer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn::transfer {

namespace {

// Caps how many rows both the Access and the Oracle preview pages show; the table data beyond this
// is not read into the grid.
constexpr int kPreviewRows = 200;

// Items are read-only by default; only the editable target-name columns of the work lists pass
// true.
QTableWidgetItem *cell(const QString &text, bool editable = false) {
  auto *it = new QTableWidgetItem(text);
  if (!editable) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
  return it;
}

// Shared setup for every grid in the dialog: no row numbers on the side, 22-pixel rows, a last
// column that fills the width, and whole-row selection, which addSelected relies on through
// selectedRows.
QTableWidget *table(QWidget *parent, const QStringList &heads) {
  auto *t = new QTableWidget(0, int(heads.size()), parent);
  t->setHorizontalHeaderLabels(heads);
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(22);
  t->horizontalHeader()->setStretchLastSection(true);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  return t;
}

// A DateTime whose time part is exactly midnight is shown as its ISO date (yyyy-MM-dd) with no
// time; every other value uses its own toString.
QString valueText(const Value &v) {
  if (v.kind() == Value::Kind::DateTime && v.toDateTime().time() == QTime(0, 0)) return v.toDateTime().date().toString(Qt::ISODate);
  return v.toString();
}

} // namespace

// The dialog keeps the caller's session only as current_, for ensureSession to open own_ from;
// every query and transaction here runs on own_.
AccessTransferDialog::AccessTransferDialog(Session *session, QWidget *parent) : QDialog(parent), current_(session) {
  setWindowTitle(tr(" 액세스(MDB) 데이터 Import/Export (Ver 1.0)"));
  resize(1100, 700);
  auto *root = new QVBoxLayout(this);
  auto *banner = new QLabel(tr("MS Access Data Import / SQLite Export"), this);
  QFont bf = banner->font();
  bf.setBold(true);
  bf.setPointSizeF(bf.pointSizeF() * 1.3);
  banner->setFont(bf);
  root->addWidget(banner);

  auto *fileRow = new QHBoxLayout;
  accessEdit_ = new QLineEdit(this);
  accessEdit_->setReadOnly(true);
  accessEdit_->setPlaceholderText(tr("읽을 액세스 파일을 선택하세요"));
  auto *open = new QPushButton(tr("파일열기 (Password )  "), this);
  usePassword_ = new QCheckBox(this);
  passwordEdit_ = new QLineEdit(this);
  passwordEdit_->setEchoMode(QLineEdit::Password);
  passwordEdit_->setMaximumWidth(120);
  fileRow->addWidget(new QLabel(tr("Access 화일명"), this));
  fileRow->addWidget(accessEdit_, 1);
  fileRow->addWidget(open);
  fileRow->addWidget(usePassword_);
  fileRow->addWidget(passwordEdit_);
  root->addLayout(fileRow);
  auto *sqliteRow = new QHBoxLayout;
  sqliteEdit_ = new QLineEdit(this);
  sqliteEdit_->setPlaceholderText(tr("Export할 SQLite 파일 (없으면 새로 만듭니다)"));
  auto *pickSqlite = new QPushButton(tr("SQLite 파일..."), this);
  sqliteRow->addWidget(new QLabel(tr("SQLite 화일명"), this));
  sqliteRow->addWidget(sqliteEdit_, 1);
  sqliteRow->addWidget(pickSqlite);
  // The three Access-writing actions stay disabled, with the reason as a tooltip; only the list
  // action does anything, and it just moves focus to the Access table list.
  auto *manage = new QToolButton(this);
  manage->setText(tr("테이블 관리"));
  manage->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(manage);
  QAction *listAction = menu->addAction(tr("테이블목록 보기"));
  const QString noWrite = tr("Access 파일 쓰기는 지원하지 않습니다 (읽기 전용, Export는 SQLite 파일로).");
  for (const QString &t : {tr("액세스 테이블 삭제"), tr("액세스 테이블 데이터 삭제"), tr("액세스 테이블 이름 바꾸기")}) {
    QAction *a = menu->addAction(t);
    a->setEnabled(false);
    a->setToolTip(noWrite);
  }
  menu->setToolTipsVisible(true);
  manage->setMenu(menu);
  sqliteRow->addWidget(manage);
  root->addLayout(sqliteRow);
  auto *reason = new QLabel(noWrite, this);
  reason->setObjectName(QStringLiteral("noWriteReason"));
  reason->setStyleSheet(QStringLiteral("color: palette(mid);"));
  root->addWidget(reason);

  // Tab order must match the Mode enum, since mode() casts the tab index straight to Mode and
  // setMode does the reverse.
  modes_ = new QTabBar(this);
  modes_->addTab(tr("한 테이블 Import ▼ "));
  modes_->addTab(tr("한 테이블 Export ▲ (SQLite)"));
  modes_->addTab(tr("다중 테이블 Import ▼ "));
  modes_->addTab(tr("다중 테이블 Export ▲ (SQLite)"));
  modes_->setTabToolTip(SingleImport, tr("있는 테이블에 칼럼 매핑하여 Import"));
  modes_->setTabToolTip(SingleExport, tr("SQLite 파일의 같은 이름 테이블에 추가하여 Export (없으면 생성)"));
  modes_->setTabToolTip(MultiImport, tr("신규 테이블을 생성하여 Import"));
  modes_->setTabToolTip(MultiExport, tr("SQLite 파일에 신규 테이블을 생성하여 Export"));
  root->addWidget(modes_);

  auto *split = new QSplitter(Qt::Horizontal, this);
  auto *left = new QWidget(split);
  auto *ll = new QVBoxLayout(left);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->addWidget(new QLabel(tr("Access 테이블"), left));
  // The Access list shows accessTables_ one row per part, so a row index here is also the part
  // index passed to the reader.
  accessList_ = table(left, {tr("순번"), tr("테이블명")});
  accessList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ll->addWidget(accessList_, 1);
  ll->addWidget(new QLabel(tr("Oracle 테이블"), left));
  oracleList_ = table(left, {tr("순번"), tr("테이블명"), tr("테이블설명")});
  oracleList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ll->addWidget(oracleList_, 1);
  auto *listButtons = new QHBoxLayout;
  auto *add = new QPushButton(tr("추가"), left);
  auto *remove = new QPushButton(tr("제외"), left);
  listButtons->addWidget(add);
  listButtons->addWidget(remove);
  ll->addLayout(listButtons);
  pages_ = new QTabWidget(split);
  accessData_ = table(pages_, {});
  accessData_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  accessData_->setToolTip(tr("Access 데이터 (읽기 전용)"));
  oracleData_ = table(pages_, {});
  oracleData_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One row per Oracle column, built in rebuildMapping; column 5 holds a combo box cell widget and
  // column 6 shows where the current mapping came from.
  mappingList_ = table(pages_, {tr("순번"), tr("칼럼명"), tr("타입"), tr("길이"), tr("NULL?"), tr("액세스 칼럼 매핑"), tr("연결")});
  mappingList_->setObjectName(QStringLiteral("mapping"));
  // Column 1 holds the part index in Qt::UserRole, and column 2 is the editable target name that
  // runImport trims and uses.
  importList_ = table(pages_, {tr("순번"), tr("Access 테이블명"), tr("오라클 테이블명(수정가능)")});
  importList_->setToolTip(tr("Access 테이블에 대해 Import할 오라클 테이블명이 중복되지 않게 수정하여 처리"));
  exportList_ = table(pages_, {tr("순번"), tr("오라클 테이블명"), tr("테이블설명"), tr("SQLite 테이블명(수정가능)")});
  exportList_->setToolTip(tr("오라클 테이블에 대해 Export할 SQLite 테이블명이 중복되지 않게 수정하여 처리"));
  pages_->addTab(accessData_, tr("Access 데이터"));
  pages_->addTab(oracleData_, tr("Oracle 데이터"));
  pages_->addTab(mappingList_, tr("칼럼정보"));
  pages_->addTab(importList_, tr("선택한 Access 테이블"));
  pages_->addTab(exportList_, tr("선택한 Oracle 테이블"));
  split->addWidget(left);
  split->addWidget(pages_);
  split->setStretchFactor(1, 3);
  root->addWidget(split, 1);

  log_ = new QPlainTextEdit(this);
  log_->setReadOnly(true);
  log_->setMaximumHeight(110);
  root->addWidget(log_);
  auto *progress = new QHBoxLayout;
  status1_ = new QLabel(this);
  status2_ = new QLabel(this);
  gauge_ = new QProgressBar(this);
  // The range of 0 to 200 matches the scaling in runImport, which reports pos * 200 / size.
  gauge_->setRange(0, 200);
  timeLabel_ = new QLabel(this);
  cancelButton_ = new QPushButton(tr("취소"), this);
  cancelButton_->setToolTip(tr("읽기 취소"));
  progress->addWidget(status1_, 1);
  progress->addWidget(status2_, 1);
  progress->addWidget(gauge_, 1);
  progress->addWidget(timeLabel_);
  progress->addWidget(cancelButton_);
  root->addLayout(progress);
  auto *buttons = new QHBoxLayout;
  startButton_ = new QPushButton(tr("처리시작"), this);
  startButton_->setToolTip(tr("Import/Export 처리 시작"));
  rollbackButton_ = new QPushButton(QStringLiteral("Rollback"), this);
  rollbackButton_->setToolTip(tr("읽은 데이터 취소"));
  commitButton_ = new QPushButton(QStringLiteral("Commit"), this);
  commitButton_->setToolTip(tr("DB에 저장"));
  closeButton_ = new QPushButton(tr("닫기"), this);
  closeButton_->setToolTip(tr("작업을 종료하고 창을 닫음"));
  buttons->addStretch();
  for (QPushButton *b : {startButton_, rollbackButton_, commitButton_, closeButton_}) buttons->addWidget(b);
  root->addLayout(buttons);

  connect(open, &QPushButton::clicked, this, &AccessTransferDialog::chooseAccessFile);
  connect(pickSqlite, &QPushButton::clicked, this, &AccessTransferDialog::chooseSqliteFile);
  connect(listAction, &QAction::triggered, this, [this] { accessList_->setFocus(); });
  // Switching mode also shows the page that mode works on: the import or export work list for the
  // multi modes, the mapping for single import, and the Oracle data for single export.
  connect(modes_, &QTabBar::currentChanged, this, [this] {
    updateCaption();
    const Mode m = mode();
    pages_->setCurrentWidget(m == MultiImport ? importList_ : m == MultiExport ? exportList_ : m == SingleImport ? mappingList_ : oracleData_);
    updateButtons();
  });
  connect(accessList_, &QTableWidget::currentCellChanged, this, &AccessTransferDialog::showAccessTable);
  connect(oracleList_, &QTableWidget::currentCellChanged, this, &AccessTransferDialog::showOracleTable);
  connect(add, &QPushButton::clicked, this, &AccessTransferDialog::addSelected);
  connect(remove, &QPushButton::clicked, this, &AccessTransferDialog::removeEntry);
  connect(startButton_, &QPushButton::clicked, this, [this] { start(); });
  connect(rollbackButton_, &QPushButton::clicked, this, &AccessTransferDialog::rollback);
  connect(commitButton_, &QPushButton::clicked, this, &AccessTransferDialog::commit);
  connect(closeButton_, &QPushButton::clicked, this, &AccessTransferDialog::reject);
  // Only one of the two casts can match the current job; activeJob_ is null outside a run, so both
  // casts fail and the click does nothing.
  connect(cancelButton_, &QPushButton::clicked, this, [this] {
    if (auto *j = qobject_cast<ImportJob *>(activeJob_)) j->cancel();
    if (auto *j = qobject_cast<ExportJob *>(activeJob_)) j->cancel();
  });
  // If no session can be opened here, the Oracle list stays empty; start calls ensureSession
  // again, so a later run can still open it.
  if (ensureSession()) loadOracleTables();
  updateCaption();
  updateButtons();
}

AccessTransferDialog::~AccessTransferDialog() = default;

AccessTransferDialog::Mode AccessTransferDialog::mode() const { return Mode(modes_->currentIndex()); }
void AccessTransferDialog::setMode(Mode m) { modes_->setCurrentIndex(int(m)); }
void AccessTransferDialog::setSqliteFile(const QString &path) { sqliteEdit_->setText(path); }
QString AccessTransferDialog::logText() const { return log_->toPlainText(); }
void AccessTransferDialog::log(const QString &line) { log_->appendPlainText(line); }

// Reads the name from accessTables_ rather than the grid, with a bounds check so a row of -1 or an
// out-of-range row yields an empty string.
QString AccessTransferDialog::currentAccessTable() const {
  const int r = accessList_->currentRow();
  return r >= 0 && r < accessTables_.size() ? accessTables_[r] : QString();
}

QString AccessTransferDialog::currentOracleTable() const {
  // With no current row, item(-1, 1) is null and the result is empty.
  const QTableWidgetItem *it = oracleList_->item(oracleList_->currentRow(), 1);
  return it ? it->text() : QString();
}

QStringList AccessTransferDialog::oracleTables() const {
  QStringList out;
  for (int r = 0; r < oracleList_->rowCount(); ++r) out << oracleList_->item(r, 1)->text();
  return out;
}

// Opens the private session once and reuses it afterwards; on failure the error is shown and own_
// stays empty, so the next call tries again.
bool AccessTransferDialog::ensureSession() {
  if (own_) return true;
  if (!current_) return false;
  try {
    own_ = openImportSession(*current_);
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), e.message());
    return false;
  }
  return true;
}

void AccessTransferDialog::loadOracleTables() {
  // The current name is remembered because the rows are rebuilt; the signal blocker keeps the
  // row-count reset from firing showOracleTable on each intermediate row.
  const QString keep = currentOracleTable();
  const QSignalBlocker block(oracleList_);
  oracleList_->setRowCount(0);
  try {
    const QList<CatalogTable> tables = ImportCatalog(own_.get()).tables(own_->connectedUser());
    oracleList_->setRowCount(int(tables.size()));
    for (int r = 0; r < tables.size(); ++r) {
      oracleList_->setItem(r, 0, cell(QString::number(r + 1)));
      oracleList_->setItem(r, 1, cell(tables[r].name));
      oracleList_->setItem(r, 2, cell(tables[r].comments));
    }
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), tr(" Oracle 데이터를 읽을 수 없습니다.(%1)").arg(e.message()));
  }
  oracleList_->resizeColumnsToContents();
  // The blocker is still in scope here, so selectOracleTable's setCurrentCell raises no signal and
  // the preview is refreshed only by its explicit showOracleTable call.
  if (!keep.isEmpty()) selectOracleTable(keep);
}

void AccessTransferDialog::chooseAccessFile() {
  const QString path = QFileDialog::getOpenFileName(this, tr("MS Access MDB 열기"), QFileInfo(accessPath_).absolutePath(),
                                                    tr("Access Data files (*.mdb *.accdb);;All files (*.*)"));
  if (!path.isEmpty()) openAccessFile(path);
}

void AccessTransferDialog::chooseSqliteFile() {
  const QString path = QFileDialog::getSaveFileName(this, tr("SQLite 파일"), sqliteEdit_->text(),
                                                    tr("SQLite files (*.sqlite *.db *.sqlite3);;All files (*.*)"), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
  if (!path.isEmpty()) sqliteEdit_->setText(path);
}

// The reader is opened only to list the parts and is not kept; showAccessTable and runImport each
// open their own reader with the same password option.
bool AccessTransferDialog::openAccessFile(const QString &path) {
  ImportReaderOptions o;
  if (usePassword_->isChecked()) o.password = passwordEdit_->text();
  auto reader = makeAccessReader(path, o);
  if (!reader->open()) {
    // Access files are read here, never created: a missing file is an error.
    QMessageBox::critical(this, tr("Error"), reader->errorString());
    return false;
  }
  accessPath_ = path;
  accessEdit_->setText(QDir::toNativeSeparators(path));
  accessTables_ = reader->parts();
  // With signals blocked until the function returns, selecting row 0 below fires no
  // currentCellChanged, so the preview is loaded exactly once, by selectAccessTable's direct call.
  const QSignalBlocker block(accessList_);
  accessList_->setRowCount(int(accessTables_.size()));
  for (int r = 0; r < accessTables_.size(); ++r) {
    accessList_->setItem(r, 0, cell(QString::number(r + 1)));
    accessList_->setItem(r, 1, cell(accessTables_[r]));
  }
  accessList_->resizeColumnsToContents();
  if (!accessTables_.isEmpty()) selectAccessTable(0);
  updateButtons();
  return true;
}

void AccessTransferDialog::selectAccessTable(int row) {
  accessList_->setCurrentCell(row, 1);
  showAccessTable();
}

// If the name is not found, the current row stays as it was and the preview is refreshed for that
// row.
void AccessTransferDialog::selectOracleTable(const QString &name) {
  for (int r = 0; r < oracleList_->rowCount(); ++r)
    if (oracleList_->item(r, 1)->text() == name) {
      oracleList_->setCurrentCell(r, 1);
      break;
    }
  showOracleTable();
}

// The preview, accessColumns_ and the mapping are cleared first, so with no file or no selected
// row the mapping is rebuilt against an empty Access column list only on a later successful read.
void AccessTransferDialog::showAccessTable() {
  accessData_->clear();
  accessData_->setRowCount(0);
  accessColumns_.clear();
  const int part = accessList_->currentRow();
  if (accessPath_.isEmpty() || part < 0) return;
  ImportReaderOptions o;
  if (usePassword_->isChecked()) o.password = passwordEdit_->text();
  auto reader = makeAccessReader(accessPath_, o);
  if (!reader->open() || !reader->selectPart(part)) {
    QMessageBox::critical(this, tr("Error"), tr(" MS Access 데이터를 읽을 수 없습니다.(%1)").arg(reader->errorString()));
    return;
  }
  accessColumns_ = reader->columns();
  QStringList heads;
  for (const ImportColumn &c : accessColumns_) heads << c.name;
  accessData_->setColumnCount(int(heads.size()));
  accessData_->setHorizontalHeaderLabels(heads);
  ImportRecord rec;
  // Reads records until 200 preview rows exist or the reader runs out; values past the number of
  // header columns are dropped.
  while (accessData_->rowCount() < kPreviewRows && reader->next(rec)) {
    const int n = accessData_->rowCount();
    accessData_->insertRow(n);
    for (int c = 0; c < rec.values.size() && c < heads.size(); ++c) accessData_->setItem(n, c, cell(valueText(rec.values[c])));
  }
  accessData_->resizeColumnsToContents();
  rebuildMapping();
  updateCaption();
}

void AccessTransferDialog::showOracleTable() {
  oracleData_->clear();
  oracleData_->setRowCount(0);
  oracleColumns_.clear();
  const QString t = currentOracleTable();
  // Without a session or a selected table the page and oracleColumns_ stay empty and
  // rebuildMapping is not reached, so the previous mapping grid remains.
  if (!own_ || t.isEmpty()) return;
  try {
    // oracleColumns_ feeds the mapping grid, while the firstRows query only fills the preview; if
    // either throws, the error is shown and the mapping is still rebuilt from whatever
    // oracleColumns_ holds.
    oracleColumns_ = own_->run([&](DriverConnection &c) { return ImportJob::readTargetColumns(c, own_->connectedUser(), t); });
    const QueryRows q = ImportCatalog(own_.get()).firstRows(own_->connectedUser(), t, kPreviewRows);
    QStringList heads;
    for (const Column &c : q.columns) heads << c.name;
    oracleData_->setColumnCount(int(heads.size()));
    oracleData_->setHorizontalHeaderLabels(heads);
    oracleData_->setRowCount(int(q.rows.size()));
    for (int r = 0; r < int(q.rows.size()); ++r)
      for (int c = 0; c < int(q.rows[size_t(r)].size()); ++c) oracleData_->setItem(r, c, cell(valueText(q.rows[size_t(r)][size_t(c)])));
    oracleData_->resizeColumnsToContents();
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), tr(" Oracle 데이터를 읽을 수 없습니다.(%1)").arg(e.message()));
  }
  rebuildMapping();
  updateCaption();
}

void AccessTransferDialog::rebuildMapping() {
  // The mapping is recreated from the two column lists on every table change, so any hand-made
  // choices for the previous pair are discarded.
  mapping_ = ImportColumnMapping(accessColumns_, oracleColumns_);
  mappingList_->setRowCount(int(oracleColumns_.size()));
  for (int r = 0; r < oracleColumns_.size(); ++r) {
    const ImportTargetColumn &c = oracleColumns_[r];
    mappingList_->setItem(r, 0, cell(QString::number(r + 1)));
    mappingList_->setItem(r, 1, cell(c.name));
    mappingList_->setItem(r, 2, cell(c.typeName.left(9)));
    mappingList_->setItem(r, 3, cell(QString::number(c.size)));
    mappingList_->setItem(r, 4, cell(c.nullable ? QStringLiteral("Y") : QStringLiteral("N")));
    auto *choice = new QComboBox(mappingList_);
    // Each combo item carries its Access column index as data, with -1 for the "#none" entry.
    choice->addItem(QStringLiteral("#none"), -1);
    for (int s = 0; s < accessColumns_.size(); ++s) choice->addItem(accessColumns_[s].name, s);
    mappingList_->setCellWidget(r, 5, choice);
    // Picking a column maps that source to row r; picking "#none" unmaps whichever source
    // currently points at r. The full resync afterwards keeps all combos consistent with mapping_.
    connect(choice, &QComboBox::activated, this, [this, r, choice] {
      const int s = choice->currentData().toInt();
      if (s >= 0) mapping_.setTarget(s, r);
      else if (const int was = mapping_.sourceOf(r); was >= 0) mapping_.setTarget(was, -1);
      setMapping(-1, -1);
    });
  }
  setMapping(-1, -1);
}

// With accessColumn of -1 this only redraws; every combo is reset to mapping_.sourceOf for its
// row, and findData's -1 for an unknown source falls back to index 0, the "#none" entry.
void AccessTransferDialog::setMapping(int accessColumn, int oracleColumn) {
  if (accessColumn >= 0) mapping_.setTarget(accessColumn, oracleColumn);
  for (int r = 0; r < mappingList_->rowCount(); ++r) {
    auto *choice = qobject_cast<QComboBox *>(mappingList_->cellWidget(r, 5));
    if (!choice) continue;
    const int s = mapping_.sourceOf(r);
    // The blocker keeps setCurrentIndex from raising combo signals while the grid is being synced
    // to mapping_.
    const QSignalBlocker block(choice);
    choice->setCurrentIndex(qMax(0, choice->findData(s)));
    mappingList_->setItem(r, 6, cell(ImportColumnMapping::originText(mapping_.origin(s))));
  }
  mappingList_->resizeColumnsToContents();
}

void AccessTransferDialog::addSelected() {
  // Export modes take rows from the Oracle list into the export work list; import modes take rows
  // from the Access list into the import work list.
  const bool exporting = mode() == SingleExport || mode() == MultiExport;
  QTableWidget *from = exporting ? oracleList_ : accessList_;
  QTableWidget *to = exporting ? exportList_ : importList_;
  QList<int> rows;
  for (const QModelIndex &i : from->selectionModel()->selectedRows()) rows << i.row();
  // With nothing selected the current row is used; sorting keeps entries in list order. Nothing
  // checks for repeats, so adding a table twice gives two entries.
  if (rows.isEmpty() && from->currentRow() >= 0) rows << from->currentRow();
  std::sort(rows.begin(), rows.end());
  // Proposed import names are limited to the server's identifier length, or 30 when no session is
  // open yet.
  const int limit = own_ ? ImportJob::identifierLimit(own_->serverVersion()) : 30;
  for (int r : rows) {
    const int n = to->rowCount();
    to->insertRow(n);
    to->setItem(n, 0, cell(QString::number(n + 1)));
    if (exporting) {
      to->setItem(n, 1, cell(from->item(r, 1)->text()));
      to->setItem(n, 2, cell(from->item(r, 2) ? from->item(r, 2)->text() : QString()));
      to->setItem(n, 3, cell(from->item(r, 1)->text(), true));
    } else {
      auto *name = cell(accessTables_.value(r));
      // runImport reads this part index back as ImportFile::part, so the entry keeps pointing at
      // the right Access table even if its name text differs.
      name->setData(Qt::UserRole, r);
      to->setItem(n, 1, name);
      to->setItem(n, 2, cell(ImportJob::newName(accessTables_.value(r), limit), true));
    }
  }
  to->resizeColumnsToContents();
  pages_->setCurrentWidget(to);
  updateButtons();
}

// Changes the editable target-name cell of an entry in the current mode's work list; an entry
// index past the end finds no item and is ignored.
void AccessTransferDialog::setTargetName(int entry, const QString &name) {
  QTableWidget *to = mode() == SingleExport || mode() == MultiExport ? exportList_ : importList_;
  if (QTableWidgetItem *it = to->item(entry, to == exportList_ ? 3 : 2)) it->setText(name);
}

void AccessTransferDialog::removeEntry() {
  QTableWidget *to = mode() == SingleExport || mode() == MultiExport ? exportList_ : importList_;
  if (to->currentRow() >= 0) to->removeRow(to->currentRow());
  // Renumbers what is left; removing entry 2 of 3 turns the old third entry into number 2.
  for (int r = 0; r < to->rowCount(); ++r) to->item(r, 0)->setText(QString::number(r + 1));
  updateButtons();
}

void AccessTransferDialog::updateCaption() {
  switch (mode()) {
  case SingleImport: setWindowTitle(tr("액세스(%1) 테이블 Import").arg(currentAccessTable())); break;
  case SingleExport: setWindowTitle(tr("오라클(%1) 테이블 Export (SQLite)").arg(currentOracleTable())); break;
  case MultiImport: setWindowTitle(tr("다중 테이블 Import")); break;
  case MultiExport: setWindowTitle(tr("다중 테이블 Export (SQLite)")); break;
  }
}

void AccessTransferDialog::updateButtons() {
  // Commit and Rollback are offered only while the private session has an open transaction, and
  // every button but Cancel is locked during a run.
  const bool pending = own_ && own_->inTransaction();
  startButton_->setEnabled(!running_);
  rollbackButton_->setEnabled(!running_ && pending);
  commitButton_->setEnabled(!running_ && pending);
  closeButton_->setEnabled(!running_);
  cancelButton_->setEnabled(running_);
}

bool AccessTransferDialog::start() {
  // Each mode is checked for its own inputs first; a failed check shows a warning and returns
  // false before running_ is set.
  if (running_ || !ensureSession()) return false;
  const Mode m = mode();
  if (m == SingleImport && (accessPath_.isEmpty() || currentAccessTable().isEmpty() || currentOracleTable().isEmpty())) {
    QMessageBox::warning(this, tr("선택 에라"), tr("Access파일을 열어 테이블을 선택하세요"));
    return false;
  }
  if (m == MultiImport && importList_->rowCount() == 0) {
    QMessageBox::warning(this, tr("선택 에라"), tr("Import할 테이블을 추가하세요"));
    return false;
  }
  if (m == SingleExport && currentOracleTable().isEmpty()) {
    QMessageBox::warning(this, tr("선택 에라"), tr("Export할 오라클 테이블을 선택하세요"));
    return false;
  }
  if (m == MultiExport && exportList_->rowCount() == 0) {
    QMessageBox::warning(this, tr("선택 에라"), tr("Export할 테이블을 추가하세요"));
    return false;
  }
  if ((m == SingleExport || m == MultiExport) && sqliteEdit_->text().trimmed().isEmpty()) {
    QMessageBox::warning(this, tr("선택 에라"), tr("Export할 SQLite 파일을 지정하세요"));
    return false;
  }
  // The job runs synchronously inside this call; running_ locks the buttons and reject while the
  // progress handlers pump events.
  running_ = true;
  updateButtons();
  const bool ok = m == SingleImport || m == MultiImport ? runImport(m == MultiImport) : runExport(m == MultiExport);
  running_ = false;
  // The job objects live inside runImport and runExport and are gone by now, so the pointer is
  // cleared before the Cancel handler could reach it again.
  activeJob_ = nullptr;
  updateButtons();
  return ok;
}

bool AccessTransferDialog::runImport(bool multi) {
  QElapsedTimer t;
  t.start();
  status1_->setText(tr("%1를 처리 중...").arg(QFileInfo(accessPath_).fileName()));
  ImportReaderOptions o;
  if (usePassword_->isChecked()) o.password = passwordEdit_->text();
  const QString owner = own_->connectedUser();
  QList<ImportFile> files;
  if (multi) {
    // Tables are created before any row goes in: CREATE TABLE commits.
    if (own_->inTransaction()) {
      QMessageBox::warning(this, tr("선택 에라"), tr("진행 중인 작업을 먼저 Commit 또는 Rollback 하세요 (테이블 생성은 커밋을 일으킵니다)."));
      return false;
    }
    for (int r = 0; r < importList_->rowCount(); ++r) {
      ImportFile f;
      f.path = accessPath_;
      f.part = importList_->item(r, 1)->data(Qt::UserRole).toInt();
      f.options = o;
      f.owner = owner;
      f.table = importList_->item(r, 2)->text().trimmed();
      bool created = false;
      QString error;
      QStringList notes;
      // createTableFor either creates the table or reports that it already exists (created stays
      // false, rows are then added). On the first failure the method returns before the ImportJob
      // runs, so no rows go in for any entry.
      if (!TableTransfer::createTableFor(own_.get(), f.path, f.part, o, owner, f.table, &created, &error, &notes)) {
        log(tr("%1: 테이블을 만들 수 없습니다 - %2").arg(f.table, error));
        QMessageBox::critical(this, tr("Error"), error);
        return false;
      }
      log(created ? tr("테이블 %1.%2을(를) 만들었습니다.").arg(owner, f.table) : tr("테이블 %1.%2에 추가합니다.").arg(owner, f.table));
      for (const QString &n : notes) log(f.table + QStringLiteral(": ") + n);
      files << f;
    }
  } else {
    ImportFile f;
    f.path = accessPath_;
    f.part = accessList_->currentRow();
    f.options = o;
    f.owner = owner;
    f.table = currentOracleTable();
    // Only single import passes a column map; multi import leaves columnMap at its default for the
    // tables created above.
    f.columnMap = mapping_.columnMap();
    files << f;
  }
  ImportJob job(own_.get(), files);
  activeJob_ = &job;
  connect(&job, &ImportJob::message, this, &AccessTransferDialog::log);
  // Captures files and t by reference, which holds because job.run() finishes before this frame
  // ends. Example: pos 50 of size 100 sets the gauge to 100, half of its 200 range; a size of 0
  // sets 0.
  connect(&job, &ImportJob::progress, this, [&](int fi, qint64 pos, qint64 size, qint64 rows) {
    gauge_->setValue(size > 0 ? int(pos * 200 / size) : 0);
    status2_->setText(tr("테이블(%1) import : %2 / %3").arg(files.value(fi).table).arg(rows).arg(size));
    timeLabel_->setText(tr("경과시간 : %1").arg(ExportJob::elapsedText(t.elapsed())));
    // Processing events here is what lets a click on Cancel reach the job while run() is still in
    // progress.
    QCoreApplication::processEvents();
  });
  const bool ok = job.run();
  const QString name = QFileInfo(accessPath_).fileName();
  status1_->setText(job.isCancelled() ? tr("%1 읽기 취소").arg(name) : tr("%1 읽기 완료").arg(name));
  // A cancelled run leaves the gauge where it stopped; a finished or failed one fills it.
  if (!job.isCancelled()) gauge_->setValue(gauge_->maximum());
  timeLabel_->setText(tr("소요시간 : %1").arg(ExportJob::elapsedText(t.elapsed())));
  log(tr("입력 %1행, 거부 %2행. Commit 또는 Rollback을 선택하세요.").arg(job.rowsInserted()).arg(job.rowsRejected()));
  if (!job.rejectedRows().isEmpty()) {
    const QString out = rejectedRowsPath(accessPath_);
    QString problem;
    // The rejected rows go to a path derived from the Access file, with the column names of the
    // first file in the job.
    if (writeRejectedRows(out, job.sourceColumns(0), job.rejectedRows(), &problem))
      log(tr("거부된 행: %1").arg(QDir::toNativeSeparators(out)));
    else
      log(tr("거부된 행을 %1 에 저장하지 못했습니다: %2").arg(QDir::toNativeSeparators(out), problem));
  }
  // Refreshes the Oracle list, which a multi import may have grown, and keeps the current table
  // selected.
  loadOracleTables();
  return ok;
}

bool AccessTransferDialog::runExport(bool multi) {
  QElapsedTimer t;
  t.start();
  const QString target = sqliteEdit_->text().trimmed();
  status1_->setText(tr("%1를 처리 중...").arg(QFileInfo(target).fileName()));
  QList<QPair<QString, QString>> work;   // Oracle table, SQLite table
  if (multi)
    for (int r = 0; r < exportList_->rowCount(); ++r)
      work << qMakePair(exportList_->item(r, 1)->text(), exportList_->item(r, 3)->text().trimmed());
  else
    work << qMakePair(currentOracleTable(), currentOracleTable());
  bool ok = true;
  for (const auto &[from, to] : work) {
    // Single: rows added to the table of that name (created when missing);
    // several: each into a new table.
    auto job = TableTransfer::sqliteExport(own_.get(), own_->connectedUser(), from, target, to, !multi);
    activeJob_ = job.get();
    // The handler captures the structured bindings by reference, which stay valid while job->run()
    // runs within this iteration.
    connect(job.get(), &ExportJob::progress, this, [&](qint64 rows, qint64) {
      status2_->setText(tr("테이블(%1) Export : %2").arg(from).arg(rows));
      timeLabel_->setText(tr("경과시간 : %1").arg(ExportJob::elapsedText(t.elapsed())));
      QCoreApplication::processEvents();
    });
    if (job->run()) {
      log(tr("%1 -> %2 [%3]: %4행 (SQLite 파일에 저장됨)").arg(from, QFileInfo(target).fileName(), to).arg(job->rowsWritten()));
    } else {
      log(tr("%1 -> %2 [%3]: %4").arg(from, QFileInfo(target).fileName(), to, job->errorString()));
      ok = false;
      // A failed table marks the run as failed but the next entry still runs; only a cancel stops
      // the loop.
      if (job->isCancelled()) break;
    }
  }
  // The status and a full gauge are set whether or not any table failed; the log lines above carry
  // the per-table result.
  status1_->setText(tr("%1 처리 완료").arg(QFileInfo(target).fileName()));
  gauge_->setValue(gauge_->maximum());
  timeLabel_->setText(tr("소요시간 : %1").arg(ExportJob::elapsedText(t.elapsed())));
  return ok;
}

// Does nothing without a private session; on error the message is shown and updateButtons still
// reflects whatever transaction state remains.
void AccessTransferDialog::commit() {
  if (!own_) return;
  try {
    own_->commit();
    log(tr("Commit 하였습니다."));
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), e.message());
  }
  updateButtons();
}

void AccessTransferDialog::rollback() {
  if (!own_) return;
  try {
    own_->rollback();
    log(tr("Rollback 하였습니다."));
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), e.message());
  }
  // The preview is reloaded so rows that were only in the rolled-back transaction no longer show.
  showOracleTable();
  updateButtons();
}

void AccessTransferDialog::reject() {
  // Ignored during a run, which covers Esc or a close arriving through the event pumping in the
  // progress handlers.
  if (running_) return;
  if (own_ && own_->inTransaction()) {
    if (QMessageBox::question(this, windowTitle(), tr("Import 또는 수정한 데이터를 Commit하지 않고 창을 닫으시겠습니까 ?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
      return;
    try {
      // A failed rollback is swallowed so the dialog still closes once the user has agreed to
      // discard the work.
      own_->rollback();
    } catch (const DbException &) {
    }
  }
  QDialog::reject();
}

} // namespace quarn::transfer
