#include "transfer/ExportDialog.h"

#include "app/core/ProgramDir.h"
#include "app/core/Settings.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "grid/ResultGridModel.h"
#include "transfer/core/ExportJob.h"
#include "transfer/core/ExportWriter.h"
#include "transfer/core/OfficeConverter.h"
#include "transfer/core/RowSource.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace quarn::transfer {

namespace {
enum Page { TablePage, GridPage, FilePage };
enum FormatId { ExcelLarge, ExcelShow, Csv, Database, Word, Html, Xml };

QString quotedName(const QString &n) {
  QString q = n;
  q.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}
} // namespace

ExportDialog::ExportDialog(QWidget *parent) : QDialog(parent) {
  buildUi();
  loadSettings();
}

namespace {
// The version texts the settings file keeps; every older Excel version
// reads as the 97~2003 format.
const char *const kXlsxVersion = "Excel 2007~2019 (ACE.OLEDB.12.0)";
const char *const kXlsVersion = "Excel 1997~2003 (Jet.OLEDB.4.0)";
} // namespace

void ExportDialog::loadSettings() {
  const Settings &s = Settings::instance();
  sheetRows_->setText(QString::number(std::clamp(s.intValue(Settings::ExcelDownSheetCount), 1, 9999999)));
  closeWhenDone_->setChecked(s.boolValue(Settings::ExcelDownEnd));
  const QString v = s.text(Settings::ExcelVersion).trimmed();
  const bool xls = v == QLatin1String(kXlsVersion) || v == QLatin1String("Excel 3.0") || v == QLatin1String("Excel 4.0") ||
                   v == QLatin1String("Excel 5.0");
  {
    QSignalBlocker b(excelVersion_);
    const bool xlsUsable = excelVersion_->model()->flags(excelVersion_->model()->index(1, 0)) & Qt::ItemIsEnabled;
    excelVersion_->setCurrentIndex(xls && xlsUsable ? 1 : 0);
  }
  const QString folder = s.text(Settings::OpenFilePath);
  initialFolder_ = !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : ProgramDir::programDir();
  if (initialFolder_.isEmpty() || !QFileInfo(initialFolder_).isDir()) initialFolder_ = QDir::homePath();
}

// A version change sets the rows per sheet the format holds and is kept.
void ExportDialog::versionChanged() {
  const bool xls = excelVersion_->currentIndex() == 1;
  sheetRows_->setText(xls ? QStringLiteral("60000") : QStringLiteral("1000000"));
  Settings::instance().setValue(Settings::ExcelVersion, QString::fromLatin1(xls ? kXlsVersion : kXlsxVersion));
  Settings::instance().save();
  syncFormat();
}

ExportDialog::~ExportDialog() { delete tableData_; }

