#pragma once
#include <QString>
#include <exception>

namespace quarn {

// An error as Oracle reports it: code 942 -> "ORA-00942: table or view does not exist".
// offset is the 0-based character position in the statement text where the
// server located the error, or -1.
struct DbError {
  int code = 0;
  QString message; // full text, starting with "ORA-nnnnn: " (or "PLS-", "TNS-")
  int offset = -1;

  static DbError ora(int code, const QString &text, int offset = -1); // builds "ORA-%05d: text"
  static DbError local(const QString &text); // an error of our own, not the server's: no code, text as given
  QString toString() const { return message; }
};

class DbException : public std::exception {
public:
  explicit DbException(DbError e) : err_(std::move(e)), what_(err_.message.toUtf8()) {}
  DbException(int oraCode, const QString &text, int offset = -1)
      : DbException(DbError::ora(oraCode, text, offset)) {}
  const DbError &error() const { return err_; }
  int code() const { return err_.code; }
  int offset() const { return err_.offset; }
  QString message() const { return err_.message; }
  const char *what() const noexcept override { return what_.constData(); }

  static DbException local(const QString &text) { return DbException(DbError::local(text)); }

private:
  DbError err_;
  QByteArray what_;
};

} // namespace quarn
