#pragma once
// Display formats of grid numbers: "###,###,###,###,###,##0" for integer
// fields and "###,###,###,###,###,##0.#####" for the others, computed on the
// exact decimal text so that large NUMBER values keep every digit.

#include "db/Value.h"

#include <QString>
#include <QStringView>

namespace quarn {

namespace NumberFormat {

// Integer pattern: no decimals (rounded half away from zero).
constexpr int IntegerDecimals = 0;
// Floating pattern: at most five decimals, trailing zeros dropped.
constexpr int FloatDecimals = 5;

// Formats an exact decimal text ("-1234.5", "1E+20" also accepted) with
// thousands separators and at most maxDecimals decimals; trailing zeros and a
// bare decimal point are dropped. Returns the input unchanged when it is not a number.
QString formatDecimal(QStringView decimalText, int maxDecimals, bool grouping = true);
QString formatDouble(double v, int maxDecimals, bool grouping = true);
QString formatInteger(qint64 v, bool grouping = true);

// Whether a column of this type and scale/precision counts as an integer
// field (NUMBER with scale 0 and a precision) for the display patterns.
bool isIntegerField(DataType t, int precision, int scale);

} // namespace NumberFormat

// Exact sum of decimal values. Integers and decimal texts are added exactly in
// 128 bits with the largest scale seen; doubles, or a sum that no longer fits,
// continue in long double and mark the result inexact.
class DecimalSum {
public:
  void addInteger(qint64 v);
  void addDecimal(const char *ascii, int len);
  void addDecimal(QStringView text);
  void addDouble(double v);
  void addValue(const Value &v);

  qint64 count() const { return count_; }
  bool exact() const { return !inexact_; }
  QString toString() const;   // plain decimal text, e.g. "29025" or "-1.25"
  double toDouble() const;

private:
  void rescale(int newScale);
  void toInexact();
  __int128 mant_ = 0;
  int scale_ = 0;
  bool inexact_ = false;
  long double approx_ = 0;
  qint64 count_ = 0;
};

} // namespace quarn
