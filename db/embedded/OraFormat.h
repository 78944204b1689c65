#pragma once
// Oracle's value conversions: DATE values as day numbers, number text, and
// the TO_CHAR / TO_DATE / TO_NUMBER format models.
//
// Dates and timestamps are stored as astronomical Julian day numbers (REAL),
// so that Oracle's date arithmetic (date + 1, date - date) is plain
// arithmetic. Wall-clock time, no time zone, as Oracle's DATE.

#include <QDateTime>
#include <QString>
#include <optional>

namespace quarn::embedded {

class OraNumber;

struct DateParts {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int nanos = 0;
};

double julianFromParts(const DateParts &p);
DateParts partsFromJulian(double jd, bool keepFraction = true); // fraction: nanos rounded to microseconds
double julianFromDateTime(const QDateTime &dt);
QDateTime dateTimeFromJulian(double jd, bool timestamp);
double julianNow(bool withFraction);
int daysInMonth(int year, int month);

// decimalText() into buf without allocating; returns the length, or 0 when
// the value needs decimalText() itself (very large or very small numbers).
int decimalChars(double v, char *buf, int size);

// Oracle's canonical text of a number (TO_CHAR(n) without a format): ".5", "-12.25", "100".
QString oraNumberText(double v);
QString oraNumberText(qint64 v);
// Exact decimal text for the access layer: "0.5", "-12.25", "1000000000000000000000000000".
QString decimalText(double v);

// Parses Oracle number text (leading/trailing blanks, sign, decimal point,
// exponent). Returns nullopt when it is not a number.
std::optional<double> parseOraNumber(const QString &s, bool *isInteger = nullptr, qint64 *intValue = nullptr);

// Format models; throw DbException with Oracle's code on a bad model or input.
QString formatDate(double jd, const QString &fmt, bool timestamp);
double parseDate(const QString &text, const QString &fmt, bool timestamp);
QString formatNumber(double v, const QString &fmt);
QString formatNumber(const OraNumber &v, const QString &fmt);
double parseNumberFormat(const QString &text, const QString &fmt);
OraNumber parseNumberFormatExact(const QString &text, const QString &fmt);

// TRUNC/ROUND(date, fmt).
double truncDate(double jd, const QString &fmt);
double roundDate(double jd, const QString &fmt);
double addMonths(double jd, int months);
double monthsBetween(double a, double b);

} // namespace quarn::embedded
