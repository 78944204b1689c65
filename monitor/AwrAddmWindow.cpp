/*
 * Manages a database's workload repository in six tabs: snapshot settings and list, AWR and ADDM
 * reports, a comparison report, per-SQL reports, ASH reports and metric charts. Every database
 * call goes through start(), which runs a work function on the RowReader's thread to fill a shared
 * AwrOutcome and then, on success, a done function on the user-interface thread; errors and
 * cancels end in the status label and finished(false). The first show reads the database id and
 * instances, and that read chains into readManagement. Reads and reports capture dbid_ and the
 * chosen instance number and bind them. The begin_ and end_ boxes mirror the report page's boxes
 * and push their values to the chart range.
 */
#include "monitor/AwrAddmWindow.h"

#include "db/MemoryTable.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "monitor/AwrReportView.h"
#include "monitor/ChartWindow.h"
#include "monitor/MetricChart.h"
#include "monitor/core/AwrCharts.h"
#include "monitor/core/AwrStatements.h"
#include "monitor/core/AwrText.h"
#include "monitor/core/RowReader.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

namespace A = AwrStatements;

// What a step on the worker thread hands back.
struct AwrOutcome {
  // One pair of columns and rows per readAll, in the order the work pushed them; done functions
  // index it by position.
  std::vector<std::pair<QList<Column>, std::vector<Row>>> results;   // each read, in order
  // html and text are the two forms of a report; task is the ADDM task name, number the id of a
  // created snapshot.
  QString html, text;
  QString task;
  qint64 number = 0;
};

namespace {

// Builds a named binding carrying only a name and a value; all other members keep their defaults.
Param bind(const char *name, const Value &v) {
  Param p;
  p.name = QString::fromLatin1(name);
  p.value = v;
  return p;
}

// execute takes the list by non-const reference and may write out-parameters into it, so callers
// pass a copy.
std::pair<QList<Column>, std::vector<Row>> readAll(DriverConnection &c, const QString &sql, QList<Param> binds) {
  ExecResult r = c.execute(sql, binds);
  std::pair<QList<Column>, std::vector<Row>> out;
  // A statement without a cursor yields an empty pair.
  if (!r.cursor) return out;
  out.first = r.cursor->columns();
  // Fetches 500 rows at a time until fetch returns false.
  while (r.cursor->fetch(500, out.second)) {}
  return out;
}

QStringList firstColumn(const std::vector<Row> &rows) {
  QStringList out;
  // Empty or null rows give an empty string, so the number of lines equals the number of rows.
  for (const Row &r : rows) out << (r.empty() || r[0].isNull() ? QString() : r[0].toString());
  return out;
}

// Each fill rebuilds the table's fields from the result's columns, so a grid follows whatever
// shape the query returned.
void fill(MemoryTable *t, const std::pair<QList<Column>, std::vector<Row>> &data) {
  t->close();
  t->clear();
  t->clearFields();
  for (const Column &c : data.first)
    t->addField(c.name, c.type == DataType::Number ? FieldType::Float : FieldType::String, 4000);
  t->open();
  for (const Row &r : data.second) {
    t->append();
    // Copies at most as many values as the table has fields.
    for (int k = 0; k < int(r.size()) && k < t->fieldCount(); ++k) t->setFieldValue(k, r[size_t(k)]);
    t->post();
  }
}

QSpinBox *snapBox(QWidget *parent) {
  auto *b = new QSpinBox(parent);
  // 0 is the starting value; readManagement treats a 0 in begin_ or end_ as not yet chosen.
  b->setRange(0, 999999999);
  b->setGroupSeparatorShown(true);
  return b;
}

ResultGrid *gridOver(MemoryTable *t, QWidget *parent) {
  auto *g = new ResultGrid(parent);
  g->setDataSet(t);
  g->setSortEnabled(false);
  return g;
}

} // namespace

AwrAddmWindow::AwrAddmWindow(const QString &sessionName, Session *session, const QString &sessionText, QWidget *parent)
    : QWidget(parent), sessionName_(sessionName), session_(session) {
  setObjectName(sessionName + QStringLiteral("AWRADDM"));
  // Only the text before the first "▼" is kept in the title.
  setWindowTitle(sessionText.section(QStringLiteral("▼"), 0, 0) + QStringLiteral(" - AWR/ADDM Manager"));
  reader_ = new RowReader(this);

  auto *bar = new QToolBar(this);
  instance_ = new QComboBox(this);
  instance_->setToolTip(tr("인스턴스"));
  instance_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  instance_->setMinimumContentsLength(12);
  bar->addWidget(instance_);
  bar->addWidget(new QLabel(tr(" 스냅샷 일자 "), this));
  from_ = new QDateEdit(QDate::currentDate().addDays(-7), this);
  // The list covers the last seven days by default; range() makes the end exclusive by adding one
  // day.
  to_ = new QDateEdit(QDate::currentDate(), this);
  for (QDateEdit *d : {from_, to_}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  }
  bar->addWidget(from_);
  bar->addWidget(new QLabel(QStringLiteral(" ~ "), this));
  bar->addWidget(to_);
  // Refresh acts on the current tab.
  connect(bar->addAction(tr("새로고침")), &QAction::triggered, this, &AwrAddmWindow::refreshPage);
  cancel_ = new QToolButton(this);
  cancel_->setText(tr("취소"));
  cancel_->setEnabled(false);
  connect(cancel_, &QToolButton::clicked, this, &AwrAddmWindow::cancel);
  connect(reader_, &RowReader::busyChanged, cancel_, &QWidget::setEnabled);
  bar->addWidget(cancel_);
  status_ = new QLabel(this);
  bar->addWidget(status_);
  // Choosing an instance also refreshes the current tab, with the new instance number bound.
  connect(instance_, &QComboBox::activated, this, &AwrAddmWindow::refreshPage);

  pages_ = new QTabWidget(this);
  // The tab order is fixed; refreshPage switches on index 3 for the SQL page and 5 for the charts.
  pages_->addTab(buildManagementPage(), tr("스냅샷 관리"));
  pages_->addTab(buildReportPage(), tr("ADDM && AWR 리포트"));
  pages_->addTab(buildDiffPage(), tr("AWR 비교 리포트"));
  pages_->addTab(buildSqlPage(), tr("AWR SQL 리포트"));
  pages_->addTab(buildAshPage(), tr("ASH 리포트"));
  pages_->addTab(buildChartsPage(), tr("AWR Charts"));

  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(bar);
  lay->addWidget(pages_, 1);
}