void ExportDialog::buildUi() {
  setWindowTitle(tr("파일로 저장... "));
  setModal(true);
  auto *top = new QVBoxLayout(this);
  pages_ = new QStackedWidget(this);
  top->addWidget(pages_);

  // TABLE: owner and table above the preview
  auto *tablePage = new QWidget;
  auto *tl = new QVBoxLayout(tablePage);
  auto *pick = new QHBoxLayout;
  owner_ = new QComboBox;
  table_ = new QComboBox;
  table_->setMinimumWidth(300);
  pick->addWidget(new QLabel(tr("Owner")));
  pick->addWidget(owner_);
  pick->addWidget(new QLabel(tr("Table")));
  pick->addWidget(table_, 1);
  tl->addLayout(pick);
  pages_->addWidget(tablePage);

  // GRID: the rows read
  auto *gridPage = new QWidget;
  auto *gl = new QVBoxLayout(gridPage);
  gl->addWidget(new QLabel(tr("읽은 데이터")));
  preview_ = new QTableView;
  gl->addWidget(preview_);
  pages_->addWidget(gridPage);

  // FILE: format, file, options, progress
  auto *filePage = new QWidget;
  auto *fl = new QVBoxLayout(filePage);
  auto *fmtBox = new QGroupBox(tr("파일 타입"));
  auto *fg = new QGridLayout(fmtBox);
  formats_ = new QButtonGroup(this);
  const char *captions[] = {QT_TR_NOOP("MS Excel (대량 파일로 저장)"), QT_TR_NOOP("MS Excel (소량 화면에 보기)"),
                            QT_TR_NOOP("MS Excel 쉼표분리(CSV)"),       QT_TR_NOOP("SQLite (.sqlite)"),
                            QT_TR_NOOP("MS Word (DOC)"),                QT_TR_NOOP("HTML Table"),
                            QT_TR_NOOP("XML Table")};
  for (int i = 0; i < 7; ++i) {
    auto *rb = new QRadioButton(tr(captions[i]));
    formats_->addButton(rb, i);
    fg->addWidget(rb, i, 0);
  }
  excelVersion_ = new QComboBox;
  excelVersion_->addItem(tr("Excel 2007~2019 (.xlsx)"));
  excelVersion_->addItem(tr("Excel 97~2003 (.xls, LibreOffice 변환)"));
  sheetRows_ = new QLineEdit(QStringLiteral("1000000"));
  sheetRows_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,7}")), sheetRows_));
  sheetRows_->setMaximumWidth(80);
  auto *ex = new QHBoxLayout;
  ex->addWidget(excelVersion_);
  ex->addWidget(sheetRows_);
  ex->addWidget(new QLabel(tr("건씩 이어받기")));
  fg->addLayout(ex, ExcelLarge, 1);
  showExcel_ = new QCheckBox(tr("Excel화면 진행 과정 보기"));
  fg->addWidget(showExcel_, ExcelShow, 1);
  showWord_ = new QCheckBox(tr("Word화면 보기"));
  portrait_ = new QRadioButton(tr("세로"));
  landscape_ = new QRadioButton(tr("가로"));
  wordDoc_ = new QCheckBox(tr(".doc (LibreOffice 변환)"));
  auto *orient = new QButtonGroup(this);
  orient->addButton(portrait_);
  orient->addButton(landscape_);
  portrait_->setChecked(true);
  auto *wl = new QHBoxLayout;
  wl->addWidget(showWord_);
  wl->addWidget(portrait_);
  wl->addWidget(landscape_);
  wl->addWidget(wordDoc_);
  fg->addLayout(wl, Word, 1);
  tableLines_ = new QCheckBox(tr("Table Line 표함"));
  fullWidth_ = new QCheckBox(tr("Table 넓이 100%"));
  auto *hl = new QHBoxLayout;
  hl->addWidget(tableLines_);
  hl->addWidget(fullWidth_);
  fg->addLayout(hl, Html, 1);
  xmlFullWidth_ = new QCheckBox(tr("Table 넓이 100%"));
  fg->addWidget(xmlFullWidth_, Xml, 1);
  for (QCheckBox *c : {showExcel_, showWord_, tableLines_, fullWidth_, xmlFullWidth_}) c->setChecked(true);
  officeNote_ = new QLabel(OfficeConverter::unavailableReason());
  officeNote_->setVisible(!OfficeConverter::isAvailable());
  officeNote_->setWordWrap(true);
  fg->addWidget(officeNote_, 7, 0, 1, 2);
  if (!OfficeConverter::isAvailable()) {
    if (auto *m = qobject_cast<QStandardItemModel *>(excelVersion_->model())) m->item(1)->setEnabled(false);
    excelVersion_->setItemData(1, OfficeConverter::unavailableReason(), Qt::ToolTipRole);
    wordDoc_->setEnabled(false);
    wordDoc_->setToolTip(OfficeConverter::unavailableReason());
  }
  fl->addWidget(fmtBox);

  auto *pathRow = new QHBoxLayout;
  path_ = new QLineEdit;
  path_->setPlaceholderText(tr("저장할 파일을 선택하세요"));
  pick_ = new QPushButton(tr("파일선택"));
  pathRow->addWidget(path_, 1);
  pathRow->addWidget(pick_);
  fl->addLayout(pathRow);
  auto *checks = new QHBoxLayout;
  writeTitle_ = new QCheckBox(tr("제목저장"));
  writeHeader_ = new QCheckBox(tr("칼럼명 저장"));
  writeTitle_->setChecked(true);
  writeHeader_->setChecked(true);
  checks->addWidget(writeTitle_);
  checks->addWidget(writeHeader_);
  checks->addStretch();
  encoding_ = new QComboBox;
  encoding_->addItems(availableEncodings());   // what the text files are written in, and say they are
  checks->addWidget(new QLabel(tr("문자집합")));
  checks->addWidget(encoding_);
  fl->addLayout(checks);

  idle_ = new QLabel(tr("저장할 파일타입, 파일명, 타이틀 여부를 선택하고 실행시작 하세요!"));
  fl->addWidget(idle_);
  progressPanel_ = new QWidget;
  auto *pl = new QGridLayout(progressPanel_);
  gauge_ = new QProgressBar;
  pl->addWidget(gauge_, 0, 0, 1, 2);
  for (int i = 0; i < 4; ++i) {
    status_[i] = new QLabel;
    pl->addWidget(status_[i], 1 + i, 0);
  }
  cancel_ = new QPushButton(tr("취소"));
  pl->addWidget(cancel_, 1, 1);
  progressPanel_->hide();
  fl->addWidget(progressPanel_);
  fl->addStretch();
  pages_->addWidget(filePage);

  auto *bottom = new QHBoxLayout;
  closeWhenDone_ = new QCheckBox(tr("완료 후 창 닫기"));
  closeWhenDone_->setObjectName(QStringLiteral("CloseWhenDone"));
  closeWhenDone_->setChecked(true);
  prev_ = new QPushButton(tr("이전으로"));
  next_ = new QPushButton(tr("다음으로"));
  close_ = new QPushButton(tr("닫기"));
  prev_->setEnabled(false);
  bottom->addWidget(closeWhenDone_);
  bottom->addStretch();
  bottom->addWidget(prev_);
  bottom->addWidget(next_);
  bottom->addWidget(close_);
  top->addLayout(bottom);

  connect(prev_, &QPushButton::clicked, this, &ExportDialog::previous);
  connect(next_, &QPushButton::clicked, this, &ExportDialog::next);
  connect(close_, &QPushButton::clicked, this, &ExportDialog::reject);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (job_) job_->cancel();
  });
  connect(pick_, &QPushButton::clicked, this, &ExportDialog::chooseFile);
  connect(formats_, &QButtonGroup::idClicked, this, [this] { syncFormat(); });
  connect(excelVersion_, &QComboBox::currentIndexChanged, this, [this] { versionChanged(); });
  connect(wordDoc_, &QCheckBox::toggled, this, [this] { syncFormat(); });
  connect(owner_, &QComboBox::currentIndexChanged, this, [this] { loadTables(); });
  connect(table_, &QComboBox::currentIndexChanged, this, [this] { loadPreview(); });
  formats_->button(ExcelLarge)->setChecked(true);
  syncFormat();
  resize(720, 560);
  close_->setFocus();
}

