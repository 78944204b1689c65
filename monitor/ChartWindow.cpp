/*
 * Shows one chart enlarged in its own always-on-top window, beside a grid of its points, and keeps
 * both up to date from a reader that runs on the session's worker. copyFrom takes the look and the
 * points from an existing chart. setReader installs the reader and the live mode, and setInterval
 * arms the timer whose ticks call refresh. refresh posts the read, and the reply goes through
 * applyPoints into the per-series MetricSeries buffers, then to the chart and, through fillTable
 * and fillPointsTable, to the in-memory table behind the grid. reading_ keeps one read in flight,
 * and paused_ holds refreshes off while the export dialog is open.
 */
#include "monitor/ChartWindow.h"

#include "db/MemoryTable.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "monitor/MetricChart.h"
#include "monitor/core/ChartGrid.h"
#include "transfer/ExportDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QHeaderView>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <map>

namespace quarn::monitor {

// Rebuilds the table from scratch each call, fields included, so a different number of columns
// only changes the table's width. The points of all series are gathered by timestamp in an ordered
// map, so rows come out sorted by time with one row per timestamp. Series beyond the column list
// are ignored.
void fillPointsTable(MemoryTable &table, const QStringList &columns, const std::vector<Points> &series) {
  if (table.isActive()) table.close();
  table.clear();
  table.clearFields();
  table.addField(QStringLiteral("DATE_TIME"), FieldType::DateTime);
  table.addField(QStringLiteral("TIME_LABEL"), FieldType::String, 8);
  for (const QString &c : columns) table.addField(c, FieldType::Float);
  table.open();
  std::map<qint64, std::vector<double>> rows;
  // Example: with columns MAXVAL, AVERAGEVAL and MINVAL, where only the first two series have a
  // point at t=1000, the row for 1000 holds [max, avg, NaN]. The NaN then leaves the MINVAL field
  // unwritten.
  for (size_t s = 0; s < series.size() && s < size_t(columns.size()); ++s)
    for (const SeriesPoint &p : series[s]) {
      auto &r = rows[p.t];
      r.resize(size_t(columns.size()), std::numeric_limits<double>::quiet_NaN());
      r[s] = p.v;
    }
  for (const auto &[t, values] : rows) {
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(t);
    table.append();
    table.setFieldValue(0, Value::dateTime(dt));
    table.setFieldValue(1, Value::text(dt.toString(QStringLiteral("HH:mm:ss"))));
    for (size_t s = 0; s < values.size(); ++s)
      if (!std::isnan(values[s])) table.setFieldValue(int(2 + s), Value::real(values[s]));
    table.post();
  }
}

// The window stays on top of others and deletes itself when closed, so a raw pointer to it must
// not be used after it closes.
ChartWindow::ChartWindow(Session *session, QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), session_(session) {
  setAttribute(Qt::WA_DeleteOnClose);
  resize(909, 500);
  auto *top = new QWidget;
  top->setAutoFillBackground(true);
  QPalette pal = top->palette();
  pal.setColor(QPalette::Window, QColor(0xC4, 0xD8, 0xF9));
  top->setPalette(pal);
  auto *bar = new QHBoxLayout(top);
  bar->setContentsMargins(6, 3, 6, 3);
  xLabel_ = new QLabel(QStringLiteral("X :"));
  yLabel_ = new QLabel(QStringLiteral("Y :"));
  xLabel_->setMinimumWidth(180);
  yLabel_->setMinimumWidth(120);
  refreshBox_ = new QCheckBox(tr("새로고침"));
  refreshBox_->setChecked(true);
  auto *close = new QPushButton(tr("닫기(Esc)"));
  bar->addWidget(xLabel_);
  bar->addWidget(yLabel_);
  bar->addWidget(refreshBox_);
  bar->addStretch(1);
  bar->addWidget(new QLabel(tr("화면확대 : Ctrl+Mouse Wheel↑")));
  bar->addWidget(new QLabel(tr("화면축소 : Ctrl+Mouse Wheel↓")));
  bar->addSpacing(20);
  bar->addWidget(close);

  chart_ = new MetricChart;
  chart_->setToolTip(tr("팝업으로 차트 전체화면, 엑셀파일로 저장, 프린터 출력, 클립보드로 복사를 할수 있습니다."));
  table_ = new MemoryTable(this);
  grid_ = new ResultGrid;
  grid_->setDataSet(table_);
  grid_->setSortEnabled(false);
  auto *split = new QSplitter(Qt::Horizontal);
  split->addWidget(chart_);
  split->addWidget(grid_);
  split->setStretchFactor(0, 1);
  split->setSizes({640, 260});

  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(top);
  lay->addWidget(split, 1);

  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &ChartWindow::refresh);
  // Unticking the box stops the timer. Ticking it restarts the timer only once an interval above
  // zero has been set, so a window that never got setInterval never polls.
  connect(refreshBox_, &QCheckBox::toggled, this, [this](bool on) {
    if (on && timer_->interval() > 0) timer_->start();
    else timer_->stop();
  });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(chart_, &MetricChart::coordinates, this, [this](const QString &x, const QString &y) {
    xLabel_->setText(QStringLiteral("X : ") + x);
    yLabel_->setText(QStringLiteral("Y : ") + y);
  });
  connect(chart_, &MetricChart::menuRequested, this, &ChartWindow::showMenu);
  connect(grid_, &ResultGrid::commandRequested, this, [this](const QString &a) {
    if (a == u"GridSave") saveData();
  });
}

