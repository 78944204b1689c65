#include "Driver.h"
#include "RowStore.h"

#include <QHash>
#include <QMutex>

namespace quarn {

namespace {
QMutex &registryMutex() {
  static QMutex m;
  return m;
}
QHash<QString, DriverFactory> &registry() {
  static QHash<QString, DriverFactory> r;
  return r;
}
} // namespace

bool DriverCursor::fetchInto(int maxRows, RowBatch &out) {
  std::vector<Row> rows;
  rows.reserve(size_t(qMax(0, qMin(maxRows, 4096))));
  const bool more = fetch(maxRows, rows);
  for (const Row &r : rows)
    out.appendRow(r);
  return more;
}

BatchResult DriverConnection::executeBatch(const QString &sql, const QList<Param> &shape,
                                           const QList<QList<Value>> &rows, bool continueOnError) {
  BatchResult result;
  QList<Param> params = shape;
  for (int i = 0; i < rows.size(); ++i) {
    const QList<Value> &row = rows.at(i);
    for (int j = 0; j < params.size(); ++j)
      params[j].value = j < row.size() ? row.at(j) : Value();
    try {
      result.rowsAffected += execute(sql, params).rowsAffected;
    } catch (const BatchException &) {
      throw;
    } catch (const DbException &e) {
      // A cancel or a lost connection ends the whole batch.
      if (!continueOnError || e.code() == 1013 || isBroken())
        throw BatchException(i, result.rowsAffected, e.error());
      result.errors.append(BatchError{i, e.error()});
    }
  }
  return result;
}

void DriverRegistry::add(const QString &name, DriverFactory factory) {
  QMutexLocker lock(&registryMutex());
  registry().insert(name, std::move(factory));
}

bool DriverRegistry::has(const QString &name) {
  QMutexLocker lock(&registryMutex());
  return registry().contains(name);
}

QStringList DriverRegistry::names() {
  QMutexLocker lock(&registryMutex());
  return registry().keys();
}

std::unique_ptr<DriverConnection> DriverRegistry::connect(const ConnectParams &params) {
  QString name = params.driver;
  if (name.isEmpty()) {
    const QString s = params.server.trimmed();
    name = (s.isEmpty() || s.compare(QLatin1String("embedded"), Qt::CaseInsensitive) == 0 ||
            s.startsWith(QLatin1String("embedded:"), Qt::CaseInsensitive))
               ? QStringLiteral("embedded")
               : QStringLiteral("net");
  }
  DriverFactory f;
  {
    QMutexLocker lock(&registryMutex());
    f = registry().value(name);
  }
  if (!f)
    throw DbException(12560, QStringLiteral("TNS:protocol adapter error (driver \"%1\" is not available)").arg(name));
  return f(params);
}

} // namespace quarn