AwrAddmWindow::~AwrAddmWindow() { reader_->cancel(); }

QWidget *AwrAddmWindow::buildManagementPage() {
  auto *page = new QWidget(this);
  auto *settings = new QGroupBox(tr("스냅샷 수집 설정"), page);
  auto *form = new QFormLayout(settings);
  retention_ = new QSpinBox(settings);
  // Minutes: 52560000 is 100 years of 365 days, since 60 × 24 × 365 × 100 = 52,560,000.
  retention_->setRange(1440, 52560000);
  retention_->setSuffix(tr(" 분"));
  retention_->setToolTip(tr("(1440분 ~ 100년)"));
  interval_ = new QSpinBox(settings);
  interval_->setRange(10, 52560000);
  interval_->setSuffix(tr(" 분"));
  interval_->setToolTip(tr("(10분 ~ 100년)"));
  topNKind_ = new QComboBox(settings);
  topNKind_->addItems({QStringLiteral("DEFAULT"), QStringLiteral("MAXIMUM"), QStringLiteral("Specify")});
  topN_ = new QSpinBox(settings);
  topN_->setRange(30, 100000000);
  topN_->setValue(30);
  topN_->setToolTip(tr("(30 ~ 1억)"));
  topN_->setVisible(false);
  // The third entry, index 2, shows the numeric box; saveSettings and readManagement use index 2
  // the same way.
  connect(topNKind_, &QComboBox::currentIndexChanged, this, [this](int i) { topN_->setVisible(i == 2); });
  auto *topRow = new QHBoxLayout;
  topRow->addWidget(topNKind_);
  topRow->addWidget(topN_);
  form->addRow(tr("보 관 기 간"), retention_);
  form->addRow(tr("스냅샷 주기"), interval_);
  form->addRow(tr("Top SQL갯수"), topRow);
  auto *save = new QPushButton(tr("저장"), settings);
  connect(save, &QPushButton::clicked, this, &AwrAddmWindow::saveSettings);
  form->addRow(save);

  auto *infoBox = new QGroupBox(tr("스냅샷 정보"), page);
  info_ = new QLabel(QStringLiteral("--"), infoBox);
  info_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  (new QVBoxLayout(infoBox))->addWidget(info_);

  snapTable_ = new MemoryTable(this);
  snapGrid_ = gridOver(snapTable_, page);
  begin_ = snapBox(page);
  end_ = snapBox(page);
  auto *takeBegin = new QPushButton(tr("가져오기..."), page);
  auto *takeEnd = new QPushButton(tr("가져오기..."), page);
  for (QPushButton *b : {takeBegin, takeEnd}) b->setToolTip(tr("스냅샷 ID 가져오기"));
  // Copies the SNAP_ID of the grid's current record into a box; nothing happens without a current
  // row or a SNAP_ID column.
  auto take = [this](QSpinBox *box) {
    const int row = snapGrid_->currentRecordRow();
    const int col = snapTable_->fieldIndex(QStringLiteral("SNAP_ID"));
    if (row >= 0 && col >= 0 && row < snapTable_->rowCount()) box->setValue(snapTable_->valueAt(row, col).toString().toInt());
  };
  connect(takeBegin, &QPushButton::clicked, this, [this, take] { take(begin_); });
  connect(takeEnd, &QPushButton::clicked, this, [this, take] { take(end_); });
  auto *drop = new QPushButton(tr("선택스냅샷 삭제"), page);
  connect(drop, &QPushButton::clicked, this, &AwrAddmWindow::dropSnapshots);
  auto *create = new QPushButton(tr("스냅샷 생성"), page);
  connect(create, &QPushButton::clicked, this, &AwrAddmWindow::createSnapshot);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(tr("시작 스냅샷"), page));
  row->addWidget(begin_);
  row->addWidget(takeBegin);
  row->addWidget(new QLabel(tr("끝 스냅샥"), page));
  row->addWidget(end_);
  row->addWidget(takeEnd);
  row->addWidget(drop);
  row->addStretch();
  row->addWidget(create);

  auto *top = new QHBoxLayout;
  top->addWidget(settings);
  top->addWidget(infoBox, 1);
  auto *lay = new QVBoxLayout(page);
  lay->addLayout(top);
  lay->addLayout(row);
  lay->addWidget(snapGrid_, 1);
  return page;
}

