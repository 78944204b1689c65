/*
 * Builds the database monitor: three MonitorPage tabs (live, history, analysis) under a toolbar
 * with an instance chooser, refresh and save. Each page reads its catalog of monitoring groups on
 * the session's worker and lists the groups in a grid. Choosing a group fills a scrolled wall of
 * MetricChart cells, one per metric, laid out by chartGrid, next to a metric grid and an optional
 * data pane for the selected chart. A page timer runs tick at the group's interval for incremental
 * reads; generation_ drops replies for a group no longer shown, and reading_ keeps one read in
 * flight. DatabaseMonitor owns the pages, gives each a HistoryScope with the DBID and instance,
 * and loads a page's groups the first time its tab is activated.
 */
#include "monitor/DatabaseMonitor.h"

#include "db/DbError.h"
#include "db/Driver.h"
#include "db/MemoryTable.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "monitor/ChartWindow.h"
#include "monitor/MetricChart.h"
#include "transfer/ExportDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace quarn::monitor {

namespace {

// One hour, the time window each live series is kept to.
constexpr qint64 kLiveWindowMs = 3600 * 1000;

// An empty server name, or one starting with embedded in any case, counts as embedded, and then no
// licence note is shown.
bool isEmbedded(const Session *s) {
  const QString server = s ? s->server().trimmed() : QString();
  return server.isEmpty() || server.startsWith(QLatin1String("embedded"), Qt::CaseInsensitive);
}

QString tabCaption(MonitorTab t) {
  switch (t) {
  case MonitorTab::Live: return MonitorPage::tr("실시간 모니터링 (0~60분전)");
  case MonitorTab::History: return MonitorPage::tr("히스토리 모니터링 (30분~∞이전)");
  case MonitorTab::Analysis: return MonitorPage::tr("히스토리 분석");
  }
  return {};
}

// Example: metric 42 named Sessions gives "42  Sessions", with two spaces.
QString chartTitle(const MetricInfo &m) { return QString::number(m.metricId) + QStringLiteral("  ") + m.name; }

} // namespace

// ---------------------------------------------------------------- page

MonitorPage::MonitorPage(MonitorTab tab, Session *session, QWidget *parent) : QWidget(parent), tab_(tab), session_(session) {
  // The default history scope covers the day before now.
  const QDateTime now = QDateTime::currentDateTime();
  scope_.toMs = now.toMSecsSinceEpoch();
  scope_.fromMs = now.addDays(-1).toMSecsSinceEpoch();
  buildUi();
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &MonitorPage::tick);
}

MonitorPage::~MonitorPage() = default;

