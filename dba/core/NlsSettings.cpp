/*
 * Merges the database, instance and session NLS parameter lists into one row per parameter, builds
 * the server's NLS_LANG text, and checks and lists the client NLS_LANG choices. Parameters match
 * case-insensitively throughout; the first spelling seen names a row, and the first value found
 * for a name in each list is the one shown.
 */
#include "dba/core/NlsSettings.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace quarn::dba {

namespace {

QString valueOf(const NlsValues &list, const QString &parameter) {
  for (const auto &[p, v] : list)
    if (p.compare(parameter, Qt::CaseInsensitive) == 0) return v;
  return QString();
}

} // namespace

QList<NlsRow> mergeNls(const NlsValues &database, const NlsValues &instance, const NlsValues &session) {
  QList<NlsRow> rows;
  QHash<QString, int> index; // upper-case parameter -> row
  auto add = [&](const QString &parameter) {
    const QString key = parameter.toUpper();
    // A parameter already added in any letter case keeps its first spelling; parameters are added
    // from the database list, then the instance list, then the session list.
    if (index.contains(key)) return;
    index.insert(key, int(rows.size()));
    NlsRow r;
    r.parameter = parameter;
    rows << r;
  };
  for (const auto &p : database) add(p.first);
  for (const auto &p : instance) add(p.first);
  for (const auto &p : session) add(p.first);
  for (int i = 0; i < database.size(); ++i) {
    NlsRow &r = rows[index.value(database[i].first.toUpper())];
    // Only the first occurrence in the database list sets the rank and value. Example: database
    // [A, B, a] gives A rank 1 with the first value and B rank 2.
    if (r.databaseRank == 0) {
      r.databaseRank = i + 1;
      r.databaseValue = database[i].second;
    }
  }
  for (NlsRow &r : rows) {
    r.instanceValue = valueOf(instance, r.parameter);
    r.sessionValue = valueOf(session, r.parameter);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const NlsRow &a, const NlsRow &b) {
    // Rows ranked in the database list come first, in rank order; the rest follow, sorted by
    // parameter name compared case-sensitively.
    if ((a.databaseRank == 0) != (b.databaseRank == 0)) return a.databaseRank != 0;
    if (a.databaseRank != b.databaseRank) return a.databaseRank < b.databaseRank;
    return a.parameter < b.parameter;
  });
  return rows;
}

QString serverNlsLang(const NlsValues &database) {
  const QString language = valueOf(database, QStringLiteral("NLS_LANGUAGE"));
  // the middle part of NLS_LANG is the territory
  const QString territory = valueOf(database, QStringLiteral("NLS_TERRITORY"));
  const QString charset = valueOf(database, QStringLiteral("NLS_CHARACTERSET"));
  // Example: language L, no territory and character set C give "L.C"; with territory T the result
  // is "L_T.C".
  if (language.isEmpty() || charset.isEmpty()) return QString();
  return language + (territory.isEmpty() ? QString() : QLatin1Char('_') + territory) + QLatin1Char('.') + charset;
}

QStringList clientNlsPresets() {
  return {QStringLiteral("KOREAN_KOREA.KO16MSWIN949"),     QStringLiteral("KOREAN_KOREA.KO16KSC5601"),
          QStringLiteral("KOREAN_KOREA.US7ASCII"),         QStringLiteral("KOREAN_KOREA.UTF8"),
          QStringLiteral("KOREAN_KOREA.AL32UTF8"),         QStringLiteral("AMERICAN_AMERICA.KO16MSWIN949"),
          QStringLiteral("AMERICAN_AMERICA.KO16KSC5601"),  QStringLiteral("AMERICAN_AMERICA.US7ASCII"),
          QStringLiteral("AMERICAN_AMERICA.UTF8"),         QStringLiteral("AMERICAN_AMERICA.AL32UTF8"),
          QStringLiteral("AMERICAN_AMERICA.WE8DEC")};
}

bool isValidClientNlsLang(const QString &value, QString *why) {
  // The value is trimmed and upper-cased first, so lower-case input passes. The territory part is
  // lazy, so in "AMERICAN_AMERICA.UTF8" it stops before the last dot and group 4 captures "UTF8".
  static const QRegularExpression shape(QStringLiteral("^([A-Z][A-Z -]*)(_[A-Z][A-Z .-]*?)?(\\.([A-Z0-9]+))?$"));
  const QString v = value.trimmed().toUpper();
  const auto m = shape.match(v);
  if (v.isEmpty() || !m.hasMatch()) {
    // why then receives the expected shape, not the input.
    if (why) *why = QStringLiteral("LANGUAGE_TERRITORY.CHARACTERSET");
    return false;
  }
  // national character sets: a client cannot send its text in them
  static const QStringList nationalOnly = {QStringLiteral("AL16UTF16"), QStringLiteral("AL16UTF16LE"), QStringLiteral("UTF16")};
  // A value without a character set leaves group 4 empty and passes.
  if (nationalOnly.contains(m.captured(4))) {
    if (why) *why = m.captured(4);
    return false;
  }
  return true;
}

QList<ClientSetting> clientSettings(const QString &driver, const QString &clientCharset, const QString &envNlsLang,
                                    const QString &envOracleHome, const QString &envTnsAdmin, const QString &storedNlsLang) {
  // Always six entries in this fixed order, each value passed through as given.
  return {
      {QStringLiteral("Driver"), driver},
      {QStringLiteral("Client character set"), clientCharset},
      {QStringLiteral("NLS_LANG"), envNlsLang},
      {QStringLiteral("ORACLE_HOME"), envOracleHome},
      {QStringLiteral("TNS_ADMIN"), envTnsAdmin},
      {QStringLiteral("NLS_LANG (Quarn)"), storedNlsLang},
  };
}

} // namespace quarn::dba