void ExportDialog::reject() {
  if (job_) {
    job_->cancel();
    return;
  }
  QDialog::reject();
}

void ExportDialog::setGrid(ResultGrid *grid, const QString &title, const QString &subtitle, qint64 expectedRows) {
  mode_ = ExportRequest::Mode::Grid;
  grid_ = grid;
  dataSet_ = grid ? grid->dataSet() : nullptr;
  title_ = title.trimmed().isEmpty() ? QStringLiteral("Quarn_데이터_저장") : title.trimmed();
  subtitle_ = subtitle;
  expected_ = expectedRows > 0 ? expectedRows : (dataSet_ ? dataSet_->rowCount() : 0);
  setWindowTitle(tr("파일로 저장(Ver 3.0)...(%1)").arg(title_));
  if (grid) preview_->setModel(grid->model());
  if (title_.contains(QStringLiteral("테이블 명세서"))) formats_->button(ExcelShow)->setChecked(true);
  QString name = title_;
  for (QChar &c : name)
    if (QStringLiteral("/\\:*?\"<>|\r\n").contains(c)) c = QLatin1Char('_');
  path_->setText(QDir(initialFolder_).filePath(name + QStringLiteral(".xlsx")));
  syncFormat();
  showPage(GridPage);
}

void ExportDialog::setTable(Session *session, const QString &owner, const QString &table) {
  mode_ = ExportRequest::Mode::Table;
  session_ = session;
  setWindowTitle(tr("테이블 익스포트(Ver 3.0)..."));
  QSignalBlocker b(owner_);
  owner_->clear();
  try {
    Query q(session);
    q.setSQL(QStringLiteral("SELECT USERNAME OWNER FROM SYS.ALL_USERS ORDER BY USERNAME"));
    q.open();
    for (int r = 0; r < q.rowCount(); ++r) owner_->addItem(q.textAt(r, 0));
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("SQL Error"), e.message());
  }
  const QString o = owner.isEmpty() && session ? session->connectedUser() : owner;
  owner_->setCurrentIndex(std::max(0, owner_->findText(o)));
  b.unblock();
  loadTables();
  if (!table.isEmpty()) table_->setCurrentIndex(std::max(0, table_->findData(table)));
  showPage(TablePage);
}

