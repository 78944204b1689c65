#include "transfer/TextImportDialog.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "transfer/core/ExportJob.h"
#include "transfer/core/ImportRejectedFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarn::transfer {

TextImportDialog::TextImportDialog(Session *session, bool spreadsheets, QWidget *parent) : QDialog(parent), current_(session) {
  setWindowTitle(spreadsheets ? tr("Excel/MS Access 데이터 Import (Ver 2.0)") : tr("Text Data Import (Ver 1.0)"));
  resize(1000, 640);
  auto *root = new QVBoxLayout(this);

  files_ = new QTableWidget(0, 3, this);
  files_->setHorizontalHeaderLabels({tr("파일 경로"), tr("Import 파일명"), tr("오라클 테이블 매핑(수정가능)")});
  files_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  files_->setSelectionBehavior(QAbstractItemView::SelectRows);
  files_->setMaximumHeight(130);
  root->addWidget(files_);
  auto *fileButtons = new QHBoxLayout;
  auto *add = new QPushButton(tr("파일추가"), this);
  auto *remove = new QPushButton(tr("파일제외"), this);
  fileButtons->addWidget(add);
  fileButtons->addWidget(remove);
  fileButtons->addStretch();
  root->addLayout(fileButtons);

  auto *options = new QGroupBox(tr("옵션"), this);
  auto *form = new QHBoxLayout(options);
  auto *left = new QFormLayout;
  delimiter_ = new QComboBox(options);
  delimiter_->addItem(tr("쉽 표(,)"), QStringLiteral(","));
  delimiter_->addItem(tr("세미콜론(;)"), QStringLiteral(";"));
  delimiter_->addItem(tr("탭문자"), QStringLiteral("\t"));
  delimiter_->addItem(tr("파이프(|)"), QStringLiteral("|"));
  delimiter_->addItem(tr("기타"), QString());
  otherDelimiter_ = new QLineEdit(options);
  otherDelimiter_->setMaxLength(1);
  otherDelimiter_->setMaximumWidth(40);
  auto *delimRow = new QHBoxLayout;
  delimRow->addWidget(delimiter_);
  delimRow->addWidget(otherDelimiter_);
  left->addRow(tr("구분 기호"), delimRow);
  qualifier_ = new QComboBox(options);
  qualifier_->addItem(tr("없음"), QString());
  qualifier_->addItem(QStringLiteral("\""), QStringLiteral("\""));
  qualifier_->addItem(QStringLiteral("'"), QStringLiteral("'"));
  qualifier_->setCurrentIndex(1);
  left->addRow(tr("텍스트 표시문자"), qualifier_);
  headerLines_ = new QSpinBox(options);
  headerLines_->setRange(0, 100);
  headerLines_->setValue(1);
  left->addRow(tr("칼럼해드 (라인)"), headerLines_);
  form->addLayout(left);
  auto *right = new QFormLayout;
  encoding_ = new QComboBox(options);
  encoding_->addItems({QStringLiteral("UTF-8"), QStringLiteral("CP949")});
  right->addRow(tr("문자 코드"), encoding_);
  dateFormat_ = new QComboBox(options);
  dateFormat_->setEditable(true);
  dateFormat_->addItems(ImportDateFormat::offered());
  right->addRow(tr("날짜 형식"), dateFormat_);
  sheet_ = new QComboBox(options);
  right->addRow(tr("워크시트/테이블"), sheet_);
  form->addLayout(right);
  auto *checks = new QVBoxLayout;
  createTables_ = new QCheckBox(tr("테이블이 없으면 만들기"), options);
  keepGood_ = new QCheckBox(tr("거부된 행만 빼고 입력 (해제: 파일 단위로 전부 또는 없음)"), options);
  trim_ = new QCheckBox(tr("값의 앞뒤 공백 제거"), options);
  checks->addWidget(createTables_);
  checks->addWidget(keepGood_);
  checks->addWidget(trim_);
  form->addLayout(checks);
  root->addWidget(options);

  pages_ = new QTabWidget(this);
  preview_ = new QTableWidget(this);
  preview_->setObjectName(QStringLiteral("preview"));
  pages_->addTab(preview_, tr("파일 읽기"));
  log_ = new QPlainTextEdit(this);
  log_->setReadOnly(true);
  pages_->addTab(log_, tr("실행 스크립트"));
  rejected_ = new QTableWidget(this);
  pages_->addTab(rejected_, tr("거부된 행"));
  root->addWidget(pages_, 1);

  auto *progress = new QHBoxLayout;
  status_ = new QLabel(this);
  gauge_ = new QProgressBar(this);
  gauge_->setRange(0, 1000);
  progress->addWidget(status_, 1);
  progress->addWidget(gauge_, 1);
  root->addLayout(progress);

  auto *buttons = new QHBoxLayout;
  startButton_ = new QPushButton(tr("처리시작"), this);
  startButton_->setToolTip(tr("Import/Export 처리 시작"));
  cancelButton_ = new QPushButton(tr("취소"), this);
  cancelButton_->setToolTip(tr("읽기 취소"));
  rollbackButton_ = new QPushButton(QStringLiteral("Rollback"), this);
  rollbackButton_->setToolTip(tr("읽은 데이터 취소"));
  commitButton_ = new QPushButton(QStringLiteral("Commit"), this);
  commitButton_->setToolTip(tr("DB에 저장"));
  closeButton_ = new QPushButton(tr("닫기"), this);
  closeButton_->setToolTip(tr("작업을 종료하고 창을 닫음"));
  buttons->addStretch();
  for (QPushButton *b : {startButton_, cancelButton_, rollbackButton_, commitButton_, closeButton_}) buttons->addWidget(b);
  root->addLayout(buttons);
  startButton_->setEnabled(false);
  cancelButton_->setEnabled(false);
  rollbackButton_->setEnabled(false);
  commitButton_->setEnabled(false);

  connect(add, &QPushButton::clicked, this, &TextImportDialog::chooseFiles);
  connect(remove, &QPushButton::clicked, this, &TextImportDialog::removeFile);
  connect(files_, &QTableWidget::currentCellChanged, this, [this] {
    sheet_->clear();
    const int r = files_->currentRow();
    if (r >= 0) {
      auto reader = makeImportReader(files_->item(r, 0)->text(), readerOptions());
      if (reader->open()) sheet_->addItems(reader->parts());
    }
    preview();
  });
  for (QComboBox *c : {delimiter_, qualifier_, encoding_, sheet_})
    connect(c, &QComboBox::currentIndexChanged, this, &TextImportDialog::preview);
  connect(headerLines_, &QSpinBox::valueChanged, this, &TextImportDialog::preview);
  connect(otherDelimiter_, &QLineEdit::textEdited, this, [this] {
    delimiter_->setCurrentIndex(delimiter_->count() - 1);
    preview();
  });
  connect(startButton_, &QPushButton::clicked, this, &TextImportDialog::start);
  connect(cancelButton_, &QPushButton::clicked, this, [this] {
    if (job_) job_->cancel();
  });
  connect(rollbackButton_, &QPushButton::clicked, this, [this] { commitOrRollback(false); });
  connect(commitButton_, &QPushButton::clicked, this, [this] { commitOrRollback(true); });
  connect(closeButton_, &QPushButton::clicked, this, &TextImportDialog::reject);
  closeButton_->setFocus();
}

