/*
 * Implements a four-page import dialog that loads an Excel, csv or Access file, picks a target
 * table, maps source columns to table columns and runs an ImportJob inside an open transaction.
 * The File page reads the chosen part into a preview, and the Table page lists owners and tables
 * or, in grid mode, a result grid's rows. The Compare page builds mapping_ between sourceColumns_
 * and targetColumns_, and the Execute page runs the job on the GUI thread. The job writes through
 * own_, a session opened lazily from current_, so rows stay uncommitted until Commit, Rollback or
 * closing the dialog. running_ blocks navigation, file reloads and closing while a run is in
 * progress.
 */
#include "transfer/ImportWizard.h"

#include "app/core/ProgramDir.h"
#include "app/core/Settings.h"
#include "db/DbError.h"
#include "db/Session.h"
#include "transfer/TextImportDialog.h"
#include "transfer/core/ExportJob.h"
#include "transfer/core/ImportCatalog.h"
#include "transfer/core/ImportRejectedFile.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarn::transfer {

namespace {

// Upper bound on rows shown in the file preview, the target table preview and the grid-mode
// preview. Rows past this bound are still counted.
constexpr int kPreviewRows = 200;

// A DateTime whose time is exactly midnight is shown as an ISO date only. Any other value uses the
// value's own string form.
QString cellText(const Value &v) {
  if (v.kind() == Value::Kind::DateTime && v.toDateTime().time() == QTime(0, 0)) return v.toDateTime().date().toString(Qt::ISODate);
  return v.toString();
}

// Creates a cell item with the editable flag cleared, so the cell stays read-only even if the
// grid's edit triggers are changed.
QTableWidgetItem *readOnly(const QString &text) {
  auto *it = new QTableWidgetItem(text);
  it->setFlags(it->flags() & ~Qt::ItemIsEditable);
  return it;
}

// Shared factory for every grid in the dialog: no edit triggers and a fixed 22-pixel row height.
QTableWidget *grid(QWidget *parent) {
  auto *t = new QTableWidget(parent);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->verticalHeader()->setDefaultSectionSize(22);
  return t;
}

} // namespace

