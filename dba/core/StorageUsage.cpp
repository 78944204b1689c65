/*
 * Does the usage arithmetic per file and over a list of files, and formats the footer texts.
 * Percentages are clamped to 0..100 and are 0 when the total is zero or negative. Thousands
 * grouping is done by hand with commas.
 */
#include "dba/core/StorageUsage.h"

#include <QLocale>
#include <cmath>

namespace quarn::dba {

qint64 FileUsage::usedBytes() const { return qMax<qint64>(0, totalBytes - freeBytes); }

double FileUsage::usedPercent() const {
  if (totalBytes <= 0) return 0;
  return qBound(0.0, double(usedBytes()) * 100.0 / double(totalBytes), 100.0);
}

double UsageTotals::usedPercent() const {
  if (totalBytes <= 0) return 0;
  return qBound(0.0, double(usedBytes) * 100.0 / double(totalBytes), 100.0);
}

UsageTotals usageTotals(const QList<FileUsage> &files) {
  UsageTotals t;
  for (const FileUsage &f : files) {
    t.totalBytes += f.totalBytes;
    t.usedBytes += f.usedBytes();
    // Free bytes are capped at the file's size, so used + free equals the total for each file even
    // when the reported free space exceeds the size.
    t.freeBytes += qMin(f.freeBytes, f.totalBytes);
  }
  return t;
}

QString bytesFooter(qint64 bytes) {
  // grouping by three with commas, whatever the user's locale
  QString digits = QString::number(qAbs(bytes));
  // Inserts a comma every three digits from the right: 1234567 becomes "1,234,567".
  for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  if (bytes < 0) digits.prepend(QLatin1Char('-'));
  // Zero pads to 17 spaces.
  if (bytes == 0) digits.clear(); // the pattern shows no digit for zero
  return digits.rightJustified(17, QLatin1Char(' '));
}

QString percentFooter(double percent) {
  QString s = QString::number(percent, 'f', 3);
  // "###.###": trailing zeros of the fraction are not shown
  while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
  if (s == QLatin1String("0")) s.clear();
  return s.rightJustified(9, QLatin1Char(' '));
}

double barFraction(double percent) {
  if (std::isnan(percent)) return 0;
  return qBound(0.0, percent / 100.0, 1.0);
}

QString QuotaUsage::quotaText() const {
  if (unlimited()) return QStringLiteral("Unlimited");
  return QString::number(double(maxBytes) / 1024.0, 'g', 15);
}

double QuotaUsage::usedKb() const { return double(bytes) / 1024.0; }

double QuotaUsage::percentUsed() const {
  if (unlimited() || maxBytes == 0) return 0;
  // Rounds to two decimals: 1 byte of 3 gives round(3333.33) = 3333, which is 33.33.
  return std::round(double(bytes) * 10000.0 / double(maxBytes)) / 100.0;
}

} // namespace quarn::dba
