#include "DbError.h"

namespace quarn {

DbError DbError::ora(int code, const QString &text, int offset) {
  DbError e;
  e.code = code;
  e.message = QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text);
  e.offset = offset;
  return e;
}

DbError DbError::local(const QString &text) {
  DbError e;
  e.message = text;
  return e;
}

} // namespace quarn
