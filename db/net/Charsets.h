#pragma once
// Character sets an Oracle database or column may use, by Oracle charset id.
// AL32UTF8/UTF8 and AL16UTF16 are converted directly; the Korean sets
// KO16MSWIN949 and KO16KSC5601 (and a few single-byte sets) go through iconv.
// Decoding never fails: bytes that are not valid in the set become U+FFFD.

#include <QByteArray>
#include <QString>

namespace quarn::net {

enum : int {
  CharsetUS7ASCII = 1, CharsetWE8ISO8859P1 = 31, CharsetWE8MSWIN1252 = 178,
  CharsetKO16KSC5601 = 840, CharsetKO16MSWIN949 = 846,
  CharsetUTF8 = 871, CharsetAL32UTF8 = 873, CharsetAL16UTF16 = 2000, CharsetAL16UTF16LE = 2002,
};

// Oracle's name of a charset id ("AL32UTF8"), empty when unknown.
QString charsetName(int id);
int charsetIdFromName(const QString &name); // 0 when unknown
bool isCharsetSupported(int id);

// Throws DbException (ORA-12705 style) for an unsupported id.
QString decodeText(int charsetId, const char *p, qsizetype n);
inline QString decodeText(int charsetId, const QByteArray &b) { return decodeText(charsetId, b.constData(), b.size()); }
// Characters the set cannot represent become '?' (as Oracle's conversion does).
QByteArray encodeText(int charsetId, const QString &s);

} // namespace quarn::net