// Three in-memory tables back the grids: groups, the metrics of the chosen group, and the selected
// chart's points, the last refilled by fillPointsTable.
void MonitorPage::buildUi() {
  groupTable_ = new MemoryTable(this);
  // the grids' titles are their fields' names
  groupTable_->addField(tr("순번"), FieldType::Integer);
  groupTable_->addField(tr("모니터링그룹"), FieldType::String, 40);
  groupTable_->addField(tr("간격(초)"), FieldType::Integer);
  groupTable_->addField(tr("갯수"), FieldType::Integer);
  groupTable_->open();
  metricTable_ = new MemoryTable(this);
  metricTable_->addField(QStringLiteral("ID"), FieldType::String, 10);  // an identifier: shown without thousands separators
  metricTable_->addField(tr("모니터링명"), FieldType::String, 64);
  metricTable_->open();
  dataTable_ = new MemoryTable(this);

  groupGrid_ = new ResultGrid;
  groupGrid_->setObjectName(QStringLiteral("GroupGrid"));
  groupGrid_->setDataSet(groupTable_);
  groupGrid_->setSortEnabled(false);
  groupGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  metricGrid_ = new ResultGrid;
  metricGrid_->setObjectName(QStringLiteral("MetricGrid"));
  metricGrid_->setDataSet(metricTable_);
  metricGrid_->setSortEnabled(false);
  metricGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  dataGrid_ = new ResultGrid;
  dataGrid_->setObjectName(QStringLiteral("DataGrid"));
  dataGrid_->setDataSet(dataTable_);
  dataGrid_->setSortEnabled(false);

  auto *left = new QSplitter(Qt::Vertical);
  left->addWidget(groupGrid_);
  left->addWidget(metricGrid_);
  left->setSizes({220, 400});

  // header row
  auto *header = new QWidget;
  auto *h = new QHBoxLayout(header);
  h->setContentsMargins(4, 2, 4, 2);
  // Columns and rows of the chart wall range from 1 to 5 and start at 3; chartGrid turns them into
  // cell geometry.
  colsSpin_ = new QSpinBox;
  colsSpin_->setRange(1, 5);
  colsSpin_->setValue(3);
  rowsSpin_ = new QSpinBox;
  rowsSpin_->setRange(1, 5);
  rowsSpin_->setValue(3);
  auto *back = new QPushButton(tr("  뒤로"));
  back->setToolTip(tr("선택 차트를 뒤로 이동"));
  auto *forward = new QPushButton(tr("앞으로"));
  forward->setToolTip(tr("선택 차트를 앞으로 이동"));
  xLabel_ = new QLabel(QStringLiteral("X :"));
  yLabel_ = new QLabel(QStringLiteral("Y :"));
  xLabel_->setMinimumWidth(170);
  yLabel_->setMinimumWidth(110);
  dataButton_ = new QPushButton(tr("데이터창"));
  dataButton_->setCheckable(true);
  autoBox_ = new QCheckBox(tr("새로고침"));
  h->addWidget(new QLabel(tr("열")));
  h->addWidget(colsSpin_);
  h->addWidget(new QLabel(tr("행")));
  h->addWidget(rowsSpin_);
  h->addWidget(back);
  h->addWidget(forward);
  // Only the history tabs get the date range. An edit only updates scope_; it takes effect on the
  // next read and starts none itself.
  if (tab_ != MonitorTab::Live) {
    fromEdit_ = new QDateTimeEdit(QDateTime::fromMSecsSinceEpoch(scope_.fromMs));
    toEdit_ = new QDateTimeEdit(QDateTime::fromMSecsSinceEpoch(scope_.toMs));
    for (QDateTimeEdit *e : {fromEdit_, toEdit_}) {
      e->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm"));
      e->setCalendarPopup(true);
    }
    h->addWidget(new QLabel(tr("기간")));
    h->addWidget(fromEdit_);
    h->addWidget(new QLabel(QStringLiteral("~")));
    h->addWidget(toEdit_);
    auto apply = [this] {
      scope_.fromMs = fromEdit_->dateTime().toMSecsSinceEpoch();
      scope_.toMs = toEdit_->dateTime().toMSecsSinceEpoch();
    };
    connect(fromEdit_, &QDateTimeEdit::editingFinished, this, apply);
    connect(toEdit_, &QDateTimeEdit::editingFinished, this, apply);
  }
  h->addWidget(xLabel_);
  h->addWidget(yLabel_);
  h->addStretch(1);
  h->addWidget(dataButton_);
  h->addWidget(autoBox_);

  wall_ = new QWidget;
  scroll_ = new QScrollArea;
  scroll_->setWidget(wall_);
  // layoutWall sizes the wall, not the scroll area. The viewport's resizes are watched so the wall
  // follows them.
  scroll_->setWidgetResizable(false);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->installEventFilter(this);
  rightSplit_ = new QSplitter(Qt::Horizontal);
  rightSplit_->addWidget(scroll_);
  rightSplit_->addWidget(dataGrid_);
  rightSplit_->setStretchFactor(0, 1);
  dataGrid_->hide();

  auto *right = new QWidget;
  auto *rv = new QVBoxLayout(right);
  rv->setContentsMargins(0, 0, 0, 0);
  rv->setSpacing(0);
  rv->addWidget(header);
  rv->addWidget(rightSplit_, 1);

  auto *split = new QSplitter(Qt::Horizontal);
  split->addWidget(left);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  split->setSizes({330, 900});
  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(split);

  connect(colsSpin_, &QSpinBox::valueChanged, this, [this] { layoutWall(); });
  connect(rowsSpin_, &QSpinBox::valueChanged, this, [this] { layoutWall(); });
  connect(back, &QPushButton::clicked, this, [this] { moveSelected(true); });
  connect(forward, &QPushButton::clicked, this, [this] { moveSelected(false); });
  connect(dataButton_, &QPushButton::toggled, this, &MonitorPage::setDataPaneVisible);
  connect(autoBox_, &QCheckBox::toggled, this, &MonitorPage::setAutoRefresh);
  // choosing_ marks row changes made by code, so filling or selecting rows in fillGroupTable,
  // chooseGroup or selectSlot does not run back into chooseGroup or selectSlot. Picking the row
  // already current does nothing.
  connect(groupGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
    if (!choosing_ && cur.isValid() && cur.row() != current_) chooseGroup(cur.row());
  });
  connect(metricGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
    if (!choosing_ && cur.isValid() && cur.row() != selected_) selectSlot(cur.row(), true);
  });
  // A grid's save command opens the export dialog. Only the data pane gets a title, the selected
  // chart's.
  for (ResultGrid *g : {groupGrid_, metricGrid_, dataGrid_})
    connect(g, &ResultGrid::commandRequested, this, [this, g](const QString &a) {
      if (a != u"GridSave") return;
      transfer::ExportDialog d(this);
      const QString title = g == dataGrid_ && selected_ >= 0 ? chartTitle(slots_[size_t(selected_)].info) : QString();
      d.setGrid(g, title, QString(), g->dataSet()->rowCount());
      d.exec();
    });
}

