#include "Value.h"

#include <QHash>
#include <cmath>

namespace quarn {

namespace {
struct TypeName {
  DataType type;
  const char *name;
};
const TypeName kTypeNames[] = {
    {DataType::Number, "NUMBER"},          {DataType::BinaryFloat, "BINARY_FLOAT"},
    {DataType::BinaryDouble, "BINARY_DOUBLE"}, {DataType::Varchar2, "VARCHAR2"},
    {DataType::Char, "CHAR"},              {DataType::NVarchar2, "NVARCHAR2"},
    {DataType::NChar, "NCHAR"},            {DataType::Long, "LONG"},
    {DataType::Date, "DATE"},              {DataType::Timestamp, "TIMESTAMP"},
    {DataType::TimestampTZ, "TIMESTAMP WITH TIME ZONE"},
    {DataType::TimestampLTZ, "TIMESTAMP WITH LOCAL TIME ZONE"},
    {DataType::IntervalYM, "INTERVAL YEAR TO MONTH"},
    {DataType::IntervalDS, "INTERVAL DAY TO SECOND"},
    {DataType::Raw, "RAW"},                {DataType::LongRaw, "LONG RAW"},
    {DataType::Clob, "CLOB"},              {DataType::NClob, "NCLOB"},
    {DataType::Blob, "BLOB"},              {DataType::BFile, "BFILE"},
    {DataType::RowId, "ROWID"},            {DataType::Boolean, "BOOLEAN"},
    {DataType::Cursor, "REF CURSOR"},
};
} // namespace

QString dataTypeName(DataType t) {
  for (const auto &tn : kTypeNames)
    if (tn.type == t)
      return QString::fromLatin1(tn.name);
  return QStringLiteral("UNKNOWN");
}

DataType dataTypeFromName(const QString &oracleTypeName) {
  QString n = oracleTypeName.trimmed().toUpper();
  // Drop length/precision: "VARCHAR2(10 CHAR)", "TIMESTAMP(6) WITH TIME ZONE"
  QString base;
  int depth = 0;
  for (QChar c : n) {
    if (c == QLatin1Char('(')) { ++depth; continue; }
    if (c == QLatin1Char(')')) { --depth; continue; }
    if (depth == 0) base += c;
  }
  base = base.simplified();
  if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") || base == QLatin1String("SMALLINT") ||
      base == QLatin1String("FLOAT") || base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC") ||
      base == QLatin1String("REAL") || base == QLatin1String("DOUBLE PRECISION"))
    return DataType::Number;
  if (base == QLatin1String("VARCHAR")) return DataType::Varchar2;
  if (base == QLatin1String("UROWID")) return DataType::RowId;
  if (base.startsWith(QLatin1String("INTERVAL YEAR"))) return DataType::IntervalYM;
  if (base.startsWith(QLatin1String("INTERVAL DAY"))) return DataType::IntervalDS;
  for (const auto &tn : kTypeNames)
    if (base == QLatin1String(tn.name))
      return tn.type;
  return DataType::Unknown;
}

bool isTextType(DataType t) {
  switch (t) {
  case DataType::Varchar2: case DataType::Char: case DataType::NVarchar2: case DataType::NChar:
  case DataType::Long: case DataType::Clob: case DataType::NClob: case DataType::RowId:
    return true;
  default:
    return false;
  }
}

bool isNumericType(DataType t) {
  return t == DataType::Number || t == DataType::BinaryFloat || t == DataType::BinaryDouble;
}

bool isLobType(DataType t) {
  return t == DataType::Clob || t == DataType::NClob || t == DataType::Blob || t == DataType::BFile;
}

Value Value::integer(qint64 v) { Value r; r.kind_ = Kind::Integer; r.v_ = v; return r; }
Value Value::real(double v) { Value r; r.kind_ = Kind::Double; r.v_ = v; return r; }
Value Value::number(const QString &t) { Value r; r.kind_ = Kind::Number; r.v_ = t; return r; }
Value Value::text(const QString &s) { Value r; r.kind_ = Kind::Text; r.v_ = s; return r; }
Value Value::dateTime(const QDateTime &dt) {
  if (!dt.isValid()) return Value();
  Value r; r.kind_ = Kind::DateTime; r.v_ = dt; return r;
}
Value Value::bytes(const QByteArray &b) { Value r; r.kind_ = Kind::Bytes; r.v_ = b; return r; }

