#pragma once
// The database monitor's metric groups and how metrics fall into them on
// each tab, the statements that read a tab's metrics and points (one read
// per group and refresh, never one per metric), and how the rows read
// become the points of each chart.

#include "monitor/core/MetricSeries.h"

#include <QString>
#include <map>
#include <set>
#include <vector>

namespace quarn {
class DriverConnection;
}

namespace quarn::monitor {

enum class MonitorTab { Live = 0, History = 1, Analysis = 2 };

struct MonitorGroup {
  int ser = 0;
  int groupId = 0;   // the program's group number
  QString name;      // translated
  int intervalSec = 0;
};

struct MetricInfo {
  int groupId = 0;       // the program's group
  int serverGroup = 0;   // GROUP_ID as the server keeps it
  int metricId = 0;
  QString name;
  QString unit;
  bool operator==(const MetricInfo &o) const {
    return groupId == o.groupId && serverGroup == o.serverGroup && metricId == o.metricId && name == o.name && unit == o.unit;
  }
};

struct GroupListing {
  MonitorGroup group;
  std::vector<MetricInfo> metrics; // in chart order
};

// The fixed groups of a tab, in display order.
std::vector<MonitorGroup> monitorGroups(MonitorTab tab);
// The program group of a server metric on a tab (the live tab splits the
// system groups by "Per Sec" and shows short session metrics with the long
// ones; the analysis tab splits the summary the same way).
int programGroupOf(MonitorTab tab, int serverGroup, const QString &metricName);
// The server groups a program group reads.
std::vector<int> serverGroupsOf(MonitorTab tab, int programGroup);
// Series per chart: three (max, average, min) on the analysis tab, else one.
int seriesPerChart(MonitorTab tab);

// The groups of a tab that hold at least one of the metrics, with their
// metrics (distinct by METRIC_ID, ordered by server group and METRIC_ID).
std::vector<GroupListing> listGroups(MonitorTab tab, const std::vector<MetricInfo> &catalog);

// The caption of a chart's value axis: the unit as the server names it,
// with what a CPU time rate means in CPUs.
QString unitCaption(const QString &unit);
// How far apart two points of a group may be and still be joined by a line.
qint64 maxJoinGapMs(MonitorTab tab, const MonitorGroup &group);

// One row of a points read.
struct RawPoint {
  int metricId = 0;
  int serverGroup = 0;
  qint64 t = 0;
  double v[3] = {0, 0, 0}; // VALUE; or MINVAL, MAXVAL, AVERAGE
};

// Points per metric of the group, one Points per series, summed per time as
// the server's entities of one metric are. held: the first time each
// metric's series already holds (absent: empty series). On the live tab the
// 15-second group 30 and 3 charts show the 60-second points of a metric
// only before its 15-second points begin, and the session group 4 its
// 60-second points (server group 4) only before its 15-second ones (5): the
// two are never added together at the times they share.
std::map<int, std::vector<Points>> assemblePoints(MonitorTab tab, const GroupListing &group, const std::vector<RawPoint> &rows,
                                                  const std::map<int, qint64> &heldFirst);

// Where the history and analysis tabs read: one database, one instance,
// and the time range the user chose.
struct HistoryScope {
  qint64 dbid = 0;
  int instance = 1;
  qint64 fromMs = 0;
  qint64 toMs = 0;
};

// The metrics a tab's source holds (names and units as the server gives them).
std::vector<MetricInfo> readCatalog(DriverConnection &c, MonitorTab tab, const HistoryScope &scope);
// The points of a group's metrics after afterMs (one statement). A refresh
// (not first) of the live 15-second groups reads their own points only.
std::vector<RawPoint> readPoints(DriverConnection &c, MonitorTab tab, const GroupListing &group, qint64 afterMs,
                                 const HistoryScope &scope, bool first = true);

} // namespace quarn::monitor
