/*
 * Turns a catalogued query id, its options and a name-to-value map into SQL text plus Varchar2
 * parameters. prepareSchemaQuery loads these into a Query without opening it, while readSchema
 * runs them on a session connection and collects every row. Both paths build their parameters
 * through paramsFor, so they bind the same names in the same order.
 */
#include "schema/core/SchemaReader.h"

#include "db/Query.h"
#include "db/Session.h"

namespace quarn {

// Names match without regard to case and the first hit wins, so -1 means no column of that name.
int SchemaResult::column(const QString &name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString SchemaResult::text(int row, const QString &name) const {
  const int c = column(name);
  // A bad row index, an unknown column or a row shorter than the column list all give an empty
  // string instead of failing.
  if (row < 0 || row >= int(rows.size()) || c < 0 || size_t(c) >= rows[size_t(row)].size()) return {};
  return rows[size_t(row)][size_t(c)].toString();
}

namespace {
QList<Param> paramsFor(SchemaQueryId id, const SchemaQueryOptions &options, const SchemaBinds &binds) {
  QList<Param> out;
  for (const QString &b : SchemaQueries::binds(id, options)) {
    Param p;
    p.name = b;
    p.type = DataType::Varchar2;
    const auto it = binds.constFind(b);
    // An empty value binds NULL just as a missing key does, so an empty owner and an absent owner
    // reach the database alike.
    p.value = it == binds.constEnd() || it->isEmpty() ? Value() : Value::text(*it);
    out << p;
  }
  return out;
}
} // namespace

void prepareSchemaQuery(Query &q, SchemaQueryId id, const SchemaQueryOptions &options, const SchemaBinds &binds) {
  q.close();
  q.setSQL(SchemaQueries::text(id, options));
  for (const Param &p : paramsFor(id, options, binds)) q.setParam(p.name, p.value, DataType::Varchar2);
}

SchemaResult readSchema(Session *session, SchemaQueryId id, const SchemaQueryOptions &options, const SchemaBinds &binds) {
  const QString sql = SchemaQueries::text(id, options);
  QList<Param> params = paramsFor(id, options, binds);
  return session->run([&](DriverConnection &c) {
    SchemaResult out;
    ExecResult r = c.execute(sql, params);
    if (r.cursor) {
      out.columns = r.cursor->columns();
      // Appends batches of up to 500 rows to out.rows until fetch reports nothing more.
      while (r.cursor->fetch(500, out.rows)) {}
      r.cursor->close();
    }
    return out;
  });
}

void executeStatement(Session *session, const QString &sql) {
  session->run([&](DriverConnection &c) {
    QList<Param> none;
    ExecResult r = c.execute(sql, none);
    if (r.cursor) r.cursor->close();
  });
}

} // namespace quarn