// The date edits exist only on history tabs, hence the null checks.
void MonitorPage::setScope(const HistoryScope &scope) {
  scope_ = scope;
  if (fromEdit_) fromEdit_->setDateTime(QDateTime::fromMSecsSinceEpoch(scope.fromMs));
  if (toEdit_) toEdit_->setDateTime(QDateTime::fromMSecsSinceEpoch(scope.toMs));
}

HistoryScope MonitorPage::scope() const { return scope_; }

// Reads the catalog on the worker, using a copy of the tab and scope taken now. On failure, only a
// user-started reload shows a warning, with the DbException message appended when there is one;
// groupsRead(false) is sent either way. On success the first group is chosen, or with no groups
// the wall is emptied.
void MonitorPage::reloadGroups(bool userStarted) {
  if (!session_ || !session_->isConnected()) return;
  auto catalog = std::make_shared<std::vector<MetricInfo>>();
  const MonitorTab tab = tab_;
  const HistoryScope scope = scope_;
  session_->post([catalog, tab, scope](DriverConnection &c) { *catalog = readCatalog(c, tab, scope); }, this,
                 [this, catalog, userStarted](std::exception_ptr e) {
                   if (e) {
                     if (userStarted) {
                       QString detail;
                       try {
                         std::rethrow_exception(e);
                       } catch (const DbException &x) {
                         detail = x.message();
                       } catch (...) {
                       }
                       QMessageBox::warning(this, tr("정보 조회 에라"),
                                            tr("정보 읽기 권한이 없습니다.\n\nDBA에게 \"GRANT  SELECT_CATALOG_ROLE  TO  UserName\"로\n\n"
                                               "      권한부여를 요구하세요!") +
                                                (detail.isEmpty() ? QString() : QStringLiteral("\n\n") + detail));
                     }
                     emit groupsRead(false);
                     return;
                   }
                   groups_ = listGroups(tab_, *catalog);
                   loaded_ = true;
                   // With current_ at -1, tick and applyRead do nothing until a group is chosen,
                   // which is the state left when the list is empty.
                   current_ = -1;
                   fillGroupTable();
                   emit groupsRead(true);
                   if (!groups_.empty()) chooseGroup(0);
                   else {
                     slots_.clear();
                     layoutWall();
                   }
                 });
}

void MonitorPage::fillGroupTable() {
  // Set while filling so the grid's row changes are not taken as a user's choice.
  choosing_ = true;
  groupTable_->clear();
  for (const GroupListing &g : groups_) {
    groupTable_->append();
    groupTable_->setFieldValue(0, Value::integer(g.group.ser));
    groupTable_->setFieldValue(1, Value::text(g.group.name));
    groupTable_->setFieldValue(2, Value::integer(g.group.intervalSec));
    groupTable_->setFieldValue(3, Value::integer(qint64(g.metrics.size())));
    groupTable_->post();
  }
  groupGrid_->sizeColumns(ResultGrid::SizeMode::Normal);
  choosing_ = false;
}

void MonitorPage::fillMetricTable() {
  choosing_ = true;
  metricTable_->clear();
  for (const Slot &s : slots_) {
    metricTable_->append();
    metricTable_->setFieldValue(0, Value::text(QString::number(s.info.metricId)));
    metricTable_->setFieldValue(1, Value::text(s.info.name));
    metricTable_->post();
  }
  metricGrid_->sizeColumns(ResultGrid::SizeMode::Normal);
  choosing_ = false;
}

