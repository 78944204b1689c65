#include "app/core/ConnectionStore.h"

#include "db/DbError.h"
#include "db/MemoryTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quarn {

namespace {

struct ConnectionStoreText {
  Q_DECLARE_TR_FUNCTIONS(ConnectionStore)
};

// Field sizes: the host, SID/service and alias fields are wider than the
// classic 20/50 characters because a service name ("SN=sales.example.com")
// or a fully qualified host name easily exceeds them and would be cut.
QList<FieldDef> definitions(ConnectionStore::Kind kind) {
  QList<FieldDef> d;
  d << FieldDef{QStringLiteral("RECNO"), FieldType::Integer, 0}
    << FieldDef{QStringLiteral("UserID"), FieldType::String, 50};
  if (kind == ConnectionStore::Kind::Direct) {
    d << FieldDef{QStringLiteral("ServerIP"), FieldType::String, 255}
      << FieldDef{QStringLiteral("Port"), FieldType::String, 5}
      << FieldDef{QStringLiteral("SID"), FieldType::String, 255};
  } else {
    d << FieldDef{QStringLiteral("Database"), FieldType::String, 255};
  }
  d << FieldDef{QStringLiteral("Auth"), FieldType::String, 10}
    << FieldDef{QStringLiteral("PWsave"), FieldType::String, 20}
    << FieldDef{QStringLiteral("PW"), FieldType::String, 255}
    << FieldDef{QStringLiteral("ConnectTime"), FieldType::DateTime, 0}
    << FieldDef{QStringLiteral("Comment"), FieldType::String, 100};
  if (kind == ConnectionStore::Kind::Client)
    d << FieldDef{QStringLiteral("ORACLEHOME"), FieldType::String, 100};
  d << FieldDef{QStringLiteral("CommitMode"), FieldType::Boolean, 0}
    << FieldDef{QStringLiteral("UseUniCode"), FieldType::Boolean, 0};
  return d;
}

bool textTrue(const Value &v) {
  if (v.isNull())
    return false;
  const QString s = v.toString().trimmed();
  if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
    return true;
  if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || s.isEmpty())
    return false;
  return v.toBool();
}

QString asideName(const QString &path) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString candidate = path + QStringLiteral(".broken-") + stamp;
  for (int i = 2; QFileInfo::exists(candidate); ++i)
    candidate = path + QStringLiteral(".broken-") + stamp + u'-' + QString::number(i);
  return candidate;
}

} // namespace

bool ConnectionEntry::isEmbedded() const {
  return serverIp.compare(ConnectionStore::embeddedServer(), Qt::CaseInsensitive) == 0;
}

QString ConnectionEntry::databaseText(bool direct) const {
  if (!direct)
    return database;
  if (isEmbedded())
    return ConnectionStoreText::tr("내장 샘플 DB");
  return serverIp + u':' + port + u':' + sid;
}

ConnectionStore::ConnectionStore(Kind kind, const QString &path) : kind_(kind), path_(path) {}

QString ConnectionStore::fileName(Kind kind) {
  return kind == Kind::Direct ? QStringLiteral("Conn.dll") : QStringLiteral("Cons.dll");
}

QStringList ConnectionStore::authModes() {
  return {QStringLiteral("Normal"), QStringLiteral("SysASM"), QStringLiteral("SysDba"), QStringLiteral("SysOper")};
}

