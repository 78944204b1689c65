#pragma once
// Dictionary look-ups of the SQL window: the column listing behind "DESC" and
// the primary key that makes a result editable. Owner and table always travel
// as bind variables, never inside the statement text.

#include "db/Driver.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct DictionaryQuery {
  QString sql;
  QList<Param> params;
};

struct TableReference {
  QString selectList;   // upper-cased text before the first FROM
  QString owner;        // upper case
  QString table;        // upper case, without quotes or @link
  bool ownerGiven = false;
  bool valid() const { return !table.isEmpty(); }
};

class KeyLookup {
public:
  // "DESC [owner.]table": the columns of the table. linkSuffix is "" or "@link".
  static DictionaryQuery descQuery(const QString &descText, const QString &connectedUser,
                                   const QString &linkSuffix);

  // Which table a simple "SELECT ... FROM [owner.]table..." reads.
  static TableReference tableReference(const QString &statement, const QString &connectedUser);

  // Primary-key columns in position order; synonymVariant resolves the table
  // through public and private synonyms of the owner.
  static DictionaryQuery primaryKeyQuery(const TableReference &ref, const QString &linkSuffix,
                                         bool synonymVariant);

  // Key fields the result can be updated by: every key column must appear in
  // the select list (or the list has "*"); otherwise none.
  static QStringList keyFields(const QString &selectList, const QStringList &keyColumns);
  static QString keyFieldText(const QStringList &fields) { return fields.join(QLatin1Char(';')); }
};

} // namespace quarn