// Adds the four pages to pages_ in the order File, Table, Compare, Execute. showPage and
// previous() move between them by index, and previous() subtracts one, so this order must match
// the page constants.
ImportWizard::ImportWizard(Session *session, QWidget *parent) : QDialog(parent), current_(session) {
  setWindowTitle(tr("Excel/MS Access 데이터 Import (Ver 2.0)"));
  resize(1000, 660);
  auto *root = new QVBoxLayout(this);
  auto *banner = new QLabel(QStringLiteral("Excel / MS Access Data Import"), this);
  QFont bf = banner->font();
  bf.setBold(true);
  bf.setPointSizeF(bf.pointSizeF() * 1.3);
  banner->setFont(bf);
  root->addWidget(banner);
  pages_ = new QStackedWidget(this);
  root->addWidget(pages_, 1);

  // ---- FILE
  auto *filePage = new QWidget(pages_);
  auto *fl = new QVBoxLayout(filePage);
  auto *fileRow = new QHBoxLayout;
  fileEdit_ = new QLineEdit(filePage);
  fileEdit_->setReadOnly(true);
  fileEdit_->setPlaceholderText(tr("읽을 파일을 선택하세요"));
  auto *load = new QPushButton(tr("파일 불러오기"), filePage);
  passwordEdit_ = new QLineEdit(filePage);
  passwordEdit_->setEchoMode(QLineEdit::Password);
  passwordEdit_->setMaximumWidth(140);
  fileRow->addWidget(new QLabel(tr("파일"), filePage));
  fileRow->addWidget(fileEdit_, 1);
  fileRow->addWidget(new QLabel(tr("비밀번호"), filePage));
  fileRow->addWidget(passwordEdit_);
  fileRow->addWidget(load);
  fl->addLayout(fileRow);
  auto *optRow = new QHBoxLayout;
  parts_ = new QComboBox(filePage);
  parts_->setMinimumWidth(280);
  header_ = new QCheckBox(tr("1행 헤더있음"), filePage);
  header_->setChecked(true);
  allRows_ = new QRadioButton(tr("전체 데이터"), filePage);
  rangeRows_ = new QRadioButton(tr("범위 지정"), filePage);
  allRows_->setChecked(true);
  auto *rangeGroup = new QButtonGroup(filePage);
  rangeGroup->addButton(allRows_);
  rangeGroup->addButton(rangeRows_);
  firstRow_ = new QSpinBox(filePage);
  lastRow_ = new QSpinBox(filePage);
  // Both spin boxes start at 0. The special value text makes 0 show as blank, which means "not
  // entered", and next() rejects that value when a range is chosen.
  for (QSpinBox *s : {firstRow_, lastRow_}) {
    s->setRange(0, 999999999);
    s->setSpecialValueText(QStringLiteral(" "));
  }
  optRow->addWidget(new QLabel(tr("워크시트/테이블"), filePage));
  optRow->addWidget(parts_);
  optRow->addWidget(header_);
  optRow->addSpacing(20);
  optRow->addWidget(allRows_);
  optRow->addWidget(rangeRows_);
  optRow->addWidget(firstRow_);
  optRow->addWidget(new QLabel(tr("행부터"), filePage));
  optRow->addWidget(lastRow_);
  optRow->addWidget(new QLabel(tr("행까지"), filePage));
  optRow->addStretch();
  fl->addLayout(optRow);
  preview_ = grid(filePage);
  preview_->setObjectName(QStringLiteral("preview"));
  fl->addWidget(preview_, 1);
  rowCount_ = new QLabel(filePage);
  fl->addWidget(rowCount_);
  pages_->addWidget(filePage);

  // ---- TABLE
  auto *tablePage = new QWidget(pages_);
  auto *tl = new QVBoxLayout(tablePage);
  choiceRow_ = new QWidget(tablePage);
  auto *targetRow = new QHBoxLayout(choiceRow_);
  targetRow->setContentsMargins(0, 0, 0, 0);
  owners_ = new QComboBox(tablePage);
  owners_->setMinimumWidth(160);
  tables_ = new QComboBox(tablePage);
  tables_->setMinimumWidth(260);
  auto *del = new QPushButton(tr("데이터삭제"), tablePage);
  del->setToolTip(tr("테이블의 행을 모두 삭제 (Import와 같은 트랜잭션, Rollback으로 되돌림)"));
  targetRow->addWidget(new QLabel(tr("소유자"), tablePage));
  targetRow->addWidget(owners_);
  targetRow->addWidget(new QLabel(tr("테이블"), tablePage));
  targetRow->addWidget(tables_);
  targetRow->addStretch();
  targetRow->addWidget(del);
  tl->addWidget(choiceRow_);
  gridLabel_ = new QLabel(tr("저장할 테이블"), tablePage);
  gridLabel_->setVisible(false);
  tl->addWidget(gridLabel_);
  auto *hint = new QLabel(tr("저장할 테이블에 데이터가 있으면 읽은 데이터를 추가하니 읽은 데이터에 중복이 있으면 실행 에라가 발생합니다."), tablePage);
  hint->setWordWrap(true);
  tl->addWidget(hint);
  targetRows_ = grid(tablePage);
  targetRows_->setObjectName(QStringLiteral("targetRows"));
  tl->addWidget(targetRows_, 1);
  pages_->addWidget(tablePage);

  // ---- COMPARE
  auto *comparePage = new QWidget(pages_);
  auto *cl = new QVBoxLayout(comparePage);
  compareTitle_ = new QLabel(comparePage);
  cl->addWidget(compareTitle_);
  auto *split = new QSplitter(Qt::Vertical, comparePage);
  sourceGrid_ = grid(split);
  sourceGrid_->setObjectName(QStringLiteral("sourceGrid"));
  sourceGrid_->horizontalHeader()->setSectionsClickable(true);
  targetList_ = grid(split);
  targetList_->setObjectName(QStringLiteral("targetList"));
  targetList_->setColumnCount(8);
  targetList_->setHorizontalHeaderLabels({tr("순번"), tr("칼럼명"), tr("타입"), tr("길이"), tr("키"), tr("  칼 럼 설 명 "), tr("NULL?"),
                                          tr("읽은 데이터 칼럼")});
  targetList_->horizontalHeader()->setStretchLastSection(true);
  split->addWidget(sourceGrid_);
  split->addWidget(targetList_);
  cl->addWidget(split, 1);
  auto *compareRow = new QHBoxLayout;
  auto *mapHint = new QLabel(tr("읽은 데이터의 칼럼 제목을 누르거나 '읽은 데이터 칼럼'을 골라 연결을 바꿉니다."), comparePage);
  auto *resetMap = new QPushButton(tr("이름/위치로 다시 연결"), comparePage);
  keepGood_ = new QCheckBox(tr("거부된 행만 빼고 입력 (해제: 하나라도 거부되면 전부 롤백)"), comparePage);
  compareRow->addWidget(mapHint, 1);
  compareRow->addWidget(keepGood_);
  compareRow->addWidget(resetMap);
  cl->addLayout(compareRow);
  pages_->addWidget(comparePage);

  // ---- EXECUTE
  auto *execPage = new QWidget(pages_);
  auto *el = new QVBoxLayout(execPage);
  status1_ = new QLabel(execPage);
  status2_ = new QLabel(execPage);
  startLabel_ = new QLabel(execPage);
  timeLabel_ = new QLabel(execPage);
  gauge_ = new QProgressBar(execPage);
  // The gauge counts in thousandths, so run() can show fine progress: pos 250 of size 1000 gives
  // 250.
  gauge_->setRange(0, 1000);
  cancelButton_ = new QPushButton(tr("취소"), execPage);
  cancelButton_->setToolTip(tr("읽기 취소"));
  auto *stRow = new QHBoxLayout;
  stRow->addWidget(status1_, 1);
  stRow->addWidget(startLabel_);
  stRow->addWidget(timeLabel_);
  el->addLayout(stRow);
  auto *gRow = new QHBoxLayout;
  gRow->addWidget(status2_, 1);
  gRow->addWidget(gauge_, 1);
  gRow->addWidget(cancelButton_);
  el->addLayout(gRow);
  summaryLabel_ = new QLabel(execPage);
  QFont sf = summaryLabel_->font();
  sf.setBold(true);
  summaryLabel_->setFont(sf);
  el->addWidget(summaryLabel_);
  rejectedLabel_ = new QLabel(execPage);
  rejectedLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Keeps both labels one line tall even while empty, so the grids below do not jump when text
  // appears after a run.
  for (QLabel *l : {summaryLabel_, rejectedLabel_}) l->setMinimumHeight(l->fontMetrics().height() + 6);
  el->addWidget(rejectedLabel_);
  auto *esplit = new QSplitter(Qt::Vertical, execPage);
  rejected_ = grid(esplit);
  rejected_->setObjectName(QStringLiteral("rejected"));
  log_ = new QPlainTextEdit(esplit);
  log_->setReadOnly(true);
  esplit->addWidget(rejected_);
  esplit->addWidget(log_);
  el->addWidget(esplit, 1);
  pages_->addWidget(execPage);

  // ---- bottom bar
  auto *buttons = new QHBoxLayout;
  prevButton_ = new QPushButton(tr("이전으로"), this);
  nextButton_ = new QPushButton(tr("다음으로"), this);
  rollbackButton_ = new QPushButton(QStringLiteral("Rollback"), this);
  rollbackButton_->setToolTip(tr("읽은 데이터 취소"));
  commitButton_ = new QPushButton(QStringLiteral("Commit"), this);
  commitButton_->setToolTip(tr("DB에 저장"));
  closeButton_ = new QPushButton(tr("닫기"), this);
  closeButton_->setToolTip(tr("작업을 종료하고 창을 닫음"));
  buttons->addStretch();
  for (QPushButton *b : {prevButton_, nextButton_, rollbackButton_, commitButton_, closeButton_}) buttons->addWidget(b);
  root->addLayout(buttons);

  connect(load, &QPushButton::clicked, this, &ImportWizard::chooseFile);
  // run() calls processEvents during the import, so this handler and the header handler can fire
  // mid-run. running_ stops them from reopening the file at that time.
  connect(parts_, &QComboBox::currentIndexChanged, this, [this] {
    if (!running_) openPart();
  });
  connect(header_, &QCheckBox::clicked, this, [this] {
    if (!running_) openPart();
  });
  connect(rangeRows_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) firstRow_->setFocus();
  });
  for (QSpinBox *s : {firstRow_, lastRow_})
    connect(s, &QSpinBox::valueChanged, this, [this] {
      if (rangeRows_->isEnabled()) rangeRows_->setChecked(true);
    });
  connect(owners_, &QComboBox::currentIndexChanged, this, &ImportWizard::loadTables);
  connect(tables_, &QComboBox::currentIndexChanged, this, &ImportWizard::loadTargetRows);
  connect(del, &QPushButton::clicked, this, &ImportWizard::deleteTargetRows);
  connect(sourceGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &ImportWizard::mappingMenu);
  connect(resetMap, &QPushButton::clicked, this, [this] {
    // Drops every link and lets the mapping fall back to matching by name or position, then
    // repaints the headers and combo boxes.
    mapping_.reset();
    refreshMapping();
  });
  // Cancel works during a run only because the progress handler in run() pumps events. The flag is
  // kept as well in case the job ends without reporting cancellation.
  connect(cancelButton_, &QPushButton::clicked, this, [this] {
    cancelled_ = true;
    if (job_) job_->cancel();
  });
  connect(prevButton_, &QPushButton::clicked, this, &ImportWizard::previous);
  connect(nextButton_, &QPushButton::clicked, this, [this] { next(); });
  connect(rollbackButton_, &QPushButton::clicked, this, &ImportWizard::rollback);
  connect(commitButton_, &QPushButton::clicked, this, &ImportWizard::commit);
  connect(closeButton_, &QPushButton::clicked, this, &ImportWizard::reject);
  showPage(FilePage);
}