QWidget *AwrAddmWindow::buildReportPage() {
  auto *page = new QWidget(this);
  auto *b = snapBox(page);
  auto *e = snapBox(page);
  // Two-way mirroring stops after one round because QSpinBox emits valueChanged only when the
  // value actually changes.
  connect(begin_, &QSpinBox::valueChanged, b, &QSpinBox::setValue);
  connect(end_, &QSpinBox::valueChanged, e, &QSpinBox::setValue);
  connect(b, &QSpinBox::valueChanged, begin_, &QSpinBox::setValue);
  connect(e, &QSpinBox::valueChanged, end_, &QSpinBox::setValue);
  auto *addm = new QPushButton(tr("ADDM리포트"), page);
  auto *awr = new QPushButton(tr("AWR 리포트"), page);
  connect(addm, &QPushButton::clicked, this, &AwrAddmWindow::runAddmReport);
  connect(awr, &QPushButton::clicked, this, &AwrAddmWindow::runAwrReport);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(tr("시작 스냅샷"), page));
  row->addWidget(b);
  row->addWidget(new QLabel(tr("끝 스냅샥"), page));
  row->addWidget(e);
  row->addWidget(addm);
  row->addWidget(awr);
  row->addStretch();
  auto *views = new QTabWidget(page);
  addmView_ = new AwrReportView(QStringLiteral("ADDM_Report"), QStringLiteral(" ADDM Report "), false, views);
  awrView_ = new AwrReportView(QStringLiteral("AWR_Report"), QStringLiteral(" AWR Report "), true, views);
  views->addTab(awrView_, QStringLiteral("AWR"));
  views->addTab(addmView_, QStringLiteral("ADDM"));
  // A click both runs the report and brings its view to the front.
  connect(addm, &QPushButton::clicked, views, [views, this] { views->setCurrentWidget(addmView_); });
  connect(awr, &QPushButton::clicked, views, [views, this] { views->setCurrentWidget(awrView_); });
  auto *lay = new QVBoxLayout(page);
  lay->addLayout(row);
  lay->addWidget(views, 1);
  return page;
}

QWidget *AwrAddmWindow::buildDiffPage() {
  auto *page = new QWidget(this);
  begin1_ = snapBox(page);
  end1_ = snapBox(page);
  begin2_ = snapBox(page);
  end2_ = snapBox(page);
  auto *run = new QPushButton(tr("AWR비교 리포트"), page);
  connect(run, &QPushButton::clicked, this, &AwrAddmWindow::runDiffReport);
  auto *row = new QHBoxLayout;
  // Two ranges, each a begin and an end snapshot; the report compares them.
  for (auto [label, box] : {std::pair{tr("시작 스냅샷"), begin1_}, {tr("끝 스냅샥"), end1_}, {tr("시작 스냅샷"), begin2_}, {tr("끝 스냅샥"), end2_}}) {
    row->addWidget(new QLabel(label, page));
    row->addWidget(box);
  }
  row->addWidget(run);
  row->addStretch();
  diffView_ = new AwrReportView(QStringLiteral("AWR_Diff_Report"), QStringLiteral(" AWR Diff Report "), true, page);
  auto *lay = new QVBoxLayout(page);
  lay->addLayout(row);
  lay->addWidget(diffView_, 1);
  return page;
}

QWidget *AwrAddmWindow::buildSqlPage() {
  auto *page = new QWidget(this);
  sqlSnapTable_ = new MemoryTable(this);
  sqlTable_ = new MemoryTable(this);
  auto *split = new QSplitter(Qt::Vertical, page);
  sqlSnapGrid_ = gridOver(sqlSnapTable_, split);
  sqlGrid_ = gridOver(sqlTable_, split);
  auto *tabs = new QTabWidget(split);
  sqlText_ = new QPlainTextEdit(tabs);
  sqlText_->setReadOnly(true);
  tabs->addTab(sqlText_, tr(" SQL 문 "));
  sqlView_ = new AwrReportView(QStringLiteral("AWR_SQL_Report"), QStringLiteral(" AWR SQL Report "), true, tabs);
  tabs->addTab(sqlView_, tr(" AWR SQL 리포트 "));
  split->addWidget(sqlSnapGrid_);
  split->addWidget(sqlGrid_);
  split->addWidget(tabs);
  // Choosing a snapshot row reads that snapshot's SQL statistics into the second grid.
  connect(sqlSnapGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
    const int col = sqlSnapTable_->fieldIndex(QStringLiteral("SNAP_ID"));
    if (cur.isValid() && col >= 0 && cur.row() < sqlSnapTable_->rowCount()) readSqlStatements(sqlSnapTable_->valueAt(cur.row(), col).toString().toLongLong());
  });
  // Choosing a SQL row reports on it over the span from the current snapshot's PRE_SNAP_ID to its
  // SNAP_ID.
  connect(sqlGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
    const int snapRow = sqlSnapGrid_->currentRecordRow();
    const int idCol = sqlTable_->fieldIndex(QStringLiteral("SQL_ID"));
    const int preCol = sqlSnapTable_->fieldIndex(QStringLiteral("PRE_SNAP_ID"));
    const int snapCol = sqlSnapTable_->fieldIndex(QStringLiteral("SNAP_ID"));
    if (!cur.isValid() || idCol < 0 || preCol < 0 || snapRow < 0 || snapRow >= sqlSnapTable_->rowCount()) return;
    const Value pre = sqlSnapTable_->valueAt(snapRow, preCol);
    // Without a previous snapshot there is no span, so a message is shown instead of a report.
    if (pre.isNull()) {
      sqlView_->setMessage(tr("\r리포트가 없습니다."));
      return;
    }
    runSqlReport(pre.toString().toLongLong(), sqlSnapTable_->valueAt(snapRow, snapCol).toString().toLongLong(), sqlTable_->valueAt(cur.row(), idCol).toString());
  });
  auto *lay = new QVBoxLayout(page);
  lay->addWidget(split, 1);
  return page;
}

