#include "workbench/core/SqlHelpStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace quarn {

namespace {

struct HelpText {
  Q_DECLARE_TR_FUNCTIONS(SqlHelpStore)
};

QString esc(const QString &s) { return s.toHtmlEscaped(); }

class Db {
public:
  ~Db() {
    if (db)
      sqlite3_close(db);
  }
  sqlite3 *db = nullptr;
  QString error() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString(); }
};

class Stmt {
public:
  Stmt(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Stmt() { sqlite3_finalize(s); }
  void bind(int i, const QString &v) {
    const QByteArray b = v.toUtf8();
    sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  }
  QString text(int i) const {
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
  }
  sqlite3_stmt *s = nullptr;
};

const char kCreate[] = "CREATE TABLE SQLHELP (GU VARCHAR(10) NOT NULL, COMGU VARCHAR(2) NOT NULL, "
                       "SQL VARCHAR(30) NOT NULL, SCOMMENT VARCHAR(100), COMMENT TEXT, EXAMPLE TEXT, PRIMARY KEY (COMGU, SQL))";

bool authoringMode = false;

} // namespace

bool SqlHelpStore::authoring() { return authoringMode; }
void SqlHelpStore::setAuthoring(bool on) { authoringMode = on; }

QStringList SqlHelpStore::categoryCaptions() {
  return {HelpText::tr("데이타 조작어"), HelpText::tr("데이타 정의어"), HelpText::tr("데이타 타입"),
          HelpText::tr("함수"), HelpText::tr("수식과조건"), HelpText::tr("연산자")};
}

QList<SqlHelpTopic> SqlHelpStore::parseSource(const QString &text, QString *error) {
  QList<SqlHelpTopic> out;
  SqlHelpTopic *cur = nullptr;
  const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    const QString &l = lines[i];
    auto fail = [&](const QString &why) {
      if (error)
        *error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
      return out;
    };
    if (l.startsWith(QLatin1String("@@ "))) {
      const QString head = l.mid(3).trimmed();
      const qsizetype sp = head.indexOf(QLatin1Char(' '));
      const QString cat = head.left(sp);
      const QString name = sp < 0 ? QString() : head.mid(sp + 1).trimmed();
      bool ok = false;
      const int n = cat.toInt(&ok);
      if (!ok || n < 1 || n > 6 || cat.size() != 2 || name.isEmpty() || name.size() > 30)
        return fail(QStringLiteral("bad topic header"));
      out.append(SqlHelpTopic{});
      cur = &out.last();
      cur->category = cat;
      cur->name = name.toUpper();
    } else if (l.startsWith(QLatin1Char('#')) || (!cur && l.trimmed().isEmpty())) {
      continue;
    } else if (!cur) {
      return fail(QStringLiteral("text before the first topic"));
    } else if (l.startsWith(QLatin1String("= "))) {
      cur->summary = l.mid(2).trimmed();
    } else if (l.startsWith(QLatin1String("| "))) {
      cur->syntax << l.mid(2);
    } else if (l.startsWith(QLatin1String(">> "))) {
      cur->example << l.mid(3);
    } else if (l.startsWith(QLatin1String(".. "))) {
      if (cur->example.isEmpty())
        return fail(QStringLiteral("continuation without a statement"));
      cur->example.last() += QLatin1Char('\n') + l.mid(3);
    } else if (!l.trimmed().isEmpty()) {
      cur->body << l.trimmed();
    }
  }
  // the text shows the whole summary; the store's summary column holds 100
  for (SqlHelpTopic &t : out) {
    t.comment = toHtml(t);
    t.summary = t.summary.left(100);
  }
  if (error)
    error->clear();
  return out;
}

QString SqlHelpStore::toHtml(const SqlHelpTopic &t) {
  QString h = QStringLiteral("<html><body style=\"font-family:'굴림체',monospace;\">");
  h += QStringLiteral("<h3>") + esc(t.name) + QStringLiteral("</h3>");
  if (!t.summary.isEmpty())
    h += QStringLiteral("<p><b>") + esc(t.summary) + QStringLiteral("</b></p>");
  if (!t.syntax.isEmpty())
    h += QStringLiteral("<p><i>Syntax</i></p><pre style=\"color:#00008b;\">") + esc(t.syntax.join(QLatin1Char('\n'))) +
         QStringLiteral("</pre>");
  for (const QString &p : t.body)
    h += QStringLiteral("<p>") + esc(p) + QStringLiteral("</p>");
  if (!t.example.isEmpty()) {
    QStringList st;
    for (const QString &s : t.example)
      st << s + (s.trimmed().endsWith(QLatin1String("END;")) ? QStringLiteral("\n/") : QStringLiteral(";"));
    h += QStringLiteral("<p><i>예제 / Example</i></p><pre style=\"color:#006400;\">") + esc(st.join(QLatin1Char('\n'))) +
         QStringLiteral("</pre>");
  }
  return h + QStringLiteral("</body></html>");
}