void ExportDialog::loadTables() {
  if (!session_) return;
  QSignalBlocker b(table_);
  table_->clear();
  try {
    Query q(session_);
    q.setSQL(QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE, COMMENTS FROM SYS.ALL_TAB_COMMENTS WHERE OWNER = :OWNER "
                            "AND SUBSTR(TABLE_NAME, 1, 4) <> 'BIN$' ORDER BY TABLE_NAME"));
    q.setParam(QStringLiteral("OWNER"), Value::text(owner_->currentText()));
    q.open();
    while (q.canFetchMore()) q.fetchMore(1000);
    for (int r = 0; r < q.rowCount(); ++r) {
      const QString name = q.textAt(r, 0), comment = q.textAt(r, 2);
      table_->addItem(comment.isEmpty() ? name : name + QStringLiteral("  ") + comment, name);
      table_->setItemData(table_->count() - 1, comment, Qt::ToolTipRole);
    }
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("SQL Error"), e.message());
  }
  b.unblock();
  loadPreview();
}

void ExportDialog::loadPreview() {
  if (!session_ || table_->currentIndex() < 0) return;
  delete tableData_;
  auto *q = new Query(session_);
  tableData_ = q;
  q->setSQL(QStringLiteral("SELECT A.* FROM ") + quotedName(owner_->currentText()) + QLatin1Char('.') +
            quotedName(table_->currentData().toString()) + QStringLiteral(" A"));
  try {
    q->open();
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("SQL Error"), e.message());
    return;
  }
  auto *m = new ResultGridModel(preview_);
  m->setDataSet(q);
  QAbstractItemModel *old = preview_->model();
  preview_->setModel(m);
  if (old && old->parent() == preview_) old->deleteLater();
  if (pages_->currentIndex() == TablePage) static_cast<QVBoxLayout *>(pages_->widget(TablePage)->layout())->addWidget(preview_);
}

void ExportDialog::showPage(int page) {
  if (page == TablePage) static_cast<QVBoxLayout *>(pages_->widget(TablePage)->layout())->addWidget(preview_);
  if (page == GridPage) static_cast<QVBoxLayout *>(pages_->widget(GridPage)->layout())->addWidget(preview_);
  pages_->setCurrentIndex(page);
  prev_->setEnabled(page == FilePage);
  next_->setText(page == FilePage ? tr("실행시작") : tr("다음으로"));
  next_->setEnabled(true);
}

void ExportDialog::next() {
  if (pages_->currentIndex() != FilePage) {
    if (mode_ == ExportRequest::Mode::Table) {
      const QString comment = table_->currentData(Qt::ToolTipRole).toString();
      title_ = owner_->currentText() + QLatin1Char('_') + table_->currentData().toString() +
               (comment.isEmpty() ? QString() : QLatin1Char('(') + comment + QLatin1Char(')'));
      subtitle_.clear();
      path_->setText(QDir(initialFolder_).filePath(title_ + QStringLiteral(".xlsx")));
      syncFormat();
    }
    showPage(FilePage);
    idle_->show();
    progressPanel_->hide();
    gauge_->setValue(0);
    return;
  }
  start();
}

void ExportDialog::previous() {
  showPage(mode_ == ExportRequest::Mode::Table ? TablePage : GridPage);
}

ExportFormat ExportDialog::chosenFormat() const {
  switch (formats_->checkedId()) {
  case ExcelLarge: return excelVersion_->currentIndex() == 1 ? ExportFormat::Xls : ExportFormat::Xlsx;
  case ExcelShow: return ExportFormat::Xlsx;
  case Csv: return ExportFormat::Csv;
  case Database: return ExportFormat::Sqlite;
  case Word: return wordDoc_->isChecked() ? ExportFormat::Doc : ExportFormat::Docx;
  case Html: return ExportFormat::Html;
  case Xml: return ExportFormat::Xml;
  default: return ExportFormat::Unknown;
  }
}