ImportWizard::~ImportWizard() = default;

// Stores an owner and table to preselect. They take effect only when loadOwners and loadTables
// later fill the combo boxes.
void ImportWizard::setTarget(const QString &owner, const QString &table) {
  presetOwner_ = owner;
  presetTable_ = table;
}

// Switches to grid mode: owner() and table() return the grid target, the owner/table choice row is
// hidden and the fixed target is shown as a label instead.
void ImportWizard::setGridTarget(const ImportGridTarget &target) {
  gridMode_ = true;
  grid_ = target;
  choiceRow_->setVisible(false);
  gridLabel_->setVisible(true);
  gridLabel_->setText(tr("저장할 테이블") + QStringLiteral(" : %1.%2").arg(grid_.owner, grid_.table));
}

// Gives the short type name shown in the Compare list for a result field. Types without their own
// case use the field's typeName, or the generic dataTypeName when that is empty.
QString ImportWizard::fieldTypeText(const Column &field) {
  switch (field.type) {
  case DataType::Unknown: return QStringLiteral("Unknown");
  case DataType::Number: return QStringLiteral("NUMBER");
  case DataType::BinaryFloat:
  case DataType::BinaryDouble: return QStringLiteral("FLOAT");
  case DataType::Varchar2:
  case DataType::Char:
  case DataType::NVarchar2:
  case DataType::NChar:
  case DataType::RowId: return QStringLiteral("VARCHAR2");
  case DataType::Long: return QStringLiteral("Memo");
  case DataType::Date: return QStringLiteral("DATE");
  case DataType::Timestamp:
  case DataType::TimestampTZ:
  case DataType::TimestampLTZ: return QStringLiteral("TimeStamp");
  case DataType::Raw: return QStringLiteral("VarBytes");
  case DataType::LongRaw:
  case DataType::Blob: return QStringLiteral("Blob");
  case DataType::Clob:
  case DataType::NClob: return QStringLiteral("Clob");
  case DataType::Boolean: return QStringLiteral("BOOLEAN");
  case DataType::Cursor: return QStringLiteral("Cursor");
  default: return field.typeName.isEmpty() ? dataTypeName(field.type) : field.typeName;
  }
}

void ImportWizard::setPassword(const QString &password) { passwordEdit_->setText(password); }
void ImportWizard::setKeepGoodRows(bool on) { keepGood_->setChecked(on); }
int ImportWizard::page() const { return pages_->currentIndex(); }
QString ImportWizard::summary() const { return summary_; }
int ImportWizard::rejectedRowCount() const { return rejected_->rowCount(); }
QString ImportWizard::owner() const { return gridMode_ ? grid_.owner : owners_->currentText(); }
QString ImportWizard::table() const { return gridMode_ ? grid_.table : tables_->currentText(); }
// Index 0 is the combined "all worksheets" entry only when loadFile added it, which happens when
// hasAllSheets_ is set.
bool ImportWizard::allSheets() const { return hasAllSheets_ && parts_->currentIndex() == 0; }

QStringList ImportWizard::partNames() const {
  QStringList out;
  for (int i = 0; i < parts_->count(); ++i) out << parts_->itemText(i);
  return out;
}

// setChecked does not emit clicked, so the part is reopened here to refresh the preview with the
// new header setting.
void ImportWizard::setFirstRowHeader(bool on) {
  header_->setChecked(on);
  openPart();
}

// If both bounds are zero or negative, the whole part is read. Otherwise both values go into the
// spin boxes and range mode is selected.
void ImportWizard::setRowRange(qint64 first, qint64 last) {
  if (first <= 0 && last <= 0) {
    allRows_->setChecked(true);
    return;
  }
  firstRow_->setValue(int(first));
  lastRow_->setValue(int(last));
  rangeRows_->setChecked(true);
}

