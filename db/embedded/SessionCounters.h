#pragma once
// Counters the engine keeps of its own work: per session and per statement.
// Plain values, filled where the work happens and added up in the session
// store, so that every view of the instance reads the same figures.

#include <QtGlobal>

namespace quarn::embedded {

// Work of one call (or of a fetch) as measured while it ran.
struct CallCounters {
  qint64 executions = 0;   // statements executed
  qint64 parses = 0;       // statements translated anew
  qint64 fetches = 0;      // fetch calls
  qint64 rows = 0;         // rows changed or fetched
  qint64 elapsedUs = 0;    // wall time
  qint64 cpuUs = 0;        // CPU time of the thread that ran it
  qint64 logicalReads = 0; // pages read from the page cache or the file
  qint64 physicalReads = 0;// pages that had to be read from the file
  qint64 blockChanges = 0; // pages written

  CallCounters &operator+=(const CallCounters &o) {
    executions += o.executions;
    parses += o.parses;
    fetches += o.fetches;
    rows += o.rows;
    elapsedUs += o.elapsedUs;
    cpuUs += o.cpuUs;
    logicalReads += o.logicalReads;
    physicalReads += o.physicalReads;
    blockChanges += o.blockChanges;
    return *this;
  }
};

// Page-cache figures of one connection, cumulative since it opened.
struct PageCounters {
  qint64 hits = 0, misses = 0, writes = 0;
  PageCounters operator-(const PageCounters &o) const { return {hits - o.hits, misses - o.misses, writes - o.writes}; }
};

// CPU time of the calling thread, in microseconds.
qint64 threadCpuMicros();

} // namespace quarn::embedded
