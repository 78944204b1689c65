#include "app/core/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace quarn {

namespace {

QString withSlash(QString dir) {
  dir = QDir::cleanPath(dir);
  if (!dir.endsWith(QLatin1Char('/')))
    dir += QLatin1Char('/');
  return dir;
}

bool folderWritable(const QString &dir) {
  // Writability by permission bits says little on network and read-only
  // mounts; only a real file proves it.
  QFileInfo fi(dir);
  if (!fi.isDir() || !fi.isWritable())
    return false;
  QFile probe(withSlash(dir) + QStringLiteral(".quarn-write-test"));
  if (!probe.open(QIODevice::WriteOnly))
    return false;
  probe.close();
  probe.remove();
  return true;
}

std::optional<ProgramPaths> &current() {
  static std::optional<ProgramPaths> p;
  return p;
}

void exportDataDir(const ProgramPaths &p) {
  const QByteArray name = ProgramDir::dataDirVariable().toLatin1();
  if (!p.portable && !qEnvironmentVariableIsEmpty(name.constData()))
    return;
  qputenv(name.constData(), QDir::toNativeSeparators(QDir::cleanPath(p.dataDir)).toLocal8Bit());
}

} // namespace

ProgramPaths ProgramPaths::compute(const QString &programFile, const QString &configRoot,
                                   const QString &dataRoot) {
  ProgramPaths p;
  QFileInfo fi(programFile);
  p.programDir = withSlash(fi.absolutePath());
  p.baseName = fi.fileName().section(QLatin1Char('.'), 0, 0);
  if (p.baseName.isEmpty())
    p.baseName = QStringLiteral("quarn");
  p.portable = QFileInfo::exists(p.programDir + portableMarker()) && folderWritable(p.programDir);
  if (p.portable) {
    p.configDir = p.programDir;
    p.dataDir = p.programDir;
    return p;
  }
  QString cfg = configRoot.isEmpty()
                    ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    : configRoot;
  QString data = dataRoot.isEmpty()
                     ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                     : dataRoot;
  p.configDir = withSlash(cfg) + QStringLiteral("quarn/");
  p.dataDir = withSlash(data) + QStringLiteral("quarn/");
  return p;
}

void ProgramDir::init(const QString &programFile) {
  current() = ProgramPaths::compute(programFile);
  exportDataDir(*current());
}

void ProgramDir::set(const ProgramPaths &paths) {
  current() = paths;
  exportDataDir(paths);
}

const ProgramPaths &ProgramDir::paths() {
  auto &p = current();
  if (!p) {
    QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                               : QStringLiteral("quarn");
    p = ProgramPaths::compute(exe);
  }
  return *p;
}

bool ProgramDir::ensureFolders() {
  const auto &p = paths();
  QDir d;
  return d.mkpath(p.configDir) && d.mkpath(p.dataDir);
}

} // namespace quarn