void ImportWizard::selectPart(int index) { parts_->setCurrentIndex(index); }

// The header checkbox drives both the header flag and the number of header lines, which is 1 or 0.
ImportReaderOptions ImportWizard::readerOptions() const {
  ImportReaderOptions o;
  o.firstRowHeader = header_->isChecked();
  o.headerLines = header_->isChecked() ? 1 : 0;
  o.password = passwordEdit_->text();
  return o;
}

// Opens the import session from current_ once and keeps it in own_ for the rest of the dialog's
// life. A database error is shown and leaves own_ empty, so a later call tries again.
bool ImportWizard::ensureSession() {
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

void ImportWizard::chooseFile() {
  if (running_) return;
  // Uses the last folder a file was opened from, or the program directory when that setting is
  // empty or no longer a folder.
  QString folder = Settings::instance().text(Settings::OpenFilePath);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = ProgramDir::programDir();
  const QString path = QFileDialog::getOpenFileName(
      this, tr("엑셀파일 읽기"), folder,
      tr("Excel 2007 files (*.xlsx);;Excel 2003 files (*.xls);;Excel csv files (*.csv);;MS Access (*.mdb *.accdb);;All files (*.*)"));
  if (!path.isEmpty()) loadFile(path);
}

bool ImportWizard::loadFile(const QString &path) {
  if (running_) return false;
  if (!QFileInfo::exists(path)) {
    QMessageBox::warning(this, tr("파일 읽기"), tr("\"%1\" 파일이 없습니다.").arg(path));
    return false;
  }
  Settings::instance().setValue(Settings::OpenFilePath, QFileInfo(path).absolutePath());
  const ImportFileKind kind = importKindForFileName(path);
  // Text and unknown kinds go to TextImportDialog, which has delimiter and encoding options. The
  // wizard hides, runs that dialog modally and then closes. It calls the base reject directly, so
  // the transaction question in reject() is not asked, and it returns false even when the text
  // import succeeds.
  if (kind == ImportFileKind::Text || kind == ImportFileKind::Unknown) {
    // Delimited text has options of its own (delimiter, qualifier, encoding).
    hide();
    TextImportDialog text(current_, false, parentWidget());
    text.addFiles({path});
    // Opened on a result: the file goes to the result's table (the dialog
    // writes into the session user's tables).
    if (gridMode_ && current_ && grid_.owner.compare(current_->connectedUser(), Qt::CaseInsensitive) == 0) {
      text.setTarget(0, grid_.table);
      text.setCreateTables(false);
    }
    text.exec();
    QDialog::reject();
    return false;
  }
  // This reader only validates the file and lists its parts. openPart creates a fresh reader for
  // the preview.
  auto reader = makeImportReader(path, readerOptions());
  if (!reader->open()) {
    QMessageBox::critical(this, tr("Error"), reader->errorString());
    return false;
  }
  path_ = path;
  fileEdit_->setText(QDir::toNativeSeparators(path));
  const QStringList parts = reader->parts();
  // The combined entry is offered only for non-Access files with more than one part. When present,
  // every real part sits one index higher in the combo box.
  hasAllSheets_ = kind != ImportFileKind::Access && parts.size() > 1;
  // The blocker stops clear, addItems and setCurrentIndex from each calling openPart through the
  // change signal. openPart is then called once explicitly.
  const QSignalBlocker block(parts_);
  parts_->clear();
  if (hasAllSheets_) parts_->addItem(tr("전체Worksheet를 오라클의 한 테이블에 이어 받기"));
  parts_->addItems(parts);
  parts_->setCurrentIndex(0);
  openPart();
  updateButtons();
  return true;
}

// Clears the preview and state from the previous part first, so a failed read leaves no columns
// behind. next() then refuses to leave the File page.
void ImportWizard::openPart() {
  preview_->clear();
  preview_->setRowCount(0);
  preview_->setColumnCount(0);
  sourceColumns_.clear();
  sourceRows_ = 0;
  rowCount_->clear();
  // In all-sheets mode only the whole-data option is allowed, so the range controls are disabled
  // and whole-data is forced on.
  const bool all = allSheets();
  allRows_->setEnabled(true);
  rangeRows_->setEnabled(!all);
  firstRow_->setEnabled(!all);
  lastRow_->setEnabled(!all);
  if (all) allRows_->setChecked(true);
  if (path_.isEmpty() || parts_->currentIndex() < 0) {
    updateButtons();
    return;
  }
  auto reader = makeImportReader(path_, readerOptions());
  // Removes the offset of the combined entry. When that entry itself is selected (index 0), qMax
  // previews the first real part, whose columns then serve for mapping.
  const int part = hasAllSheets_ ? qMax(0, parts_->currentIndex() - 1) : parts_->currentIndex();
  if (!reader->open() || !reader->selectPart(part)) {
    QMessageBox::critical(this, tr("Error"), tr(" 파일을 읽을 수 없습니다.(%1)").arg(reader->errorString()));
    updateButtons();
    return;
  }
  sourceColumns_ = reader->columns();
  QStringList heads;
  for (const ImportColumn &c : sourceColumns_) heads << c.name;
  preview_->setColumnCount(int(heads.size()));
  preview_->setHorizontalHeaderLabels(heads);
  ImportRecord rec;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Reads the whole part, not just the preview rows, so sourceRows_ is the true row count used by
  // the range check in next().
  while (reader->next(rec)) {
    ++sourceRows_;
    if (sourceRows_ > kPreviewRows) continue;   // counted, not shown
    const int n = preview_->rowCount();
    preview_->insertRow(n);
    preview_->setVerticalHeaderItem(n, new QTableWidgetItem(QString::number(rec.number)));
    // A record wider than the header row widens the preview. Those extra columns then have no
    // entry in sourceColumns_.
    if (rec.values.size() > preview_->columnCount()) preview_->setColumnCount(int(rec.values.size()));
    for (int c = 0; c < rec.values.size(); ++c) preview_->setItem(n, c, new QTableWidgetItem(cellText(rec.values[c])));
  }
  QApplication::restoreOverrideCursor();
  // A read error after some rows is reported, but the rows already read stay in the preview and
  // the count.
  if (!reader->errorString().isEmpty())
    QMessageBox::critical(this, tr("Error"), tr(" 파일을 읽을 수 없습니다.(%1)").arg(reader->errorString()));
  preview_->resizeColumnsToContents();
  rowCount_->setText(tr("( 건수 : %L1건)").arg(sourceRows_) +
                     (sourceRows_ > kPreviewRows ? tr("  - 미리보기는 앞의 %1행").arg(kPreviewRows) : QString()));
  updateButtons();
}

// Fills the owner list from the import session. The blocker avoids a loadTables call for every
// inserted item. The preset owner is preferred, then the connected user, and the first entry is
// used when neither is listed (findText returns -1 and qMax turns that into 0).
void ImportWizard::loadOwners() {
  if (!ensureSession()) return;
  const QSignalBlocker block(owners_);
  owners_->clear();
  try {
    owners_->addItems(ImportCatalog(own_.get()).owners());
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), e.message());
  }
  const QString want = !presetOwner_.isEmpty() ? presetOwner_ : own_->connectedUser();
  owners_->setCurrentIndex(qMax(0, owners_->findText(want)));
  loadTables();
}