Value Value::fromVariant(const QVariant &v) {
  if (!v.isValid() || v.isNull()) return Value();
  switch (v.metaType().id()) {
  case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::Short:
  case QMetaType::Long: case QMetaType::ULongLong: case QMetaType::Bool:
    return integer(v.toLongLong());
  case QMetaType::Double: case QMetaType::Float:
    return real(v.toDouble());
  case QMetaType::QDateTime:
    return dateTime(v.toDateTime());
  case QMetaType::QDate:
    return dateTime(v.toDate().startOfDay());
  case QMetaType::QByteArray:
    return bytes(v.toByteArray());
  default:
    return text(v.toString());
  }
}

QString Value::toString() const {
  switch (kind_) {
  case Kind::Null: return QString();
  case Kind::Integer: return QString::number(std::get<qint64>(v_));
  case Kind::Double: {
    double d = std::get<double>(v_);
    if (std::isnan(d)) return QStringLiteral("Nan");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    return QString::number(d, 'g', 17).replace(QLatin1String("e+"), QLatin1String("E+")).replace(QLatin1String("e-"), QLatin1String("E-"));
  }
  case Kind::Number: case Kind::Text: return std::get<QString>(v_);
  case Kind::DateTime: {
    const QDateTime &dt = std::get<QDateTime>(v_);
    return dt.time().msec() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  }
  case Kind::Bytes: return QString::fromLatin1(std::get<QByteArray>(v_).toHex().toUpper());
  }
  return QString();
}

qint64 Value::toInt(bool *ok) const {
  if (ok) *ok = true;
  switch (kind_) {
  case Kind::Integer: return std::get<qint64>(v_);
  case Kind::Double: return qint64(std::llround(std::get<double>(v_)));
  case Kind::Number: case Kind::Text: {
    bool k = false;
    const QString &s = std::get<QString>(v_);
    qint64 r = s.toLongLong(&k);
    if (!k) { double d = s.toDouble(&k); r = k ? qint64(std::llround(d)) : 0; }
    if (ok) *ok = k;
    return r;
  }
  default:
    if (ok) *ok = false;
    return 0;
  }
}

double Value::toDouble(bool *ok) const {
  if (ok) *ok = true;
  switch (kind_) {
  case Kind::Integer: return double(std::get<qint64>(v_));
  case Kind::Double: return std::get<double>(v_);
  case Kind::Number: case Kind::Text: return std::get<QString>(v_).toDouble(ok);
  default:
    if (ok) *ok = false;
    return 0;
  }
}

QDateTime Value::toDateTime() const {
  if (kind_ == Kind::DateTime) return std::get<QDateTime>(v_);
  if (kind_ == Kind::Text) {
    QDateTime dt = QDateTime::fromString(std::get<QString>(v_), Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(std::get<QString>(v_), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt;
  }
  return QDateTime();
}

QByteArray Value::toBytes() const {
  if (kind_ == Kind::Bytes) return std::get<QByteArray>(v_);
  return toString().toUtf8();
}

bool Value::toBool() const {
  switch (kind_) {
  case Kind::Null: return false;
  case Kind::Text: {
    const QString &s = std::get<QString>(v_);
    return s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1") ||
           s.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
  }
  default: return toDouble() != 0;
  }
}

QVariant Value::toVariant() const {
  switch (kind_) {
  case Kind::Null: return QVariant();
  case Kind::Integer: return QVariant(std::get<qint64>(v_));
  case Kind::Double: return QVariant(std::get<double>(v_));
  case Kind::Number: case Kind::Text: return QVariant(std::get<QString>(v_));
  case Kind::DateTime: return QVariant(std::get<QDateTime>(v_));
  case Kind::Bytes: return QVariant(std::get<QByteArray>(v_));
  }
  return QVariant();
}

bool Value::operator==(const Value &o) const {
  if (kind_ != o.kind_) return false;
  return v_ == o.v_;
}

} // namespace quarn
