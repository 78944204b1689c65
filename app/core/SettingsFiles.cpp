#include "app/core/SettingsFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace quarn {

namespace {

QString decodeText(const QByteArray &data) {
  if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF") || data.startsWith("\xEF\xBB\xBF")) {
    if (auto enc = QStringConverter::encodingForData(data)) {
      QStringDecoder d(*enc);
      return d.decode(data);
    }
  }
  // No mark: UTF-16 shows itself by zero bytes in every other position.
  if (data.size() >= 4 && data.size() % 2 == 0) {
    int zeroOdd = 0, zeroEven = 0;
    for (qsizetype i = 0; i + 1 < data.size() && i < 512; i += 2) {
      zeroEven += data[i] == 0;
      zeroOdd += data[i + 1] == 0;
    }
    // Korean text has zero bytes on both sides; ASCII decides.
    if (zeroOdd > 0 && zeroOdd >= 4 * zeroEven)
      return QStringDecoder(QStringConverter::Utf16LE).decode(data);
    if (zeroEven > 0 && zeroEven >= 4 * zeroOdd)
      return QStringDecoder(QStringConverter::Utf16BE).decode(data);
  }
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString s = utf8.decode(data);
  return utf8.hasError() ? QString::fromLocal8Bit(data) : s;
}

QStringList readLines(const QString &path, QString *error) {
  QFile f(path);
  if (!f.exists())
    return {};
  if (!f.open(QIODevice::ReadOnly)) {
    if (error)
      *error = f.errorString();
    return {};
  }
  QString text = decodeText(f.read(16 * 1024 * 1024));
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  return text.split(u'\n');
}

} // namespace

QList<CodeReplacement> loadCodeList(const QString &path, QString *error) {
  QList<CodeReplacement> out;
  for (const QString &line : readLines(path, error)) {
    const qsizetype tab = line.indexOf(u'\t');
    if (tab <= 0)
      continue;
    out.append({line.left(tab), line.mid(tab + 1)});
  }
  return out;
}

bool saveCodeList(const QString &path, const QList<CodeReplacement> &list, QString *error) {
  QString text;
  for (const CodeReplacement &c : list) {
    // A tab or line break inside an entry would change the file's structure.
    QString o = c.original, r = c.replacement;
    for (QString *s : {&o, &r}) {
      s->replace(u'\t', u' ');
      s->replace(u'\r', u' ');
      s->replace(u'\n', u' ');
    }
    if (o.isEmpty())
      continue;
    text += o + u'\t' + r + QStringLiteral("\r\n");
  }
  QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  const QByteArray bytes = enc.encode(text);
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    if (error)
      *error = f.errorString();
    return false;
  }
  return true;
}

QStringList loadReservedWords(const QString &path) {
  QStringList out;
  for (const QString &line : readLines(path, nullptr)) {
    const QString w = line.trimmed();
    if (!w.isEmpty())
      out << w;
  }
  return out;
}

} // namespace quarn