// Lists the selected owner's tables, with each table's comment as its tooltip. The preset table is
// selected if present, otherwise the first table, and the preview is refreshed explicitly because
// the blocker suppressed the change signal.
void ImportWizard::loadTables() {
  if (!own_) return;
  const QSignalBlocker block(tables_);
  tables_->clear();
  try {
    for (const CatalogTable &t : ImportCatalog(own_.get()).tables(owner())) {
      tables_->addItem(t.name);
      if (!t.comments.isEmpty()) tables_->setItemData(tables_->count() - 1, t.comments, Qt::ToolTipRole);
    }
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), e.message());
  }
  const int preset = presetTable_.isEmpty() ? -1 : tables_->findText(presetTable_);
  tables_->setCurrentIndex(preset >= 0 ? preset : 0);
  loadTargetRows();
}

// Shows up to kPreviewRows rows of the current target. In grid mode the rows come from the
// caller's model without a query. Otherwise the first rows are fetched through the import session,
// so rows inserted or deleted but not yet committed are visible.
void ImportWizard::loadTargetRows() {
  targetRows_->clear();
  targetRows_->setRowCount(0);
  targetRows_->setColumnCount(0);
  if (gridMode_) {
    // The result grid's rows as the SQL window holds them.
    const QAbstractItemModel *m = grid_.rows;
    if (!m) return;
    const int rows = qMin(m->rowCount(), kPreviewRows), cols = m->columnCount();
    targetRows_->setColumnCount(cols);
    QStringList heads;
    for (int c = 0; c < cols; ++c) heads << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    targetRows_->setHorizontalHeaderLabels(heads);
    targetRows_->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) targetRows_->setItem(r, c, readOnly(m->index(r, c).data(Qt::DisplayRole).toString()));
    targetRows_->resizeColumnsToContents();
    return;
  }
  if (!own_ || table().isEmpty()) return;
  try {
    const QueryRows q = ImportCatalog(own_.get()).firstRows(owner(), table(), kPreviewRows);
    targetRows_->setColumnCount(int(q.columns.size()));
    QStringList heads;
    for (const Column &c : q.columns) heads << c.name;
    targetRows_->setHorizontalHeaderLabels(heads);
    targetRows_->setRowCount(int(q.rows.size()));
    for (int r = 0; r < int(q.rows.size()); ++r)
      for (int c = 0; c < int(q.rows[size_t(r)].size()); ++c) targetRows_->setItem(r, c, readOnly(cellText(q.rows[size_t(r)][size_t(c)])));
    targetRows_->resizeColumnsToContents();
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), e.message());
  }
}

void ImportWizard::deleteTargetRows() {
  // The confirmation matters because the delete runs in the same transaction as the import. Grid
  // mode has no delete.
  if (gridMode_ || !own_ || table().isEmpty()) return;
  // TRUNCATE would commit at once and could not be undone; rows deleted in the
  // import's transaction come back with Rollback.
  if (QMessageBox::question(this, tr("테이블 데이터 삭제"),
                            tr("%1.%2\n\n의 데이타를 모두 삭제 하시겠습니까 ?\n(Import와 같은 트랜잭션에서 삭제되며 Rollback으로 되돌릴 수 있습니다.)")
                                .arg(owner(), table()),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  try {
    const qint64 n = ImportCatalog(own_.get()).deleteRows(owner(), table());
    log_->appendPlainText(tr("%1.%2: %3행 삭제 (Commit 전)").arg(owner(), table()).arg(n));
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), e.message());
  }
  // Reloads the preview to show the now-empty table, and updates the buttons because the delete
  // opened a transaction that Commit or Rollback must end.
  loadTargetRows();
  updateButtons();
}

