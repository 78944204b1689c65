#include "workbench/core/ParameterSet.h"


#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace quarn {

namespace {

QDateTime parseDateTime(const QString &text, bool withTime) {
  const QString t = text.trimmed();
  static const QStringList dateFormats = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/MM/dd"),
                                          QStringLiteral("yyyy.MM.dd"), QStringLiteral("yyyyMMdd")};
  static const QStringList timeFormats = {QStringLiteral(" HH:mm:ss"), QStringLiteral(" HH:mm"),
                                          QStringLiteral(" H:mm:ss"), QStringLiteral(" H:mm"),
                                          QStringLiteral("THH:mm:ss")};
  for (const QString &df : dateFormats) {
    if (withTime) {
      for (const QString &tf : timeFormats) {
        const QDateTime dt = QDateTime::fromString(t, df + tf);
        if (dt.isValid())
          return dt;
      }
    }
    const QDate d = QDate::fromString(t, df);
    if (d.isValid())
      return QDateTime(d, QTime(0, 0));
  }
  return {};
}
} // namespace

QString ParameterSet::typeText(BindType t) {
  switch (t) {
  case BindType::UTF8: return QStringLiteral("UTF8");
  case BindType::String: return QStringLiteral("String");
  case BindType::Integer: return QStringLiteral("Integer");
  case BindType::Float: return QStringLiteral("Float");
  case BindType::Date: return QStringLiteral("Date");
  case BindType::DateTime: return QStringLiteral("DateTime");
  case BindType::OraBlob: return QStringLiteral("OraBlob");
  case BindType::OraClob: return QStringLiteral("OraClob");
  case BindType::Unknown: return QStringLiteral("Unknown");
  case BindType::Substitution: return QStringLiteral("Substitution");
  }
  return {};
}

QStringList ParameterSet::offeredTypes() {
  return {QStringLiteral("UTF8"), QStringLiteral("String"), QStringLiteral("Integer"),
          QStringLiteral("Float"), QStringLiteral("Date"), QStringLiteral("DateTime"),
          QStringLiteral("OraBlob"), QStringLiteral("OraClob"), QStringLiteral("Substitution")};
}

BindType ParameterSet::typeFromText(const QString &offered) {
  static const BindType all[] = {BindType::UTF8, BindType::String, BindType::Integer,
                                 BindType::Float, BindType::Date, BindType::DateTime,
                                 BindType::OraBlob, BindType::OraClob};
  for (BindType t : all)
    if (typeText(t) == offered)
      return t;
  return BindType::Unknown;
}

QString BindEntry::listText() const {
  if (isMacro)
    return QLatin1Char('&') + name + QStringLiteral(" (Substitution)");
  return QLatin1Char(':') + name + QStringLiteral(" (") + suffix + QLatin1Char(')');
}

QString BindEntry::shownType() const {
  if (isMacro)
    return QStringLiteral("Substitution");
  switch (type) {
  case BindType::Integer:
  case BindType::Float:
  case BindType::Date:
  case BindType::DateTime:
  case BindType::OraBlob:
  case BindType::OraClob:
    return ParameterSet::typeText(type);
  default:
    return QStringLiteral("String");
  }
}

QString BindEntry::valueText() const {
  if (isMacro)
    return macroText;
  if (value.isNull())
    return {};
  if (value.kind() == Value::Kind::DateTime) {
    const QDateTime dt = value.toDateTime();
    if (type == BindType::Date)
      return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  }
  return value.toString();
}

ParameterSet ParameterSet::fromNames(const QStringList &params, const QStringList &macros) {
  ParameterSet s;
  for (const QString &n : params) {
    BindEntry e;
    e.name = n;
    e.type = BindType::String;
    e.suffix = e.shownType();
    s.entries_ << e;
  }
  for (const QString &n : macros) {
    BindEntry e;
    e.isMacro = true;
    e.name = n;
    e.type = BindType::Substitution;
    e.suffix = QStringLiteral("Substitution");
    s.entries_ << e;
  }
  return s;
}

int ParameterSet::parameterCount() const {
  int n = 0;
  for (const BindEntry &e : entries_)
    if (!e.isMacro)
      ++n;
  return n;
}

void ParameterSet::chooseType(int index, const QString &offered) {
  if (index < 0 || index >= size())
    return;
  BindEntry &e = entries_[index];
  if (e.isMacro)
    return;
  e.type = typeFromText(offered);
  e.suffix = typeText(e.type);
}

void ParameterSet::setNull(int index) {
  if (index < 0 || index >= size())
    return;
  BindEntry &e = entries_[index];
  if (e.isMacro)
    e.macroText.clear();
  else
    e.value = Value();
}