ChartWindow::~ChartWindow() = default;

// The series buffers are rebuilt from the source's points, so later live reads continue after the
// last copied point. The source's maximum gap carries over to the chart.
void ChartWindow::copyFrom(const MetricChart &source) {
  const std::vector<Points> pts = source.points();
  chart_->setSeriesLook(source.seriesNames(), source.seriesColours(), source.hasLegend());
  chart_->setTitleText(source.titleText());
  chart_->setUnit(source.unit());
  series_.assign(pts.size(), MetricSeries());
  for (size_t i = 0; i < pts.size(); ++i) series_[i].merge(pts[i]);
  chart_->setPoints(pts, source.maxGap());
  setWindowTitle(source.titleText());
  fillTable();
}

// The window length is applied only to the series present at this call, so copyFrom is expected to
// run first.
void ChartWindow::setReader(ChartReader reader, bool live, qint64 windowMs) {
  reader_ = std::move(reader);
  live_ = live;
  for (MetricSeries &s : series_) s.setWindow(live ? windowMs : 0);
}

void ChartWindow::setInterval(int ms) {
  timer_->setInterval(ms);
  if (refreshBox_->isChecked() && ms > 0) timer_->start();
}

int ChartWindow::interval() const { return timer_->interval(); }
bool ChartWindow::isRefreshOn() const { return refreshBox_->isChecked(); }
void ChartWindow::setRefreshOn(bool on) { refreshBox_->setChecked(on); }

// Does nothing while a read runs, while the export dialog is open, without a reader, or without a
// connected session. In live mode the read starts after the oldest of the series' last times, so
// no series misses points. Example: last times 10:00:15 and 10:00:30 give after = 10:00:15; if all
// series are empty it is 0.
void ChartWindow::refresh() {
  if (reading_ || paused_ || !reader_ || !session_ || !session_->isConnected()) return;
  reading_ = true;
  qint64 after = std::numeric_limits<qint64>::min();
  if (live_) {
    after = std::numeric_limits<qint64>::max();
    bool any = false;
    for (const MetricSeries &s : series_)
      if (!s.isEmpty()) {
        after = std::min(after, s.lastTime());
        any = true;
      }
    if (!any) after = 0;
  } else {
    // Non-live reads always ask for everything, and applyPoints then replaces the series.
    after = 0;
  }
  // The worker fills the shared result and the reply on this object reads it. The reader is
  // copied, so a later setReader does not change a read already in flight.
  auto result = std::make_shared<std::vector<Points>>();
  ChartReader reader = reader_;
  session_->post([reader, after, result](DriverConnection &c) { *result = reader(c, after); }, this,
                 [this, result](std::exception_ptr e) {
                   // Cleared before the error check, so a failed read does not block later ticks.
                   reading_ = false;
                   if (e) return; // the next tick tries again; the chart keeps what it shows
                   applyPoints(std::move(*result));
                 });
}