QWidget *AwrAddmWindow::buildAshPage() {
  auto *page = new QWidget(this);
  // The ASH range defaults to the last hour.
  ashFrom_ = new QDateTimeEdit(QDateTime::currentDateTime().addSecs(-3600), page);
  ashTo_ = new QDateTimeEdit(QDateTime::currentDateTime(), page);
  for (QDateTimeEdit *d : {ashFrom_, ashTo_}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  }
  auto *run = new QPushButton(tr("ASH 리포트"), page);
  connect(run, &QPushButton::clicked, this, &AwrAddmWindow::runAshReport);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(tr("시작 일시"), page));
  row->addWidget(ashFrom_);
  row->addWidget(new QLabel(tr("끝 일시"), page));
  row->addWidget(ashTo_);
  row->addWidget(run);
  row->addStretch();
  ashView_ = new AwrReportView(QStringLiteral("ASH_Report"), QStringLiteral(" ASH Report "), true, page);
  auto *lay = new QVBoxLayout(page);
  lay->addLayout(row);
  lay->addWidget(ashView_, 1);
  return page;
}

void AwrAddmWindow::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // Only the first show reads the database.
  if (shown_) return;
  shown_ = true;
  readDatabase();
}

bool AwrAddmWindow::ask(const QString &title, const QString &text) {
  if (ask_) return ask_(title, text);
  // ask_, when set, replaces the question box; the box defaults to No.
  return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void AwrAddmWindow::inform(const QString &title, const QString &text) {
  // inform_, when set, replaces the information box.
  if (inform_) inform_(title, text);
  else QMessageBox::information(this, title, text);
}

int AwrAddmWindow::instanceNumber() const {
  // The leading token of the combo text up to the first space, so "2 inst2" gives 2; an empty list
  // or non-numeric text gives 1.
  const int n = instance_->currentText().section(QLatin1Char(' '), 0, 0).toInt();
  return n > 0 ? n : 1;
}

QPair<QDateTime, QDateTime> AwrAddmWindow::range() const {
  // A half-open span from midnight of the from-date to midnight after the to-date, so equal dates
  // cover one whole day.
  return {QDateTime(from_->date(), QTime(0, 0)), QDateTime(to_->date().addDays(1), QTime(0, 0))};
}

void AwrAddmWindow::setRange(const QDate &from, const QDate &to) {
  from_->setDate(from);
  to_->setDate(to);
}

void AwrAddmWindow::setDiffRange(qint64 b1, qint64 e1, qint64 b2, qint64 e2) {
  // Values are cast to int; the boxes hold at most 999999999.
  begin1_->setValue(int(b1));
  end1_->setValue(int(e1));
  begin2_->setValue(int(b2));
  end2_->setValue(int(e2));
}

void AwrAddmWindow::setAshRange(const QDateTime &from, const QDateTime &to) {
  ashFrom_->setDateTime(from);
  ashTo_->setDateTime(to);
}

bool AwrAddmWindow::isBusy() const { return reader_->isBusy(); }

void AwrAddmWindow::cancel() { reader_->cancel(); }

// The repository's views belong to a licensed option on a real server: the
// user is told once and goes on.
void AwrAddmWindow::licenceNoteOnce() {
  // Marked as noted even when skipped for an embedded server; without a session nothing is marked,
  // so the note is tried again later.
  if (licenceNoted_ || !session_) return;
  licenceNoted_ = true;
  if (session_->server().startsWith(QLatin1String("embedded"), Qt::CaseInsensitive)) return;
  inform(tr("AWR/ADDM Manager"), tr("워크로드 리포지토리와 ADDM, ASH 리포트는 Oracle 서버의 Diagnostics Pack 라이선스가 필요합니다.\n"
                                    "라이선스가 있는 경우에만 사용하세요."));
}

void AwrAddmWindow::start(const QString &status, std::function<void(DriverConnection &, AwrOutcome &)> work,
                          std::function<void(const AwrOutcome &)> done) {
  licenceNoteOnce();
  status_->setText(status);
  // The outcome is shared by the work, which fills it on the worker, and the done function, which
  // reads it afterwards; the shared pointer keeps it alive for both.
  auto outcome = std::make_shared<AwrOutcome>();
  reader_->run(
      session_, [work = std::move(work), outcome](DriverConnection &c, RowReader::Result &) { work(c, *outcome); },
      [this, outcome, status, done = std::move(done)](const RowReader::Result &r) {
        // A cancelled step only updates the status; other errors also show a box, and done is not
        // called.
        if (!r.error.isEmpty()) {
          status_->setText(r.cancelled ? tr("취소되었습니다.") : r.error);
          if (!r.cancelled) QMessageBox::warning(this, tr("AWR/ADDM Manager"), r.error);
          Q_EMIT finished(false);
          return;
        }
        // The status is cleared before done, so done may set its own.
        status_->clear();
        done(*outcome);
        Q_EMIT finished(true);
      });
}

void AwrAddmWindow::readDatabase() {
  start(tr("조회중..."),
        [](DriverConnection &c, AwrOutcome &o) {
          o.results.push_back(readAll(c, A::databaseId(), {}));
          o.results.push_back(readAll(c, A::instances(), {}));
        },
        [this](const AwrOutcome &o) {
          // dbid_ comes from the first column of the first row; with no rows it keeps its old
          // value.
          if (!o.results[0].second.empty()) dbid_ = o.results[0].second[0][0].toString().toLongLong();
          instance_->clear();
          // Each instance row's first column becomes one combo entry.
          for (const Row &r : o.results[1].second) instance_->addItem(r[0].toString());
          // Chained so the first show also fills the management page.
          readManagement();
        });
}

void AwrAddmWindow::refreshPage() {
  // A dbid_ of 0 means the database has not been read, so refresh reads it first instead.
  if (!dbid_) {
    readDatabase();
    return;
  }
  switch (pages_->currentIndex()) {
  // SQL tab: reloads its snapshot grid for the chosen dates and instance.
  case 3: {
    const auto [a, b] = range();
    const qint64 dbid = dbid_;
    const int inst = instanceNumber();
    start(tr("조회중..."),
          [a, b, dbid, inst](DriverConnection &c, AwrOutcome &o) {
            o.results.push_back(readAll(c, A::snapshotGrid(true), {bind("DBID", Value::integer(dbid)), bind("INSTANCE_NUMBER", Value::integer(inst)),
                                                                   bind("A", Value::dateTime(a)), bind("B", Value::dateTime(b))}));
          },
          [this](const AwrOutcome &o) {
            fill(sqlSnapTable_, o.results[0]);
            sqlSnapGrid_->sizeColumns(ResultGrid::SizeMode::Normal);
          });
    break;
  }
  case 5: readCharts(); break;
  // Every other tab, the report pages included, re-reads the management page.
  default: readManagement();
  }
}

QWidget *AwrAddmWindow::buildChartsPage() {
  auto *page = new QWidget(this);
  chartBegin_ = snapBox(page);
  chartEnd_ = snapBox(page);
  // the report pages' range is the charts' range until chosen here
  connect(begin_, &QSpinBox::valueChanged, chartBegin_, &QSpinBox::setValue);
  connect(end_, &QSpinBox::valueChanged, chartEnd_, &QSpinBox::setValue);
  chartColumns_ = new QSpinBox(page);
  // One to five charts per row, three by default.
  chartColumns_->setRange(1, 5);
  chartColumns_->setValue(3);
  connect(chartColumns_, &QSpinBox::valueChanged, this, &AwrAddmWindow::layOutCharts);
  auto *read = new QPushButton(tr("차트 조회"), page);
  connect(read, &QPushButton::clicked, this, &AwrAddmWindow::readCharts);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(tr("시작 스냅샷"), page));
  row->addWidget(chartBegin_);
  row->addWidget(new QLabel(tr("끝 스냅샥"), page));
  row->addWidget(chartEnd_);
  row->addWidget(read);
  row->addSpacing(12);
  row->addWidget(new QLabel(tr("열"), page));
  row->addWidget(chartColumns_);
  row->addStretch();

  auto *area = new QScrollArea(page);
  area->setWidgetResizable(true);
  auto *holder = new QWidget(area);
  chartGrid_ = new QGridLayout(holder);
  const QList<QColor> colours{QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c)};
  for (const monitor::AwrChartDef &d : monitor::AwrCharts::charts()) {
    auto *c = new monitor::MetricChart(holder);
    c->setTitleText(d.title);
    c->setUnit(d.unit);
    // Each chart gets as many of the three colours as it has series; the last argument is true
    // only for charts with more than one series.
    c->setSeriesLook(d.series, colours.mid(0, int(d.series.size())), d.series.size() > 1);
    c->setMinimumHeight(240);
    // The index is the chart's position in charts_, which matches its position in
    // AwrCharts::charts() and in the point lists that build returns.
    const int index = int(charts_.size());
    connect(c, &monitor::MetricChart::openFull, this, [this, index] { openChart(index); });
    connect(c, &monitor::MetricChart::menuRequested, this, [this, c, index](const QPoint &pos) {
      QMenu m(this);
      m.addAction(tr("차트 전체화면"), this, [this, index] { openChart(index); });
      m.addAction(tr("차트 프린터 출력(가로)"), c, [c] { c->print(QPageLayout::Landscape); });
      m.addAction(tr("차트 프린터 출력(세로)"), c, [c] { c->print(QPageLayout::Portrait); });
      m.addAction(tr("차트 클립보드로 복사(Bitmap)"), c, &monitor::MetricChart::copyImage);
      m.addAction(tr("차트 클립보드로 복사(Metafile)"), c, &monitor::MetricChart::copyVector);
      // The menu runs modally at the requested position.
      m.exec(pos);
    });
    charts_ << c;
  }
  layOutCharts();
  area->setWidget(holder);

  auto *lay = new QVBoxLayout(page);
  lay->addLayout(row);
  lay->addWidget(area, 1);
  return page;
}

