#include "transfer/core/DuplicateCheck.h"

#include "db/SqlText.h"

namespace quarn::transfer {

int DuplicateCheck::parseThreshold(const QString &text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok && n >= 1 ? n : 0;
}

QString DuplicateCheck::statement(const QString &owner, const QString &table, const QStringList &columns, Method method,
                                  int threshold) {
  if (columns.isEmpty() || threshold < 1) return {};
  QStringList f, c, s;
  for (int i = 0; i < columns.size(); ++i) {
    const QString col = SqlText::quoteIdentifier(columns[i]);
    const QString alias = SqlText::quoteIdentifier(QStringLiteral("C_") + columns[i]);
    f << col;
    c << alias;
    s << (i == 0 ? QStringLiteral(" ") : QStringLiteral("       ,")) + col + QLatin1Char(' ') + alias +
             QStringLiteral("               -- 중복 Check 칼럼\n");
  }
  const QString F = f.join(QStringLiteral(", "));
  const QString T = SqlText::quoteIdentifier(owner) + QLatin1Char('.') + SqlText::quoteIdentifier(table);
  const QString K = QString::number(threshold - 1);
  if (method == Method::CountPerKey)
    return QStringLiteral("/* 중복건수 Check Quarn V1.0 */ \nSELECT  * FROM\n       (SELECT ") + F +
           QStringLiteral(", COUNT(*) \"중복건수\" FROM ") + T + QStringLiteral("\n        GROUP BY ") + F +
           QStringLiteral(")\n WHERE \"중복건수\" > ") + K + QStringLiteral("       -- 중복 건수\n ORDER BY ") + F;
  // The rows: a count over the key partition, which groups NULL key parts
  // together exactly as the count per key does (an IN list would drop them).
  return QStringLiteral("/* 중복데이터 Check Quarn V1.0 */ \nSELECT ") + s.join(QString()) +
         QStringLiteral("       ,A.* \n  FROM (SELECT B.*, COUNT(*) OVER (PARTITION BY ") + F + QStringLiteral(") \"중복건수\" FROM ") + T +
         QStringLiteral(" B) A \n WHERE \"중복건수\" > ") + K + QStringLiteral("       -- 중복 건수\n ORDER BY ") + c.join(QStringLiteral(", "));
}

} // namespace quarn::transfer
