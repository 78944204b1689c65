#include "schema/core/DictionaryReader.h"

#include "db/Query.h"
#include "db/Session.h"

namespace quarn {

Value DictionaryRows::value(int row, const char *column) const {
  if (row < 0 || row >= size()) return Value();
  const auto it = index_.constFind(QLatin1String(column));
  if (it == index_.constEnd()) return Value();
  const Row &r = rows_[size_t(row)];
  return size_t(*it) < r.size() ? r[size_t(*it)] : Value();
}

void DictionaryRows::setColumns(const QStringList &names) {
  index_.clear();
  for (int i = 0; i < names.size(); ++i) index_.insert(names.at(i).toUpper(), i);
}

DictionaryRows readDictionary(Session *session, DdlQueryId id, const QString &linkSuffix,
                              const DictionaryBinds &binds) {
  Query q(session);
  q.setSQL(DdlQueries::text(id, linkSuffix));
  for (const auto &b : binds) q.setParam(b.first, Value::text(b.second), DataType::Varchar2);
  q.setFetchAll(true);
  q.open();
  DictionaryRows out;
  if (!q.isActive()) return out;
  out.setColumns(q.fieldNames());
  const int cols = q.fieldCount();
  for (int r = 0; r < q.rowCount(); ++r) {
    Row row;
    row.reserve(size_t(cols));
    for (int c = 0; c < cols; ++c) row.push_back(q.valueAt(r, c));
    out.addRow(std::move(row));
  }
  q.close();
  return out;
}

} // namespace quarn
