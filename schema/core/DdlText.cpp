#include "schema/core/DdlText.h"

#include <QSet>
#include <QStringList>

namespace quarn::DdlText {

QString header(const QString &label) {
  return QStringLiteral("/* ") + label + QStringLiteral(" Quarn V1.0 */ ");
}

QString namedHeader(const QString &label, const QString &name) {
  // A quoted identifier may hold "*/", which would end the comment early.
  QString safe = name;
  safe.replace(QStringLiteral("*/"), QStringLiteral("* /"));
  safe.replace(QLatin1Char('\r'), QLatin1Char(' '));
  safe.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return QStringLiteral("/* ") + label + QLatin1Char('(') + safe + QStringLiteral(") Quarn V1.0 */ ");
}

bool isReservedWord(const QString &upperWord) {
  // Words the server refuses as unquoted identifiers.
  static const QSet<QString> words = [] {
    const char *const list[] = {
        "ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT", "BETWEEN", "BY",
        "CHAR", "CHECK", "CLUSTER", "COLUMN", "COLUMN_VALUE", "COMMENT", "COMPRESS", "CONNECT",
        "CREATE", "CURRENT", "DATE", "DECIMAL", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP",
        "ELSE", "EXCLUSIVE", "EXISTS", "FILE", "FLOAT", "FOR", "FROM", "GRANT", "GROUP", "HAVING",
        "IDENTIFIED", "IMMEDIATE", "IN", "INCREMENT", "INDEX", "INITIAL", "INSERT", "INTEGER",
        "INTERSECT", "INTO", "IS", "LEVEL", "LIKE", "LOCK", "LONG", "MAXEXTENTS", "MINUS",
        "MLSLABEL", "MODE", "MODIFY", "NESTED_TABLE_ID", "NOAUDIT", "NOCOMPRESS", "NOT", "NOWAIT",
        "NULL", "NUMBER", "OF", "OFFLINE", "ON", "ONLINE", "OPTION", "OR", "ORDER", "PCTFREE",
        "PRIOR", "PUBLIC", "RAW", "RENAME", "RESOURCE", "REVOKE", "ROW", "ROWID", "ROWNUM", "ROWS",
        "SELECT", "SESSION", "SET", "SHARE", "SIZE", "SMALLINT", "START", "SUCCESSFUL", "SYNONYM",
        "SYSDATE", "TABLE", "THEN", "TO", "TRIGGER", "UID", "UNION", "UNIQUE", "UPDATE", "USER",
        "VALIDATE", "VALUES", "VARCHAR", "VARCHAR2", "VIEW", "WHENEVER", "WHERE", "WITH"};
    QSet<QString> s;
    for (const char *w : list) s.insert(QLatin1String(w));
    return s;
  }();
  return words.contains(upperWord);
}

bool isPlainName(const QString &name) {
  if (name.isEmpty() || name.size() > 128) return false;
  const QChar first = name.at(0);
  if (first < QLatin1Char('A') || first > QLatin1Char('Z')) return false;
  for (const QChar c : name) {
    const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                    (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
                    c == QLatin1Char('$') || c == QLatin1Char('#');
    if (!ok) return false;
  }
  return !isReservedWord(name);
}

QString quoted(const QString &dictionaryName) {
  QString n = dictionaryName;
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

QString name(const QString &dictionaryName) {
  return isPlainName(dictionaryName) ? dictionaryName : quoted(dictionaryName);
}

QString qualified(const QString &owner, const QString &n) {
  if (owner.isEmpty()) return name(n);
  return name(owner) + QLatin1Char('.') + name(n);
}

QString literal(const QString &text) {
  QString t = text;
  t.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

int ansiWidth(const QString &text) {
  int w = 0;
  for (const char32_t c : text.toUcs4()) w += c < 0x80 ? 1 : 2;
  return w;
}

QString padAnsi(const QString &text, int width) {
  const int w = ansiWidth(text);
  return w >= width ? QString() : QString(width - w, QLatin1Char(' '));
}

QString padChars(const QString &text, int width) {
  return text.size() >= width ? QString() : QString(width - text.size(), QLatin1Char(' '));
}

QString chopTrailingSpace(const QString &text) {
  qsizetype n = text.size();
  while (n > 0) {
    const QChar c = text.at(n - 1);
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
        c == QLatin1Char('\n') || c == QChar(0))
      --n;
    else
      break;
  }
  return text.left(n);
}

QString errorComment(const QString &subject, const QString &message) {
  QString m = message;
  m.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = chopTrailingSpace(m).split(QLatin1Char('\n'));
  QString out = QStringLiteral("-- ") + subject + QStringLiteral(": ") + lines.takeFirst();
  for (const QString &l : lines) out += Cr + QStringLiteral("-- ") + l;
  return out;
}

int serverMajorVersion(const QString &versionText) {
  qsizetype i = 0;
  while (i < versionText.size() && !versionText.at(i).isDigit()) ++i;
  int v = 0;
  int digits = 0;
  while (i < versionText.size() && versionText.at(i).isDigit() && digits < 4) {
    v = v * 10 + versionText.at(i).digitValue();
    ++i;
    ++digits;
  }
  return v;
}

namespace {
// Sign and digits without leading zeros; false when not an integer.
bool splitInteger(const QString &s, bool &neg, QString &digits) {
  QString t = s.trimmed();
  neg = false;
  if (t.startsWith(QLatin1Char('-'))) {
    neg = true;
    t.remove(0, 1);
  } else if (t.startsWith(QLatin1Char('+'))) {
    t.remove(0, 1);
  }
  if (t.isEmpty()) return false;
  for (const QChar c : t)
    if (!c.isDigit()) return false;
  qsizetype z = 0;
  while (z < t.size() - 1 && t.at(z) == QLatin1Char('0')) ++z;
  digits = t.mid(z);
  if (digits == QLatin1String("0")) neg = false;
  return true;
}
} // namespace

int compareIntegers(const QString &a, const QString &b) {
  bool na = false, nb = false;
  QString da, db;
  if (!splitInteger(a, na, da)) {
    na = false;
    da = QStringLiteral("0");
  }
  if (!splitInteger(b, nb, db)) {
    nb = false;
    db = QStringLiteral("0");
  }
  if (na != nb) return na ? -1 : 1;
  int mag = 0;
  if (da.size() != db.size())
    mag = da.size() < db.size() ? -1 : 1;
  else
    mag = da < db ? -1 : (da > db ? 1 : 0);
  return na ? -mag : mag;
}

} // namespace quarn::DdlText
