#include "app/core/OracleHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSysInfo>

namespace quarn {

OracleHomes::Context OracleHomes::Context::system() {
  Context c;
  const auto env = QProcessEnvironment::systemEnvironment();
  for (const char *k : {"ORACLE_HOME", "TNS_ADMIN", "HOME"}) {
    const QString key = QString::fromLatin1(k);
    if (env.contains(key))
      c.env.insert(key, env.value(key));
  }
  return c;
}

OracleHomes::OracleHomes(Context ctx) : ctx_(std::move(ctx)) { discover(); }

QString OracleHomes::resolve(const QString &path) const {
  if (path.isEmpty())
    return {};
  if (ctx_.root.isEmpty() || ctx_.root == QLatin1String("/") || QFileInfo(path).isRelative())
    return QDir::cleanPath(path);
  return QDir::cleanPath(ctx_.root + u'/' + path);
}

void OracleHomes::add(OracleHome h) {
  h.path = QDir::cleanPath(h.path);
  for (const OracleHome &x : homes_)
    if (x.path == h.path)
      return;
  QString name = h.name;
  for (const OracleHome &x : homes_)
    if (x.name == name)
      name = h.path; // two folders of the same name: the path tells them apart
  h.name = name;
  homes_.append(std::move(h));
}

void OracleHomes::discover() {
  const QString envHome = ctx_.env.value(QStringLiteral("ORACLE_HOME")).trimmed();
  if (!envHome.isEmpty() && QFileInfo(resolve(envHome)).isDir()) {
    OracleHome h;
    h.path = envHome;
    h.name = QFileInfo(QDir::cleanPath(envHome)).fileName() + QStringLiteral("(Root)");
    h.origin = QStringLiteral("ORACLE_HOME");
    h.root = true;
    add(h);
  }

  // /etc/oratab: "SID:home:Y|N", '#' comments. Several databases may share
  // a home; it is listed once.
  QFile oratab(resolve(QStringLiteral("/etc/oratab")));
  if (oratab.open(QIODevice::ReadOnly)) {
    const QStringList lines = QString::fromLocal8Bit(oratab.read(1024 * 1024)).split(u'\n');
    for (QString line : lines) {
      line = line.section(u'#', 0, 0).trimmed();
      const QStringList parts = line.split(u':');
      if (parts.size() < 2 || parts[1].trimmed().isEmpty())
        continue;
      const QString path = parts[1].trimmed();
      if (!QFileInfo(resolve(path)).isDir())
        continue;
      OracleHome h;
      h.path = path;
      h.name = QFileInfo(QDir::cleanPath(path)).fileName();
      h.origin = QStringLiteral("oratab");
      add(h);
    }
  }

  // Instant Client: RPM/DEB packages under /usr/lib/oracle/<version>/client64,
  // zip installs as /opt/oracle/instantclient_<version>.
  auto scan = [&](const QString &parent, const QStringList &filters, const QString &sub) {
    QDir d(resolve(parent));
    const QStringList found = d.entryList(filters, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString &f : found) {
      const QString path = parent + u'/' + f + sub;
      if (!QFileInfo(resolve(path)).isDir())
        continue;
      OracleHome h;
      h.path = path;
      h.name = sub.isEmpty() ? f : QStringLiteral("instantclient_") + QString(f).replace(u'.', u'_');
      h.origin = QStringLiteral("instantclient");
      add(h);
    }
  };
  scan(QStringLiteral("/usr/lib/oracle"), {QStringLiteral("*")}, QStringLiteral("/client64"));
  scan(QStringLiteral("/opt/oracle"), {QStringLiteral("instantclient*")}, QString());

  const QString tnsAdmin = ctx_.env.value(QStringLiteral("TNS_ADMIN")).trimmed();
  if (homes_.isEmpty() && !tnsAdmin.isEmpty() && QFileInfo(resolve(tnsAdmin)).isDir()) {
    OracleHome h;
    h.path = tnsAdmin;
    h.name = QStringLiteral("TNS_ADMIN");
    h.origin = QStringLiteral("TNS_ADMIN");
    add(h);
  }
}

QStringList OracleHomes::names() const {
  QStringList out;
  for (const OracleHome &h : homes_)
    out << h.name;
  return out;
}

const OracleHome *OracleHomes::find(const QString &name) const {
  if (name.contains(QLatin1String("(Root)"))) {
    for (const OracleHome &h : homes_)
      if (h.root)
        return &h;
  }
  for (const OracleHome &h : homes_)
    if (h.name == name)
      return &h;
  return nullptr;
}

QString OracleHomes::namesFolder(const OracleHome &home) const {
  const QString tnsAdmin = ctx_.env.value(QStringLiteral("TNS_ADMIN")).trimmed();
  if (!tnsAdmin.isEmpty())
    return resolve(tnsAdmin);
  if (home.origin == QLatin1String("TNS_ADMIN"))
    return resolve(home.path);
  return resolve(home.path + QStringLiteral("/network/admin"));
}

QString OracleHomes::namesFile(const OracleHome &home) const {
  QStringList candidates;
  const QString tnsAdmin = ctx_.env.value(QStringLiteral("TNS_ADMIN")).trimmed();
  if (!tnsAdmin.isEmpty())
    candidates << resolve(tnsAdmin + QStringLiteral("/tnsnames.ora"));
  if (home.origin == QLatin1String("TNS_ADMIN"))
    candidates << resolve(home.path + QStringLiteral("/tnsnames.ora"));
  candidates << resolve(home.path + QStringLiteral("/network/admin/tnsnames.ora"))
             << resolve(home.path + QStringLiteral("/lib/network/admin/tnsnames.ora"))
             << resolve(QStringLiteral("/etc/tnsnames.ora"));
  for (const QString &c : candidates)
    if (QFileInfo(c).isFile())
      return c;
  return {};
}

QString OracleHomes::sqlplusProgram(const OracleHome &home) const {
  for (const QString &c : {resolve(home.path + QStringLiteral("/bin/sqlplus")),
                           resolve(home.path + QStringLiteral("/sqlplus"))}) {
    const QFileInfo fi(c);
    if (fi.isFile() && fi.isExecutable())
      return c;
  }
  return {};
}

QString OracleHomes::computerName() {
  QString n = QSysInfo::machineHostName().trimmed();
  // Only the host part, as a Windows computer name has no domain.
  n = n.section(u'.', 0, 0);
  return n.isEmpty() ? QStringLiteral("(n/a)") : n.toUpper();
}

} // namespace quarn