// Fills targetColumns_, tableIndex_ and the rows of the Compare list. tableIndex_[i] is the table
// column position of listed column i, and run() uses it to turn mapping targets into table
// positions.
void ImportWizard::buildCompare() {
  compareTitle_->setText(tr("스키마 : %1            테이블 : %2").arg(owner(), table()));
  targetColumns_.clear();
  tableIndex_.clear();
  QList<CatalogColumn> cols;
  try {
    if (gridMode_) {
      // The result's fields that are columns of the table; the others
      // (ROWID, expressions) take no value.
      const QList<ImportTargetColumn> all =
          own_->run([&](DriverConnection &c) { return ImportJob::readTargetColumns(c, owner(), table()); });
      QStringList skipped;
      // Walks the grid's fields and keeps only those whose table column exists. Example: fields A,
      // ROWID, B with table columns X, A, B give targetColumns_ A, B and tableIndex_ 1, 2, while
      // ROWID is reported as skipped.
      for (int f = 0; f < grid_.fields.size(); ++f) {
        const Column &field = grid_.fields[f];
        const QString col = grid_.tableColumns.value(f);
        int at = -1;
        // An empty column name never matches. If several names match, the last one wins.
        for (int k = 0; k < all.size() && !col.isEmpty(); ++k)
          if (all[k].name == col) at = k;
        if (at < 0) {
          skipped << field.name;
          continue;
        }
        targetColumns_ << all[at];
        tableIndex_ << at;
        CatalogColumn c;
        c.id = f + 1;
        // When the field is an alias, both names are shown, as "alias (column)".
        c.name = field.name == col ? col : QStringLiteral("%1 (%2)").arg(field.name, col);
        c.typeName = fieldTypeText(field);
        // The field's own size is used when positive, otherwise the table column's size.
        c.length = QString::number(field.size > 0 ? field.size : all[at].size);
        c.keyType = grid_.keyFields.contains(col, Qt::CaseInsensitive) ? QStringLiteral("PK") : QString();
        c.nullable = all[at].nullable;
        cols << c;
      }
      if (!skipped.isEmpty())
        compareTitle_->setText(compareTitle_->text() + tr("      (테이블 칼럼이 아니라서 제외: %1)").arg(skipped.join(QStringLiteral(", "))));
    } else {
      cols = ImportCatalog(own_.get()).columns(owner(), table());
      targetColumns_ = own_->run([&](DriverConnection &c) { return ImportJob::readTargetColumns(c, owner(), table()); });
      // Outside grid mode, listed columns and table columns are the same list, so the index map is
      // the identity.
      for (int k = 0; k < targetColumns_.size(); ++k) tableIndex_ << k;
    }
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), e.message());
  }
  // Rebuilt on every visit to this page, so any links made before going back are lost. If the
  // catalog call threw, this is built from whatever target columns were read.
  mapping_ = ImportColumnMapping(sourceColumns_, targetColumns_);
  targetList_->setRowCount(int(cols.size()));
  for (int r = 0; r < cols.size(); ++r) {
    const CatalogColumn &c = cols[r];
    const QStringList cells{QString::number(c.id), c.name, c.typeName, c.length, c.keyType, c.comments,
                            c.nullable ? QStringLiteral("Y") : QStringLiteral("N")};
    for (int k = 0; k < cells.size(); ++k) targetList_->setItem(r, k, readOnly(cells[k]));
    auto *choice = new QComboBox(targetList_);
    // "-" carries -1 as its data, which means the column receives no value.
    choice->addItem(QStringLiteral("-"), -1);
    for (int s = 0; s < sourceColumns_.size(); ++s) choice->addItem(sourceColumns_[s].name, s);
    targetList_->setCellWidget(r, 7, choice);
    // activated fires only on a user choice, not on the setCurrentIndex calls in refreshMapping.
    // Choosing "-" unlinks whichever source currently feeds row r.
    connect(choice, &QComboBox::activated, this, [this, r, choice] {
      const int s = choice->currentData().toInt();
      if (s >= 0) {
        mapping_.setTarget(s, r);
      } else if (const int was = mapping_.sourceOf(r); was >= 0) {
        mapping_.setTarget(was, -1);
      }
      refreshMapping();
    });
  }
  // The read data, with the target of each column over its title.
  sourceGrid_->clear();
  // Copies the preview, up to kPreviewRows rows. Items are cloned because a table takes ownership
  // of each item it is given.
  sourceGrid_->setColumnCount(preview_->columnCount());
  sourceGrid_->setRowCount(preview_->rowCount());
  for (int r = 0; r < preview_->rowCount(); ++r) {
    if (QTableWidgetItem *v = preview_->verticalHeaderItem(r)) sourceGrid_->setVerticalHeaderItem(r, v->clone());
    for (int c = 0; c < preview_->columnCount(); ++c)
      if (QTableWidgetItem *it = preview_->item(r, c)) sourceGrid_->setItem(r, c, it->clone());
  }
  refreshMapping();
}

// Repaints both sides of the mapping: each source header shows "name → target" with the link's
// origin as tooltip, and each combo box is set to its linked source. It ends by updating the
// buttons.
void ImportWizard::refreshMapping() {
  for (int s = 0; s < sourceGrid_->columnCount(); ++s) {
    const int t = mapping_.targetOf(s);
    // The grid can be wider than sourceColumns_ when rows had extra cells, so those headers get an
    // empty name.
    const QString name = s < sourceColumns_.size() ? sourceColumns_[s].name : QString();
    const QString target = t >= 0 ? targetColumns_[t].name : QStringLiteral("-");
    auto *head = new QTableWidgetItem(name + QStringLiteral("\n→ ") + target);
    head->setToolTip(ImportColumnMapping::originText(mapping_.origin(s)));
    // Unlinked source columns are greyed out with the disabled text color.
    if (t < 0) head->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    sourceGrid_->setHorizontalHeaderItem(s, head);
  }
  for (int r = 0; r < targetList_->rowCount(); ++r) {
    auto *choice = qobject_cast<QComboBox *>(targetList_->cellWidget(r, 7));
    if (!choice) continue;
    const int s = mapping_.sourceOf(r);
    const QSignalBlocker block(choice);
    // findData(-1) finds the "-" entry at index 0. qMax also falls back to index 0 if the source
    // is not listed.
    choice->setCurrentIndex(qMax(0, choice->findData(s)));
    choice->setToolTip(s >= 0 ? tr("연결: %1").arg(ImportColumnMapping::originText(mapping_.origin(s))) : QString());
  }
  sourceGrid_->resizeColumnsToContents();
  targetList_->resizeColumnsToContents();
  updateButtons();
}

