#pragma once
// A chart shown large beside a table of its points, refreshed on a timer:
// in live mode only the points after the last one are read and appended
// (and the series kept to its time window), otherwise the whole series is
// read again. Reads run on the session's worker; a tick that comes while a
// read is still running is skipped. Ctrl+wheel makes the window larger or
// smaller; Esc closes it.

#include "monitor/core/MetricSeries.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QTimer;

namespace quarn {
class DriverConnection;
class MemoryTable;
class ResultGrid;
class Session;
} // namespace quarn

namespace quarn::monitor {

class MetricChart;

// The points of a chart's series, read on the session's worker.
using ChartReader = std::function<std::vector<Points>(DriverConnection &, qint64 afterMs)>;

class ChartWindow : public QWidget {
  Q_OBJECT
public:
  explicit ChartWindow(Session *session, QWidget *parent = nullptr);
  ~ChartWindow() override;

  MetricChart *chart() const { return chart_; }
  // Copies title, unit and series look of a chart, and its points.
  void copyFrom(const MetricChart &source);
  // live: incremental reads kept to windowMs (0: everything).
  void setReader(ChartReader reader, bool live, qint64 windowMs = 0);
  void setInterval(int ms);
  int interval() const;
  bool isRefreshOn() const;
  void setRefreshOn(bool on);
  // Runs one refresh now (a running one is not doubled).
  void refresh();
  bool isReading() const { return reading_; }
  // Saves the points through the export dialog (refresh paused meanwhile).
  void saveData();

Q_SIGNALS:
  void refreshed();

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void wheelEvent(QWheelEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void showEvent(QShowEvent *e) override;

private:
  void applyPoints(std::vector<Points> read);
  void fillTable();
  void showMenu(const QPoint &pos);

  QPointer<Session> session_;
  MetricChart *chart_ = nullptr;
  ResultGrid *grid_ = nullptr;
  MemoryTable *table_ = nullptr;
  QLabel *xLabel_ = nullptr;
  QLabel *yLabel_ = nullptr;
  QCheckBox *refreshBox_ = nullptr;
  QTimer *timer_ = nullptr;
  ChartReader reader_;
  bool live_ = false;
  std::vector<MetricSeries> series_;
  bool reading_ = false;
  bool paused_ = false;
  bool centred_ = false;
};

// Fills a table with the points of a chart: DATE_TIME, TIME_LABEL and one
// column per series.
void fillPointsTable(MemoryTable &table, const QStringList &columns, const std::vector<Points> &series);

} // namespace quarn::monitor