void AwrAddmWindow::layOutCharts() {
  const int columns = chartColumns_->value();
  // Charts are taken out and re-added, so changing the column count reflows them.
  for (monitor::MetricChart *c : charts_) chartGrid_->removeWidget(c);
  // Chart i goes to row i / columns and column i % columns; with 3 columns, chart 6 lands in row
  // 2, column 0.
  for (int i = 0; i < int(charts_.size()); ++i) chartGrid_->addWidget(charts_[i], i / columns, i % columns);
}

void AwrAddmWindow::setChartRange(qint64 beginSnap, qint64 endSnap) {
  chartBegin_->setValue(int(beginSnap));
  chartEnd_->setValue(int(endSnap));
}

namespace {

// The metric intervals of the charts, by one query on the session's worker.
std::vector<std::vector<monitor::Points>> readChartPoints(DriverConnection &c, qint64 dbid, int inst, qint64 begin, qint64 end) {
  // The metric rows for the range; times become milliseconds since the epoch and the second column
  // is divided by 100.
  const auto r = readAll(c, monitor::AwrCharts::pointsQuery(),
                         {bind("DBID", Value::integer(dbid)), bind("INSTANCE_NUMBER", Value::integer(inst)), bind("BEGIN_SNAP", Value::integer(begin)),
                          bind("END_SNAP", Value::integer(end))});
  std::vector<monitor::AwrMetricRow> rows;
  rows.reserve(r.second.size());
  for (const Row &x : r.second)
    rows.push_back({x[0].toDateTime().toMSecsSinceEpoch(), x[1].toDouble() / 100.0, int(x[2].toInt()), x[3].toDouble()});
  // The snapshot rows for the same range are read as well; build combines both into one list of
  // Points per chart.
  const auto o = readAll(c, monitor::AwrCharts::snapshotQuery(),
                         {bind("DBID", Value::integer(dbid)), bind("INSTANCE_NUMBER", Value::integer(inst)), bind("BEGIN_SNAP", Value::integer(begin)),
                          bind("END_SNAP", Value::integer(end))});
  std::vector<monitor::AwrSnapshotRow> os;
  os.reserve(o.second.size());
  for (const Row &x : o.second) os.push_back({x[0].toInt(), x[1].toDateTime().toMSecsSinceEpoch(), x[2].toString(), x[3].toDouble()});
  return monitor::AwrCharts::build(rows, os);
}

// Neighbouring intervals further apart than this (a snapshot range with a
// restart or a pause of the sampler) are not joined.
constexpr qint64 kChartGapMs = 150000;

} // namespace