void ImportWizard::setMapping(int sourceColumn, int targetColumn) {
  mapping_.setTarget(sourceColumn, targetColumn);
  refreshMapping();
}

void ImportWizard::mappingMenu(int section) {
  // Only real source columns can be linked, not the extra columns from wide rows.
  if (running_ || section < 0 || section >= sourceColumns_.size()) return;
  QMenu menu(this);
  for (int t = 0; t < targetColumns_.size(); ++t) {
    QAction *a = menu.addAction(targetColumns_[t].name);
    a->setCheckable(true);
    a->setChecked(mapping_.targetOf(section) == t);
    a->setData(t);
  }
  menu.addSeparator();
  // The n/a entry carries -1, which unlinks the column through setMapping.
  menu.addAction(QStringLiteral("n/a"))->setData(-1);
  if (QAction *chosen = menu.exec(QCursor::pos())) setMapping(section, chosen->data().toInt());
}

// Validates the current page before moving forward and returns whether the page changed. On the
// Compare page it also runs the import synchronously before returning.
bool ImportWizard::next() {
  switch (page()) {
  case FilePage: {
    if (path_.isEmpty() || sourceColumns_.isEmpty()) {
      QMessageBox::warning(this, tr("파일 읽기"), tr(" 읽을 파일을 선택하세요! "));
      return false;
    }
    if (sourceRows_ == 0) {
      QMessageBox::warning(this, tr("파일 읽기"), tr(" 읽을 파일의 데이터가 없습니다! "));
      return false;
    }
    if (rangeRows_->isChecked() && !allSheets()) {
      if (firstRow_->value() <= 0 || lastRow_->value() <= 0) {
        QMessageBox::warning(this, tr("범위 에라"), tr(" 범위행을 입력하세요! "));
        return false;
      }
      if (firstRow_->value() > lastRow_->value()) {
        QMessageBox::warning(this, tr("범위 에라"), tr(" 마지막행이 시작행보다 작습니다! "));
        return false;
      }
      // Compares against the full row count from openPart, not the preview length.
      if (lastRow_->value() > sourceRows_) {
        QMessageBox::warning(this, tr("범위 에라"), tr(" 마지막행이 데이터 건수 보다 큽니다! "));
        return false;
      }
    }
    if (!ensureSession()) return false;
    // Owners are loaded only on the first visit, so going back and forward keeps the user's owner
    // and table choice.
    if (gridMode_) loadTargetRows();
    else if (owners_->count() == 0) loadOwners();
    showPage(TablePage);
    return true;
  }
  case TablePage:
    if (table().isEmpty()) {
      QMessageBox::warning(this, tr("저장 파일 선택"), tr(" 저장할 테이블을 선택하세요! "));
      return false;
    }
    buildCompare();
    showPage(ComparePage);
    return true;
  case ComparePage:
    // At least one source column must feed a table column, or the job would insert nothing.
    if (mapping_.mappedCount() == 0) {
      QMessageBox::warning(this, tr("칼럼 매핑"), tr("대상 칼럼에 연결된 칼럼이 없습니다."));
      return false;
    }
    showPage(ExecutePage);
    run();
    return true;
  default:
    return false;
  }
}

void ImportWizard::previous() {
  // Going back from Execute to Compare clears ran_. The open transaction is left as it is.
  if (running_ || page() == FilePage) return;
  showPage(page() - 1);
  if (page() == ComparePage) ran_ = false;
  updateButtons();
}

void ImportWizard::showPage(int p) {
  pages_->setCurrentIndex(p);
  nextButton_->setText(p == ComparePage ? tr("실행시작") : tr("다음으로"));
  updateButtons();
}

// Commit and Rollback are enabled only while the import session has an open transaction. While
// running_ is set, every button is disabled except Cancel, which is shown only then.
void ImportWizard::updateButtons() {
  const bool pending = own_ && own_->inTransaction();
  prevButton_->setEnabled(!running_ && page() != FilePage);
  nextButton_->setEnabled(!running_ && !(page() == ExecutePage) && !(page() == FilePage && sourceColumns_.isEmpty()));
  rollbackButton_->setEnabled(!running_ && pending);
  commitButton_->setEnabled(!running_ && pending);
  closeButton_->setEnabled(!running_);
  cancelButton_->setVisible(running_);
}

