#include "app/core/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace quarn {

namespace {

// Older copies of the file were written in the system code page (Korean
// Windows: CP949); files written here are UTF-8. Decode strictly as UTF-8
// first so that a legacy file is recognised instead of turned into U+FFFD.
QString decode(const QByteArray &data, bool *bom) {
  *bom = false;
  if (auto enc = QStringConverter::encodingForData(data)) {
    if (*enc != QStringConverter::Utf8 || data.startsWith("\xEF\xBB\xBF")) {
      *bom = true;
      QStringDecoder d(*enc);
      return d.decode(data);
    }
  }
  {
    QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString s = d.decode(data);
    if (!d.hasError())
      return s;
  }
  for (const char *name : {"CP949", "EUC-KR"}) {
    QStringDecoder d(name, QStringConverter::Flag::Stateless);
    if (d.isValid()) {
      QString s = d.decode(data);
      if (!d.hasError())
        return s;
    }
  }
  return QString::fromLatin1(data);
}

bool isComment(QStringView t) {
  return t.startsWith(u';') || t.startsWith(u'#');
}

QString encodeValue(QString v) {
  // A value cannot span lines in this format; keep the file's structure safe.
  v.replace(QLatin1String("\r\n"), QLatin1String(" "));
  v.replace(u'\r', u' ');
  v.replace(u'\n', u' ');
  const bool needsQuotes =
      !v.isEmpty() && (v.front().isSpace() || v.back().isSpace() ||
                       (v.size() >= 2 && v.front() == u'"' && v.back() == u'"'));
  return needsQuotes ? u'"' + v + u'"' : v;
}

QString decodeValue(QString v) {
  v = v.trimmed();
  if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"')
    v = v.mid(1, v.size() - 2);
  return v;
}

} // namespace

bool IniFile::load(const QString &path) {
  path_ = path;
  error_.clear();
  lines_.clear();
  modified_ = false;
  QFile f(path);
  if (!f.exists())
    return true;
  if (!f.open(QIODevice::ReadOnly)) {
    error_ = f.errorString();
    return false;
  }
  const QByteArray data = f.readAll();
  eol_ = data.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
  bool bom = false;
  const QString text = decode(data, &bom);
  parse(text);
  bom_ = bom;
  modified_ = false;
  return true;
}

void IniFile::parse(const QString &text) {
  lines_.clear();
  bom_ = false;
  QString t = text;
  if (t.startsWith(QChar(0xFEFF)))
    t.remove(0, 1);
  QStringList raw = t.split(u'\n');
  if (!raw.isEmpty() && raw.back().isEmpty())
    raw.removeLast();
  for (QString &r : raw) {
    if (r.endsWith(u'\r'))
      r.chop(1);
    Line l;
    l.raw = r;
    const QString s = r.trimmed();
    if (s.startsWith(u'[') && !isComment(s)) {
      const qsizetype close = s.indexOf(u']');
      if (close > 0) {
        l.kind = Kind::Section;
        l.name = s.mid(1, close - 1).trimmed();
      }
    } else if (!s.isEmpty() && !isComment(s)) {
      const qsizetype eq = s.indexOf(u'=');
      if (eq > 0) {
        l.kind = Kind::Entry;
        l.name = s.left(eq).trimmed();
        l.value = decodeValue(s.mid(eq + 1));
      }
    }
    lines_.append(std::move(l));
  }
  modified_ = true;
}

QString IniFile::toText() const {
  QString out;
  for (const Line &l : lines_) {
    out += l.raw;
    out += eol_;
  }
  return out;
}

bool IniFile::save() { return saveAs(path_); }

bool IniFile::saveAs(const QString &path) {
  error_.clear();
  if (path.isEmpty()) {
    error_ = QStringLiteral("no file name");
    return false;
  }
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    error_ = f.errorString();
    return false;
  }
  QByteArray bytes;
  if (bom_)
    bytes = "\xEF\xBB\xBF";
  bytes += toText().toUtf8();
  if (f.write(bytes) != bytes.size() || !f.commit()) {
    error_ = f.errorString();
    return false;
  }
  path_ = path;
  modified_ = false;
  return true;
}

