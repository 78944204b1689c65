// ALTER SESSION and the parameters V$PARAMETER shows for the session.

#include "db/embedded/OraTimeZone.h"
#include "db/embedded/EmbeddedSession.h"

#include "db/DbError.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/SqlParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quarn::embedded {

ExecResult EmbeddedSession::executeSession(const QString &sql) {
  Parser p(sql);
  ExecResult r;
  r.kind = StatementKind::Session;
  if (p.acceptKw("SET")) return r; // SET ROLE: every role is enabled
  p.expectKw("ALTER");
  p.expectKw("SESSION");
  if (p.acceptKw("ENABLE") || p.acceptKw("DISABLE") || p.acceptKw("FORCE") || p.acceptKw("CLOSE") || p.acceptKw("ADVISE")) return r;
  if (!p.acceptKw("SET")) p.fail(2248, QStringLiteral("invalid option for ALTER SESSION"));
  while (!p.atEnd()) {
    const int ppos = p.pos();
    const QString name = p.parseDottedName().join(QLatin1Char('.')).toUpper();
    p.expectOp("=");
    const Token &vt = p.next();
    QString value = vt.text;
    if (vt.kind == Tok::End) p.failAt(2248, QStringLiteral("invalid option for ALTER SESSION"), ppos);
    if (vt.isOp("+") || vt.isOp("-")) value += p.next().text; // TIME_ZONE = -05:00
    if (name == QLatin1String("NLS_DATE_FORMAT")) {
      try { formatDate(julianNow(false), value, false); } catch (const DbException &e) { throw DbException(e.code(), e.message().mid(11), vt.pos); }
      ctx_.nlsDateFormat = value;
    } else if (name == QLatin1String("NLS_TIMESTAMP_FORMAT")) {
      ctx_.nlsTimestampFormat = value;
    } else if (name == QLatin1String("NLS_DATE_LANGUAGE") || name == QLatin1String("NLS_LANGUAGE")) {
      const QString v = value.toUpper();
      if (v != QLatin1String("AMERICAN") && v != QLatin1String("ENGLISH"))
        throw DbException(12705, QStringLiteral("Cannot access NLS data files or invalid environment specified"), vt.pos);
      if (name == QLatin1String("NLS_LANGUAGE")) ctx_.nlsLanguage = v;
      ctx_.nlsDateLanguage = v;
    } else if (name == QLatin1String("NLS_TERRITORY")) {
      ctx_.nlsTerritory = value.toUpper();
    } else if (name == QLatin1String("NLS_SORT")) {
      if (value.toUpper() != QLatin1String("BINARY"))
        throw DbException(3001, QStringLiteral("unimplemented feature: NLS_SORT = %1").arg(value), vt.pos);
      ctx_.nlsSort = QStringLiteral("BINARY");
    } else if (name == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
      if (value != QLatin1String(".,")) throw DbException(3001, QStringLiteral("unimplemented feature: NLS_NUMERIC_CHARACTERS = '%1'").arg(value), vt.pos);
    } else if (name == QLatin1String("NLS_LENGTH_SEMANTICS")) {
      const QString v = value.toUpper();
      if (v != QLatin1String("BYTE") && v != QLatin1String("CHAR")) throw DbException(12705, QStringLiteral("invalid NLS_LENGTH_SEMANTICS"), vt.pos);
      lengthSemantics_ = v;
    } else if (name == QLatin1String("OPTIMIZER_MODE")) {
      static const QSet<QString> modes = {QStringLiteral("ALL_ROWS"), QStringLiteral("CHOOSE"), QStringLiteral("RULE"),
                                          QStringLiteral("FIRST_ROWS"), QStringLiteral("FIRST_ROWS_1"), QStringLiteral("FIRST_ROWS_10"),
                                          QStringLiteral("FIRST_ROWS_100"), QStringLiteral("FIRST_ROWS_1000")};
      const QString v = value.toUpper();
      if (!modes.contains(v)) throw DbException(96, QStringLiteral("invalid value %1 for parameter optimizer_mode, must be from among first_rows_1000, first_rows_100, first_rows_10, first_rows_1, first_rows, all_rows, choose, rule").arg(value), vt.pos);
      ctx_.optimizerMode = v;
    } else if (name == QLatin1String("CURRENT_SCHEMA")) {
      const QString v = vt.kind == Tok::QuotedIdent ? value : value.toUpper();
      if (!catalog_->userExists(v)) throw DbException(1435, QStringLiteral("user does not exist"), vt.pos);
      ctx_.currentSchema = v;
      cache_.clear();
      database_->updateSession(sid_, [&](EmbeddedDatabase::SessionEntry &e) { e.schema = v; });
    } else if (name == QLatin1String("TIME_ZONE")) {
      const QString v = value.trimmed().toUpper();
      QString zone;
      if (v == QLatin1String("LOCAL")) {
        zone.clear();
      } else if (v == QLatin1String("DBTIMEZONE")) {
        zone = QStringLiteral("+00:00");
      } else {
        int code = 1882;
        zone = normalizeZone(value, &code);
        if (zone.isEmpty())
          throw DbException(code, code == 1882 ? QStringLiteral("timezone region not found")
                                               : code == 1874 ? QStringLiteral("time zone hour must be between -15 and 15")
                                                              : QStringLiteral("time zone minute must be between -59 and 59"),
                            vt.pos);
      }
      ctx_.timeZone = zone;
      cache_.clear(); // zone-less literals were read in the old zone
    } else if (name == QLatin1String("NLS_COMP") || name == QLatin1String("NLS_CURRENCY") ||
               name == QLatin1String("NLS_ISO_CURRENCY") || name == QLatin1String("NLS_CALENDAR") || name == QLatin1String("SQL_TRACE") ||
               name == QLatin1String("STATISTICS_LEVEL") || name == QLatin1String("EDITION") || name == QLatin1String("CURSOR_SHARING") ||
               name == QLatin1String("NLS_TIME_FORMAT") || name == QLatin1String("NLS_TIMESTAMP_TZ_FORMAT") || name == QLatin1String("NLS_DUAL_CURRENCY") ||
               name == QLatin1String("DB_FILE_MULTIBLOCK_READ_COUNT") || name == QLatin1String("SORT_AREA_SIZE") || name == QLatin1String("HASH_AREA_SIZE") ||
               name == QLatin1String("WORKAREA_SIZE_POLICY") || name == QLatin1String("TRACEFILE_IDENTIFIER") || name == QLatin1String("EVENTS") ||
               name == QLatin1String("PLSQL_WARNINGS") || name == QLatin1String("PLSQL_OPTIMIZE_LEVEL") || name == QLatin1String("PLSQL_CODE_TYPE") ||
               name == QLatin1String("PLSQL_DEBUG") || name == QLatin1String("SKIP_UNUSABLE_INDEXES") || name == QLatin1String("DDL_LOCK_TIMEOUT") ||
               name == QLatin1String("RECYCLEBIN") || name == QLatin1String("GLOBAL_NAMES") || name.startsWith(QLatin1Char('_')) ||
               name.startsWith(QLatin1String("OPTIMIZER_")) || name == QLatin1String("CONTAINER") || name == QLatin1String("ISOLATION_LEVEL")) {
      // accepted and shown in V$PARAMETER; no effect on this engine
    } else {
      throw DbException(2248, QStringLiteral("invalid option for ALTER SESSION"), ppos);
    }
    sessionParams_.insert(name.toLower(), value);
  }
  return r;
}

