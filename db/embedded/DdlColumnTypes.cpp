// Column types of the dictionary: from a declared datatype, from the type of a
// query column (CREATE TABLE AS, views), and the checks and SQL of DEFAULT values.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

CatColumn DdlExecutor::columnFromType(const QString &name, const TypeSpec &t) {
  CatColumn c;
  c.name = name;
  QString n = t.name;
  auto needLength = [&](int def) {
    if (t.length < 0) {
      if (def < 0) ora(906, QStringLiteral("missing left parenthesis"), t.pos);
      return def;
    }
    if (t.length == 0) ora(1723, QStringLiteral("zero-length columns are not allowed"), t.pos);
    return t.length;
  };
  if (n == QLatin1String("VARCHAR2") || n == QLatin1String("CHAR") || n == QLatin1String("NVARCHAR2") || n == QLatin1String("NCHAR")) {
    const bool national = n.startsWith(QLatin1Char('N'));
    const bool fixed = n.endsWith(QLatin1String("CHAR")) && !n.contains(QLatin1String("VARCHAR"));
    const int len = needLength(fixed ? 1 : -1);
    const bool charSem = national || t.charSemantics || (!t.byteSemantics && s_.nlsLengthSemantics() == QLatin1String("CHAR"));
    const int maxLen = fixed ? 2000 : 4000;
    if ((national ? len * 2 : len) > maxLen || (charSem && !national && len > maxLen))
      ora(910, QStringLiteral("specified length too long for its datatype"), t.pos);
    c.dataType = n;
    c.charLength = len;
    c.charUsed = charSem ? QStringLiteral("C") : QStringLiteral("B");
    c.dataLength = national ? len * 2 : charSem ? qMin(len * 4, maxLen) : len;
    return c;
  }
  if (n == QLatin1String("NUMBER") || n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC") || n == QLatin1String("DEC")) {
    c.dataType = QStringLiteral("NUMBER");
    c.dataLength = 22;
    if (t.precision > 38 || (t.precision == 0)) ora(1727, QStringLiteral("numeric precision specifier is out of range (1 to 38)"), t.pos);
    if (t.scale != -1 && (t.scale < -84 || t.scale > 127)) ora(1728, QStringLiteral("numeric scale specifier is out of range (-84 to 127)"), t.pos);
    c.precision = t.precision;
    c.scale = t.scale >= -84 && t.scale != -1 ? t.scale : (t.precision > 0 || n != QLatin1String("NUMBER") ? 0 : -1);
    return c;
  }
  if (n == QLatin1String("INTEGER") || n == QLatin1String("INT") || n == QLatin1String("SMALLINT")) {
    c.dataType = QStringLiteral("NUMBER");
    c.dataLength = 22;
    c.scale = 0;
    return c;
  }
  if (n == QLatin1String("FLOAT") || n == QLatin1String("REAL")) {
    c.dataType = QStringLiteral("FLOAT");
    c.dataLength = 22;
    c.precision = n == QLatin1String("REAL") ? 63 : t.precision < 0 ? 126 : t.precision;
    if (c.precision < 1 || c.precision > 126) ora(1724, QStringLiteral("floating point precision is out of range (1 to 126)"), t.pos);
    return c;
  }
  if (n == QLatin1String("BINARY_FLOAT")) { c.dataType = n; c.dataLength = 4; return c; }
  if (n == QLatin1String("BINARY_DOUBLE")) { c.dataType = n; c.dataLength = 8; return c; }
  if (n == QLatin1String("DATE")) { c.dataType = n; c.dataLength = 7; return c; }
  if (n.startsWith(QLatin1String("TIMESTAMP"))) {
    const int fs = t.scale < 0 ? 6 : t.scale;
    if (fs > 9) ora(30088, QStringLiteral("datetime/interval precision is out of range"), t.pos);
    QString tail = n.mid(9);
    c.dataType = QStringLiteral("TIMESTAMP(%1)%2").arg(fs).arg(tail);
    c.dataLength = tail.contains(QLatin1String("LOCAL")) ? 11 : tail.isEmpty() ? 11 : 13;
    c.scale = fs;
    return c;
  }
  if (n == QLatin1String("INTERVAL YEAR TO MONTH")) {
    c.precision = t.precision < 0 ? 2 : t.precision;
    c.scale = 0;
    c.dataType = QStringLiteral("INTERVAL YEAR(%1) TO MONTH").arg(c.precision);
    c.dataLength = 5;
    return c;
  }
  if (n == QLatin1String("INTERVAL DAY TO SECOND")) {
    c.precision = t.precision < 0 ? 2 : t.precision;
    c.scale = t.scale < 0 ? 6 : t.scale;
    c.dataType = QStringLiteral("INTERVAL DAY(%1) TO SECOND(%2)").arg(c.precision).arg(c.scale);
    c.dataLength = 11;
    return c;
  }
  if (n == QLatin1String("RAW")) {
    c.dataType = n;
    c.dataLength = needLength(-1);
    if (c.dataLength > 2000) ora(910, QStringLiteral("specified length too long for its datatype"), t.pos);
    return c;
  }
  if (n == QLatin1String("LONG") || n == QLatin1String("LONG RAW")) { c.dataType = n; c.dataLength = 0; return c; }
  if (n == QLatin1String("CLOB") || n == QLatin1String("NCLOB") || n == QLatin1String("BLOB")) { c.dataType = n; c.dataLength = 4000; return c; }
  if (n == QLatin1String("BFILE")) { c.dataType = n; c.dataLength = 530; return c; }
  if (n == QLatin1String("ROWID")) { c.dataType = n; c.dataLength = 10; return c; }
  if (n == QLatin1String("UROWID")) { c.dataType = n; c.dataLength = t.length < 0 ? 4000 : t.length; return c; }
  ora(902, QStringLiteral("invalid datatype"), t.pos);
}

