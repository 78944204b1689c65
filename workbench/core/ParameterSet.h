#pragma once
// The bind parameters and macros of one statement as the "Parameter & Macro"
// dialog edits them: typed values, NULLs, macro texts, values carried over by
// position when the statement text changes, and the lines logged before a run.

#include "db/Driver.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

enum class BindType { UTF8, String, Integer, Float, Date, DateTime, OraBlob, OraClob, Unknown, Substitution };

struct BindEntry {
  bool isMacro = false;
  QString name;
  BindType type = BindType::String;   // a macro is always Substitution
  QString suffix;                     // shown in the list: "String", "UTF8", "Unknown", ...
  Value value;                        // parameters
  QString macroText;                  // macros

  QString listText() const;           // ":NAME (String)" / "&NAME (Substitution)"
  // What the "Data Type" box shows when the entry is selected: wide strings
  // show as "String".
  QString shownType() const;
  QString valueText() const;
  bool isStringType() const { return type == BindType::String || type == BindType::UTF8; }
};

class ParameterSet {
public:
  ParameterSet() = default;
  // Entries for a query's parameters (first) and macros, all NULL / empty,
  // in the order the query reports them.
  static ParameterSet fromNames(const QStringList &params, const QStringList &macros);

  static QStringList offeredTypes(); // "UTF8", "String", ..., "Substitution"
  static QString typeText(BindType t);
  static BindType typeFromText(const QString &offered); // others: Unknown

  bool isEmpty() const { return entries_.isEmpty(); }
  int size() const { return int(entries_.size()); }
  BindEntry &operator[](int i) { return entries_[i]; }
  const BindEntry &operator[](int i) const { return entries_[i]; }
  const QList<BindEntry> &entries() const { return entries_; }
  int parameterCount() const;
  int macroCount() const { return size() - parameterCount(); }

  // The user picked a type in the dialog.
  void chooseType(int index, const QString &offered);
  // Leaving the value box: converts the text by the type the dialog shows.
  // Returns false with a message when the text does not convert; the entry is
  // then left unchanged.
  bool commitValue(int index, const QString &text, bool nullChecked, const QString &shownType,
                   QString *error = nullptr);
  void setNull(int index);

  // Keeps the values of old by position: the n-th parameter takes the old n-th
  // parameter's type and value, the n-th macro the old n-th macro's text.
  void carryOver(const ParameterSet &old);

  // "[Parameters]", ":A = 'x'"..., "[Macros]", "&M = t"..., "" (one string per line).
  QStringList logLines() const;

  QList<Param> params() const;      // bound by name
  QStringList macroNames() const;
  QStringList macroValues() const;

private:
  QList<BindEntry> entries_;
};

} // namespace quarn
