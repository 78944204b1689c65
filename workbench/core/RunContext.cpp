#include "workbench/core/RunContext.h"

#include <QHash>
#include <QMutex>

namespace quarn {

namespace {
ISqlHistory *g_history = nullptr;

QHash<QString, QString> &memoryIni() {
  static QHash<QString, QString> m;
  return m;
}
QString memKey(const QString &s, const QString &k) { return s.toLower() + QLatin1Char('/') + k.toLower(); }
} // namespace

ISqlHistory *sqlHistory() { return g_history; }
void setSqlHistory(ISqlHistory *h) { g_history = h; }

QString WorkbenchSettings::value(const QString &section, const QString &key, const QString &def) const {
  if (read)
    return read(section, key, def);
  return memoryIni().value(memKey(section, key), def);
}

void WorkbenchSettings::setValue(const QString &section, const QString &key, const QString &v) const {
  if (write)
    write(section, key, v);
  else
    memoryIni().insert(memKey(section, key), v);
}

QStringList WorkbenchSettings::recentFiles() const {
  QStringList out;
  for (int i = 0; i < 10; ++i)
    out << value(QStringLiteral("SQLFile"), QString::number(i));
  return out;
}

void WorkbenchSettings::addRecentFile(const QString &path) const {
  QStringList files = recentFiles();
  files.removeAll(path);
  files.prepend(path);
  for (int i = 0; i < 10; ++i)
    setValue(QStringLiteral("SQLFile"), QString::number(i), i < files.size() ? files[i] : QString());
}

WorkbenchSettings &WorkbenchSettings::instance() {
  static WorkbenchSettings s;
  return s;
}

} // namespace quarn
