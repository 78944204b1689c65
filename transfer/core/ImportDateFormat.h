#pragma once
// Dates in imported text are read by a format the user sees and chooses,
// written the Oracle way ("YYYY-MM-DD", "MM/DD/YYYY", "YYYYMMDD",
// "YYYY-MM-DD HH24:MI:SS"), never guessed. A value must match the whole
// format; a time part at the end of the format may be left out of the value.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quarn::transfer {

class ImportDateFormat {
public:
  ImportDateFormat() = default;
  explicit ImportDateFormat(const QString &format);

  // The formats offered in the dialogs (the first is the default).
  static QStringList offered();
  static QString defaultFormat() { return offered().first(); }

  bool isValid() const { return valid_; }
  QString format() const { return format_; }
  // Invalid QDateTime when the text does not match or names no real date.
  QDateTime parse(QStringView text) const;

private:
  enum class Token : quint8 { Literal, Year4, Year2, Month, MonthName, Day, Hour24, Hour12, Minute, Second, Fraction, AmPm };
  // The format is cut into parts once; parse() walks them without looking
  // at the format text again.
  struct Part {
    Token token;
    QChar literal;
    bool timePart;
    quint8 width = 0;     // digits at most
    bool fixed = false;   // exactly width digits (another field follows directly)
  };
  QString format_;
  QList<Part> parts_;
  int optionalFrom_ = -1;   // index of the first part of a trailing time section
  bool valid_ = false;
};

} // namespace quarn::transfer