ConnectionStore::LoadResult ConnectionStore::load() {
  LoadResult r;
  entries_.clear();
  QFileInfo fi(path_);
  if (!fi.exists())
    return r;
  r.existed = true;

  QString problem;
  if (fi.size() == 0) {
    problem = ConnectionStoreText::tr("파일이 비어 있습니다.");
  } else {
    try {
      MemoryTable t;
      t.loadFromFile(path_);
      // A file of another table (or of nothing we know) is not a store.
      const QStringList required = kind_ == Kind::Direct
                                       ? QStringList{QStringLiteral("UserID"), QStringLiteral("ServerIP")}
                                       : QStringList{QStringLiteral("UserID"), QStringLiteral("Database")};
      for (const QString &f : required) {
        bool found = false;
        for (const FieldDef &d : t.fieldDefs())
          found = found || d.name.compare(f, Qt::CaseInsensitive) == 0;
        if (!found)
          problem = ConnectionStoreText::tr("필드 %1이(가) 없습니다.").arg(f);
      }
      if (problem.isEmpty()) {
        t.open();
        auto col = [&](const char *name) { return t.fieldIndex(QString::fromLatin1(name)); };
        const int cUser = col("UserID"), cServer = col("ServerIP"), cPort = col("Port"), cSid = col("SID"),
                  cDb = col("Database"), cAuth = col("Auth"), cSave = col("PWsave"), cPw = col("PW"),
                  cTime = col("ConnectTime"), cComment = col("Comment"), cHome = col("ORACLEHOME"),
                  cCommit = col("CommitMode"), cUni = col("UseUniCode");
        auto text = [&](int row, int c) { return c < 0 ? QString() : t.valueAt(row, c).toString(); };
        for (int row = 0; row < t.rowCount(); ++row) {
          ConnectionEntry e;
          e.userId = text(row, cUser);
          e.serverIp = text(row, cServer);
          if (cPort >= 0)
            e.port = text(row, cPort);
          e.sid = text(row, cSid);
          e.database = text(row, cDb);
          e.oracleHome = text(row, cHome);
          const QString auth = text(row, cAuth);
          e.auth = authModes().contains(auth) ? auth : QStringLiteral("Normal");
          e.pwSave = cSave >= 0 && textTrue(t.valueAt(row, cSave));
          e.hadLegacyPassword = !text(row, cPw).isEmpty();
          e.connectTime = cTime >= 0 ? t.valueAt(row, cTime).toDateTime() : QDateTime();
          e.comment = text(row, cComment);
          // Fields added by later versions are absent in older files.
          e.commitMode = cCommit >= 0 && textTrue(t.valueAt(row, cCommit));
          e.useUnicode = cUni >= 0 ? textTrue(t.valueAt(row, cUni)) : kind_ == Kind::Client;
          entries_.append(e);
        }
      }
    } catch (const DbException &ex) {
      problem = ex.message();
    } catch (const std::exception &ex) {
      problem = QString::fromLocal8Bit(ex.what());
    }
  }
  if (problem.isEmpty()) {
    renumber();
    return r;
  }
  entries_.clear();
  r.recovered = true;
  r.movedTo = asideName(path_);
  if (QFile::rename(path_, r.movedTo)) {
    r.message = ConnectionStoreText::tr("연결 목록 파일 %1을(를) 읽을 수 없습니다 (%2).\n이 파일은 %3(으)로 옮겨 두었고, 새 목록으로 시작합니다.")
                    .arg(QDir::toNativeSeparators(path_), problem, QDir::toNativeSeparators(r.movedTo));
  } else {
    r.movedTo.clear();
    r.message = ConnectionStoreText::tr("연결 목록 파일 %1을(를) 읽을 수 없습니다 (%2).\n파일을 옮기지 못해 그대로 두었습니다. 저장하면 새 목록으로 바뀝니다.")
                    .arg(QDir::toNativeSeparators(path_), problem);
  }
  return r;
}