TextImportDialog::~TextImportDialog() = default;

ImportReaderOptions TextImportDialog::readerOptions() const {
  ImportReaderOptions o;
  const QString d = delimiter_->currentData().toString();
  o.delimiter = !d.isEmpty() ? d.at(0) : !otherDelimiter_->text().isEmpty() ? otherDelimiter_->text().at(0) : QChar(u' ');
  const QString q = qualifier_->currentData().toString();
  o.qualifier = q.isEmpty() ? QChar() : q.at(0);
  o.headerLines = headerLines_->value();
  o.firstRowHeader = headerLines_->value() > 0;
  o.encoding = encoding_->currentText();
  o.trimValues = trim_->isChecked();
  return o;
}

void TextImportDialog::chooseFiles() {
  const QStringList paths = QFileDialog::getOpenFileNames(
      this, tr("Text 데이터 열기"), QString(),
      tr("Import 가능한 파일 (*.csv *.txt *.tsv *.xlsx *.xls *.mdb *.accdb);;Text (*.txt *.csv);;All File (*)"));
  addFiles(paths);
}

void TextImportDialog::addFiles(const QStringList &paths) {
  for (const QString &p : paths) {
    const int r = files_->rowCount();
    files_->insertRow(r);
    auto *path = new QTableWidgetItem(p);
    path->setFlags(path->flags() & ~Qt::ItemIsEditable);
    const QString base = QFileInfo(p).completeBaseName().toUpper();
    auto *name = new QTableWidgetItem(base);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    files_->setItem(r, 0, path);
    files_->setItem(r, 1, name);
    files_->setItem(r, 2, new QTableWidgetItem(ImportJob::newName(base, 30)));
  }
  if (!paths.isEmpty()) {
    files_->setCurrentCell(files_->rowCount() - 1, 0);
    startButton_->setEnabled(!rollbackButton_->isEnabled());
  }
}