// Grows the buffers when the reader returns more series than are held. Non-live reads replace each
// series and live reads merge into it. newest is the latest time over all series, and in live mode
// every series is trimmed against it so they share one time window. The chart keeps its current
// maximum gap.
void ChartWindow::applyPoints(std::vector<Points> read) {
  if (series_.size() < read.size()) series_.resize(read.size());
  qint64 newest = std::numeric_limits<qint64>::min();
  for (size_t i = 0; i < read.size(); ++i) {
    if (!live_) series_[i].clear();
    series_[i].merge(read[i]);
    if (!series_[i].isEmpty()) newest = std::max(newest, series_[i].lastTime());
  }
  if (live_)
    for (MetricSeries &s : series_) s.trim(newest);
  std::vector<Points> pts;
  for (const MetricSeries &s : series_) pts.push_back(s.points());
  chart_->setPoints(pts, chart_->maxGap());
  fillTable();
  emit refreshed();
}

// Three series are taken as max, average and min. Any other count gets a single VALUE column, so
// only the first series reaches the table.
void ChartWindow::fillTable() {
  QStringList cols;
  if (chart_->seriesCount() == 3) cols << QStringLiteral("MAXVAL") << QStringLiteral("AVERAGEVAL") << QStringLiteral("MINVAL");
  else cols << QStringLiteral("VALUE");
  fillPointsTable(*table_, cols, chart_->points());
  // Hides the HH:mm:ss label column; DATE_TIME is shown instead.
  grid_->setColumnHidden(1, true);
  grid_->sizeColumns(ResultGrid::SizeMode::Normal);
  // the table as wide as its shown columns
  int width = 32 + grid_->verticalHeader()->width();
  for (int c = 0; c < grid_->model()->columnCount(); ++c)
    if (!grid_->isColumnHidden(c)) width += grid_->columnWidth(c);
  // Widens the grid pane only when it is narrower than its shown columns need, and leaves the
  // chart at least 200 pixels. Example: sizes 640 and 260 with a needed width of 350 become 550
  // and 350.
  if (auto *split = qobject_cast<QSplitter *>(grid_->parentWidget()); split && width > split->sizes().value(1)) {
    const int total = split->sizes().value(0) + split->sizes().value(1);
    split->setSizes({std::max(200, total - width), width});
  }
  // Moves to the last row, which is the newest point.
  table_->last();
}

void ChartWindow::saveData() {
  // Stops refresh from rewriting the table while the modal dialog exports it.
  paused_ = true;
  grid_->setFocus();
  transfer::ExportDialog d(this);
  d.setGrid(grid_, chart_->titleText(), tr("단위 : ") + chart_->unit(), table_->rowCount());
  d.exec();
  paused_ = false;
}

void ChartWindow::showMenu(const QPoint &pos) {
  QMenu m(this);
  m.addAction(tr("엑셀화일로 저장"), this, &ChartWindow::saveData);
  m.addAction(tr("프린터 출력(가로)"), this, [this] { chart_->print(QPageLayout::Landscape); });
  m.addAction(tr("프린터 출력(세로)"), this, [this] { chart_->print(QPageLayout::Portrait); });
  m.addAction(tr("클립보드로 복사(Bitmap)"), chart_, &MetricChart::copyImage);
  m.addAction(tr("클립보드로 복사(Metafile)"), chart_, &MetricChart::copyVector);
  m.exec(pos);
}

void ChartWindow::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

// Ctrl+wheel up asks chartWindowStep for a larger geometry and wheel down for a smaller one,
// passing the screen's available size. When the window has no screen, a 1920x1080 area is used.
void ChartWindow::wheelEvent(QWheelEvent *e) {
  if (e->modifiers() & Qt::ControlModifier) {
    const QScreen *s = screen();
    const QSize area = s ? s->availableGeometry().size() : QSize(1920, 1080);
    setGeometry(chartWindowStep(geometry(), area, e->angleDelta().y() > 0));
    e->accept();
    return;
  }
  QWidget::wheelEvent(e);
}

void ChartWindow::closeEvent(QCloseEvent *e) {
  // Stopped here so no tick starts a read while the window is closing.
  timer_->stop();
  QWidget::closeEvent(e);
}

void ChartWindow::showEvent(QShowEvent *e) {
  // Centred only on the first show; later shows keep wherever the user moved it.
  if (!centred_) {
    centred_ = true;
    if (const QScreen *s = screen()) move(s->availableGeometry().center() - rect().center());
  }
  QWidget::showEvent(e);
}

} // namespace quarn::monitor
