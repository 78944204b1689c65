#include "FakeDictionary.h"

namespace quarn::test {

namespace {

class FakeCursor : public DriverCursor {
public:
  explicit FakeCursor(FakeResult r) : r_(std::move(r)) {
    for (const QString &c : r_.columns) {
      Column col;
      col.name = c;
      col.type = DataType::Varchar2;
      cols_ << col;
    }
  }
  const QList<Column> &columns() const override { return cols_; }
  bool fetch(int maxRows, std::vector<Row> &out) override {
    while (maxRows-- > 0 && pos_ < r_.rows.size()) out.push_back(r_.rows[pos_++]);
    return pos_ < r_.rows.size();
  }
  void close() override {}

private:
  FakeResult r_;
  QList<Column> cols_;
  size_t pos_ = 0;
};

class FakeConnection : public DriverConnection {
public:
  ExecResult execute(const QString &sql, QList<Param> &params) override {
    FakeResult r = FakeDictionary::instance().resultFor(sql, params);
    if (r.error) throw DbException(*r.error);
    ExecResult e;
    e.kind = StatementKind::Query;
    e.cursor = std::make_unique<FakeCursor>(std::move(r));
    return e;
  }
  void commit() override {}
  void rollback() override {}
  bool inTransaction() const override { return false; }
  void ping() override {}
  QString serverVersion() const override { return FakeDictionary::instance().version; }
  QString userName() const override { return QStringLiteral("SCOTT"); }
  void setAutoCommit(bool) override {}
  void cancel() override {}
  void close() override {}
};

} // namespace

FakeDictionary &FakeDictionary::instance() {
  static FakeDictionary d;
  return d;
}

void FakeDictionary::registerDriver() {
  DriverRegistry::add(QStringLiteral("ddlfake"), [](const ConnectParams &) -> std::unique_ptr<DriverConnection> {
    return std::make_unique<FakeConnection>();
  });
}

void FakeDictionary::reset() {
  linkSuffix.clear();
  version = QStringLiteral("Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production");
  answers.clear();
  sent.clear();
  sentBinds.clear();
}

void FakeDictionary::answer(DdlQueryId id, const QHash<QString, QString> &binds, const QString &columns,
                            const QList<Row> &rows) {
  FakeAnswer a;
  a.id = id;
  a.binds = binds;
  a.result.columns = columns.split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (QString &c : a.result.columns) c = c.trimmed();
  for (const Row &r : rows) {
    Row full = r;
    full.resize(size_t(a.result.columns.size()));
    a.result.rows.push_back(full);
  }
  answers << a;
}

void FakeDictionary::fail(DdlQueryId id, const DbError &e) {
  FakeAnswer a;
  a.id = id;
  a.result.error = e;
  answers << a;
}

FakeResult FakeDictionary::resultFor(const QString &sql, const QList<Param> &params) {
  sent << sql;
  sentBinds << params;
  std::optional<DdlQueryId> id;
  for (DdlQueryId q : DdlQueries::all())
    if (DdlQueries::text(q, linkSuffix) == sql) id = q;
  FakeResult none;
  if (!id) {
    none.error = DbError::ora(900, QStringLiteral("invalid SQL statement"));
    return none;
  }
  for (const FakeAnswer &a : answers) {
    if (a.id != *id) continue;
    bool match = true;
    for (auto it = a.binds.constBegin(); it != a.binds.constEnd() && match; ++it) {
      bool found = false;
      for (const Param &p : params)
        if (p.name.compare(it.key(), Qt::CaseInsensitive) == 0 && p.value.toString() == it.value()) found = true;
      match = found;
    }
    if (match) return a.result;
  }
  return none;
}

} // namespace quarn::test
