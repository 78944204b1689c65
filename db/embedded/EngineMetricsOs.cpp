// What the operating system reports of the machine the database runs on, as
// V$OSSTAT shows it: CPU time by kind (centiseconds since boot), paging
// (bytes since boot), memory and load, read from /proc at each request.

#include "db/embedded/EngineMetrics.h"

#include <QFile>
#include <QList>
#include <unistd.h>

namespace quarn::embedded {

namespace {

QList<QByteArray> fieldsOf(const QByteArray &line) { return line.simplified().split(' '); }

QByteArray readProc(const char *path) {
  QFile f(QString::fromLatin1(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll(); // /proc files report no size: read to the end
}

} // namespace

std::vector<EngineMetrics::OsStat> EngineMetrics::osStats() {
  std::vector<OsStat> out;
  const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  out.push_back({"NUM_CPUS", 0, cpus > 0 ? cpus : 1, false});

  const QByteArray stat = readProc("/proc/stat");
  const QList<QByteArray> lines = stat.split('\n');
  if (!lines.isEmpty() && lines.first().startsWith("cpu ")) {
    // user nice system idle iowait irq softirq steal, in clock ticks
    const QList<QByteArray> f = fieldsOf(lines.first());
    const long hz = sysconf(_SC_CLK_TCK) > 0 ? sysconf(_SC_CLK_TCK) : 100;
    const auto ticks = [&](int i) { return i < f.size() ? f[i].toLongLong() * 100 / hz : 0; };
    const qint64 user = ticks(1), nice = ticks(2), sys = ticks(3), idle = ticks(4), iowait = ticks(5), irq = ticks(6), soft = ticks(7);
    out.push_back({"IDLE_TIME", 1, idle, true});
    out.push_back({"BUSY_TIME", 2, user + nice + sys + irq + soft, true});
    out.push_back({"USER_TIME", 3, user, true});
    out.push_back({"SYS_TIME", 4, sys + irq + soft, true});
    out.push_back({"IOWAIT_TIME", 5, iowait, true});
    out.push_back({"NICE_TIME", 6, nice, true});
  }
  const QList<QByteArray> load = fieldsOf(readProc("/proc/loadavg"));
  if (!load.isEmpty()) out.push_back({"LOAD", 15, qint64(load.first().toDouble() * 1000), false});

  // paging: pgpgin/pgpgout count kibibytes
  qint64 in = -1, outBytes = -1;
  for (const QByteArray &l : readProc("/proc/vmstat").split('\n')) {
    const QList<QByteArray> f = fieldsOf(l);
    if (f.size() < 2) continue;
    if (f[0] == "pgpgin") in = f[1].toLongLong() * 1024;
    else if (f[0] == "pgpgout") outBytes = f[1].toLongLong() * 1024;
  }
  if (in >= 0) out.push_back({"VM_IN_BYTES", 1000, in, true});
  if (outBytes >= 0) out.push_back({"VM_OUT_BYTES", 1001, outBytes, true});
  for (const QByteArray &l : readProc("/proc/meminfo").split('\n'))
    if (l.startsWith("MemTotal:")) {
      const QList<QByteArray> f = fieldsOf(l);
      if (f.size() >= 2) out.push_back({"PHYSICAL_MEMORY_BYTES", 1008, f[1].toLongLong() * 1024, false});
    }
  return out;
}

} // namespace quarn::embedded
