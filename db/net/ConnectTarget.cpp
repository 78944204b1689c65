#include "ConnectTarget.h"
#include "db/DbError.h"
#include "db/TnsNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace quarn::net {

namespace {

QString tr(const char *s) { return QCoreApplication::translate("ConnectTarget", s); }

DbException unresolved(const QString &detail) {
  return DbException(12154, QStringLiteral("TNS:could not resolve the connect identifier specified (%1)").arg(detail));
}
DbException malformed(const QString &detail) {
  return DbException(12162, QStringLiteral("TNS:net service name is incorrectly specified (%1)").arg(detail));
}

// The database and timeout in force inside one DESCRIPTION.
struct DescContext {
  QByteArray serviceName;
  QByteArray sid;
  int timeoutMs = 0;
};

// What was dropped on the way, to explain an empty result.
struct Dropped {
  QStringList protocols;      // addresses of a protocol other than TCP
  int noHost = 0;             // TCP addresses without a usable host or port
  int noDatabase = 0;         // descriptions without SERVICE_NAME and SID
};

// ON/YES/TRUE and OFF/NO/FALSE, as the names file writes them.
bool flag(const TnsNode &n, const QString &name, bool def) {
  const QString v = n.childValue(name).trimmed().toUpper();
  if (v == QLatin1String("ON") || v == QLatin1String("YES") || v == QLatin1String("TRUE")) return true;
  if (v == QLatin1String("OFF") || v == QLatin1String("NO") || v == QLatin1String("FALSE")) return false;
  return def;
}

// "10" (seconds), "1.5", "500 ms", "500ms", "3 sec"; 0 when unset or unreadable.
int timeoutMs(const TnsNode &n, const QString &name) {
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*(ms|sec|s)?\\s*$"),
                                     QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(n.childValue(name));
  if (!m.hasMatch()) return 0;
  const double v = m.captured(1).toDouble();
  const bool ms = m.captured(2).compare(QLatin1String("ms"), Qt::CaseInsensitive) == 0;
  const double out = ms ? v : v * 1000.0;
  if (out <= 0) return 0;
  return int(std::min(out, 24.0 * 3600 * 1000));
}

// The tighter of the two connect bounds a level sets, or inherited.
int levelTimeout(const TnsNode &n, int inherited) {
  const int transport = timeoutMs(n, QStringLiteral("TRANSPORT_CONNECT_TIMEOUT"));
  const int connect = timeoutMs(n, QStringLiteral("CONNECT_TIMEOUT"));
  int t = 0;
  if (transport > 0) t = transport;
  if (connect > 0 && (t == 0 || connect < t)) t = connect;
  return t > 0 ? t : inherited;
}

void addAddress(const TnsNode &a, const DescContext &d, QList<QList<NetAddress>> &groups, Dropped &dropped) {
  const QString protocol = a.childValue(QStringLiteral("PROTOCOL")).trimmed().toUpper();
  QString host = a.childValue(QStringLiteral("HOST")).trimmed();
  if (!protocol.isEmpty() && protocol != QLatin1String("TCP")) {
    if (!dropped.protocols.contains(protocol)) dropped.protocols << protocol;
    return;
  }
  if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
  const QString portText = a.childValue(QStringLiteral("PORT")).trimmed();
  bool ok = true;
  const int port = portText.isEmpty() ? 1521 : portText.toInt(&ok);
  if (host.isEmpty() || !ok || port <= 0 || port > 65535) {
    ++dropped.noHost;
    return;
  }
  NetAddress out;
  out.host = host;
  out.port = quint16(port);
  out.serviceName = d.serviceName;
  out.sid = d.sid;
  out.connectTimeoutMs = d.timeoutMs;
  groups.append({out});
}

// Orders (and, with FAILOVER off, thins) the entries of one level.
QList<NetAddress> arrange(const TnsNode &level, QList<QList<NetAddress>> groups) {
  if (flag(level, QStringLiteral("LOAD_BALANCE"), false) && groups.size() > 1) {
    std::shuffle(groups.begin(), groups.end(), *QRandomGenerator::global());
  }
  if (!flag(level, QStringLiteral("FAILOVER"), true) && groups.size() > 1) groups.resize(1);
  QList<NetAddress> out;
  for (const QList<NetAddress> &g : groups) out += g;
  return out;
}

// ADDRESS entries and ADDRESS_LISTs below a DESCRIPTION or ADDRESS_LIST.
QList<NetAddress> addressLevel(const TnsNode &level, const DescContext &d, Dropped &dropped) {
  QList<QList<NetAddress>> groups;
  for (const TnsNode &c : level.children) {
    if (c.name == QLatin1String("ADDRESS")) {
      addAddress(c, d, groups, dropped);
    } else if (c.name == QLatin1String("ADDRESS_LIST")) {
      DescContext inner = d;
      inner.timeoutMs = levelTimeout(c, d.timeoutMs);
      const QList<NetAddress> sub = addressLevel(c, inner, dropped);
      if (!sub.isEmpty()) groups.append(sub);
    }
  }
  return arrange(level, groups);
}

QList<NetAddress> description(const TnsNode &desc, int defaultTimeoutMs, Dropped &dropped) {
  DescContext d;
  if (const TnsNode *cd = desc.child(QStringLiteral("CONNECT_DATA"))) {
    d.serviceName = cd->childValue(QStringLiteral("SERVICE_NAME")).trimmed().toUtf8();
    if (d.serviceName.isEmpty()) d.sid = cd->childValue(QStringLiteral("SID")).trimmed().toUtf8();
  }
  d.timeoutMs = levelTimeout(desc, defaultTimeoutMs);
  QList<NetAddress> addresses = addressLevel(desc, d, dropped);
  if (addresses.isEmpty()) return addresses;
  if (d.serviceName.isEmpty() && d.sid.isEmpty()) {
    ++dropped.noDatabase;
    return {};
  }
  // RETRY_COUNT runs the whole list again; a few rounds are plenty.
  bool ok = false;
  const int retries = std::clamp(desc.childValue(QStringLiteral("RETRY_COUNT")).trimmed().toInt(&ok), 0, 10);
  const QList<NetAddress> once = addresses;
  for (int i = 0; ok && i < retries; ++i) addresses += once;
  return addresses;
}

ConnectTarget fromNodes(const QList<TnsNode> &nodes, int defaultTimeoutMs, const QString &what) {
  Dropped dropped;
  QList<QList<NetAddress>> groups;
  TnsNode implicitDesc;   // ADDRESS and CONNECT_DATA written without a DESCRIPTION around them
  implicitDesc.name = QStringLiteral("DESCRIPTION");
  const TnsNode *listLevel = nullptr;
  for (const TnsNode &n : nodes) {
    if (n.name == QLatin1String("DESCRIPTION_LIST")) {
      listLevel = &n;
      for (const TnsNode *d : n.childrenNamed(QStringLiteral("DESCRIPTION"))) {
        const QList<NetAddress> a = description(*d, levelTimeout(n, defaultTimeoutMs), dropped);
        if (!a.isEmpty()) groups.append(a);
      }
    } else if (n.name == QLatin1String("DESCRIPTION")) {
      const QList<NetAddress> a = description(n, defaultTimeoutMs, dropped);
      if (!a.isEmpty()) groups.append(a);
    } else {
      implicitDesc.children.append(n);
    }
  }
  if (!implicitDesc.children.isEmpty()) {
    const QList<NetAddress> a = description(implicitDesc, defaultTimeoutMs, dropped);
    if (!a.isEmpty()) groups.append(a);
  }
  ConnectTarget t;
  if (listLevel && nodes.size() == 1) {
    t.addresses = arrange(*listLevel, groups);
  } else {
    for (const QList<NetAddress> &g : groups) t.addresses += g;
  }
  if (t.addresses.isEmpty()) {
    if (dropped.noDatabase > 0)
      throw DbException(12504, QStringLiteral("TNS:listener was not given the SERVICE_NAME in CONNECT_DATA (%1)")
                                   .arg(tr("%1에 SERVICE_NAME도 SID도 없습니다").arg(what)));
    if (!dropped.protocols.isEmpty())
      throw DbException(12538, QStringLiteral("TNS:no such protocol adapter (%1)")
                                   .arg(tr("%1의 주소는 %2뿐이고, 이 프로그램은 TCP로만 연결합니다")
                                            .arg(what, dropped.protocols.join(QStringLiteral(", ")))));
    throw malformed(dropped.noHost > 0 ? tr("%1의 TCP 주소에 HOST 또는 PORT가 올바르지 않습니다").arg(what)
                                       : tr("%1에 연결할 주소(ADDRESS)가 없습니다").arg(what));
  }
  t.failover = t.addresses.size() > 1;
  t.serviceName = t.addresses.first().serviceName;
  t.sid = t.addresses.first().sid;
  t.connectTimeoutMs = t.addresses.first().connectTimeoutMs;
  return t;
}

// The names file an alias is looked up in, and where it was looked for.
QString namesFileFor(const ConnectParams &p, QStringList *looked) {
  if (!p.namesFile.trimmed().isEmpty()) {
    looked->append(p.namesFile);
    return p.namesFile;
  }
  const QString tnsAdmin = qEnvironmentVariable("TNS_ADMIN");
  if (!tnsAdmin.isEmpty()) {
    const QString f = QDir(tnsAdmin).filePath(QStringLiteral("tnsnames.ora"));
    looked->append(f);
    if (QFileInfo(f).isFile()) return f;
  }
  const QString home = qEnvironmentVariable("ORACLE_HOME");
  if (!home.isEmpty()) {
    const QString f = QDir(home).filePath(QStringLiteral("network/admin/tnsnames.ora"));
    looked->append(f);
    if (QFileInfo(f).isFile()) return f;
  }
  return {};
}

// NAMES.DEFAULT_DOMAIN of the sqlnet.ora beside the names file: the domain
// an alias written without one is also looked up with.
QString defaultDomain(const QString &namesFile) {
  QFile f(QFileInfo(namesFile).absoluteDir().filePath(QStringLiteral("sqlnet.ora")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  static const QRegularExpression re(QStringLiteral("^\\s*NAMES\\.DEFAULT_DOMAIN\\s*=\\s*\\(?\\s*([^\\s#()]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  for (const QByteArray &line : f.read(1024 * 1024).split('\n')) {
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(line));
    if (m.hasMatch()) return m.captured(1);
  }
  return {};
}

} // namespace

QString ConnectTarget::describe() const {
  const QString host = addresses.isEmpty() ? QString() : addresses.first().host;
  const int port = addresses.isEmpty() ? 0 : addresses.first().port;
  const QString db = serviceName.isEmpty() ? QString::fromUtf8(sid) : QString::fromUtf8(serviceName);
  const QString where = QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(db);
  return alias.isEmpty() ? where : QStringLiteral("%1 (%2)").arg(alias, where);
}

ConnectTarget resolveConnectTarget(const ConnectParams &p) {
  const QString text = p.server.trimmed();
  const int defaultTimeoutMs = std::max(1, p.connectTimeoutSec) * 1000;
  if (text.isEmpty()) throw malformed(tr("연결할 서버가 비어 있습니다"));

  // A whole connect descriptor given as the server text.
  if (text.startsWith(QLatin1Char('('))) {
    const TnsNames parsed = TnsNames::parse(QStringLiteral("DESCRIPTOR = ") + text);
    if (parsed.entries().isEmpty()) {
      const QString why = parsed.notes().isEmpty() ? QString() : parsed.notes().first().message;
      throw malformed(tr("연결 설명자를 읽을 수 없습니다: %1").arg(why));
    }
    return fromNodes(parsed.entries().first().value, defaultTimeoutMs, tr("연결 설명자"));
  }

  // host:port:SID, host:port:SN=service, host:port/service, host/service.
  if (text.contains(QLatin1Char(':')) || text.contains(QLatin1Char('/'))) {
    QString why;
    const auto d = DirectTarget::parse(text, &why);
    if (!d) throw malformed(why);
    NetAddress a;
    a.host = d->host;
    a.port = quint16(d->port);
    a.serviceName = d->serviceName.toUtf8();
    a.sid = d->serviceName.isEmpty() ? d->sid.toUtf8() : QByteArray();
    a.connectTimeoutMs = defaultTimeoutMs;
    ConnectTarget t;
    t.addresses.append(a);
    t.failover = false;
    t.serviceName = a.serviceName;
    t.sid = a.sid;
    t.connectTimeoutMs = defaultTimeoutMs;
    return t;
  }

  // Anything else is an alias of the names file.
  QStringList looked;
  const QString file = namesFileFor(p, &looked);
  if (file.isEmpty()) {
    throw unresolved(looked.isEmpty()
        ? tr("별칭 '%1': 이름 파일을 찾을 수 없습니다 (TNS_ADMIN과 ORACLE_HOME이 설정되지 않았습니다)").arg(text)
        : tr("별칭 '%1': 이름 파일이 없습니다 (찾아본 곳: %2)").arg(text, looked.join(QStringLiteral(", "))));
  }
  const TnsNames names = TnsNames::readFile(file);
  if (names.files().isEmpty()) {
    const QString why = names.notes().isEmpty() ? QString() : names.notes().first().message;
    throw unresolved(tr("별칭 '%1': %2").arg(text, why));
  }
  const TnsEntry *e = names.find(text, defaultDomain(file));
  if (!e) {
    // An entry that is there but cannot be read is a different fault from a missing one.
    for (const TnsNote &n : names.notes()) {
      for (const QString &a : n.aliases) {
        if (a.compare(text, Qt::CaseInsensitive) == 0 ||
            a.compare(text + QStringLiteral(".WORLD"), Qt::CaseInsensitive) == 0)
          throw malformed(n.toString());
      }
    }
    throw unresolved(tr("별칭 '%1'이(가) 이름 파일 %2에 없습니다").arg(text, QDir::toNativeSeparators(file)));
  }
  ConnectTarget t = fromNodes(e->value, defaultTimeoutMs,
                              tr("별칭 '%1' (%2)").arg(e->alias, QFileInfo(e->file).fileName()));
  t.alias = e->alias;
  t.namesFile = file;
  return t;
}

} // namespace quarn::net