void AwrAddmWindow::readCharts() {
  const qint64 begin = chartBegin_->value(), end = chartEnd_->value();
  // Equal begin and end are allowed.
  if (begin > end) {
    inform(tr("선택 Error"), tr("  시작스냅샷이 끝스냅샷 보다 크지 않아야 합니다.  "));
    return;
  }
  const qint64 dbid = dbid_;
  const int inst = instanceNumber();
  // The worker writes the points; the done function reads them after the step ends.
  auto points = std::make_shared<std::vector<std::vector<monitor::Points>>>();
  start(tr("조회중..."), [=](DriverConnection &c, AwrOutcome &) { *points = readChartPoints(c, dbid, inst, begin, end); },
        [this, points](const AwrOutcome &) {
          // Only as many charts as there are point lists are updated; the rest keep their old
          // points.
          for (int i = 0; i < int(charts_.size()) && i < int(points->size()); ++i) charts_[i]->setPoints((*points)[size_t(i)], kChartGapMs);
        });
}

monitor::ChartWindow *AwrAddmWindow::openChart(int index) {
  if (index < 0 || index >= int(charts_.size())) return nullptr;
  auto *w = new monitor::ChartWindow(session_, this);
  w->setObjectName(QStringLiteral("ChartForm%1").arg(index + 1));
  w->copyFrom(*charts_[index]);
  // The range, database and instance are fixed when the window opens; later changes here do not
  // affect it.
  const qint64 dbid = dbid_, begin = chartBegin_->value(), end = chartEnd_->value();
  const int inst = instanceNumber();
  // Each read fetches the whole chart set and keeps only this chart's list; the qint64 argument is
  // ignored.
  w->setReader([=](DriverConnection &c, qint64) { return readChartPoints(c, dbid, inst, begin, end)[size_t(index)]; }, false);
  w->setInterval(5000);
  // The window starts with automatic refresh off and a 5000 interval set.
  w->setRefreshOn(false);
  w->show();
  return w;
}

void AwrAddmWindow::readManagement() {
  const auto [a, b] = range();
  const qint64 dbid = dbid_;
  const int inst = instanceNumber();
  start(tr("조회중..."),
        [a, b, dbid, inst](DriverConnection &c, AwrOutcome &o) {
          // The database and instance binds are shared by the last two reads.
          const QList<Param> di{bind("DBID", Value::integer(dbid)), bind("INSTANCE_NUMBER", Value::integer(inst))};
          o.results.push_back(readAll(c, A::settings(), {bind("DBID", Value::integer(dbid))}));
          o.results.push_back(readAll(c, A::snapshotInfo(), di));
          // The snapshot list covers the half-open date span from range().
          o.results.push_back(readAll(c, A::snapshotList(), di + QList<Param>{bind("A", Value::dateTime(a)), bind("B", Value::dateTime(b))}));
        },
        [this](const AwrOutcome &o) {
          const auto &settings = o.results[0];
          if (!settings.second.empty()) {
            const Row &r = settings.second[0];
            // Finds a value by column name; a null value or a missing column gives empty text.
            auto col = [&](const char *name) {
              for (int k = 0; k < settings.first.size(); ++k)
                if (settings.first[k].name == QLatin1String(name)) return r[size_t(k)].isNull() ? QString() : r[size_t(k)].toString();
              return QString();
            };
            // A missing or unreadable interval leaves the box alone; values are capped at the box
            // maximum before the int cast.
            if (auto m = AwrText::intervalMinutes(col("RETENTION"))) retention_->setValue(int(qMin(*m, 52560000.0)));
            if (auto m = AwrText::intervalMinutes(col("SNAP_INTERVAL"))) interval_->setValue(int(qMin(*m, 52560000.0)));
            const QString top = col("TOPNSQL").trimmed();
            // A keyword selects its entry; anything else selects the numeric form, where
            // non-numeric text gives 0 and the box clamps it to 30.
            if (AwrText::isTopNKeyword(top)) topNKind_->setCurrentText(top.toUpper());
            else {
              topNKind_->setCurrentIndex(2);
              topN_->setValue(top.toInt());
            }
          }
          const auto &info = o.results[1].second;
          if (!info.empty()) {
            const Row &r = info[0];
            // Column 0 is the snapshot count and columns 1 to 4 hold the begin and end ids and
            // times; null shows "--".
            auto text = [&](int k) { return r[size_t(k)].isNull() ? QStringLiteral("--") : r[size_t(k)].toString(); };
            info_->setText(tr("시작 스냅샷 ID : %1\n끝 스냅샷 ID : %2\n시작 스냅샷 시간 : %3\n끝 스냅샷 시간 : %4\n총 스냅샷 갯수 : %5")
                               .arg(text(1), text(2), text(3), text(4), text(0)));
          }
          fill(snapTable_, o.results[2]);
          snapGrid_->sizeColumns(ResultGrid::SizeMode::Normal);
          if (snapTable_->rowCount() > 0) {
            // The newest snapshot, in the last row, becomes current.
            snapGrid_->setCurrentIndex(snapGrid_->model()->index(snapTable_->rowCount() - 1, 0));
            const int col = snapTable_->fieldIndex(QStringLiteral("SNAP_ID"));
            // The boxes are filled only while still 0, so a range the user chose survives
            // refreshes.
            if (begin_->value() == 0) begin_->setValue(snapTable_->valueAt(0, col).toString().toInt());
            if (end_->value() == 0) end_->setValue(snapTable_->valueAt(snapTable_->rowCount() - 1, col).toString().toInt());
          }
        });
}

