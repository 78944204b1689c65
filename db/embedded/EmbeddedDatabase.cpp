#include "db/embedded/EmbeddedDatabase.h"

#include "db/DbError.h"
#include "db/embedded/Catalog.h"
#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/SampleSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <sqlite3.h>

namespace quarn::embedded {

namespace {

// One EmbeddedDatabase per file and process, so that every session of the
// file sees the others (V$SESSION) and shares the busy timeout.
QMutex &registryMutex() {
  static QMutex m;
  return m;
}
std::map<QString, std::weak_ptr<EmbeddedDatabase>> &registry() {
  static std::map<QString, std::weak_ptr<EmbeddedDatabase>> r;
  return r;
}

QString canonical(const QString &path) {
  const QFileInfo fi(path);
  const QString c = fi.canonicalFilePath();
  return c.isEmpty() ? fi.absoluteFilePath() : c;
}

// A short-lived connection for the engine's own look-ups (users, start-up).
struct AdminDb {
  sqlite3 *db = nullptr;
  explicit AdminDb(const QString &path, bool write = false) {
    const QByteArray p = path.toUtf8();
    const int flags = (write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(p.constData(), &db, flags, nullptr) != SQLITE_OK) {
      const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
      sqlite3_close(db);
      db = nullptr;
      throw DbException(1157, QStringLiteral("cannot identify/lock data file - see %1 (%2)").arg(path, msg));
    }
    sqlite3_busy_timeout(db, 10000);
  }
  ~AdminDb() { sqlite3_close(db); }
};

} // namespace

QString EmbeddedDatabase::defaultPath() {
  QString dir = qEnvironmentVariable("QUARN_DATA_DIR");
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share/quarn");
  return QDir(dir).filePath(QStringLiteral("sample.qdb"));
}

QString EmbeddedDatabase::pathForServer(const QString &server) {
  const QString s = server.trimmed();
  if (s.isEmpty() || s.compare(QLatin1String("embedded"), Qt::CaseInsensitive) == 0) return defaultPath();
  if (s.startsWith(QLatin1String("embedded:"), Qt::CaseInsensitive)) {
    const QString p = s.mid(9).trimmed();
    return p.isEmpty() ? defaultPath() : p;
  }
  return s;
}

EmbeddedDatabase::EmbeddedDatabase(const QString &path) : path_(path), store_(std::make_unique<SessionStore>(path)) {
  store_->setKillHandler([this](int sid) { killLocal(sid); });
  metrics_.setDatabasePath(path_);
}

// The store goes first: its watcher calls back into this object.
EmbeddedDatabase::~EmbeddedDatabase() { store_.reset(); }

std::shared_ptr<EmbeddedDatabase> EmbeddedDatabase::open(const QString &pathIn) {
  if (pathIn.trimmed().isEmpty()) throw DbException(1157, QStringLiteral("cannot identify/lock data file - no file name given"));
  {
    // Built outside the registry lock: building opens a database itself.
    // Two openers racing here both build; the rename keeps one file.
    const QFileInfo fi(pathIn);
    if (!fi.exists()) {
      QDir().mkpath(fi.absolutePath());
      try {
        createSample(fi.absoluteFilePath());
      } catch (const DbException &) {
        if (!QFileInfo::exists(fi.absoluteFilePath())) throw;
      }
    }
  }
  QMutexLocker lock(&registryMutex());
  const QString key = canonical(pathIn);
  auto &reg = registry();
  auto it = reg.find(key);
  if (it != reg.end()) {
    if (auto db = it->second.lock()) return db;
  }
  // Check that the file is one of ours before anyone writes to it.
  {
    AdminDb a(key, true);
    sqlite3_stmt *st = nullptr;
    const int rc = sqlite3_prepare_v2(a.db, "SELECT V FROM \"Q$META\" WHERE K = 'SYSVIEWS'", -1, &st, nullptr);
    int version = -1;
    if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) {
      const QString msg = QString::fromUtf8(sqlite3_errmsg(a.db));
      throw DbException(1157, QStringLiteral("cannot identify/lock data file - see %1 (not an embedded database: %2)").arg(key, msg));
    }
    if (version != Catalog::sysViewsVersion()) {
      sqlExec(a.db, QStringLiteral("BEGIN IMMEDIATE"));
      try {
        Catalog::createSysViews(a.db);
        sqlExec(a.db, QStringLiteral("UPDATE \"Q$META\" SET V = V + 1 WHERE K = 'DICTVER'"));
        sqlExec(a.db, QStringLiteral("COMMIT"));
      } catch (...) {
        sqlite3_exec(a.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    }
    try {
      // never waits: a user's open transaction keeps the earlier time
      sqlite3_busy_timeout(a.db, 0);
      sqlRun(a.db, QStringLiteral("INSERT OR REPLACE INTO \"Q$META\" VALUES ('STARTUP', ?)"), {julianNow(false)});
    } catch (const DbException &) {
      // another process holds the write lock: keep its start-up time
    }
  }
  std::shared_ptr<EmbeddedDatabase> db(new EmbeddedDatabase(key));
  reg[key] = db;
  return db;
}

void EmbeddedDatabase::createSample(const QString &path) {
  if (QFileInfo::exists(path)) throw DbException(1119, QStringLiteral("error in creating database file '%1' (it exists)").arg(path));
  // Build beside the target and rename, so that a crash never leaves a half-built file under the real name.
  const QString tmp = path + QStringLiteral(".building-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
  try {
    const QByteArray image = sampleImage();
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size() || !f.flush())
      throw DbException(1119, QStringLiteral("error in creating database file '%1' (%2)").arg(path, f.errorString()));
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.close();
    {
      AdminDb a(tmp, true);
      sqlRun(a.db, QStringLiteral("UPDATE \"Q$META\" SET V = ? WHERE K = 'DBID'"),
             {qint64(1000000000 + (QDateTime::currentMSecsSinceEpoch() % 1000000000))});
      sqlRun(a.db, QStringLiteral("UPDATE \"Q$META\" SET V = ? WHERE K = 'CREATED'"), {julianNow(false)});
    }
    if (!QFile::rename(tmp, path)) {
      if (QFileInfo::exists(path)) { QFile::remove(tmp); return; } // someone else created it meanwhile
      throw DbException(1119, QStringLiteral("error in creating database file '%1'").arg(path));
    }
  } catch (...) {
    QFile::remove(tmp);
    QFile::remove(tmp + QStringLiteral("-wal"));
    QFile::remove(tmp + QStringLiteral("-shm"));
    throw;
  }
}

std::optional<EmbeddedDatabase::UserAuth> EmbeddedDatabase::userAuth(const QString &userIn) const {
  const QString user = userIn.trimmed();
  AdminDb a(path_);
  auto rows = sqlRows(a.db, QStringLiteral("SELECT USERNAME, ACCOUNT_STATUS, IS_DBA, SALT11, VFR11, SALT12, VFR12, ITER12 "
                                           "FROM \"Q$USERS\" WHERE USERNAME = ?"),
                      {user});
  if (rows.empty()) return std::nullopt;
  const auto &r = rows[0];
  UserAuth u;
  u.user = r[0].toString();
  u.locked = r[1].toString().contains(QLatin1String("LOCKED"));
  u.dba = r[2].toInt() != 0;
  if (!r[4].toByteArray().isEmpty()) {
    PasswordVerifier v;
    v.type = PasswordVerifier::Type::V11g;
    v.salt = r[3].toByteArray();
    v.verifier = r[4].toByteArray();
    u.verifiers << v;
  }
  if (!r[6].toByteArray().isEmpty()) {
    PasswordVerifier v;
    v.type = PasswordVerifier::Type::V12c;
    v.salt = r[5].toByteArray();
    v.verifier = r[6].toByteArray();
    v.iterations = r[7].toInt();
    u.verifiers << v;
  }
  return u;
}

bool EmbeddedDatabase::checkPassword(const QString &user, const QString &password) const {
  const auto auth = userAuth(user);
  if (!auth || auth->verifiers.isEmpty()) return false;
  // Every stored verifier must agree; the 12c one is the strong check.
  for (const PasswordVerifier &v : auth->verifiers)
    if (!v.matches(password)) return false;
  return true;
}

namespace {
// Oracle folds an unquoted user name to upper case; "Name" keeps its case.
QString normaliseUser(const QString &in) {
  const QString u = in.trimmed();
  if (u.size() >= 2 && u.startsWith(QLatin1Char('"')) && u.endsWith(QLatin1Char('"'))) return u.mid(1, u.size() - 2);
  return u.toUpper();
}
} // namespace

std::unique_ptr<DriverConnection> EmbeddedDatabase::connect(const ConnectParams &params) {
  const QString user = normaliseUser(params.user);
  if (user.isEmpty()) throw DbException(1017, QStringLiteral("invalid username/password; logon denied"));
  if (params.password.isEmpty()) throw DbException(1005, QStringLiteral("null password given; logon denied"));
  const auto auth = userAuth(user);
  bool ok = auth.has_value() && !auth->verifiers.isEmpty();
  if (ok)
    for (const PasswordVerifier &v : auth->verifiers) ok = ok && v.matches(params.password);
  if (!ok) throw DbException(1017, QStringLiteral("invalid username/password; logon denied"));
  if (auth->locked) throw DbException(28000, QStringLiteral("The account is locked."));
  ClientInfo client;
  client.program = QStringLiteral("quarn");
  client.machine = QSysInfo::machineHostName();
  client.osUser = qEnvironmentVariable("USER");
  client.process = QString::number(QCoreApplication::applicationPid());
  client.terminal = QStringLiteral("unknown");
  auto s = openVerified(user, params.mode, client);
  s->setAutoCommit(params.autoCommit);
  return s;
}

std::unique_ptr<DriverConnection> EmbeddedDatabase::openVerified(const QString &user, ConnectMode mode, const ClientInfo &client) {
  const QString u = user.trimmed();
  if (mode == ConnectMode::SysDBA || mode == ConnectMode::SysOper || mode == ConnectMode::SysASM) {
    const auto auth = userAuth(u);
    if (!auth || !auth->dba) throw DbException(1031, QStringLiteral("insufficient privileges"));
  }
  auto s = std::make_unique<EmbeddedSession>(shared_from_this(), u, mode, client);
  return s;
}

// ---------------------------------------------------------------- sessions

void EmbeddedDatabase::attachSession(int sid, EmbeddedSession *s) {
  QMutexLocker l(&mutex_);
  local_[sid] = s;
  metrics_.sessionOpened(s->handle(), sid, s->serial());
  metrics_.add(Stat::LogonsCumulative, 1);
  metrics_.setLevel(Stat::LogonsCurrent, qint64(local_.size()));
}

void EmbeddedDatabase::detachSession(int sid) {
  QMutexLocker l(&mutex_);
  local_.erase(sid);
  metrics_.sessionClosed(sid);
  metrics_.setLevel(Stat::LogonsCurrent, qint64(local_.size()));
}

void EmbeddedDatabase::killLocal(int sid) {
  // under the lock: the session cannot go away while it is told
  QMutexLocker l(&mutex_);
  auto it = local_.find(sid);
  if (it != local_.end()) it->second->killFromOutside();
}

void EmbeddedDatabase::killSession(int sid, int serial) {
  // A session of this process is told at once; one of another process by
  // that process's watcher, which the store waits for a little.
  const auto r = store_->kill(sid, serial, 3000, [&] { killLocal(sid); });
  if (r == SessionStore::KillResult::NoSuchSession)
    throw DbException(30, QStringLiteral("invalid session ID; try again"));
}

} // namespace quarn::embedded