// Stops the timer and bumps generation_ first, so a read still running for the old group is
// dropped on reply and no tick runs while the slots are rebuilt. Each metric gets
// seriesPerChart(tab) series, kept to an hour on the live tab and unbounded otherwise.
void MonitorPage::chooseGroup(int index) {
  if (index < 0 || index >= int(groups_.size()) || !session_) return;
  timer_->stop();
  current_ = index;
  ++generation_; // replies for the previous group are dropped
  const GroupListing &g = groups_[size_t(index)];
  timer_->setInterval(g.group.intervalSec * 1000);
  choosing_ = true;
  groupGrid_->selectRow(index);
  choosing_ = false;
  slots_.clear();
  for (const MetricInfo &m : g.metrics) {
    Slot s;
    s.info = m;
    s.series.assign(size_t(seriesPerChart(tab_)), MetricSeries(tab_ == MonitorTab::Live ? kLiveWindowMs : 0));
    slots_.push_back(std::move(s));
  }
  fitChartOrder(order_, int(slots_.size()));
  // Place k on the wall shows slot k until the user moves charts.
  order_.resize(slots_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = int(i);
  selected_ = -1;
  fillMetricTable();
  // Charts are reused across groups by slot index, so each is reset: title, unit, no highlight,
  // and no points with the group's join gap.
  for (int i = 0; i < int(slots_.size()); ++i) {
    MetricChart *c = ensureChart(i);
    c->setTitleText(chartTitle(slots_[size_t(i)].info));
    c->setUnit(unitCaption(slots_[size_t(i)].info.unit));
    c->setHighlighted(false);
    c->setPoints({}, maxJoinGapMs(tab_, g.group));
  }
  layoutWall();
  scroll_->verticalScrollBar()->setValue(0);
  // the first read fills every chart of the group in one statement
  reading_ = true;
  const quint64 gen = generation_;
  auto rows = std::make_shared<std::vector<RawPoint>>();
  const MonitorTab tab = tab_;
  const GroupListing listing = g;
  const HistoryScope scope = scope_;
  // Live starts from 0, the history tabs from the start of the scope.
  const qint64 after = tab_ == MonitorTab::Live ? 0 : scope_.fromMs;
  session_->post([rows, tab, listing, after, scope](DriverConnection &c) { *rows = readPoints(c, tab, listing, after, scope); }, this,
                 [this, rows, gen](std::exception_ptr e) {
                   reading_ = false;
                   // A reply for an older group leaves the timer alone, since the newer
                   // chooseGroup now owns it.
                   if (gen != generation_) return;
                   if (!e) applyRead(gen, *rows, true);
                   // The timer starts only after the first read answers, failed or not, and only
                   // when auto refresh is ticked.
                   if (autoBox_->isChecked()) timer_->start();
                   emit groupCharted();
                 });
}

// The next read starts at the oldest last time over every series, so no series misses points. An
// empty series counts as 0 on the live tab and as the scope start otherwise. Example: last times
// 10:00 and 10:05 plus one empty live series give 0; with no series at all the result is also 0.
qint64 MonitorPage::readAfter() const {
  qint64 after = std::numeric_limits<qint64>::max();
  for (const Slot &s : slots_)
    for (const MetricSeries &m : s.series) after = std::min(after, m.isEmpty() ? (tab_ == MonitorTab::Live ? 0 : scope_.fromMs) : m.lastTime());
  return after == std::numeric_limits<qint64>::max() ? 0 : after;
}

void MonitorPage::tick() {
  // Runs only on the active tab, with a chosen group and a connected session.
  if (!active_ || current_ < 0 || !session_ || !session_->isConnected()) return;
  if (reading_) {
    ++skipped_; // the last read is still running: this tick is skipped
    return;
  }
  reading_ = true;
  const quint64 gen = generation_;
  auto rows = std::make_shared<std::vector<RawPoint>>();
  const MonitorTab tab = tab_;
  const GroupListing listing = groups_[size_t(current_)];
  const HistoryScope scope = scope_;
  const qint64 after = readAfter();
  session_->post([rows, tab, listing, after, scope](DriverConnection &c) { *rows = readPoints(c, tab, listing, after, scope, false); }, this,
                 [this, rows, gen](std::exception_ptr e) {
                   reading_ = false;
                   // Replies for another group and failed reads are dropped; the next tick reads
                   // from the same point again.
                   if (gen == generation_ && !e) applyRead(gen, *rows, false);
                   emit ticked();
                 });
}

// held maps each metric to the time of the first point of its first series and is passed with the
// raw rows to assemblePoints. The per-metric result is merged into the slots, and metrics without
// rows keep their points. On the live tab every series is then trimmed against the group's newest
// time, each chart is redrawn, and a shown data pane is refilled.
void MonitorPage::applyRead(quint64, const std::vector<RawPoint> &rows, bool) {
  if (current_ < 0) return;
  std::map<int, qint64> held;
  for (const Slot &s : slots_)
    if (!s.series.empty() && !s.series[0].isEmpty()) held[s.info.metricId] = s.series[0].points().front().t;
  const auto pts = assemblePoints(tab_, groups_[size_t(current_)], rows, held);
  qint64 newest = std::numeric_limits<qint64>::min();
  for (Slot &s : slots_) {
    const auto it = pts.find(s.info.metricId);
    if (it != pts.end())
      for (size_t k = 0; k < s.series.size() && k < it->second.size(); ++k) s.series[k].merge(it->second[k]);
    for (const MetricSeries &m : s.series)
      if (!m.isEmpty()) newest = std::max(newest, m.lastTime());
  }
  for (int i = 0; i < int(slots_.size()); ++i) {
    if (tab_ == MonitorTab::Live)
      for (MetricSeries &m : slots_[size_t(i)].series) m.trim(newest);
    updateChart(i);
  }
  if (selected_ >= 0 && !dataGrid_->isHidden()) fillDataPane();
}

void MonitorPage::updateChart(int slot) {
  MetricChart *c = ensureChart(slot);
  std::vector<Points> pts;
  for (const MetricSeries &m : slots_[size_t(slot)].series) pts.push_back(m.points());
  // Keeps the gap the chart was given when its group was chosen.
  c->setPoints(pts, c->maxGap());
}

// Creates charts up to the slot on demand, as children of the wall, hidden until layoutWall places
// them. Each chart is wired with its creation index, so its signals always name the slot with that
// index. The analysis tab's charts get three fixed series: max, avg and min.
MetricChart *MonitorPage::ensureChart(int slot) {
  while (int(charts_.size()) <= slot) {
    const int index = int(charts_.size());
    auto *c = new MetricChart(wall_);
    c->setObjectName(QStringLiteral("DBChart%1%2").arg(int(tab_)).arg(index));
    if (tab_ == MonitorTab::Analysis)
      c->setSeriesLook({QStringLiteral("Max Value"), QStringLiteral("Avg Value"), QStringLiteral("Min Value")},
                       {QColor(0xFF, 0x99, 0x66), QColor(Qt::blue), QColor(0x00, 0x80, 0x40)}, true);
    c->setToolTip(tab_ == MonitorTab::Live ? tr("Left Mouse : 확대/축소, Middle Mouse : 이동, Right Mouse : 팝업메뉴(전체화면, 엑셀저장, 출력, 클립보드 복사)")
                                           : tr("팝업으로 차트 전체화면, 엑셀파일로 저장, 프린터 출력, 클립보드로 복사를 할수 있습니다."));
    c->hide();
    connect(c, &MetricChart::coordinates, this, [this](const QString &x, const QString &y) {
      xLabel_->setText(QStringLiteral("X : ") + x);
      yLabel_->setText(QStringLiteral("Y : ") + y);
    });
    connect(c, &MetricChart::activated, this, [this, index] { selectSlot(index, false); });
    connect(c, &MetricChart::openFull, this, [this, index] { openFull(index); });
    connect(c, &MetricChart::menuRequested, this, [this, index](const QPoint &p) { showChartMenu(index, p); });
    charts_.push_back(c);
  }
  return charts_[size_t(slot)];
}

MetricChart *MonitorPage::chartAt(int slot) const {
  return slot >= 0 && slot < int(slots_.size()) && slot < int(charts_.size()) ? charts_[size_t(slot)] : nullptr;
}

// Lays the charts out in order_ sequence: place k of the grid shows the chart of slot order_[k].
// The wall takes the viewport's width and the grid height chartGrid computes; the horizontal
// scroll bar is off, so only vertical scrolling happens.
void MonitorPage::layoutWall() {
  const QSize box = scroll_->viewport()->size();
  geom_ = chartGrid(int(slots_.size()), colsSpin_->value(), rowsSpin_->value(), box.width() + 18, box.height());
  wall_->resize(box.width(), geom_.gridHeight);
  for (int k = 0; k < int(order_.size()); ++k) {
    MetricChart *c = ensureChart(order_[size_t(k)]);
    c->setGeometry(chartCell(geom_, k));
    c->show();
  }
  // charts beyond the group's metrics are hidden, kept for the next group
  for (int i = int(slots_.size()); i < int(charts_.size()); ++i) charts_[size_t(i)]->hide();
}

void MonitorPage::setGrid(int columns, int rows) {
  colsSpin_->setValue(columns);
  rowsSpin_->setValue(rows);
  layoutWall();
}

// Highlights only the chosen chart and selects its metric row without re-entering selectSlot. With
// scroll, the view moves to the chart's place in order_, not to its slot index.
void MonitorPage::selectSlot(int slot, bool scroll) {
  if (slot < 0 || slot >= int(slots_.size())) return;
  selected_ = slot;
  for (int i = 0; i < int(slots_.size()); ++i) ensureChart(i)->setHighlighted(i == slot);
  choosing_ = true;
  metricGrid_->selectRow(slot);
  choosing_ = false;
  if (scroll) {
    const auto it = std::find(order_.begin(), order_.end(), slot);
    scroll_->verticalScrollBar()->setValue(scrollToChart(geom_, int(it - order_.begin())));
  }
  if (!dataGrid_->isHidden()) fillDataPane();
}

// Moves the selected chart one place later or earlier in order_. Returns false when no chart is
// selected or the move helper reports no move.
bool MonitorPage::moveSelected(bool later) {
  const auto it = std::find(order_.begin(), order_.end(), selected_);
  if (it == order_.end()) return false;
  const int place = int(it - order_.begin());
  const bool moved = later ? moveChartLater(order_, place) : moveChartEarlier(order_, place);
  if (moved) layoutWall();
  return moved;
}

void MonitorPage::setDataPaneVisible(bool on) {
  dataGrid_->setVisible(on);
  if (dataButton_->isChecked() != on) dataButton_->setChecked(on);
  if (on) fillDataPane();
  // The wall is laid out again on the next event-loop pass, once the splitter has given the scroll
  // area its new width.
  QTimer::singleShot(0, this, [this] { layoutWall(); });
}

void MonitorPage::fillDataPane() {
  if (selected_ < 0 || selected_ >= int(slots_.size())) return;
  const MetricChart *c = chartAt(selected_);
  if (!c) return;
  // The columns depend on the tab, not on the chart's series count.
  fillPointsTable(*dataTable_, tab_ == MonitorTab::Analysis ? QStringList{QStringLiteral("MAXVAL"), QStringLiteral("AVERAGEVAL"), QStringLiteral("MINVAL")}
                                                            : QStringList{QStringLiteral("VALUE")},
                  c->points());
  dataTable_->setResultTitle(c->titleText(), tr("단위 : ") + c->unit());
  dataGrid_->setColumnHidden(1, true);
  dataGrid_->sizeColumns(ResultGrid::SizeMode::Normal);
  dataGrid_->setToolTip(c->titleText());
}

void MonitorPage::setAutoRefresh(bool on) {
  // Keeps the check box in step when called from code. The timer runs only while a group is
  // chosen.
  if (autoBox_->isChecked() != on) autoBox_->setChecked(on);
  if (on && current_ >= 0) timer_->start();
  else timer_->stop();
}

// Opens the chart in a ChartWindow whose reader covers only this metric, through a copy of the
// group listing that holds just that metric. Live windows read after their last point and keep an
// hour; history windows read again from the scope start each time. Returns null without a chart or
// a chosen group.
ChartWindow *MonitorPage::openFull(int slot) {
  MetricChart *src = chartAt(slot);
  if (!src || current_ < 0) return nullptr;
  auto *w = new ChartWindow(session_, this);
  w->setObjectName(QStringLiteral("ChartForm%1").arg(++fullCount_));
  w->copyFrom(*src);
  GroupListing one = groups_[size_t(current_)];
  const MetricInfo info = slots_[size_t(slot)].info;
  one.metrics = {info};
  const MonitorTab tab = tab_;
  const HistoryScope scope = scope_;
  const bool live = tab == MonitorTab::Live;
  w->setReader(
      [one, tab, scope, info, live](DriverConnection &c, qint64 after) {
        const std::vector<RawPoint> rows = readPoints(c, tab, one, live ? after : scope.fromMs, scope);
        // points already shown keep their place: only 15-second points after the last
        const std::map<int, qint64> held = live && after > 0 ? std::map<int, qint64>{{info.metricId, after}} : std::map<int, qint64>{};
        const auto pts = assemblePoints(tab, one, rows, held);
        const auto it = pts.find(info.metricId);
        // A metric without rows gets seriesPerChart(tab) empty series, so the window's series
        // count stays the same.
        return it == pts.end() ? std::vector<Points>(size_t(seriesPerChart(tab))) : it->second;
      },
      live, live ? kLiveWindowMs : 0);
  w->setInterval(one.group.intervalSec * 1000);
  w->show();
  return w;
}

// Selects the chart and opens the data pane so the grid holds its points, then exports that grid.
// choosing_ stays set while the modal dialog runs.
void MonitorPage::saveChartData(int slot) {
  if (slot < 0 || slot >= int(slots_.size())) return;
  selectSlot(slot, false);
  setDataPaneVisible(true);
  dataGrid_->setFocus();
  choosing_ = true;
  transfer::ExportDialog d(this);
  const MetricChart *c = chartAt(slot);
  d.setGrid(dataGrid_, c->titleText(), tr("단위 : ") + c->unit(), dataTable_->rowCount());
  d.exec();
  choosing_ = false;
}

// Saves whatever has focus. A chart, or a widget inside one, exports that chart's data; one of the
// three grids runs its own save command; anything else falls back to the selected chart. With
// nothing selected, nothing is saved.
void MonitorPage::saveFocused() {
  QWidget *f = QApplication::focusWidget();
  for (int i = 0; i < int(slots_.size()); ++i)
    if (f && (f == chartAt(i) || chartAt(i)->isAncestorOf(f))) {
      saveChartData(i);
      return;
    }
  for (ResultGrid *g : {groupGrid_, metricGrid_, dataGrid_})
    if (f == g) {
      emit g->commandRequested(QStringLiteral("GridSave"));
      return;
    }
  if (selected_ >= 0) saveChartData(selected_);
}

void MonitorPage::showChartMenu(int slot, const QPoint &pos) {
  // Selects first, so the metric grid and data pane match the chart the menu acts on.
  selectSlot(slot, false);
  MetricChart *c = chartAt(slot);
  QMenu m(this);
  QAction *full = m.addAction(tr("차트 전체화면"), this, [this, slot] { openFull(slot); });
  full->setEnabled(current_ >= 0);
  m.addAction(tr("차트 프린터 출력(가로)"), c, [c] { c->print(QPageLayout::Landscape); });
  m.addAction(tr("차트 프린터 출력(세로)"), c, [c] { c->print(QPageLayout::Portrait); });
  m.addAction(tr("차트 클립보드로 복사(Bitmap)"), c, &MetricChart::copyImage);
  m.addAction(tr("차트 클립보드로 복사(Metafile)"), c, &MetricChart::copyVector);
  m.addAction(tr("데이터 엑셀화일로 저장"), this, [this, slot] { saveChartData(slot); });
  m.exec(pos);
}

// Counts the points held across every series of every slot of the chosen group.
size_t MonitorPage::heldPoints() const {
  size_t n = 0;
  for (const Slot &s : slots_)
    for (const MetricSeries &m : s.series) n += m.points().size();
  return n;
}

void MonitorPage::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  layoutWall();
}