void AwrAddmWindow::saveSettings() {
  const qint64 dbid = dbid_;
  const double retention = retention_->value(), interval = interval_->value();
  // Specify binds the number; any other choice binds the keyword text.
  const Value topn = topNKind_->currentIndex() == 2 ? Value::integer(topN_->value()) : Value::text(topNKind_->currentText());
  start(tr("저장중..."),
        [=](DriverConnection &c, AwrOutcome &) {
          QList<Param> p{bind("RETENTION", Value::real(retention)), bind("INTERVAL", Value::real(interval)), bind("TOPNSQL", topn),
                         bind("DBID", Value::integer(dbid))};
          c.execute(A::modifySettings(), p);
        },
        [this](const AwrOutcome &) { readManagement(); });
}

void AwrAddmWindow::createSnapshot() {
  start(tr("스냅샷 생성중..."),
        [](DriverConnection &c, AwrOutcome &o) {
          const auto r = readAll(c, A::createSnapshot(), {});
          // The new snapshot id comes from the first column of the first row; with no rows it
          // stays 0.
          if (!r.second.empty()) o.number = r.second[0][0].toString().toLongLong();
        },
        [this](const AwrOutcome &o) {
          inform(tr("스냅샷 생성"), tr("  %1 (으)로 스냅샷이 생성되었습니다.").arg(o.number));
          // The to-date is moved up to today so the new snapshot falls inside the listed span.
          if (to_->date() < QDate::currentDate()) to_->setDate(QDate::currentDate());
          readManagement();
        });
}

void AwrAddmWindow::dropSnapshots() {
  const qint64 lo = begin_->value(), hi = end_->value();
  // Equal bounds are allowed and drop a single snapshot.
  if (lo > hi) {
    inform(tr("선택 Error"), tr("  시작스냅샷이 끝스냅샷 보다 크지 않아야 합니다.  "));
    return;
  }
  // The question defaults to No.
  if (!ask(tr("선택스냅샷 삭제"), tr("스냅샷 %1 ~ %2 을(를) 삭제할까요?").arg(lo).arg(hi))) return;
  const qint64 dbid = dbid_;
  start(tr("삭제중..."),
        [=](DriverConnection &c, AwrOutcome &) {
          QList<Param> p{bind("LOW_SNAP_ID", Value::integer(lo)), bind("HIGH_SNAP_ID", Value::integer(hi)), bind("DBID", Value::integer(dbid))};
          c.execute(A::dropSnapshotRange(), p);
        },
        [this](const AwrOutcome &) { readManagement(); });
}

void AwrAddmWindow::runAwrReport() {
  const QList<Param> p{bind("DBID", Value::integer(dbid_)), bind("INSTANCE_NUMBER", Value::integer(instanceNumber())),
                       bind("BEGIN_SNAP", Value::integer(begin_->value())), bind("END_SNAP", Value::integer(end_->value()))};
  start(QStringLiteral("AWR..."),
        [p](DriverConnection &c, AwrOutcome &o) {
          // The report is read twice, once as HTML and once as text; only the text rows are joined
          // with newlines.
          o.html = AwrText::joinRows(firstColumn(readAll(c, A::awrReport(A::ReportForm::Html), p).second));
          o.text = AwrText::joinRows(firstColumn(readAll(c, A::awrReport(A::ReportForm::Text), p).second), QStringLiteral("\n"));
        },
        [this](const AwrOutcome &o) {
          awrView_->setReport(o.html, o.text);
          // The text form is shown first.
          awrView_->showText();
        });
}

