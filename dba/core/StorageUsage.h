#pragma once
// Arithmetic of the storage manager's usage list and quota list: used bytes
// and percentages per file, the totals in the footers, the quota texts.
// Sizes may be zero (an empty temporary file) or a quota may be zero: the
// percentages are 0 then, never a division by zero.

#include <QList>
#include <QString>

namespace quarn::dba {

struct FileUsage {
  QString tablespace;
  QString fileName;
  qint64 totalBytes = 0;
  qint64 freeBytes = 0;
  bool temporary = false;

  qint64 usedBytes() const;     // total - free, never below 0
  double usedPercent() const;   // 0..100; 0 for an empty file
};

struct UsageTotals {
  qint64 totalBytes = 0;
  qint64 usedBytes = 0;
  qint64 freeBytes = 0;
  double usedPercent() const;
};

UsageTotals usageTotals(const QList<FileUsage> &files);

// The footers: byte counts with thousands separators padded to 17
// characters, the percentage with three decimals padded to 9.
QString bytesFooter(qint64 bytes);
QString percentFooter(double percent);
// Part of the bar cell to fill: 0..1.
double barFraction(double percent);

struct QuotaUsage {
  QString user;
  QString tablespace;
  qint64 maxBytes = 0;   // -1: unlimited
  qint64 bytes = 0;

  bool unlimited() const { return maxBytes < 0; }
  QString quotaText() const;     // "Unlimited" or the quota in KB
  double usedKb() const;
  double percentUsed() const;    // 0 when unlimited or no quota; rounded to 2 decimals
};

} // namespace quarn::dba