void TextImportDialog::setTarget(int row, const QString &table) {
  if (QTableWidgetItem *it = files_->item(row, 2)) it->setText(table);
}
void TextImportDialog::setDateFormat(const QString &format) { dateFormat_->setCurrentText(format); }
void TextImportDialog::setCreateTables(bool on) { createTables_->setChecked(on); }
void TextImportDialog::setKeepGoodRows(bool on) { keepGood_->setChecked(on); }
QString TextImportDialog::logText() const { return log_->toPlainText(); }
int TextImportDialog::rejectedRowCount() const { return rejected_->rowCount(); }

void TextImportDialog::removeFile() {
  if (files_->currentRow() >= 0) files_->removeRow(files_->currentRow());
  startButton_->setEnabled(files_->rowCount() > 0 && !rollbackButton_->isEnabled());
}

void TextImportDialog::preview() {
  preview_->clear();
  preview_->setRowCount(0);
  const int r = files_->currentRow();
  if (r < 0) return;
  const QString path = files_->item(r, 0)->text();
  if (!QFileInfo::exists(path)) {
    QMessageBox::warning(this, tr(" 파일 읽기 Error"), QStringLiteral("\"") + path + QStringLiteral("\" 파일이 없습니다.  "));
    return;
  }
  auto reader = makeImportReader(path, readerOptions());
  const int part = qMax(0, sheet_->currentIndex());
  if (!reader->open() || !reader->selectPart(part)) {
    preview_->setColumnCount(1);
    preview_->setRowCount(1);
    preview_->setItem(0, 0, new QTableWidgetItem(reader->errorString()));
    return;
  }
  QStringList heads;
  for (const ImportColumn &c : reader->columns()) heads << c.name;
  preview_->setColumnCount(int(heads.size()));
  preview_->setHorizontalHeaderLabels(heads);
  ImportRecord rec;
  for (int n = 0; n < 200 && reader->next(rec); ++n) {
    preview_->insertRow(n);
    preview_->setVerticalHeaderItem(n, new QTableWidgetItem(QString::number(rec.number)));
    if (rec.values.size() > preview_->columnCount()) preview_->setColumnCount(int(rec.values.size()));
    for (int c = 0; c < rec.values.size(); ++c) {
      const Value &v = rec.values[c];
      const bool dateOnly = v.kind() == Value::Kind::DateTime && v.toDateTime().time() == QTime(0, 0);
      preview_->setItem(n, c, new QTableWidgetItem(dateOnly ? v.toDateTime().date().toString(Qt::ISODate) : v.toString()));
    }
  }
  preview_->resizeColumnsToContents();
  pages_->setCurrentWidget(preview_);
}

void TextImportDialog::log(const QString &line) {
  log_->appendPlainText(line);
}

void TextImportDialog::setRunning(bool on) {
  startButton_->setEnabled(!on && files_->rowCount() > 0 && !(own_ && own_->inTransaction()));
  cancelButton_->setEnabled(on);
  closeButton_->setEnabled(!on);
  const bool pending = !on && own_ && own_->inTransaction();
  rollbackButton_->setEnabled(pending);
  commitButton_->setEnabled(pending);
}