int IniFile::findSection(const QString &section) const {
  if (section.isEmpty())
    return -1;
  for (int i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::Section && same(lines_[i].name, section))
      return i;
  return -1;
}

int IniFile::findEntry(const QString &section, const QString &key) const {
  QString cur; // entries before the first header belong to section ""
  for (int i = 0; i < lines_.size(); ++i) {
    const Line &l = lines_[i];
    if (l.kind == Kind::Section)
      cur = l.name;
    else if (l.kind == Kind::Entry && same(cur, section) && same(l.name, key))
      return i;
  }
  return -1;
}

bool IniFile::contains(const QString &section, const QString &key) const {
  return findEntry(section, key) >= 0;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const {
  const int i = findEntry(section, key);
  return i < 0 ? defaultValue : lines_[i].value;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value) {
  const QString k = key.trimmed();
  const int i = findEntry(section, k);
  if (i >= 0) {
    Line &l = lines_[i];
    const QString encoded = encodeValue(value);
    if (l.value == decodeValue(encoded) && !l.raw.isEmpty())
      return;
    // Keep the key as the file spells it and any indentation before it.
    QString prefix = l.raw.left(l.raw.indexOf(u'='));
    while (!prefix.isEmpty() && prefix.back().isSpace())
      prefix.chop(1);
    l.raw = prefix + u'=' + encoded;
    l.value = decodeValue(encoded);
    modified_ = true;
    return;
  }
  Line entry;
  entry.kind = Kind::Entry;
  entry.name = k;
  entry.raw = k + u'=' + encodeValue(value);
  entry.value = decodeValue(encodeValue(value));

  int header = findSection(section);
  if (section.isEmpty()) {
    // Global entries go before the first section header.
    int at = 0;
    while (at < lines_.size() && lines_[at].kind != Kind::Section)
      ++at;
    while (at > 0 && lines_[at - 1].raw.trimmed().isEmpty())
      --at;
    lines_.insert(at, entry);
  } else if (header < 0) {
    if (!lines_.isEmpty() && !lines_.back().raw.trimmed().isEmpty())
      lines_.append(Line{});
    Line h;
    h.kind = Kind::Section;
    h.name = section;
    h.raw = u'[' + section + u']';
    lines_.append(h);
    lines_.append(entry);
  } else {
    // After the last non-blank line of the section, so that blank lines that
    // separate it from the next section stay where they are.
    int end = header + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Section)
      ++end;
    int at = end;
    while (at > header + 1 && lines_[at - 1].raw.trimmed().isEmpty())
      --at;
    lines_.insert(at, entry);
  }
  modified_ = true;
}

bool IniFile::remove(const QString &section, const QString &key) {
  bool any = false;
  for (int i; (i = findEntry(section, key)) >= 0;) {
    lines_.removeAt(i);
    any = true;
  }
  modified_ = modified_ || any;
  return any;
}

bool IniFile::removeSection(const QString &section) {
  bool any = false;
  for (int h; (h = findSection(section)) >= 0;) {
    int end = h + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Section)
      ++end;
    lines_.remove(h, end - h);
    any = true;
  }
  modified_ = modified_ || any;
  return any;
}

QStringList IniFile::sections() const {
  QStringList out;
  for (const Line &l : lines_)
    if (l.kind == Kind::Section && !out.contains(l.name, Qt::CaseInsensitive))
      out << l.name;
  return out;
}

bool IniFile::hasSection(const QString &section) const { return findSection(section) >= 0; }

QStringList IniFile::keys(const QString &section) const {
  QStringList out;
  QString cur;
  for (const Line &l : lines_) {
    if (l.kind == Kind::Section)
      cur = l.name;
    else if (l.kind == Kind::Entry && same(cur, section) && !out.contains(l.name, Qt::CaseInsensitive))
      out << l.name;
  }
  return out;
}

} // namespace quarn
