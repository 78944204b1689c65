// A listener for the client suites when the database engine is not wanted:
// serves SYNTHETIC (BENCH/bench) and MEMORY, a small in-memory session that
// echoes binds and keeps one table, so protocol paths (binds, DML counts,
// PL/SQL out binds, LOBs, errors) can be exercised on their own.
//   net-listener-fixture [--port N] [--logon auto|12c|11g|11g-legacy] [--variant ...]
// Prints "port N" once listening; stops on SIGTERM/SIGINT.

#include "db/net/NetListener.h"
#include "db/net/SyntheticSource.h"

#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <pthread.h>

using namespace quarn;
using namespace quarn::net;

namespace {

class ListCursor : public DriverCursor {
public:
  // Rows are handed out in order from pos_, which only moves forward, so the cursor can be read
  // through once and never rewinds.
  ListCursor(QList<Column> cols, std::vector<Row> rows) : cols_(std::move(cols)), rows_(std::move(rows)) {}
  const QList<Column> &columns() const override { return cols_; }
  // Appends to out without clearing it and returns whether rows remain after this batch. Example:
  // with 3 rows and maxRows 2, the first call appends rows 0 and 1 and returns true; the second
  // call appends row 2 and returns false. A maxRows of 0 appends nothing.
  bool fetch(int maxRows, std::vector<Row> &out) override {
    for (int k = 0; k < maxRows && pos_ < rows_.size(); ++k) out.push_back(rows_[pos_++]);
    return pos_ < rows_.size();
  }
  void close() override {}

private:
  QList<Column> cols_;
  std::vector<Row> rows_;
  size_t pos_ = 0;
};

// typeName is taken from dataTypeName(t), so it always agrees with type. Size, precision and scale
// stay at their defaults unless the caller passes them.
Column column(const char *name, DataType t, int size = 0, int precision = 0, int scale = -127) {
  Column c;
  c.name = QString::fromLatin1(name);
  c.type = t;
  c.typeName = dataTypeName(t);
  c.size = size;
  c.precision = precision;
  c.scale = scale;
  return c;
}

// One table T(ID NUMBER, NAME VARCHAR2(40)) shared by all sessions, with
// uncommitted rows private to their session.
struct SharedTable {
  std::mutex m;
  std::vector<Row> committed;
};

// Recognises only a fixed set of statements. Each statement is matched case-insensitively against
// patterns anchored at both ends, and any other text raises code 900. Inserts and a pending delete
// stay private to this session in mine_ and deleted_ until commit() folds them into the shared
// table under its mutex.
class MemoryConnection : public DriverConnection {
public:
  explicit MemoryConnection(SharedTable *t) : table_(t) {}
  ExecResult execute(const QString &sqlIn, QList<Param> &params) override {
    // simplified() trims the text and collapses each run of whitespace to one space, so "select
    // 1\nfrom dual " still matches the anchored patterns.
    const QString sql = sqlIn.simplified();
    ExecResult r;
    auto match = [&](const char *re) {
      return QRegularExpression(QString::fromLatin1(re), QRegularExpression::CaseInsensitiveOption).match(sql);
    };
    if (match("^select 1 from dual$").hasMatch()) {
      r.kind = StatementKind::Query;
      r.cursor = std::make_unique<ListCursor>(QList<Column>{column("1", DataType::Number)}, std::vector<Row>{{Value::integer(1)}});
      return r;
    }
    if (match("^select :\\w+ from dual$").hasMatch()) { // echoes a bind with its type
      r.kind = StatementKind::Query;
      // QList::value gives a default-constructed Param when no bind was sent, instead of indexing
      // out of range. A bind of Unknown type is reported as a VARCHAR2 column of size 4000.
      const Param &p = params.value(0);
      r.cursor = std::make_unique<ListCursor>(QList<Column>{column("V", p.type == DataType::Unknown ? DataType::Varchar2 : p.type, 4000)},
                                              std::vector<Row>{{p.value}});
      return r;
    }
    if (match("^select lobs from dual$").hasMatch()) {
      r.kind = StatementKind::Query;
      QByteArray blob(100000, '\0');
      // Byte i holds i mod 251. For example, byte 250 is 250, byte 251 wraps to 0, and byte 300 is
      // 49.
      for (int i = 0; i < blob.size(); ++i) blob[i] = char(i % 251);
      r.cursor = std::make_unique<ListCursor>(
          QList<Column>{column("C", DataType::Clob), column("B", DataType::Blob), column("N", DataType::Clob)},
          std::vector<Row>{{Value::text(QString(QStringLiteral("한글 CLOB ")).repeated(5000)), Value::bytes(blob), Value()}});
      return r;
    }
    if (match("^select id, name from t order by id$").hasMatch()) {
      r.kind = StatementKind::Query;
      r.cursor = std::make_unique<ListCursor>(QList<Column>{column("ID", DataType::Number, 22, 10, 0), column("NAME", DataType::Varchar2, 40)}, visible());
      return r;
    }
    if (match("^insert into t values \\(:\\w+, :\\w+\\)$").hasMatch()) {
      // The row goes only into this session's mine_, so other sessions see it only after commit().
      mine_.push_back({params.value(0).value, params.value(1).value});
      r.kind = StatementKind::Dml;
      r.rowsAffected = 1;
      return r;
    }
    if (match("^delete from t$").hasMatch()) {
      r.kind = StatementKind::Dml;
      // The count is the number of rows this session sees. For example, 2 committed rows plus 1
      // uncommitted insert give 3. The committed rows are hidden through deleted_ rather than
      // erased, so rollback() can bring them back.
      r.rowsAffected = qint64(visible().size());
      deleted_ = true;
      mine_.clear();
      return r;
    }
    if (match("^begin :\\w+ := :\\w+ \\* 2; end;$").hasMatch()) {
      r.kind = StatementKind::PlSql;
      // params[0] indexes the list directly, so this statement needs at least one bind. The input
      // 21 in the second bind yields the number "42" in the first; a missing second bind reads as
      // a default value.
      params[0].value = Value::number(QString::number(params.value(1).value.toInt() * 2));
      return r;
    }
    if (match("^begin dbms_output.get_lines\\(:\\w+, :\\w+\\); end;$").hasMatch()) {
      r.kind = StatementKind::PlSql;
      // The first bind gets an array of two lines, and the second bind gets the count 2.
      params[0].array = {Value::text(QStringLiteral("line one")), Value::text(QStringLiteral("line two"))};
      params[1].value = Value::integer(2);
      return r;
    }
    if (match("^select \\* from no_such_table$").hasMatch()) throw DbException(942, QStringLiteral("table or view does not exist"), 14);
    // Any statement that none of the patterns above matches ends here.
    throw DbException(900, QStringLiteral("invalid SQL statement"), 0);
  }
  // The shared rows are cleared before this session's inserts are appended. In the reverse order,
  // a pending delete would also wipe the rows this same transaction inserted.
  void commit() override {
    std::lock_guard<std::mutex> l(table_->m);
    if (deleted_) table_->committed.clear();
    for (Row &r : mine_) table_->committed.push_back(r);
    mine_.clear();
    deleted_ = false;
  }
  void rollback() override {
    // Only session-private state is dropped. The shared table is untouched, so no lock is needed.
    mine_.clear();
    deleted_ = false;
  }
  bool inTransaction() const override { return !mine_.empty() || deleted_; }
  void ping() override {}
  QString serverVersion() const override { return QStringLiteral("memory"); }
  QString userName() const override { return QStringLiteral("SCOTT"); }
  void setAutoCommit(bool) override {}
  void cancel() override {}
  void close() override {}

private:
  // Copies the committed rows under the lock, skipping them if a delete is pending, then adds this
  // session's own inserts. The result is sorted by the integer value of column 0. std::sort is not
  // stable, so rows with equal IDs come back in no fixed order.
  std::vector<Row> visible() {
    std::vector<Row> rows;
    {
      std::lock_guard<std::mutex> l(table_->m);
      if (!deleted_) rows = table_->committed;
    }
    rows.insert(rows.end(), mine_.begin(), mine_.end());
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a[0].toInt() < b[0].toInt(); });
    return rows;
  }
  // Not owned. It points at the static table in main, which outlives every connection.
  SharedTable *table_;
  std::vector<Row> mine_;
  bool deleted_ = false;
};

} // namespace