bool ParameterSet::commitValue(int index, const QString &text, bool nullChecked,
                               const QString &shownType, QString *error) {
  if (index < 0 || index >= size())
    return true;
  BindEntry &e = entries_[index];
  if (e.isMacro) {
    e.macroText = nullChecked ? QString() : text;
    return true;
  }
  if (text.isEmpty() || nullChecked) {
    e.value = Value();
    return true;
  }
  auto fail = [&](const QString &what) {
    if (error)
      *error = QCoreApplication::translate("ParameterDialog", "'%1'은(는) 올바른 %2 값이 아닙니다.").arg(text, what);
    return false;
  };
  const BindType t = typeFromText(shownType);
  switch (t) {
  case BindType::UTF8:
    e.type = BindType::UTF8;
    e.value = Value::text(text);
    return true;
  case BindType::Integer: {
    // Read after a leading "0", as the dialog always has: "-5" becomes "0-5" and fails.
    bool ok = false;
    const qint64 v = QString(QLatin1Char('0') + text).toLongLong(&ok);
    if (!ok)
      return fail(QStringLiteral("Integer"));
    e.value = Value::integer(v);
    return true;
  }
  case BindType::Float: {
    bool ok = false;
    const double v = QLocale::c().toDouble(QLatin1Char('0') + text, &ok);
    if (!ok)
      return fail(QStringLiteral("Float"));
    e.value = Value::real(v);
    return true;
  }
  case BindType::Date:
  case BindType::DateTime: {
    const QDateTime dt = parseDateTime(text, t == BindType::DateTime);
    if (!dt.isValid())
      return fail(typeText(t));
    e.value = Value::dateTime(dt);
    return true;
  }
  case BindType::OraBlob:
  case BindType::OraClob:
    e.value = Value();
    return true;
  case BindType::String:
  default:
    if (e.type == BindType::UTF8 && t == BindType::String)
      e.type = BindType::String;
    e.value = Value::text(text);
    return true;
  }
}

void ParameterSet::carryOver(const ParameterSet &old) {
  QList<const BindEntry *> oldParams, oldMacros;
  for (const BindEntry &e : old.entries_)
    (e.isMacro ? oldMacros : oldParams) << &e;
  int p = 0, m = 0;
  for (BindEntry &e : entries_) {
    if (e.isMacro) {
      if (m < oldMacros.size())
        e.macroText = oldMacros[m]->macroText;
      ++m;
    } else {
      if (p < oldParams.size()) {
        e.type = oldParams[p]->type;
        e.suffix = oldParams[p]->suffix;
        e.value = oldParams[p]->value;
      }
      ++p;
    }
  }
}

QStringList ParameterSet::logLines() const {
  QStringList out;
  out << QStringLiteral("[Parameters]");
  for (const BindEntry &e : entries_) {
    if (e.isMacro)
      continue;
    if (e.isStringType())
      out << QLatin1Char(':') + e.name + QStringLiteral(" = '") + e.valueText() + QLatin1Char('\'');
    else
      out << QLatin1Char(':') + e.name + QStringLiteral(" = ") + e.valueText();
  }
  out << QStringLiteral("[Macros]");
  for (const BindEntry &e : entries_)
    if (e.isMacro)
      out << QLatin1Char('&') + e.name + QStringLiteral(" = ") + e.macroText;
  out << QString();
  return out;
}

QList<Param> ParameterSet::params() const {
  QList<Param> out;
  for (const BindEntry &e : entries_) {
    if (e.isMacro)
      continue;
    Param p;
    p.name = e.name;
    p.value = e.value;
    switch (e.type) {
    case BindType::UTF8: p.type = DataType::NVarchar2; break;
    case BindType::String: p.type = DataType::Varchar2; break;
    case BindType::Integer:
    case BindType::Float: p.type = DataType::Number; break;
    case BindType::Date:
    case BindType::DateTime: p.type = DataType::Date; break;
    case BindType::OraBlob: p.type = DataType::Blob; break;
    case BindType::OraClob: p.type = DataType::Clob; break;
    default: p.type = DataType::Unknown; break;
    }
    out << p;
  }
  return out;
}

QStringList ParameterSet::macroNames() const {
  QStringList out;
  for (const BindEntry &e : entries_)
    if (e.isMacro)
      out << e.name;
  return out;
}

QStringList ParameterSet::macroValues() const {
  QStringList out;
  for (const BindEntry &e : entries_)
    if (e.isMacro)
      out << e.macroText;
  return out;
}

} // namespace quarn
