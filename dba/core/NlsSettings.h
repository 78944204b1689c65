#pragma once
// National-language settings as the database information window shows them:
// the database, instance and session values merged into one list, the
// server's NLS_LANG, and the client side (the driver's own settings and the
// environment's NLS_LANG, ORACLE_HOME and TNS_ADMIN).

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace quarn::dba {

using NlsValues = QList<QPair<QString, QString>>; // parameter, value in the order read

struct NlsRow {
  int databaseRank = 0;   // position in the database list (1-based), 0 when absent there
  QString parameter;
  QString databaseValue;
  QString instanceValue;
  QString sessionValue;
  bool operator==(const NlsRow &) const = default;
};

// Every parameter of the three lists once: those of the database in its
// order, then the others by name.
QList<NlsRow> mergeNls(const NlsValues &database, const NlsValues &instance, const NlsValues &session);

// LANGUAGE_TERRITORY.CHARACTERSET of the database ("KOREAN_KOREA.KO16MSWIN949");
// "" when the language or the character set is missing.
QString serverNlsLang(const NlsValues &database);

// The choices offered for the client's NLS_LANG: only character sets a client
// can use (AL16UTF16 is a national character set, not a client one).
QStringList clientNlsPresets();
// LANGUAGE[_TERRITORY][.CHARSET] with a character set a client can use.
// why receives the reason when not.
bool isValidClientNlsLang(const QString &value, QString *why = nullptr);

struct ClientSetting {
  QString name;
  QString value;
};
// The client side: the driver and its character set, then the environment's
// values (an unset one shows as empty) and what our settings keep.
QList<ClientSetting> clientSettings(const QString &driver, const QString &clientCharset, const QString &envNlsLang,
                                    const QString &envOracleHome, const QString &envTnsAdmin, const QString &storedNlsLang);

} // namespace quarn::dba