void AwrAddmWindow::runAddmReport() {
  const QList<Param> p{bind("BEGIN_SNAP", Value::integer(begin_->value())), bind("END_SNAP", Value::integer(end_->value())),
                       bind("INSTANCE_NUMBER", Value::integer(instanceNumber())), bind("DBID", Value::integer(dbid_))};
  start(QStringLiteral("ADDM..."),
        [p](DriverConnection &c, AwrOutcome &o) {
          QList<Param> run = p;
          Param out;
          out.name = QStringLiteral("OUT_TASK");
          out.direction = ParamDirection::Out;
          out.type = DataType::Varchar2;
          out.size = 60;
          // The out-parameter is appended last, so after execute run.last() holds the task name.
          run << out;
          c.execute(A::addmRun(), run);
          o.task = run.last().value.toString();
          const QList<Param> task{bind("TASK_NAME", Value::text(o.task))};
          // the task is ours: it goes once its report is read, also when reading fails
          try {
            o.text = AwrText::joinRows(firstColumn(readAll(c, A::addmReport(), task).second), QStringLiteral("\n"));
          } catch (...) {
            QList<Param> t = task;
            // The drop's own error is swallowed and the read's error rethrown, so start reports
            // the read failure.
            try { c.execute(A::addmDrop(), t); } catch (...) {}
            throw;
          }
          QList<Param> t = task;
          // On success the task is dropped as well; a failure of this drop fails the whole step.
          c.execute(A::addmDrop(), t);
        },
        [this](const AwrOutcome &o) { addmView_->setReport(QString(), o.text); });
}

void AwrAddmWindow::runDiffReport() {
  const QList<Param> p{bind("DBID", Value::integer(dbid_)),
                       bind("INSTANCE_NUMBER", Value::integer(instanceNumber())),
                       bind("BEGIN_SNAP1", Value::integer(begin1_->value())),
                       bind("END_SNAP1", Value::integer(end1_->value())),
                       bind("BEGIN_SNAP2", Value::integer(begin2_->value())),
                       bind("END_SNAP2", Value::integer(end2_->value()))};
  start(QStringLiteral("AWR..."),
        [p](DriverConnection &c, AwrOutcome &o) {
          o.html = AwrText::joinRows(firstColumn(readAll(c, A::awrDiffReport(A::ReportForm::Html), p).second));
          o.text = AwrText::joinRows(firstColumn(readAll(c, A::awrDiffReport(A::ReportForm::Text), p).second), QStringLiteral("\n"));
        },
        [this](const AwrOutcome &o) { diffView_->setReport(o.html, o.text); });
}

void AwrAddmWindow::runAshReport() {
  // Equal times are allowed.
  if (ashFrom_->dateTime() > ashTo_->dateTime()) {
    inform(tr("ASH 리포트"), tr("  시작일시가 끝일시 보다 크지 않아야 합니다.  "));
    return;
  }
  const QList<Param> p{bind("DBID", Value::integer(dbid_)), bind("INSTANCE_NUMBER", Value::integer(instanceNumber())),
                       bind("BDATE", Value::dateTime(ashFrom_->dateTime())), bind("EDATE", Value::dateTime(ashTo_->dateTime()))};
  start(QStringLiteral("AWR..."),
        [p](DriverConnection &c, AwrOutcome &o) {
          o.html = AwrText::joinRows(firstColumn(readAll(c, A::ashReport(A::ReportForm::Html), p).second));
          o.text = AwrText::joinRows(firstColumn(readAll(c, A::ashReport(A::ReportForm::Text), p).second), QStringLiteral("\n"));
        },
        [this](const AwrOutcome &o) { ashView_->setReport(o.html, o.text); });
}

void AwrAddmWindow::readSqlStatements(qint64 snap) {
  const QList<Param> p{bind("DBID", Value::integer(dbid_)), bind("INSTANCE_NUMBER", Value::integer(instanceNumber())), bind("SNAP_ID", Value::integer(snap))};
  start(tr("조회중..."), [p](DriverConnection &c, AwrOutcome &o) { o.results.push_back(readAll(c, A::sqlStats(QString()), p)); },
        [this](const AwrOutcome &o) {
          fill(sqlTable_, o.results[0]);
          sqlGrid_->sizeColumns(ResultGrid::SizeMode::Normal);
        });
}

void AwrAddmWindow::runSqlReport(qint64 beginSnap, qint64 endSnap, const QString &sqlId) {
  const QList<Param> p{bind("DBID", Value::integer(dbid_)), bind("INSTANCE_NUMBER", Value::integer(instanceNumber())),
                       bind("BEGIN_SNAP", Value::integer(beginSnap)), bind("END_SNAP", Value::integer(endSnap)), bind("SQL_ID", Value::text(sqlId))};
  const qint64 dbid = dbid_;
  start(QStringLiteral("AWR..."),
        [p, dbid, sqlId](DriverConnection &c, AwrOutcome &o) {
          // The SQL text is read by database and SQL_ID alone, not by snapshot range.
          o.results.push_back(readAll(c, A::sqlText(), {bind("DBID", Value::integer(dbid)), bind("SQL_ID", Value::text(sqlId))}));
          o.html = AwrText::joinRows(firstColumn(readAll(c, A::awrSqlReport(A::ReportForm::Html), p).second));
          o.text = AwrText::joinRows(firstColumn(readAll(c, A::awrSqlReport(A::ReportForm::Text), p).second), QStringLiteral("\n"));
        },
        [this](const AwrOutcome &o) {
          // One line per row of the text result.
          sqlText_->setPlainText(firstColumn(o.results[0].second).join(QLatin1Char('\n')));
          // An empty text report shows a message instead.
          if (o.text.isEmpty()) sqlView_->setMessage(tr("\r리포트가 없습니다."));
          else sqlView_->setReport(o.html, o.text);
        });
}

} // namespace quarn