bool SqlHelpStore::write(const QString &path, const QList<SqlHelpTopic> &topics, QString *error) {
  const QString tmp = path + QStringLiteral(".new");
  QFile::remove(tmp);
  {
    Db d;
    if (sqlite3_open(QFile::encodeName(tmp).constData(), &d.db) != SQLITE_OK) {
      if (error)
        *error = d.error();
      return false;
    }
    sqlite3_exec(d.db, kCreate, nullptr, nullptr, nullptr);
    sqlite3_exec(d.db, "BEGIN", nullptr, nullptr, nullptr);
    Stmt ins(d.db, "INSERT OR REPLACE INTO SQLHELP VALUES (?,?,?,?,?,?)");
    for (const SqlHelpTopic &t : topics) {
      ins.bind(1, t.gu);
      ins.bind(2, t.category);
      ins.bind(3, t.name);
      ins.bind(4, t.summary);
      ins.bind(5, t.comment);
      ins.bind(6, t.example.join(QStringLiteral("\n;\n")));
      if (sqlite3_step(ins.s) != SQLITE_DONE) {
        if (error)
          *error = d.error();
        return false;
      }
      sqlite3_reset(ins.s);
    }
    if (sqlite3_exec(d.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      if (error)
        *error = d.error();
      return false;
    }
  }
  QFile::remove(path);
  if (!QFile::rename(tmp, path)) {
    if (error)
      *error = HelpText::tr("도움말 파일을 쓸 수 없습니다: %1").arg(path);
    return false;
  }
  return true;
}

bool SqlHelpStore::load(const QString &path, QString *error) {
  open_ = false;
  topics_.clear();
  path_ = path;
  auto fail = [&](const QString &why) {
    if (error)
      *error = why;
    return false;
  };
  if (!QFileInfo(path).isFile())
    return fail(HelpText::tr("SQL 도움말 파일이 없습니다: %1").arg(path));
  Db d;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &d.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    return fail(HelpText::tr("SQL 도움말 파일을 열 수 없습니다: %1").arg(path));
  Stmt q(d.db, "SELECT GU, COMGU, SQL, SCOMMENT, COMMENT, EXAMPLE FROM SQLHELP ORDER BY COMGU, SQL");
  if (!q.s)
    return fail(HelpText::tr("SQL 도움말 파일이 아닙니다: %1").arg(path));
  int rc;
  while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
    SqlHelpTopic t;
    t.gu = q.text(0);
    t.category = q.text(1);
    t.name = q.text(2);
    t.summary = q.text(3);
    t.comment = q.text(4);
    const QString ex = q.text(5);
    if (!ex.isEmpty())
      t.example = ex.split(QStringLiteral("\n;\n"));
    topics_ << t;
  }
  if (rc != SQLITE_DONE)
    return fail(HelpText::tr("SQL 도움말 파일이 아닙니다: %1").arg(path));
  open_ = true;
  return true;
}

QList<SqlHelpTopic> SqlHelpStore::topicsOf(const QString &category) const {
  QList<SqlHelpTopic> out;
  for (const SqlHelpTopic &t : topics_)
    if (t.gu == u"SQL" && t.category == category)
      out << t;
  std::sort(out.begin(), out.end(), [](const SqlHelpTopic &a, const SqlHelpTopic &b) { return a.name < b.name; });
  return out;
}

int SqlHelpStore::find(const QString &category, const QString &prefix) const {
  const QList<SqlHelpTopic> l = topicsOf(category);
  for (int i = 0; i < l.size(); ++i)
    if (l[i].name.startsWith(prefix, Qt::CaseSensitive))
      return i;
  return -1;
}

void SqlHelpStore::update(const QString &category, const QString &name, const QString &summary, const QString &comment) {
  for (SqlHelpTopic &t : topics_)
    if (t.name == name && t.category == category) {
      t.summary = summary.left(100);
      t.comment = comment;
    }
}

bool SqlHelpStore::save(QString *error) {
  if (!open_) {
    if (error)
      *error = HelpText::tr("SQL 도움말 파일이 열려 있지 않습니다.");
    return false;
  }
  return write(path_, topics_, error);
}

} // namespace quarn