QByteArray EmbeddedSession::parametersJson() {
  struct P {
    const char *name;
    int type; // 1 boolean, 2 string, 3 integer
    QString value;
    const char *def;
    const char *desc;
  };
  const QList<P> ps = {
      {"compatible", 2, QStringLiteral("19.0.0"), "19.0.0", "Database will be completely compatible with this software version"},
      {"cursor_sharing", 2, QStringLiteral("EXACT"), "EXACT", "cursor sharing mode"},
      {"db_block_size", 3, QStringLiteral("8192"), "8192", "Size of database block in bytes"},
      {"db_name", 2, QStringLiteral("QUARN"), "QUARN", "database name specified in CREATE DATABASE"},
      {"db_unique_name", 2, QStringLiteral("QUARN"), "QUARN", "Database Unique Name"},
      {"instance_name", 2, QStringLiteral("quarn"), "quarn", "instance name supported by the instance"},
      {"nls_date_format", 2, ctx_.nlsDateFormat, "DD-MON-RR", "NLS Oracle date format"},
      {"nls_date_language", 2, ctx_.nlsDateLanguage, "AMERICAN", "NLS date language name"},
      {"nls_language", 2, ctx_.nlsLanguage, "AMERICAN", "NLS language name"},
      {"nls_length_semantics", 2, lengthSemantics_, "BYTE", "create columns using byte or char semantics by default"},
      {"nls_numeric_characters", 2, QStringLiteral(".,"), ".,", "NLS numeric characters"},
      {"nls_sort", 2, ctx_.nlsSort, "BINARY", "NLS linguistic definition name"},
      {"nls_territory", 2, ctx_.nlsTerritory, "AMERICA", "NLS territory name"},
      {"nls_timestamp_format", 2, ctx_.nlsTimestampFormat, "DD-MON-RR HH.MI.SSXFF AM", "time stamp format"},
      {"open_cursors", 3, QStringLiteral("300"), "300", "max # cursors per session"},
      {"optimizer_mode", 2, ctx_.optimizerMode, "ALL_ROWS", "optimizer mode"},
      {"processes", 3, QStringLiteral("300"), "300", "user processes"},
      {"sessions", 3, QStringLiteral("472"), "472", "user and system sessions"},
      {"service_names", 2, QStringLiteral("QUARN"), "QUARN", "service names supported by the instance"},
      {"statistics_level", 2, sessionParams_.value(QStringLiteral("statistics_level"), QStringLiteral("TYPICAL")), "TYPICAL", "statistics level"},
      {"undo_tablespace", 2, QStringLiteral("UNDOTBS1"), "UNDOTBS1", "use/switch undo tablespace"},
      {"sga_target", 3, QStringLiteral("0"), "0", "Target size of SGA"},
      {"pga_aggregate_target", 3, QStringLiteral("0"), "0", "Target size for the aggregate PGA memory consumed by the instance"},
  };
  QJsonArray arr;
  int num = 1;
  for (const P &p : ps) {
    QJsonObject o;
    o.insert(QStringLiteral("NUM"), num++);
    o.insert(QStringLiteral("NAME"), QString::fromLatin1(p.name));
    o.insert(QStringLiteral("TYPE"), p.type);
    o.insert(QStringLiteral("VALUE"), p.value);
    o.insert(QStringLiteral("DEFAULT"), QString::fromLatin1(p.def));
    o.insert(QStringLiteral("SES"), QStringLiteral("TRUE"));
    o.insert(QStringLiteral("DESCRIPTION"), QString::fromLatin1(p.desc));
    arr.append(o);
  }
  return QJsonDocument(arr).toJson(QJsonDocument::Compact);
}

} // namespace quarn::embedded
