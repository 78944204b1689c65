#pragma once
// A small SQLite file owned by the user (mode 0600), opened so that several
// running copies of the program can share it: every change runs in an
// immediate transaction and waits for the other writer instead of failing.

#include <QString>
#include <QVariant>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace quarn {

class LocalSqlFile {
public:
  LocalSqlFile() = default;
  ~LocalSqlFile();
  LocalSqlFile(const LocalSqlFile &) = delete;
  LocalSqlFile &operator=(const LocalSqlFile &) = delete;

  // Creates the file readable and writable by its owner only, tightens the
  // mode of an existing file, and runs schema (DDL) once.
  bool open(const QString &path, const QString &schema, QString *error = nullptr);
  bool isOpen() const { return db_ != nullptr; }
  void close();
  QString path() const { return path_; }
  QString lastError() const { return error_; }

  // One statement with positional binds (?1, ?2 ...); rowFn sees every row.
  using Row = std::function<void(sqlite3_stmt *)>;
  bool exec(const char *sql, const QVariantList &binds = {}, const Row &rowFn = {});
  // Runs body inside BEGIN IMMEDIATE ... COMMIT; rolls back when it returns false.
  bool transaction(const std::function<bool()> &body);
  qint64 lastInsertId() const;

  static QString text(sqlite3_stmt *st, int col);
  static qint64 integer(sqlite3_stmt *st, int col);

private:
  sqlite3 *db_ = nullptr;
  QString path_;
  QString error_;
};

} // namespace quarn