CatColumn DdlExecutor::columnFromXType(const QString &name, const XType &t, bool nullable, bool forView, int pos) {
  CatColumn c;
  c.name = name;
  c.nullable = nullable;
  auto text = [&](const QString &type, bool national) {
    int size = t.size > 0 ? qMin(t.size, 4000) : 0;
    if (size == 0 && !forView) ora(1723, QStringLiteral("zero-length columns are not allowed"), pos);
    c.dataType = type;
    c.charLength = size;
    c.charUsed = national || t.charUsed ? QStringLiteral("C") : QStringLiteral("B");
    c.dataLength = national ? size * 2 : t.charUsed ? qMin(size * 4, 4000) : size;
  };
  switch (t.dt) {
  case DataType::Number:
    c.dataLength = 22;
    if (t.typeName == QLatin1String("FLOAT")) {
      c.dataType = QStringLiteral("FLOAT");
      c.precision = t.prec > 0 ? t.prec : 126;
    } else {
      c.dataType = QStringLiteral("NUMBER");
      c.precision = t.prec > 0 ? t.prec : -1;
      c.scale = t.scale == -127 ? -1 : t.scale;
    }
    break;
  case DataType::BinaryFloat: c.dataType = QStringLiteral("BINARY_FLOAT"); c.dataLength = 4; break;
  case DataType::BinaryDouble: c.dataType = QStringLiteral("BINARY_DOUBLE"); c.dataLength = 8; break;
  case DataType::Varchar2: text(QStringLiteral("VARCHAR2"), false); break;
  case DataType::Char: text(QStringLiteral("CHAR"), false); break;
  case DataType::NVarchar2: text(QStringLiteral("NVARCHAR2"), true); break;
  case DataType::NChar: text(QStringLiteral("NCHAR"), true); break;
  case DataType::Date: c.dataType = QStringLiteral("DATE"); c.dataLength = 7; break;
  case DataType::Timestamp: case DataType::TimestampTZ: case DataType::TimestampLTZ:
    c.scale = t.scale >= 0 && t.scale <= 9 ? t.scale : 6;
    c.dataType = t.typeName.startsWith(QLatin1String("TIMESTAMP")) ? t.typeName : QStringLiteral("TIMESTAMP(%1)").arg(c.scale);
    c.dataLength = t.dt == DataType::TimestampTZ ? 13 : 11;
    break;
  case DataType::Raw: c.dataType = QStringLiteral("RAW"); c.dataLength = t.size > 0 ? t.size : 2000; break;
  case DataType::LongRaw: c.dataType = QStringLiteral("LONG RAW"); break;
  case DataType::Long: c.dataType = QStringLiteral("LONG"); break;
  case DataType::Clob: c.dataType = QStringLiteral("CLOB"); c.dataLength = 4000; break;
  case DataType::NClob: c.dataType = QStringLiteral("NCLOB"); c.dataLength = 4000; break;
  case DataType::Blob: c.dataType = QStringLiteral("BLOB"); c.dataLength = 4000; break;
  case DataType::RowId: c.dataType = QStringLiteral("ROWID"); c.dataLength = 10; break;
  case DataType::IntervalYM: c.dataType = t.typeName.isEmpty() ? QStringLiteral("INTERVAL YEAR(2) TO MONTH") : t.typeName; c.dataLength = 5; break;
  case DataType::IntervalDS: c.dataType = t.typeName.isEmpty() ? QStringLiteral("INTERVAL DAY(2) TO SECOND(6)") : t.typeName; c.dataLength = 11; break;
  default:
    if (!forView) ora(1723, QStringLiteral("zero-length columns are not allowed"), pos);
    c.dataType = QStringLiteral("VARCHAR2");
    c.charUsed = QStringLiteral("B");
    break;
  }
  return c;
}

void DdlExecutor::validateDefault(const CatColumn &c, const QString &owner, int pos) {
  if (c.defaultText.isEmpty()) return;
  try {
    Parser dp(c.defaultText);
    ExprPtr e = dp.parseValueExpr();
    dp.expectEnd();
    Translator tr(cat_, owner, c.defaultText);
    XType t;
    tr.translateConstantExpr(*e, &t);
    if (!tr.binds().isEmpty()) ora(1027, QStringLiteral("bind variables not allowed for data definition operations"), pos);
  } catch (const DbException &e) {
    if (e.code() == 904) ora(984, QStringLiteral("column not allowed here"), pos);
    throw;
  }
}

QString DdlExecutor::defaultValueSql(const CatColumn &c, const CatObject &t) {
  Parser dp(c.defaultText);
  ExprPtr e = dp.parseValueExpr();
  Translator tr(cat_, t.owner, c.defaultText);
  XType xt;
  const QString sql = tr.translateConstantExpr(*e, &xt);
  return Translator::coerceForColumn(sql, xt, c, t.owner, t.name);
}

} // namespace quarn::embedded
