#pragma once
// Runs one catalogued dictionary query on a session and keeps its rows,
// looked up by column name.

#include "db/Value.h"
#include "schema/core/DdlQueries.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

namespace quarn {

class Session;

class DictionaryRows {
public:
  int size() const { return int(rows_.size()); }
  bool isEmpty() const { return rows_.empty(); }
  // NULL and a column the result lacks both read as null / "".
  Value value(int row, const char *column) const;
  QString text(int row, const char *column) const { return value(row, column).toString(); }
  bool isNull(int row, const char *column) const { return value(row, column).isNull(); }

  void setColumns(const QStringList &names);
  void addRow(Row r) { rows_.push_back(std::move(r)); }

private:
  QHash<QString, int> index_;
  std::vector<Row> rows_;
};

using DictionaryBinds = QList<QPair<QString, QString>>;

// Throws DbException when the query fails or the link suffix is not valid.
DictionaryRows readDictionary(Session *session, DdlQueryId id, const QString &linkSuffix,
                              const DictionaryBinds &binds);

} // namespace quarn
