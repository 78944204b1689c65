#include "Charsets.h"

#include "db/DbError.h"

#include <cerrno>
#include <iconv.h>

namespace quarn::net {

namespace {

struct CharsetInfo {
  int id;
  const char *oracle;
  const char *iconv; // nullptr: handled directly
};

const CharsetInfo kCharsets[] = {
    {CharsetUS7ASCII, "US7ASCII", "ASCII"},
    {CharsetWE8ISO8859P1, "WE8ISO8859P1", "ISO-8859-1"},
    {CharsetWE8MSWIN1252, "WE8MSWIN1252", "CP1252"},
    {CharsetKO16KSC5601, "KO16KSC5601", "EUC-KR"},
    {CharsetKO16MSWIN949, "KO16MSWIN949", "CP949"},
    {CharsetUTF8, "UTF8", nullptr},
    {CharsetAL32UTF8, "AL32UTF8", nullptr},
    {CharsetAL16UTF16, "AL16UTF16", nullptr},
    {CharsetAL16UTF16LE, "AL16UTF16LE", nullptr},
};

const CharsetInfo *find(int id) {
  for (const auto &c : kCharsets)
    if (c.id == id) return &c;
  return nullptr;
}

[[noreturn]] void unsupported(int id) {
  throw DbException(12705, QStringLiteral("Cannot access NLS data files or invalid environment specified (character set %1)").arg(id));
}

class Iconv {
public:
  Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv &) = delete;
  Iconv &operator=(const Iconv &) = delete;
  bool ok() const { return cd_ != iconv_t(-1); }
  iconv_t get() const { return cd_; }

private:
  iconv_t cd_;
};

// Converts with iconv, replacing undecodable input with `replacement`
// (encoded in the target set) and skipping one input unit.
QByteArray convert(const char *to, const char *from, const char *p, qsizetype n, const QByteArray &replacement,
                   int unit) {
  Iconv cd(to, from);
  if (!cd.ok()) throw DbException(12705, QStringLiteral("No converter from %1 to %2").arg(QLatin1String(from), QLatin1String(to)));
  QByteArray out;
  out.reserve(n * 2 + 16);
  char *in = const_cast<char *>(p);
  size_t inLeft = size_t(n);
  char buf[4096];
  while (inLeft > 0) {
    char *o = buf;
    size_t oLeft = sizeof buf;
    const size_t r = iconv(cd.get(), &in, &inLeft, &o, &oLeft);
    out.append(buf, qsizetype(o - buf));
    if (r == size_t(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence at the end)
      out.append(replacement);
      const size_t step = qMin(size_t(unit), inLeft);
      in += step;
      inLeft -= step;
      iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
  }
  char *o = buf;
  size_t oLeft = sizeof buf;
  iconv(cd.get(), nullptr, nullptr, &o, &oLeft);
  out.append(buf, qsizetype(o - buf));
  return out;
}

} // namespace

QString charsetName(int id) {
  const CharsetInfo *c = find(id);
  return c ? QString::fromLatin1(c->oracle) : QString();
}

int charsetIdFromName(const QString &name) {
  for (const auto &c : kCharsets)
    if (name.compare(QLatin1String(c.oracle), Qt::CaseInsensitive) == 0) return c.id;
  return 0;
}

bool isCharsetSupported(int id) { return find(id) != nullptr; }

QString decodeText(int charsetId, const char *p, qsizetype n) {
  if (n <= 0) return QString();
  switch (charsetId) {
  case CharsetAL32UTF8:
  case CharsetUTF8:
    return QString::fromUtf8(p, n);
  case CharsetAL16UTF16:
  case CharsetAL16UTF16LE: {
    const bool be = charsetId == CharsetAL16UTF16;
    QString s;
    s.resize(n / 2);
    const auto *b = reinterpret_cast<const uchar *>(p);
    for (qsizetype i = 0; i < n / 2; ++i)
      s[i] = QChar(be ? char16_t((b[2 * i] << 8) | b[2 * i + 1]) : char16_t((b[2 * i + 1] << 8) | b[2 * i]));
    if (n % 2) s.append(QChar::ReplacementCharacter);
    return s;
  }
  default:
    break;
  }
  const CharsetInfo *c = find(charsetId);
  if (!c) unsupported(charsetId);
  const QByteArray utf16 = convert("UTF-16LE", c->iconv, p, n, QByteArray("\xFD\xFF", 2), 1);
  return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

QByteArray encodeText(int charsetId, const QString &s) {
  if (s.isEmpty()) return QByteArray();
  switch (charsetId) {
  case CharsetAL32UTF8:
  case CharsetUTF8:
    return s.toUtf8();
  case CharsetAL16UTF16:
  case CharsetAL16UTF16LE: {
    const bool be = charsetId == CharsetAL16UTF16;
    QByteArray out(s.size() * 2, '\0');
    for (qsizetype i = 0; i < s.size(); ++i) {
      const char16_t u = s[i].unicode();
      out[2 * i] = char(be ? u >> 8 : u);
      out[2 * i + 1] = char(be ? u : u >> 8);
    }
    return out;
  }
  default:
    break;
  }
  const CharsetInfo *c = find(charsetId);
  if (!c) unsupported(charsetId);
  return convert(c->iconv, "UTF-16LE", reinterpret_cast<const char *>(s.utf16()), s.size() * 2, QByteArray("?"), 2);
}

} // namespace quarn::net
