// A table in an SQLite database file: created (or, when asked, appended to)
// inside one transaction, so a cancelled or failed export leaves an existing
// database as it was; a new database file is built under a temporary name and
// renamed into place at the end.

#include "transfer/core/Writers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <sqlite3.h>
#include <string>

namespace quarn::transfer {

namespace {

struct ExportWriterText {
  Q_DECLARE_TR_FUNCTIONS(quarn::transfer::ExportWriter)
};

QString quoted(const QString &name) {
  QString q = name;
  q.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

QString columnType(const ExportColumn &c) {
  // Numbers get no declared type: a NUMERIC column would turn a 20-digit
  // value into an approximate REAL. row() binds integers, doubles, or (past
  // 15 significant digits) the exact text.
  if (isNumericType(c.type)) return QString();
  if (c.isDate()) return QStringLiteral("DATETIME");
  if (c.type == DataType::Raw || c.type == DataType::LongRaw || c.type == DataType::Blob) return QStringLiteral("BLOB");
  return QStringLiteral("TEXT");
}

class SqliteWriter : public ExportWriter {
public:
  using ExportWriter::ExportWriter;
  ~SqliteWriter() override { abort(); }

  bool begin(const QList<ExportColumn> &columns) override {
    cols_ = columns;
    const QFileInfo fi(target_);
    existed_ = fi.exists();
    QString path = target_;
    QString err;
    if (!existed_) {
      if (!staged_.create(target_, &err)) return fail(err);
      path = staged_.tempPath();
    }
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      return sqlFail(ExportWriterText::tr("%1 데이터베이스를 열 수 없습니다").arg(target_));
    sqlite3_busy_timeout(db_, 2000);
    if (!exec("BEGIN IMMEDIATE")) return false;
    inTx_ = true;
    table_ = opt_.title.trimmed().isEmpty() ? QStringLiteral("QuarnExport") : opt_.title.trimmed();

    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE", -1, &st, nullptr);
    const QByteArray t = table_.toUtf8();
    sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    const bool exists = st && sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!st) return sqlFail(ExportWriterText::tr("%1 데이터베이스를 읽을 수 없습니다").arg(target_));

    QStringList names, defs, marks;
    for (const ExportColumn &c : cols_) {
      names << quoted(c.name);
      const QString type = columnType(c);
      defs << (type.isEmpty() ? quoted(c.name) : quoted(c.name) + QLatin1Char(' ') + type);
      marks << QStringLiteral("?");
    }
    if (exists && !opt_.appendToTable)
      return fail(ExportWriterText::tr("%2 에 %1 테이블이 이미 있습니다. 다른 제목을 쓰거나 기존 테이블에 추가하도록 선택하세요.").arg(table_, target_));
    if (!exists && !exec((QStringLiteral("CREATE TABLE ") + quoted(table_) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + QLatin1Char(')')).toUtf8()))
      return false;
    const QByteArray ins = (QStringLiteral("INSERT INTO ") + quoted(table_) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                            QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'))
                               .toUtf8();
    if (sqlite3_prepare_v2(db_, ins.constData(), int(ins.size()), &insert_, nullptr) != SQLITE_OK)
      return sqlFail(ExportWriterText::tr("%1 테이블에 레코드를 추가할 수 없습니다").arg(table_));
    return true;
  }

  bool row(const CellRef *cells) override {
    for (int i = 0; i < cols_.size(); ++i) {
      const CellRef &c = cells[i];
      const int p = i + 1;
      switch (c.kind) {
      case Value::Kind::Null: sqlite3_bind_null(insert_, p); break;
      case Value::Kind::Integer: sqlite3_bind_int64(insert_, p, c.i); break;
      case Value::Kind::Double: sqlite3_bind_double(insert_, p, c.d); break;
      case Value::Kind::Number: bindNumber(p, c.data, c.size); break;
      case Value::Kind::Text: sqlite3_bind_text(insert_, p, c.data, c.size, SQLITE_STATIC); break;
      case Value::Kind::Bytes: sqlite3_bind_blob(insert_, p, c.data, c.size, SQLITE_STATIC); break;
      case Value::Kind::DateTime: {
        text_.clear();
        RowStore::appendText(c, text_);
        const QByteArray u = text_.toUtf8();
        sqlite3_bind_text(insert_, p, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        break;
      }
      }
    }
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE) return sqlFail(ExportWriterText::tr("%1번째 레코드").arg(rows_ + 1));
    ++rows_;
    return true;
  }

  bool finish() override {
    if (!db_) return fail(ExportWriterText::tr("데이터베이스가 열려 있지 않습니다."));
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (!exec("COMMIT")) return false;
    inTx_ = false;
    if (sqlite3_close(db_) != SQLITE_OK) return sqlFail(ExportWriterText::tr("%1 을(를) 닫을 수 없습니다").arg(target_));
    db_ = nullptr;
    QString err;
    if (!existed_ && !staged_.commit(&err)) return fail(err);
    return true;
  }

  void abort() override {
    if (insert_) sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (db_) {
      if (inTx_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(db_);
      db_ = nullptr;
    }
    inTx_ = false;
    staged_.discard();
  }

private:
  // Exact decimal text: an integer when it fits 64 bits, a double when it
  // has at most 15 significant digits, else the text itself.
  void bindNumber(int p, const char *data, int n) {
    num_.assign(data, size_t(n));
    char *end = nullptr;
    errno = 0;
    const long long i = std::strtoll(num_.c_str(), &end, 10);
    if (errno == 0 && end && *end == 0) {
      sqlite3_bind_int64(insert_, p, i);
      return;
    }
    int digits = 0, first = -1, last = -1;
    for (char ch : num_) {
      if (ch == 'e' || ch == 'E') break;
      if (ch < '0' || ch > '9') continue;
      if (ch != '0') {
        if (first < 0) first = digits;
        last = digits;
      }
      ++digits;
    }
    const double d = std::strtod(num_.c_str(), &end);
    if ((first < 0 || last - first + 1 <= 15) && end && *end == 0)
      sqlite3_bind_double(insert_, p, d);
    else
      sqlite3_bind_text(insert_, p, data, n, SQLITE_STATIC);
  }
  bool exec(const QByteArray &sql) {
    if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
      return sqlFail(ExportWriterText::tr("%1 실패").arg(QString::fromUtf8(sql.left(60))));
    return true;
  }
  bool sqlFail(const QString &what) {
    return fail(what + QStringLiteral(": ") + (db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : ExportWriterText::tr("메모리 부족")));
  }

  StagedFile staged_;
  sqlite3 *db_ = nullptr;
  sqlite3_stmt *insert_ = nullptr;
  bool existed_ = false, inTx_ = false;
  QList<ExportColumn> cols_;
  QString table_, text_;
  std::string num_;
};

} // namespace

std::unique_ptr<ExportWriter> makeSqliteWriter(const QString &target, const ExportOptions &o) {
  return std::make_unique<SqliteWriter>(target, o);
}

} // namespace quarn::transfer