void ExportDialog::syncFormat() {
  const int id = formats_->checkedId();
  excelVersion_->setEnabled(id == ExcelLarge);
  sheetRows_->setEnabled(id == ExcelLarge);
  showExcel_->setEnabled(id == ExcelShow);
  showWord_->setEnabled(id == Word);
  portrait_->setEnabled(id == Word);
  landscape_->setEnabled(id == Word);
  wordDoc_->setEnabled(id == Word && OfficeConverter::isAvailable());
  tableLines_->setEnabled(id == Html);
  fullWidth_->setEnabled(id == Html);
  xmlFullWidth_->setEnabled(id == Xml);
  writeTitle_->setVisible(id == ExcelShow || id == Csv || id == Html);
  writeHeader_->setVisible(id == ExcelShow || id == Csv);
  encoding_->setEnabled(id == Csv || id == Html || id == Xml);
  const QString p = path_->text().trimmed();
  path_->setText(withExtension(p.isEmpty() ? QDir(initialFolder_).filePath(QStringLiteral("QuarnDownload")) : p, chosenFormat()));
}

void ExportDialog::setFileName(const QString &path) {
  path_->setText(path);
  setFormat(formatForFileName(path));
}

void ExportDialog::setFormat(ExportFormat f) {
  int id = -1;
  switch (f) {
  case ExportFormat::Xlsx: id = ExcelLarge; excelVersion_->setCurrentIndex(0); break;
  case ExportFormat::Xls: id = ExcelLarge; excelVersion_->setCurrentIndex(1); break;
  case ExportFormat::Csv: id = Csv; break;
  case ExportFormat::Sqlite: id = Database; break;
  case ExportFormat::Docx: id = Word; wordDoc_->setChecked(false); break;
  case ExportFormat::Doc: id = Word; wordDoc_->setChecked(true); break;
  case ExportFormat::Html: id = Html; break;
  case ExportFormat::Xml: id = Xml; break;
  case ExportFormat::Unknown: break;
  }
  if (id >= 0) formats_->button(id)->setChecked(true);
  syncFormat();
}

void ExportDialog::chooseFile() {
  syncFormat();
  const ExportFormat f = chosenFormat();
  const QString filter = formatName(f) + QStringLiteral(" (*") + extensionFor(f) + QLatin1Char(')');
  QString chosen = QFileDialog::getSaveFileName(this, tr("파일로 저장"), path_->text(), filter, nullptr,
                                                QFileDialog::DontConfirmOverwrite);
  if (chosen.isEmpty()) return;
  path_->setText(withExtension(chosen, f));
  initialFolder_ = QFileInfo(path_->text()).absolutePath();
  Settings &s = Settings::instance();
  s.setValue(Settings::OpenFilePath, initialFolder_);
  s.setValue(Settings::ExcelVersion, QString::fromLatin1(f == ExportFormat::Xls ? kXlsVersion : kXlsxVersion));
  s.save();
  status_[0]->setText(path_->text() + tr("로 저장중..."));
  status_[1]->clear();
  next_->setEnabled(true);
}

ExportRequest ExportDialog::request() const {
  ExportRequest r;
  r.mode = mode_;
  r.fileName = path_->text().trimmed();
  r.format = chosenFormat();
  r.expectedRows = expected_;
  r.owner = owner_->currentText();
  r.table = table_->currentData().toString();
  ExportOptions &o = r.options;
  o.title = title_;
  o.subtitle = subtitle_;
  const int id = formats_->checkedId();
  o.writeTitle = writeTitle_->isChecked() && (id == ExcelShow || id == Csv || id == Html);
  o.writeHeader = writeHeader_->isChecked() || !(id == ExcelShow || id == Csv);
  o.tableLines = tableLines_->isChecked();
  o.fullWidth = id == Xml ? xmlFullWidth_->isChecked() : fullWidth_->isChecked();
  o.landscape = landscape_->isChecked();
  o.encoding = encoding_->currentText();
  o.rowsPerSheet = id == ExcelLarge ? std::max(1, sheetRows_->text().toInt()) : 1048575;
  if (r.format == ExportFormat::Xls) o.rowsPerSheet = std::min(o.rowsPerSheet, 65535);   // what .xls sheets hold
  o.expectedRows = expected_;
  return r;
}

QString ExportDialog::statusText() const { return status_[0]->text(); }