void TextImportDialog::start() {
  if (!current_ || files_->rowCount() == 0) return;
  if (!own_) {
    try {
      own_ = openImportSession(*current_);
    } catch (const DbException &e) {
      QMessageBox::critical(this, tr("Error"), e.message());
      return;
    }
  }
  QList<ImportFile> files;
  for (int r = 0; r < files_->rowCount(); ++r) {
    ImportFile f;
    f.path = files_->item(r, 0)->text();
    f.options = readerOptions();
    f.table = files_->item(r, 2)->text().trimmed();
    f.createTable = createTables_->isChecked();
    f.dateFormat = dateFormat_->currentText();
    if (r == files_->currentRow() && sheet_->currentIndex() > 0) f.part = sheet_->currentIndex();
    files << f;
  }
  rejected_->clear();
  rejected_->setRowCount(0);
  ImportJob job(own_.get(), files);
  job.setAllOrNothingPerFile(!keepGood_->isChecked());
  job_ = &job;
  connect(&job, &ImportJob::message, this, [this](const QString &m) { log(QStringLiteral("> ") + m); });
  connect(&job, &ImportJob::progress, this, [this](int file, qint64 pos, qint64 size, qint64 rows) {
    gauge_->setValue(size > 0 ? int(pos * 1000 / size) : 0);
    status_->setText(tr("테이블(%1) import : %2").arg(files_->item(file, 2)->text()).arg(rows));
  });
  pages_->setCurrentWidget(log_);
  log(QString());
  log(tr(">> 텍스트 Import 실행 시작 (%1) <<").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
  setRunning(true);
  QElapsedTimer t;
  t.start();
  job.run();
  job_ = nullptr;
  log(tr(">> 텍스트 Import 실행 종료 (%1) <<").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
  log(tr("입력 %1행, 거부 %2행. Commit 또는 Rollback을 선택하세요.").arg(job.rowsInserted()).arg(job.rowsRejected()));
  status_->setText(tr("소요시간 : %1").arg(ExportJob::elapsedText(t.elapsed())));

  // Rejected rows: the source values, the line number and the reason.
  int width = 0;
  for (const ImportRejectedRow &r : job.rejectedRows()) width = qMax(width, int(r.values.size()));
  QStringList heads;
  const QList<ImportColumn> cols = job.sourceColumns(0);
  for (int i = 0; i < width; ++i) heads << (i < cols.size() ? cols[i].name : QStringLiteral("COL%1").arg(i + 1));
  heads << QStringLiteral("FILE") << QStringLiteral("ERROR_LINE") << QStringLiteral("ERROR_MESSAGE");
  rejected_->setColumnCount(int(heads.size()));
  rejected_->setHorizontalHeaderLabels(heads);
  for (const ImportRejectedRow &r : job.rejectedRows()) {
    const int n = rejected_->rowCount();
    rejected_->insertRow(n);
    for (int i = 0; i < r.values.size(); ++i) rejected_->setItem(n, i, new QTableWidgetItem(r.values[i].toString()));
    rejected_->setItem(n, width, new QTableWidgetItem(QFileInfo(r.file).fileName()));
    rejected_->setItem(n, width + 1, new QTableWidgetItem(QString::number(r.number)));
    rejected_->setItem(n, width + 2, new QTableWidgetItem(r.reason));
  }
  rejected_->resizeColumnsToContents();
  if (!job.rejectedRows().isEmpty()) pages_->setCurrentWidget(rejected_);
  // Each input's rejected rows also go to a file beside it (the input is
  // never written): CSV for text, a workbook for workbooks and Access files.
  QStringList inputs;
  for (const ImportRejectedRow &r : job.rejectedRows())
    if (!inputs.contains(r.file)) inputs << r.file;
  for (const QString &in : inputs) {
    QList<ImportRejectedRow> rows;
    for (const ImportRejectedRow &r : job.rejectedRows())
      if (r.file == in) rows << r;
    int result = 0;
    while (result < job.results().size() && job.results()[result].file != in) ++result;
    const QString out = rejectedRowsPath(in);
    QString problem;
    if (writeRejectedRows(out, job.sourceColumns(result), rows, &problem))
      log(tr("거부된 행 %1개: %2").arg(rows.size()).arg(QDir::toNativeSeparators(out)));
    else
      log(tr("거부된 행을 %1 에 저장하지 못했습니다: %2").arg(QDir::toNativeSeparators(out), problem));
  }
  setRunning(false);
}

void TextImportDialog::commitOrRollback(bool commit) {
  if (!own_) return;
  try {
    if (commit) own_->commit();
    else own_->rollback();
    log(commit ? tr("Commit 하였습니다.") : tr("Rollback 하였습니다."));
  } catch (const DbException &e) {
    QMessageBox::critical(this, tr("Error"), e.message());
  }
  setRunning(false);
}

void TextImportDialog::reject() {
  if (job_) return;
  if (own_ && own_->inTransaction()) {
    if (QMessageBox::question(this, windowTitle(), tr("Import 데이터를 Commit하지 않고 창을 닫으시겠습니까 ?")) != QMessageBox::Yes) return;
    try {
      own_->rollback();
    } catch (const DbException &) {
    }
  }
  QDialog::reject();
}

} // namespace quarn::transfer
