#pragma once
// One database value as it crosses the access layer. Values keep their type:
// NUMBER travels as exact decimal text, BINARY_FLOAT/DOUBLE as double, dates
// and timestamps as QDateTime, RAW/BLOB as bytes, LOBs as their full content.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <variant>
#include <vector>

namespace quarn {

// Oracle external data types the access layer distinguishes.
enum class DataType : quint8 {
  Unknown,
  Number,       // NUMBER, INTEGER, FLOAT: exact decimal text
  BinaryFloat,
  BinaryDouble,
  Varchar2,
  Char,
  NVarchar2,
  NChar,
  Long,
  Date,
  Timestamp,
  TimestampTZ,
  TimestampLTZ,
  IntervalYM,
  IntervalDS,
  Raw,
  LongRaw,
  Clob,
  NClob,
  Blob,
  BFile,
  RowId,
  Boolean,
  Cursor,
};

QString dataTypeName(DataType t);          // "VARCHAR2", "NUMBER", ...
DataType dataTypeFromName(const QString &oracleTypeName); // tolerant: "VARCHAR2(10)", "TIMESTAMP(6)"...
bool isTextType(DataType t);
bool isNumericType(DataType t);
bool isLobType(DataType t);

class Value {
public:
  enum class Kind : quint8 { Null, Integer, Double, Number, Text, DateTime, Bytes };

  Value() = default;
  static Value null() { return Value(); }
  static Value integer(qint64 v);
  static Value real(double v);
  static Value number(const QString &decimalText); // exact NUMBER value, e.g. "-12.5"
  static Value text(const QString &s);             // Oracle: '' is NULL, callers decide
  static Value dateTime(const QDateTime &dt);
  static Value bytes(const QByteArray &b);
  static Value fromVariant(const QVariant &v);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }

  // Lossless accessors where the kind allows, converting otherwise.
  QString toString() const;     // display form: numbers as decimal text, dates ISO "yyyy-MM-dd HH:mm:ss"
  qint64 toInt(bool *ok = nullptr) const;
  double toDouble(bool *ok = nullptr) const;
  QDateTime toDateTime() const;
  QByteArray toBytes() const;
  bool toBool() const;
  QVariant toVariant() const;

  bool operator==(const Value &o) const;
  bool operator!=(const Value &o) const { return !(*this == o); }

private:
  Kind kind_ = Kind::Null;
  std::variant<std::monostate, qint64, double, QString, QDateTime, QByteArray> v_;
};

using Row = std::vector<Value>;

} // namespace quarn