int main(int argc, char **argv) {
  ListenerOptions opts;
  opts.port = 0;
  // Arguments are read as flag/value pairs. A final flag without a value is ignored, and an
  // unknown flag is skipped together with its value. When no --port is given, port 0 is passed on.
  for (int i = 1; i + 1 < argc; i += 2) {
    const QByteArray a = argv[i], v = argv[i + 1];
    if (a == "--port") opts.port = quint16(v.toUInt());
    else if (a == "--logon") opts.logon = v == "12c" ? LogonFlavour::Verifier12c : v == "11g" ? LogonFlavour::Verifier11g
                                         : v == "11g-legacy" ? LogonFlavour::Verifier11gLegacy : LogonFlavour::Auto;
    else if (a == "--variant") {
      // --variant may be repeated, and each occurrence switches on one option. Unknown variant
      // names are ignored.
      if (v == "split") opts.splitMessages = true;
      if (v == "eor") opts.endOfResponse = true;
      if (v == "piggyback") opts.serverPiggybacks = true;
      if (v == "bitvector") opts.bitVectors = true;
      if (v == "params") opts.execParameters = true;
    }
  }
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // SIGINT and SIGTERM are blocked before the listener starts. Threads created later inherit this
  // mask, so the signals stay pending for sigwait below instead of ending the process at once.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  // The table is static, so the capture-less factory lambda can refer to it and it outlives every
  // connection.
  static SharedTable table;
  NetListener listener(opts);
  // Every logon to MEMORY gets a fresh MemoryConnection over the same table. Both factory
  // arguments are ignored.
  auto memory = std::make_shared<StaticBackend>([](const QString &, const QByteArray &) { return std::make_unique<MemoryConnection>(&table); });
  memory->addUser(QStringLiteral("SCOTT"), "tiger");
  listener.addService(QStringLiteral("MEMORY"), memory);
  auto synthetic = std::make_shared<StaticBackend>([](const QString &, const QByteArray &) { return openSyntheticConnection(); });
  synthetic->addUser(QString::fromLatin1(kSyntheticUser), kSyntheticPassword);
  listener.addService(QString::fromLatin1(kSyntheticService), synthetic);
  listener.start();
  // The port is read back from the listener after start(). The explicit flush makes the line reach
  // a reader at once when stdout is a pipe.
  std::printf("port %u\n", unsigned(listener.port()));
  std::fflush(stdout);
  int sig = 0;
  // Blocks until SIGINT or SIGTERM arrives, then stops the listener and exits with status 0.
  sigwait(&stop, &sig);
  listener.stop();
  return 0;
}