bool ConnectionStore::save(QString *error) const {
  try {
    MemoryTable t;
    for (const FieldDef &d : definitions(kind_))
      t.addField(d.name, d.type, d.size, d.required);
    t.open();
    const bool direct = kind_ == Kind::Direct;
    for (const ConnectionEntry &e : entries_) {
      t.append();
      t.setFieldValue(QStringLiteral("RECNO"), Value::integer(e.recNo));
      t.setFieldValue(QStringLiteral("UserID"), Value::text(e.userId));
      if (direct) {
        t.setFieldValue(QStringLiteral("ServerIP"), Value::text(e.serverIp));
        t.setFieldValue(QStringLiteral("Port"), Value::text(e.port));
        t.setFieldValue(QStringLiteral("SID"), Value::text(e.sid));
      } else {
        t.setFieldValue(QStringLiteral("Database"), Value::text(e.database));
        t.setFieldValue(QStringLiteral("ORACLEHOME"), Value::text(e.oracleHome));
      }
      t.setFieldValue(QStringLiteral("Auth"), Value::text(e.auth));
      t.setFieldValue(QStringLiteral("PWsave"), Value::text(e.pwSave ? QStringLiteral("True") : QStringLiteral("False")));
      t.setFieldValue(QStringLiteral("PW"), Value::text(QString()));
      t.setFieldValue(QStringLiteral("ConnectTime"), e.connectTime.isValid() ? Value::dateTime(e.connectTime) : Value::null());
      t.setFieldValue(QStringLiteral("Comment"), Value::text(e.comment));
      t.setFieldValue(QStringLiteral("CommitMode"), Value::integer(e.commitMode ? 1 : 0));
      t.setFieldValue(QStringLiteral("UseUniCode"), Value::integer(e.useUnicode ? 1 : 0));
      t.post();
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    t.saveToFile(path_);
    return true;
  } catch (const DbException &ex) {
    if (error)
      *error = ex.message();
  } catch (const std::exception &ex) {
    if (error)
      *error = QString::fromLocal8Bit(ex.what());
  }
  return false;
}

void ConnectionStore::renumber() {
  std::stable_sort(entries_.begin(), entries_.end(), [](const ConnectionEntry &a, const ConnectionEntry &b) {
    // Entries without a time (damaged rows) come first, as the oldest.
    if (a.connectTime.isValid() != b.connectTime.isValid())
      return !a.connectTime.isValid();
    return a.connectTime < b.connectTime;
  });
  for (int i = 0; i < entries_.size(); ++i)
    entries_[i].recNo = i + 1;
}

int ConnectionStore::appendNew(bool autoCommit) {
  ConnectionEntry e;
  e.recNo = entries_.isEmpty() ? 1 : entries_.back().recNo + 1;
  e.port = kind_ == Kind::Direct ? QStringLiteral("1521") : QString();
  e.auth = QStringLiteral("Normal");
  e.pwSave = false;
  e.commitMode = autoCommit;
  e.useUnicode = kind_ == Kind::Client;
  e.connectTime = QDateTime::currentDateTime();
  if (!entries_.isEmpty() && entries_.back().connectTime.isValid() && e.connectTime < entries_.back().connectTime)
    e.connectTime = entries_.back().connectTime; // a clock set back must not move the new row up
  entries_.append(e);
  return int(entries_.size()) - 1;
}

int ConnectionStore::append(const ConnectionEntry &e) {
  entries_.append(e);
  const QDateTime t = e.connectTime;
  renumber();
  for (int i = int(entries_.size()) - 1; i >= 0; --i)
    if (entries_[i].connectTime == t && entries_[i].userId == e.userId)
      return i;
  return int(entries_.size()) - 1;
}

void ConnectionStore::update(int index, const ConnectionEntry &e) {
  if (index < 0 || index >= entries_.size())
    return;
  const int rec = entries_[index].recNo;
  entries_[index] = e;
  entries_[index].recNo = rec;
}

void ConnectionStore::remove(int index) {
  if (index >= 0 && index < entries_.size())
    entries_.removeAt(index);
}

int ConnectionStore::touch(int index, const QDateTime &when) {
  if (index < 0 || index >= entries_.size())
    return index;
  ConnectionEntry e = entries_.takeAt(index);
  e.connectTime = when;
  // Newest last, even when the clock disagrees with older stamps.
  for (const ConnectionEntry &x : entries_)
    if (x.connectTime.isValid() && x.connectTime > e.connectTime)
      e.connectTime = x.connectTime;
  entries_.append(e);
  renumber();
  return int(entries_.size()) - 1;
}

QString ConnectionStore::vaultKey(Kind kind, const ConnectionEntry &e) {
  if (kind == Kind::Direct)
    return QStringLiteral("direct:%1@%2:%3:%4").arg(e.userId.toUpper(), e.serverIp.toLower(), e.port, e.sid);
  return QStringLiteral("client:%1@%2/%3").arg(e.userId.toUpper(), e.database.toUpper(), e.oracleHome);
}

ConnectionEntry ConnectionStore::embeddedSample() {
  ConnectionEntry e;
  e.recNo = 1;
  e.userId = QStringLiteral("SCOTT");
  e.serverIp = embeddedServer();
  e.port = QString();
  e.sid = QString();
  e.auth = QStringLiteral("Normal");
  e.pwSave = false;
  e.connectTime = QDateTime::currentDateTime();
  e.comment = ConnectionStoreText::tr("내장 샘플 데이터베이스 (SCOTT / tiger)");
  e.commitMode = false;
  e.useUnicode = true;
  return e;
}

} // namespace quarn
