#include "workbench/core/LocalSqlFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn {

LocalSqlFile::~LocalSqlFile() { close(); }

void LocalSqlFile::close() {
  if (db_)
    sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool LocalSqlFile::open(const QString &path, const QString &schema, QString *error) {
  close();
  path_ = path;
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QByteArray native = QFile::encodeName(path);
  // Created with the owner's rights only before SQLite sees it; SQLite gives
  // its journal the same mode as the database file.
  const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error_ = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    if (error)
      *error = error_;
    return false;
  }
  ::fchmod(fd, 0600);
  ::close(fd);
  if (sqlite3_open_v2(native.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    error_ = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db_)));
    close();
    if (error)
      *error = error_;
    return false;
  }
  sqlite3_busy_timeout(db_, 10000);
  bool ok = transaction([&] {
    const QByteArray ddl = schema.toUtf8();
    char *msg = nullptr;
    if (sqlite3_exec(db_, ddl.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
      error_ = QString::fromUtf8(msg ? msg : "schema");
      sqlite3_free(msg);
      return false;
    }
    return true;
  });
  if (!ok) {
    error_ = QStringLiteral("%1: %2").arg(path, error_);
    close();
    if (error)
      *error = error_;
  }
  return ok;
}

bool LocalSqlFile::exec(const char *sql, const QVariantList &binds, const Row &rowFn) {
  if (!db_)
    return false;
  sqlite3_stmt *st = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
    error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    return false;
  }
  for (int i = 0; i < binds.size(); ++i) {
    const QVariant &v = binds[i];
    if (v.isNull())
      sqlite3_bind_null(st, i + 1);
    else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool)
      sqlite3_bind_int64(st, i + 1, v.toLongLong());
    else {
      const QByteArray b = v.toString().toUtf8();
      sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    if (rowFn)
      rowFn(st);
  if (rc != SQLITE_DONE)
    error_ = QString::fromUtf8(sqlite3_errmsg(db_));
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

bool LocalSqlFile::transaction(const std::function<bool()> &body) {
  if (!db_)
    return false;
  // BEGIN IMMEDIATE takes the write lock up front, so two writers queue on
  // the busy timeout instead of one of them failing on lock upgrade.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    return false;
  }
  if (!body()) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

qint64 LocalSqlFile::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

QString LocalSqlFile::text(sqlite3_stmt *st, int col) {
  const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
  return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, col)) : QString();
}

qint64 LocalSqlFile::integer(sqlite3_stmt *st, int col) { return sqlite3_column_int64(st, col); }

} // namespace quarn
