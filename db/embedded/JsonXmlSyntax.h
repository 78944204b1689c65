#pragma once
// How the parser hands the options of the JSON and XML functions to the
// translator: letters with integer values in Expr::op ("E=1;M=-1;W=2").
//   E  ON ERROR: 0 NULL, 1 ERROR, 2 DEFAULT, 3 EMPTY ARRAY, 4 EMPTY OBJECT (JSON_EXISTS: 0 FALSE, 1 ERROR, 2 TRUE)
//   M  ON EMPTY: -1 not given, else as E
//   W  wrapper: 0 none, 1 unconditional, 2 conditional
//   P  PRETTY
//   A  ABSENT ON NULL
//   U  WITH UNIQUE KEYS
//   S  STRICT (IS JSON)
// Functions are EK::Func nodes named "$JSON_VALUE", "$XMLELEMENT", ...

#include <QString>
#include <QStringList>

namespace quarn::embedded {

inline int syntaxOption(const QString &op, char key, int dflt) {
  const QString k = QLatin1Char(key) + QLatin1Char('=');
  for (const QString &part : op.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (part.startsWith(k)) return part.mid(2).toInt();
  return dflt;
}

inline void setSyntaxOption(QString &op, char key, int value) {
  QStringList parts = op.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  parts.removeIf([key](const QString &p) { return p.startsWith(QLatin1Char(key)); });
  op = parts.join(QLatin1Char(';'));
  if (!op.isEmpty()) op += QLatin1Char(';');
  op += QLatin1Char(key) + QLatin1Char('=') + QString::number(value);
}

} // namespace quarn::embedded