bool ExportDialog::start() {
  if (running_) return false;
  ExportRequest req = request();
  lastError_.clear();
  if (req.fileName.isEmpty() || QFileInfo(req.fileName).fileName().isEmpty()) {
    QMessageBox::warning(this, tr("확인"), tr("저장할 파일을 선택하세요"));
    return false;
  }
  QString err;
  if (!createWriter(req.format, req.fileName, req.options, &err)) {
    QMessageBox::warning(this, tr("확인"), err);
    return false;
  }
  if (isVisible() && req.format != ExportFormat::Sqlite && QFileInfo::exists(req.fileName) &&
      QMessageBox::question(this, tr("확인"), tr("   %1 파일로 바꾸시겠습니까 ?   ").arg(req.fileName)) != QMessageBox::Yes)
    return false;

  std::unique_ptr<RowSource> source;
  QList<int> columns;
  QStringList captions;
  if (mode_ == ExportRequest::Mode::Table) {
    const QString from = quotedName(req.owner) + QLatin1Char('.') + quotedName(req.table);
    try {
      Query q(session_);
      q.setSQL(QStringLiteral("SELECT COUNT(0) SS FROM ") + from + QStringLiteral(" A"));
      q.open();
      req.expectedRows = req.options.expectedRows = q.valueAt(0, 0).toInt();
    } catch (const DbException &) {
    }
    source = std::make_unique<StatementSource>(session_, QStringLiteral("SELECT A.* FROM ") + from + QStringLiteral(" A"));
  } else {
    if (!dataSet_) {
      QMessageBox::critical(this, tr("Error"), tr("DataSet 프로퍼티가 설정되어 있지 않습니다."));
      return false;
    }
    source = std::make_unique<DataSetSource>(dataSet_);
    if (grid_) {
      QHeaderView *h = grid_->horizontalHeader();
      for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical) || logical >= dataSet_->fieldCount()) continue;
        columns << logical;
        captions << dataSet_->columns().at(logical).name;
      }
    }
  }

  ExportJob job(req, std::move(source));
  if (!columns.isEmpty()) job.setColumns(columns, captions);
  job_ = &job;
  running_ = true;
  idle_->hide();
  progressPanel_->show();
  cancel_->show();
  cancel_->setEnabled(true);
  next_->setEnabled(false);
  prev_->setEnabled(false);
  gauge_->setRange(0, req.expectedRows > 0 ? 1000 : 0);
  gauge_->setValue(0);
  status_[0]->setText(req.fileName + tr("로 저장중..."));
  status_[1]->clear();
  status_[2]->setText(tr("시작시간 : ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  status_[3]->clear();
  QElapsedTimer clock;
  clock.start();
  connect(&job, &ExportJob::progress, this, [&](qint64 rows, qint64 expected) {
    status_[1]->setText(tr("처리건수 : %1 / %2").arg(QLocale().toString(rows), QLocale().toString(expected)));
    status_[3]->setText(tr("경과시간 : ") + ExportJob::elapsedText(clock.elapsed()));
    if (expected > 0) gauge_->setValue(int(std::min<qint64>(1000, rows * 1000 / expected)));
    QCoreApplication::processEvents();
  });
  const bool ok = job.run();
  job_ = nullptr;
  running_ = false;
  cancel_->hide();
  status_[3]->setText(tr("소요시간 : ") + ExportJob::elapsedText(job.elapsedMs()));
  if (ok) {
    gauge_->setRange(0, 1000);
    gauge_->setValue(1000);
    status_[0]->setText(req.fileName + tr("로 저장 완료"));
    const int id = formats_->checkedId();
    if ((id == ExcelShow && showExcel_->isChecked()) || (id == Word && showWord_->isChecked()))
      QDesktopServices::openUrl(QUrl::fromLocalFile(req.fileName));
    if (closeWhenDone_->isChecked() && isVisible()) QTimer::singleShot(1500, this, &QDialog::accept);
  } else if (job.isCancelled()) {
    status_[0]->setText(req.fileName + tr("로 저장 취소"));
    lastError_ = job.errorString();
    status_[1]->setText(lastError_);
  } else {
    status_[0]->setText(req.fileName + tr("로 저장 실패"));
    lastError_ = job.errorString();
    if (isVisible()) QMessageBox::critical(this, tr("Error"), lastError_);
  }
  prev_->setEnabled(true);
  QApplication::beep();
  Q_EMIT exportFinished(ok);
  return ok;
}

} // namespace quarn::transfer