void ImportWizard::run() {
  ImportFile f;
  f.path = path_;
  f.options = readerOptions();
  f.owner = owner();
  f.table = table();
  // Mapping targets are the listed columns; the job counts the table's.
  f.columnMap = mapping_.columnMap();
  // Converts listed-column indexes to table column positions through tableIndex_. With tableIndex_
  // 1, 2, a source linked to listed column 1 becomes table column 2, and any index out of range
  // becomes -1.
  for (int &t : f.columnMap) t = t >= 0 && t < tableIndex_.size() ? tableIndex_[t] : -1;
  if (allSheets()) {
    f.part = -1;
  } else {
    // Removes the offset of the combined entry, as openPart does. A row range applies only to a
    // single part.
    f.part = hasAllSheets_ ? parts_->currentIndex() - 1 : parts_->currentIndex();
    if (rangeRows_->isChecked()) {
      f.firstRow = firstRow_->value();
      f.lastRow = lastRow_->value();
    }
  }
  rejected_->clear();
  rejected_->setRowCount(0);
  rejected_->setColumnCount(0);
  summaryLabel_->clear();
  rejectedLabel_->clear();
  rejectedFile_.clear();
  cancelled_ = false;
  const QString fileName = QFileInfo(path_).fileName();
  status1_->setText(tr("%1를 읽는중...").arg(fileName));
  status2_->clear();
  timeLabel_->clear();
  startLabel_->setText(tr("시작시간 : %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
  gauge_->setValue(0);

  // The job lives on this stack frame, and job_ points to it only until run returns, so the Cancel
  // handler checks job_ for null.
  ImportJob job(own_.get(), {f});
  // Unless good rows are kept, any rejected row makes the job roll back that file's rows.
  job.setAllOrNothingPerFile(!keepGood_->isChecked());
  job_ = &job;
  running_ = true;
  updateButtons();
  QElapsedTimer t;
  t.start();
  connect(&job, &ImportJob::message, this, [this](const QString &m) { log_->appendPlainText(m); });
  // Capturing t by reference holds because the job runs synchronously inside this function.
  connect(&job, &ImportJob::progress, this, [&](int, qint64 pos, qint64 size, qint64 rows) {
    gauge_->setValue(size > 0 ? int(pos * 1000 / size) : 0);
    status2_->setText(tr("처리건수 : %1 : %2").arg(table()).arg(rows));
    timeLabel_->setText(tr("경과시간 : %1").arg(ExportJob::elapsedText(t.elapsed())));
    // The run is on this thread: let Cancel and repaints through.
    QCoreApplication::processEvents();
  });
  job.run();
  job_ = nullptr;
  running_ = false;
  ran_ = true;

  qint64 processed = 0;
  // The read count is summed over every file result. The error count is the job's rejected-row
  // total.
  for (const ImportFileResult &r : job.results()) processed += r.rowsRead;
  const qint64 errors = job.rowsRejected();
  if (job.isCancelled() || cancelled_) {
    status1_->setText(tr("%1 읽기 취소").arg(fileName));
    summary_ = tr("사용자가 읽기 취소하였습니다.");
  } else {
    status1_->setText(tr("%1 읽기 완료").arg(fileName));
    // Each file result with an error adds that error text. A result rolled back because of
    // rejected rows adds a note naming the part, or the file name when the part is empty.
    summary_ = errors == 0 ? tr("%1 건중 %1건 정상처리").arg(processed) : tr("%1 건중 %2건 Import Error").arg(processed).arg(errors);
    for (const ImportFileResult &r : job.results()) {
      if (!r.error.isEmpty()) summary_ += QStringLiteral("  ") + r.error;
      else if (r.rolledBack)
        summary_ += tr("  (%1: 롤백됨, %2행 - 거부된 행이 있어 입력하지 않았습니다)").arg(r.part.isEmpty() ? fileName : r.part).arg(r.rowsRead);
    }
  }
  summaryLabel_->setText(summary_);
  timeLabel_->setText(tr("소요시간 : %1").arg(ExportJob::elapsedText(t.elapsed())));
  gauge_->setValue(1000);

  // Rejected rows: in the grid and in a file beside the input (the input is never written).
  if (!job.rejectedRows().isEmpty()) {
    const QList<ImportColumn> cols = job.sourceColumns(0);
    int width = int(cols.size());
    for (const ImportRejectedRow &r : job.rejectedRows()) width = qMax(width, int(r.values.size()));
    QStringList heads;
    for (int i = 0; i < width; ++i) heads << (i < cols.size() ? cols[i].name : QStringLiteral("COL%1").arg(i + 1));
    heads << QStringLiteral("WORK_SHEET") << QStringLiteral("ERROR_LINE") << QStringLiteral("ERROR_MESSAGE");
    rejected_->setColumnCount(int(heads.size()));
    rejected_->setHorizontalHeaderLabels(heads);
    rejected_->setRowCount(int(job.rejectedRows().size()));
    int n = 0;
    for (const ImportRejectedRow &r : job.rejectedRows()) {
      for (int i = 0; i < r.values.size(); ++i) rejected_->setItem(n, i, readOnly(cellText(r.values[i])));
      rejected_->setItem(n, width, readOnly(r.part));
      rejected_->setItem(n, width + 1, readOnly(QString::number(r.number)));
      rejected_->setItem(n, width + 2, readOnly(r.reason));
      ++n;
    }
    rejected_->resizeColumnsToContents();
    // The error message column, which is the last one, gets a fixed 400 pixels.
    rejected_->setColumnWidth(rejected_->columnCount() - 1, 400);
    // The file of rejected rows is written next to the input. A write failure is shown in the
    // label with the reason.
    const QString out = rejectedRowsPath(path_);
    QString problem;
    if (writeRejectedRows(out, cols, job.rejectedRows(), &problem)) {
      rejectedFile_ = out;
      rejectedLabel_->setText(tr("실행 에라가 발생한 데이터는 %1 에 저장되어 있습니다.").arg(QDir::toNativeSeparators(out)));
    } else {
      rejectedLabel_->setText(tr("거부된 행을 %1 에 저장하지 못했습니다: %2").arg(QDir::toNativeSeparators(out), problem));
    }
  }
  updateButtons();
}

// Commits the import session. The grid's owner is asked to refresh and the preview is reloaded so
// committed rows appear, and the buttons are updated since no transaction is pending any more.
void ImportWizard::commit() {
  if (!own_) return;
  try {
    own_->commit();
    log_->appendPlainText(tr("Commit 하였습니다."));
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), e.message());
  }
  if (gridMode_ && grid_.refresh) grid_.refresh();
  loadTargetRows();
  updateButtons();
}

// Undoes the import and any deletes made in the same transaction, then refreshes the grid owner,
// the preview and the buttons as commit does.
void ImportWizard::rollback() {
  if (!own_) return;
  try {
    own_->rollback();
    log_->appendPlainText(tr("Rollback 하였습니다."));
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), e.message());
  }
  if (gridMode_ && grid_.refresh) grid_.refresh();
  loadTargetRows();
  updateButtons();
}

// Closing is refused during a run. With a pending transaction the user must confirm, and the rows
// are then rolled back; rollback errors are ignored so the dialog still closes.
void ImportWizard::reject() {
  if (running_) return;
  if (own_ && own_->inTransaction()) {
    if (QMessageBox::question(this, windowTitle(), tr("Commit하지 않고 창을 닫으시겠습니까 ?"), QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
      return;
    try {
      own_->rollback();
    } catch (const DbException &) {
    }
  }
  QDialog::reject();
}

} // namespace quarn::transfer