bool MonitorPage::eventFilter(QObject *o, QEvent *e) {
  if (o == scroll_->viewport() && e->type() == QEvent::Resize) layoutWall();
  return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- window

DatabaseMonitor::DatabaseMonitor(Session *session, const QString &sessionText, QWidget *parent) : QWidget(parent), session_(session) {
  const QString caption = tr("데이터베이스 모니터링");
  // The title prefix is the session text before the first ▼, trimmed; with no prefix only the
  // caption is used.
  const QString prefix = sessionText.section(QStringLiteral("▼"), 0, 0).trimmed();
  setWindowTitle(prefix.isEmpty() ? caption : prefix + QStringLiteral(" - ") + caption);
  auto *bar = new QToolBar;
  instanceBox_ = new QComboBox;
  instanceBox_->setToolTip(tr("인스턴스"));
  instanceBox_->setMinimumWidth(160);
  bar->addWidget(instanceBox_);
  QAction *refresh = bar->addAction(tr("새로고침"));
  QAction *save = bar->addAction(tr("화일저장"));
  save->setToolTip(tr(" 화면 데이타를 화일로 저장| 화면 데이타를 화일(XLS,CSV,MDB,DOC,HTM,XML)로 저장하기 "));
  tabs_ = new QTabWidget;
  // Page t is built for MonitorTab(t), so the tab index equals the MonitorTab value; pages_ and
  // instanceText_ are indexed by it throughout.
  for (int t = 0; t < 3; ++t) {
    pages_[t] = new MonitorPage(MonitorTab(t), session, this);
    tabs_->addTab(pages_[t], tabCaption(MonitorTab(t)));
  }
  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(bar);
  lay->addWidget(tabs_, 1);

  connect(tabs_, &QTabWidget::currentChanged, this, &DatabaseMonitor::activateTab);
  // A toolbar refresh takes a fresh scope and reloads with warnings shown on failure.
  connect(refresh, &QAction::triggered, this, [this] {
    MonitorPage *p = pages_[tabs_->currentIndex()];
    p->setScope(scopeFor(p->tab()));
    p->reloadGroups(true);
  });
  connect(save, &QAction::triggered, this, [this] { pages_[tabs_->currentIndex()]->saveFocused(); });
  // The instance chooser acts only on the history tabs, and each tab remembers its own choice.
  connect(instanceBox_, &QComboBox::activated, this, [this] {
    const int t = tabs_->currentIndex();
    if (t == 0) return;
    instanceText_[t] = instanceBox_->currentText();
    pages_[t]->setScope(scopeFor(MonitorTab(t)));
    pages_[t]->reloadGroups(true);
  });
  if (session_ && session_->isConnected()) {
    try {
      // run returns the lambda's result, so the DBID query completes before the window finishes
      // building. A missing row gives 0.
      dbid_ = session_->run([](DriverConnection &c) {
        QList<Param> none;
        ExecResult r = c.execute(QStringLiteral("SELECT DBID FROM V$DATABASE"), none);
        std::vector<Row> rows;
        if (r.cursor) r.cursor->fetch(1, rows);
        return rows.empty() ? qint64(0) : rows[0][0].toInt();
      });
    } catch (const DbException &) {
      // the history tabs then read every database the repository holds
    }
  }
}

DatabaseMonitor::~DatabaseMonitor() = default;

// The instance number is the text before the first space of the tab's remembered instance, or of
// the chooser when none is remembered, and is at least 1. Example: "2 : name" gives 2; empty or
// non-numeric text gives 1.
HistoryScope DatabaseMonitor::scopeFor(MonitorTab tab) const {
  HistoryScope s = pages_[int(tab)]->scope();
  s.dbid = dbid_;
  const QString text = instanceText_[int(tab)].isEmpty() ? instanceBox_->currentText() : instanceText_[int(tab)];
  s.instance = std::max(1, text.section(QLatin1Char(' '), 0, 0).toInt());
  return s;
}

// Fetches rows in batches of 100 until fetch reports no more. Every tab's remembered instance is
// then set to the chooser's first entry.
void DatabaseMonitor::readInstances() {
  if (!session_ || !session_->isConnected()) return;
  try {
    const QStringList items = session_->run([](DriverConnection &c) {
      QList<Param> none;
      ExecResult r = c.execute(QStringLiteral("SELECT INSTANCE_NUMBER, INSTANCE_NAME FROM V$INSTANCE ORDER BY INSTANCE_NAME"), none);
      std::vector<Row> rows;
      if (r.cursor)
        while (r.cursor->fetch(100, rows)) {}
      QStringList out;
      for (const Row &row : rows) out << row[0].toString() + QStringLiteral(" : ") + row[1].toString();
      return out;
    });
    instanceBox_->clear();
    instanceBox_->addItems(items);
    for (QString &t : instanceText_) t = instanceBox_->currentText();
  } catch (const DbException &) {
    // failures are left silent; the live tab does not need the instance
  }
}

void DatabaseMonitor::showEvent(QShowEvent *e) {
  QWidget::showEvent(e);
  // Runs once, on the first show. The instances are read before the tab is activated, so scopeFor
  // already sees them.
  if (shown_) return;
  shown_ = true;
  readInstances();
  activateTab(tabs_->currentIndex());
}

// Only the active page ticks. The licence note shows once per window, for the first history tab
// opened on a non-embedded server. A page's groups load on its first activation with no warning on
// failure; later loads come from the refresh button or the instance chooser.
void DatabaseMonitor::activateTab(int index) {
  if (index < 0 || index > 2) return;
  for (int t = 0; t < 3; ++t) pages_[t]->setActive(t == index);
  if (!instanceText_[index].isEmpty()) instanceBox_->setCurrentText(instanceText_[index]);
  instanceBox_->setEnabled(index != 0);
  MonitorPage *p = pages_[index];
  if (index != 0 && !licenceNoted_ && !isEmbedded(session_)) {
    licenceNoted_ = true;
    QMessageBox::information(this, tabCaption(MonitorTab(index)),
                             tr("히스토리 탭은 워크로드 저장소(DBA_HIST_ 뷰)를 읽습니다. 이 뷰는 서버에서 Diagnostics Pack 라이선스가 "
                                "있어야 사용할 수 있습니다."));
  }
  if (!p->groupsLoaded() && session_ && session_->isConnected()) {
    p->setScope(scopeFor(p->tab()));
    p->reloadGroups(false);
  }
}

} // namespace quarn::monitor
