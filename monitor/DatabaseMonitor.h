#pragma once
// The database monitor: the server's metric history as a wall of small
// charts, one per metric of the chosen group, on three tabs (live from
// V$METRIC_HISTORY, history and analysis from the workload repository for
// one database, instance and time range). Reads run on the session's
// worker, one statement per group and refresh; a refresh that comes while
// a read is still running is skipped; live series keep one hour.

#include "monitor/core/ChartGrid.h"
#include "monitor/core/MonitorGroups.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;

namespace quarn {
class MemoryTable;
class ResultGrid;
class Session;
} // namespace quarn

namespace quarn::monitor {

class MetricChart;
class ChartWindow;

class MonitorPage : public QWidget {
  Q_OBJECT
public:
  MonitorPage(MonitorTab tab, Session *session, QWidget *parent = nullptr);
  ~MonitorPage() override;

  MonitorTab tab() const { return tab_; }
  void setScope(const HistoryScope &scope);
  HistoryScope scope() const;
  // Reads the group list (userStarted: a failure is reported).
  void reloadGroups(bool userStarted);
  bool groupsLoaded() const { return loaded_; }
  void chooseGroup(int index);
  int currentGroup() const { return current_; }
  const std::vector<GroupListing> &groups() const { return groups_; }
  // One refresh tick (nothing unless the page is the visible one).
  void tick();
  void setActive(bool on) { active_ = on; }
  void setAutoRefresh(bool on);
  bool isReading() const { return reading_; }
  int skippedTicks() const { return skipped_; }
  int chartCount() const { return int(slots_.size()); }
  MetricChart *chartAt(int slot) const;
  int selectedSlot() const { return selected_; }
  void selectSlot(int slot, bool scroll);
  void setGrid(int columns, int rows);
  ChartGridGeometry geometry() const { return geom_; }
  // Moves the selected chart one place in the wall's order.
  bool moveSelected(bool later);
  std::vector<int> chartOrder() const { return order_; }
  void setDataPaneVisible(bool on);
  ChartWindow *openFull(int slot);
  void saveChartData(int slot);
  // What a save from the tool bar saves: the focused chart's data or grid.
  void saveFocused();
  // Points held by all live series (for the flat-memory check).
  size_t heldPoints() const;

Q_SIGNALS:
  void groupsRead(bool ok);
  void groupCharted();
  void ticked();

protected:
  void resizeEvent(QResizeEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  struct Slot {
    MetricInfo info;
    std::vector<MetricSeries> series;
  };
  void buildUi();
  void layoutWall();
  void applyRead(quint64 generation, const std::vector<RawPoint> &rows, bool first);
  void updateChart(int slot);
  MetricChart *ensureChart(int slot);
  void fillGroupTable();
  void fillMetricTable();
  void fillDataPane();
  void showChartMenu(int slot, const QPoint &pos);
  qint64 readAfter() const;

  MonitorTab tab_;
  QPointer<Session> session_;
  HistoryScope scope_;
  std::vector<GroupListing> groups_;
  int current_ = -1;
  bool loaded_ = false;
  bool active_ = false;
  bool reading_ = false;
  bool choosing_ = false;
  int skipped_ = 0;
  quint64 generation_ = 0;
  std::vector<Slot> slots_;
  std::vector<MetricChart *> charts_; // created on demand, reused across groups
  std::vector<int> order_;
  int selected_ = -1;
  ChartGridGeometry geom_;
  int fullCount_ = 0;

  ResultGrid *groupGrid_ = nullptr;
  ResultGrid *metricGrid_ = nullptr;
  ResultGrid *dataGrid_ = nullptr;
  MemoryTable *groupTable_ = nullptr;
  MemoryTable *metricTable_ = nullptr;
  MemoryTable *dataTable_ = nullptr;
  QSpinBox *colsSpin_ = nullptr;
  QSpinBox *rowsSpin_ = nullptr;
  QLabel *xLabel_ = nullptr;
  QLabel *yLabel_ = nullptr;
  QCheckBox *autoBox_ = nullptr;
  QPushButton *dataButton_ = nullptr;
  QDateTimeEdit *fromEdit_ = nullptr;
  QDateTimeEdit *toEdit_ = nullptr;
  QScrollArea *scroll_ = nullptr;
  QWidget *wall_ = nullptr;
  QSplitter *rightSplit_ = nullptr;
  QTimer *timer_ = nullptr;
};

class DatabaseMonitor : public QWidget {
  Q_OBJECT
public:
  DatabaseMonitor(Session *session, const QString &sessionText, QWidget *parent = nullptr);
  ~DatabaseMonitor() override;

  MonitorPage *page(MonitorTab tab) const { return pages_[int(tab)]; }
  QTabWidget *tabs() const { return tabs_; }
  qint64 dbid() const { return dbid_; }

protected:
  void showEvent(QShowEvent *e) override;

private:
  void activateTab(int index);
  void readInstances();
  HistoryScope scopeFor(MonitorTab tab) const;

  QPointer<Session> session_;
  QTabWidget *tabs_ = nullptr;
  MonitorPage *pages_[3] = {};
  QComboBox *instanceBox_ = nullptr;
  QString instanceText_[3];
  qint64 dbid_ = 0;
  bool shown_ = false;
  bool licenceNoted_ = false;
};

} // namespace quarn::monitor
