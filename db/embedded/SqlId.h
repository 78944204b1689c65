#pragma once
// The 13-character statement id the instance views and reports show for a
// statement text (base-32 of the low 64 bits of its MD5, as Oracle forms it).

#include <QCryptographicHash>
#include <QString>

namespace quarn::embedded {

inline QString sqlIdOf(const QString &sql) {
  static const char *const alphabet = "0123456789abcdfghjkmnpqrstuvwxyz";
  const QByteArray h = QCryptographicHash::hash(sql.toUtf8(), QCryptographicHash::Md5);
  quint64 v = 0;
  for (int i = 8; i < 16; ++i) v = (v << 8) | quint8(h[i]);
  QString id;
  for (int i = 0; i < 13; ++i) {
    id.prepend(QLatin1Char(alphabet[v & 31]));
    v >>= 5;
  }
  return id;
}

} // namespace quarn::embedded
