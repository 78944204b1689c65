#include "db/embedded/DdlExecutor.h"

#include "db/DbError.h"
#include "db/embedded/EmbeddedSession.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/PasswordVerifier.h"
#include "db/embedded/SqlParser.h"
#include "db/embedded/Translator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

namespace quarn::embedded {

struct DdlExecutor::ConstraintDef {
  QString name;
  bool generatedName = false;
  QString type;            // P, U, R, C; C with notNull for NOT NULL
  bool notNull = false;
  bool nullOnly = false;   // inline NULL: no constraint at all
  QStringList cols;
  QString condition;       // CHECK text as written
  int conditionPos = 0;
  QStringList refName;
  QStringList refCols;
  int refPos = 0;
  QString deleteRule = QStringLiteral("NO ACTION");
  QString status = QStringLiteral("ENABLED");
  QString deferrable = QStringLiteral("NOT DEFERRABLE");
  QString deferred = QStringLiteral("IMMEDIATE");
  QString validated = QStringLiteral("VALIDATED");
  QString usingIndex;      // USING INDEX name
  int pos = 0;
};

struct DdlExecutor::ColumnDef {
  CatColumn col;
  bool hasType = false;
  std::vector<ConstraintDef> constraints;
  int pos = 0;
};

namespace {

const QString kTable = QStringLiteral("TABLE");
const QString kView = QStringLiteral("VIEW");

[[noreturn]] void ora(int code, const QString &text, int pos = -1) { throw DbException(code, text, pos); }

// Re-raises an error found while translating a piece of text that starts at
// base in the statement, so that its offset points into the statement.
[[noreturn]] void rethrowAt(const DbException &e, int base) {
  DbError err = e.error();
  if (err.offset >= 0) err.offset += base;
  else err.offset = base;
  throw DbException(err);
}

QString attrsJson(const QHash<QString, QVariant> &attrs);

QString quotedList(const QStringList &cols) {
  QStringList q;
  for (const QString &c : cols) q << sqlQuote(c);
  return q.join(QStringLiteral(", "));
}

QString sizeText(Parser &p) {
  // 64K, 1M, 10 G or a plain number of bytes
  const Token &t = p.next();
  if (t.kind != Tok::Number) p.failAt(2143, QStringLiteral("invalid STORAGE option"), t.pos);
  double v = t.text.toDouble();
  if (p.peek().kind == Tok::Ident && p.peek().pos == t.end) {
    const QString u = p.peek().text;
    if (u == QLatin1String("K")) { v *= 1024; p.next(); }
    else if (u == QLatin1String("M")) { v *= 1024 * 1024; p.next(); }
    else if (u == QLatin1String("G")) { v *= 1024.0 * 1024 * 1024; p.next(); }
    else if (u == QLatin1String("T")) { v *= 1024.0 * 1024 * 1024 * 1024; p.next(); }
  }
  return QString::number(qint64(v));
}

} // namespace

DdlExecutor::DdlExecutor(EmbeddedSession &session)
    : s_(session), db_(session.handle()), cat_(session.catalog()), schema_(session.currentSchema()) {}

void DdlExecutor::run(const QString &sql) {
  text_ = sql;
  Parser p(sql);
  const int start = p.pos();
  if (p.acceptKw("CREATE")) {
    bool orReplace = false;
    if (p.acceptKw("OR")) { p.expectKw("REPLACE"); orReplace = true; }
    bool force = false;
    if (p.acceptKw("NO")) p.expectKw("FORCE");
    else if (p.acceptKw("FORCE")) force = true;
    p.acceptKw("EDITIONABLE") || p.acceptKw("NONEDITIONABLE") || p.acceptKw("EDITIONING");
    if (p.acceptKw("GLOBAL")) { p.expectKw("TEMPORARY"); p.expectKw("TABLE"); return createTable(p, true); }
    if (p.acceptKw("PRIVATE")) ora(3001, QStringLiteral("unimplemented feature: private temporary tables"), p.pos());
    if (p.acceptKw("TABLE")) return createTable(p, false);
    if (p.acceptKw("UNIQUE")) { p.expectKw("INDEX"); return createIndex(p, true, false); }
    if (p.acceptKw("BITMAP")) { p.expectKw("INDEX"); return createIndex(p, false, true); }
    if (p.acceptKw("INDEX")) return createIndex(p, false, false);
    if (p.acceptKw("VIEW")) return createView(p, orReplace, force);
    if (p.acceptKw("SEQUENCE")) return createSequence(p);
    if (p.acceptKw("PUBLIC")) {
      if (p.acceptKw("SYNONYM")) return createSynonym(p, orReplace, true);
      p.expectKw("DATABASE");
      p.expectKw("LINK");
      return createDbLink(p, true);
    }
    if (p.acceptKw("SYNONYM")) return createSynonym(p, orReplace, false);
    if (p.acceptKw("USER")) return createUser(p);
    if (p.acceptKw("ROLE")) return createRole(p);
    if (p.acceptKw("DATABASE")) { p.expectKw("LINK"); return createDbLink(p, false); }
    if (p.acceptKw("SHARED")) { p.expectKw("DATABASE"); p.expectKw("LINK"); return createDbLink(p, false); }
    if (p.acceptKw("MATERIALIZED")) { p.expectKw("VIEW"); return createMaterializedView(p); }
    if (p.acceptKw("CLUSTER")) return createCluster(p);
    if (p.acceptKw("LIBRARY")) return createLibrary(p, orReplace);
    if (p.peekKw("TABLESPACE") || p.peekKw("DIRECTORY") || p.peekKw("PROFILE") || p.peekKw("CONTEXT") || p.peekKw("DIMENSION") || p.peekKw("OPERATOR") || p.peekKw("INDEXTYPE") || p.peekKw("EDITION") ||
        p.peekKw("OUTLINE") || p.peekKw("RESTORE") || p.peekKw("PLUGGABLE") || p.peekKw("DATABASE") || p.peekKw("CONTROLFILE") ||
        p.peekKw("SPFILE") || p.peekKw("PFILE") || p.peekKw("ROLLBACK") || p.peekKw("ANALYTIC") || p.peekKw("ATTRIBUTE") ||
        p.peekKw("HIERARCHY") || p.peekKw("AUDIT") || p.peekKw("LOCKDOWN") || p.peekKw("FLASHBACK"))
      ora(3001, QStringLiteral("unimplemented feature: CREATE %1").arg(p.peek().text), p.pos());
    p.fail(901, QStringLiteral("invalid CREATE command"));
  }
  if (p.acceptKw("ALTER")) {
    if (p.acceptKw("TABLE")) return alterTable(p);
    if (p.acceptKw("SEQUENCE")) return alterSequence(p);
    if (p.acceptKw("USER")) return alterUser(p);
    if (p.acceptKw("INDEX")) return alterIndex(p);
    if (p.acceptKw("VIEW")) return alterView(p);
    if (p.acceptKw("SYSTEM") || p.acceptKw("DATABASE") || p.acceptKw("TABLESPACE") || p.acceptKw("PROFILE") ||
        p.acceptKw("MATERIALIZED") || p.acceptKw("SYNONYM") || p.acceptKw("ROLE") || p.acceptKw("CLUSTER"))
      ora(3001, QStringLiteral("unimplemented feature: ALTER %1").arg(p.textFrom(start).section(QLatin1Char(' '), 1, 1).toUpper()), start);
    p.fail(940, QStringLiteral("invalid ALTER command"));
  }
  if (p.peekKw("DROP")) return dropObject(p);
  if (p.peekKw("TRUNCATE")) return truncate(p);
  if (p.peekKw("RENAME")) return rename(p);
  if (p.peekKw("COMMENT")) return comment(p);
  if (p.acceptKw("GRANT")) return grant(p, false);
  if (p.acceptKw("REVOKE")) return grant(p, true);
  if (p.peekKw("ANALYZE")) return analyze(p);
  if (p.acceptKw("PURGE") || p.acceptKw("AUDIT") || p.acceptKw("NOAUDIT")) return; // nothing is kept to purge or audit
  if (p.peekKw("FLASHBACK")) ora(3001, QStringLiteral("unimplemented feature: FLASHBACK"), start);
  p.fail(900, QStringLiteral("invalid SQL statement"));
}

// ---------------------------------------------------------------- small helpers

QString DdlExecutor::physName(const QString &owner, const QString &name, const QString &prefix) {
  QString base = prefix + owner + QLatin1Char('.') + name;
  QString n = base;
  for (int i = 2; sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {n}) > 0; ++i)
    n = base + QLatin1Char('#') + QString::number(i);
  return n;
}

void DdlExecutor::checkNameFree(const QString &owner, const QString &name, int ns, int pos) {
  if (name.size() > 128) ora(972, QStringLiteral("identifier is too long"), pos);
  if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$OBJECTS\" WHERE OWNER = ? AND NAMESPACE = ? AND OBJECT_NAME = ?"),
                   {owner, ns, name}) > 0)
    ora(955, QStringLiteral("name is already used by an existing object"), pos);
}

qint64 DdlExecutor::insertObject(const QString &owner, const QString &name, const QString &type, int ns, const QString &phys,
                                 const QString &tablespace, const QString &attrs) {
  const double now = julianNow(false);
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$OBJECTS\"(OWNER, OBJECT_NAME, OBJECT_TYPE, NAMESPACE, CREATED, LAST_DDL_TIME, PHYS, "
                             "TABLESPACE_NAME, ATTRS) VALUES (?,?,?,?,?,?,?,?,?)"),
         {owner, name, type, ns, now, now, phys.isEmpty() ? QVariant() : QVariant(phys),
          tablespace.isEmpty() ? QVariant() : QVariant(tablespace), attrs.isEmpty() ? QVariant() : QVariant(attrs)});
  return sqlite3_last_insert_rowid(db_);
}

void DdlExecutor::touch(qint64 objId) {
  sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET LAST_DDL_TIME = ? WHERE OBJECT_ID = ?"), {julianNow(false), objId});
}

void DdlExecutor::refresh() { cat_.invalidate(); }

QString DdlExecutor::ownerFor(const QStringList &name, int pos) {
  if (name.size() < 2) return schema_;
  if (!cat_.userExists(name[0])) ora(1918, QStringLiteral("user '%1' does not exist").arg(name[0]), pos);
  return name[0];
}

CatObjectPtr DdlExecutor::tableFor(const QStringList &name, int pos, bool allowView) {
  CatObjectPtr o = cat_.resolve(name, schema_, pos);
  if (o->type == kTable) return o;
  if (allowView && o->type == kView) return o;
  if (o->type == kView) ora(942, QStringLiteral("table or view does not exist"), pos); // a view where only tables are allowed
  ora(942, QStringLiteral("table or view does not exist"), pos);
}

CatObjectPtr DdlExecutor::tableFor(const TableRef &t, bool allowView) {
  if (!t.link.isEmpty()) ora(2021, QStringLiteral("DDL operations are not allowed on a remote database"), t.pos);
  return tableFor(t.name, t.pos, allowView);
}

void DdlExecutor::requireDba(int pos) const {
  if (!s_.isDba()) ora(1031, QStringLiteral("insufficient privileges"), pos);
}

void DdlExecutor::requireOwnerOrDba(const QString &owner, int pos) const {
  if (owner != s_.sessionUser() && !s_.isDba()) ora(1031, QStringLiteral("insufficient privileges"), pos);
}

QString DdlExecutor::newConstraintName() {
  const qint64 n = sqlScalarInt(db_, QStringLiteral("SELECT V FROM \"Q$META\" WHERE K = 'NEXT_SYS_C'"), {}, 10000);
  sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$META\" VALUES ('NEXT_SYS_C', ?)"), {n + 1});
  return QStringLiteral("SYS_C%1").arg(n, 7, 10, QLatin1Char('0'));
}

bool DdlExecutor::tableHasRows(const QString &phys) {
  return sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(sqlQuote(phys))) != 0;
}

void DdlExecutor::writeColumns(qint64 objId, const std::vector<CatColumn> &cols) {
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$COLUMNS\" WHERE OBJ_ID = ?"), {objId});
  for (const CatColumn &c : cols)
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$COLUMNS\"(OBJ_ID, COLUMN_ID, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, "
                               "DATA_SCALE, NULLABLE, DATA_DEFAULT, CHAR_LENGTH, CHAR_USED) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
           {objId, c.columnId, c.name, c.dataType, c.dataLength, c.precision < 0 ? QVariant() : QVariant(c.precision),
            c.scale == -1 ? QVariant() : QVariant(c.scale),
            c.nullable ? QStringLiteral("Y") : QStringLiteral("N"), c.defaultText.isEmpty() ? QVariant() : QVariant(c.defaultText),
            c.charLength, c.charUsed.isEmpty() ? QVariant() : QVariant(c.charUsed)});
}

// ---------------------------------------------------------------- column and constraint syntax

CatColumn DdlExecutor::columnFromType(const QString &name, const TypeSpec &t) {
  CatColumn c;
  c.name = name;
  QString n = t.name;
  auto needLength = [&](int def) {
    if (t.length < 0) {
      if (def < 0) ora(906, QStringLiteral("missing left parenthesis"), t.pos);
      return def;
    }
    if (t.length == 0) ora(1723, QStringLiteral("zero-length columns are not allowed"), t.pos);
    return t.length;
  };
  if (n == QLatin1String("VARCHAR2") || n == QLatin1String("CHAR") || n == QLatin1String("NVARCHAR2") || n == QLatin1String("NCHAR")) {
    const bool national = n.startsWith(QLatin1Char('N'));
    const bool fixed = n.endsWith(QLatin1String("CHAR")) && !n.contains(QLatin1String("VARCHAR"));
    const int len = needLength(fixed ? 1 : -1);
    const bool charSem = national || t.charSemantics || (!t.byteSemantics && s_.nlsLengthSemantics() == QLatin1String("CHAR"));
    const int maxLen = fixed ? 2000 : 4000;
    if ((national ? len * 2 : len) > maxLen || (charSem && !national && len > maxLen))
      ora(910, QStringLiteral("specified length too long for its datatype"), t.pos);
    c.dataType = n;
    c.charLength = len;
    c.charUsed = charSem ? QStringLiteral("C") : QStringLiteral("B");
    c.dataLength = national ? len * 2 : charSem ? qMin(len * 4, maxLen) : len;
    return c;
  }
  if (n == QLatin1String("NUMBER") || n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC") || n == QLatin1String("DEC")) {
    c.dataType = QStringLiteral("NUMBER");
    c.dataLength = 22;
    if (t.precision > 38 || (t.precision == 0)) ora(1727, QStringLiteral("numeric precision specifier is out of range (1 to 38)"), t.pos);
    if (t.scale != -1 && (t.scale < -84 || t.scale > 127)) ora(1728, QStringLiteral("numeric scale specifier is out of range (-84 to 127)"), t.pos);
    c.precision = t.precision;
    c.scale = t.scale >= -84 && t.scale != -1 ? t.scale : (t.precision > 0 || n != QLatin1String("NUMBER") ? 0 : -1);
    return c;
  }
  if (n == QLatin1String("INTEGER") || n == QLatin1String("INT") || n == QLatin1String("SMALLINT")) {
    c.dataType = QStringLiteral("NUMBER");
    c.dataLength = 22;
    c.scale = 0;
    return c;
  }
  if (n == QLatin1String("FLOAT") || n == QLatin1String("REAL")) {
    c.dataType = QStringLiteral("FLOAT");
    c.dataLength = 22;
    c.precision = n == QLatin1String("REAL") ? 63 : t.precision < 0 ? 126 : t.precision;
    if (c.precision < 1 || c.precision > 126) ora(1724, QStringLiteral("floating point precision is out of range (1 to 126)"), t.pos);
    return c;
  }
  if (n == QLatin1String("BINARY_FLOAT")) { c.dataType = n; c.dataLength = 4; return c; }
  if (n == QLatin1String("BINARY_DOUBLE")) { c.dataType = n; c.dataLength = 8; return c; }
  if (n == QLatin1String("DATE")) { c.dataType = n; c.dataLength = 7; return c; }
  if (n.startsWith(QLatin1String("TIMESTAMP"))) {
    const int fs = t.scale < 0 ? 6 : t.scale;
    if (fs > 9) ora(30088, QStringLiteral("datetime/interval precision is out of range"), t.pos);
    QString tail = n.mid(9);
    c.dataType = QStringLiteral("TIMESTAMP(%1)%2").arg(fs).arg(tail);
    c.dataLength = tail.contains(QLatin1String("LOCAL")) ? 11 : tail.isEmpty() ? 11 : 13;
    c.scale = fs;
    return c;
  }
  if (n == QLatin1String("INTERVAL YEAR TO MONTH")) {
    c.precision = t.precision < 0 ? 2 : t.precision;
    c.scale = 0;
    c.dataType = QStringLiteral("INTERVAL YEAR(%1) TO MONTH").arg(c.precision);
    c.dataLength = 5;
    return c;
  }
  if (n == QLatin1String("INTERVAL DAY TO SECOND")) {
    c.precision = t.precision < 0 ? 2 : t.precision;
    c.scale = t.scale < 0 ? 6 : t.scale;
    c.dataType = QStringLiteral("INTERVAL DAY(%1) TO SECOND(%2)").arg(c.precision).arg(c.scale);
    c.dataLength = 11;
    return c;
  }
  if (n == QLatin1String("RAW")) {
    c.dataType = n;
    c.dataLength = needLength(-1);
    if (c.dataLength > 2000) ora(910, QStringLiteral("specified length too long for its datatype"), t.pos);
    return c;
  }
  if (n == QLatin1String("LONG") || n == QLatin1String("LONG RAW")) { c.dataType = n; c.dataLength = 0; return c; }
  if (n == QLatin1String("CLOB") || n == QLatin1String("NCLOB") || n == QLatin1String("BLOB")) { c.dataType = n; c.dataLength = 4000; return c; }
  if (n == QLatin1String("BFILE")) { c.dataType = n; c.dataLength = 530; return c; }
  if (n == QLatin1String("ROWID")) { c.dataType = n; c.dataLength = 10; return c; }
  if (n == QLatin1String("UROWID")) { c.dataType = n; c.dataLength = t.length < 0 ? 4000 : t.length; return c; }
  ora(902, QStringLiteral("invalid datatype"), t.pos);
}

void DdlExecutor::parseConstraintState(Parser &p, ConstraintDef &c) {
  for (;;) {
    if (p.acceptKw("NOT")) {
      p.expectKw("DEFERRABLE");
      c.deferrable = QStringLiteral("NOT DEFERRABLE");
    } else if (p.acceptKw("DEFERRABLE")) {
      c.deferrable = QStringLiteral("DEFERRABLE");
    } else if (p.acceptKw("INITIALLY")) {
      if (p.acceptKw("DEFERRED")) c.deferred = QStringLiteral("DEFERRED");
      else { p.expectKw("IMMEDIATE"); c.deferred = QStringLiteral("IMMEDIATE"); }
    } else if (p.acceptKw("ENABLE")) {
      c.status = QStringLiteral("ENABLED");
      c.validated = QStringLiteral("VALIDATED");
    } else if (p.acceptKw("DISABLE")) {
      c.status = QStringLiteral("DISABLED");
      c.validated = QStringLiteral("NOT VALIDATED");
    } else if (p.acceptKw("VALIDATE")) {
      c.validated = QStringLiteral("VALIDATED");
    } else if (p.acceptKw("NOVALIDATE")) {
      c.validated = QStringLiteral("NOT VALIDATED");
    } else if (p.acceptKw("RELY") || p.acceptKw("NORELY")) {
    } else if (p.acceptKw("USING")) {
      p.expectKw("INDEX");
      if (p.acceptOp("(")) {
        // USING INDEX (CREATE INDEX ...): the key gets its own index anyway
        int depth = 1;
        while (depth > 0 && p.peek().kind != Tok::End) {
          const Token &t = p.next();
          if (t.isOp("(")) ++depth;
          else if (t.isOp(")")) --depth;
        }
      } else if (p.peek().kind == Tok::QuotedIdent || (p.peek().kind == Tok::Ident && !p.peekKw("TABLESPACE") && !p.peekKw("PCTFREE") &&
                                                       !p.peekKw("INITRANS") && !p.peekKw("MAXTRANS") && !p.peekKw("STORAGE") &&
                                                       !p.peekKw("LOGGING") && !p.peekKw("NOLOGGING") && !p.peekKw("COMPUTE") &&
                                                       !p.peekKw("ENABLE") && !p.peekKw("DISABLE") && !p.peekKw("LOCAL") &&
                                                       !p.peekKw("GLOBAL") && !p.peekKw("REVERSE") && !p.peekKw("COMPRESS") &&
                                                       !p.peekKw("NOCOMPRESS") && !p.peekKw("VISIBLE") && !p.peekKw("INVISIBLE"))) {
        QStringList n = p.parseDottedName();
        c.usingIndex = n.last();
      } else {
        QHash<QString, QVariant> ignored;
        parseStorageOptions(p, ignored, nullptr, true);
      }
    } else if (p.acceptKw("EXCEPTIONS")) {
      p.expectKw("INTO");
      p.parseTableRef();
    } else {
      return;
    }
  }
}

bool DdlExecutor::parseConstraint(Parser &p, ConstraintDef &c, const QString &inlineColumn) {
  c.pos = p.pos();
  if (p.acceptKw("CONSTRAINT")) {
    c.name = p.parseName();
    if (c.name.size() > 128) ora(972, QStringLiteral("identifier is too long"), c.pos);
  } else if (!(p.peekKw("PRIMARY") || p.peekKw("UNIQUE") || p.peekKw("CHECK") || p.peekKw("FOREIGN") ||
               (!inlineColumn.isEmpty() && (p.peekKw("NOT") || p.peekKw("NULL") || p.peekKw("REFERENCES"))))) {
    return false;
  }
  const bool isInline = !inlineColumn.isEmpty();
  if (p.acceptKw("PRIMARY")) {
    p.expectKw("KEY");
    c.type = QStringLiteral("P");
  } else if (p.acceptKw("UNIQUE")) {
    c.type = QStringLiteral("U");
  } else if (isInline && p.acceptKw("NOT")) {
    p.expectKw("NULL");
    c.type = QStringLiteral("C");
    c.notNull = true;
    c.cols << inlineColumn;
    c.condition = sqlQuote(inlineColumn) + QStringLiteral(" IS NOT NULL");
  } else if (isInline && p.acceptKw("NULL")) {
    c.nullOnly = true;
    c.type = QStringLiteral("C");
  } else if (p.acceptKw("CHECK")) {
    c.type = QStringLiteral("C");
    p.expectOp("(");
    c.conditionPos = p.pos();
    p.parseExpr();
    c.condition = p.textBetween(c.conditionPos, p.lastEnd());
    p.expectOp(")");
  } else if (p.acceptKw("FOREIGN") || p.peekKw("REFERENCES")) {
    if (!p.peekKw("REFERENCES")) p.expectKw("KEY");
    c.type = QStringLiteral("R");
  } else {
    p.fail(2253, QStringLiteral("constraint specification not allowed here"));
  }
  if (c.type == QLatin1String("P") || c.type == QLatin1String("U") || (c.type == QLatin1String("R") && !p.peekKw("REFERENCES"))) {
    if (isInline) c.cols << inlineColumn;
    else {
      p.expectOp("(");
      do c.cols << p.parseName(); while (p.acceptOp(","));
      p.expectOp(")");
    }
  } else if (c.type == QLatin1String("R")) {
    c.cols << inlineColumn;
  }
  if (c.type == QLatin1String("R")) {
    p.expectKw("REFERENCES");
    c.refPos = p.pos();
    TableRef r = p.parseTableRef();
    if (!r.link.isEmpty()) ora(2021, QStringLiteral("DDL operations are not allowed on a remote database"), r.pos);
    c.refName = r.name;
    if (p.acceptOp("(")) {
      do c.refCols << p.parseName(); while (p.acceptOp(","));
      p.expectOp(")");
    }
    if (p.acceptKw("ON")) {
      p.expectKw("DELETE");
      if (p.acceptKw("CASCADE")) c.deleteRule = QStringLiteral("CASCADE");
      else { p.expectKw("SET"); p.expectKw("NULL"); c.deleteRule = QStringLiteral("SET NULL"); }
    }
  }
  parseConstraintState(p, c);
  return true;
}

DdlExecutor::ColumnDef DdlExecutor::parseColumnDef(Parser &p, bool typeOptional) {
  ColumnDef d;
  d.pos = p.pos();
  const QString name = p.parseName();
  if (name.size() > 128) ora(972, QStringLiteral("identifier is too long"), d.pos);
  if (typeOptional && (p.peek().isOp(",") || p.peek().isOp(")") || p.peekKw("DEFAULT") || p.peekKw("CONSTRAINT") ||
                       p.peekKw("NOT") || p.peekKw("NULL") || p.peekKw("PRIMARY") || p.peekKw("UNIQUE") || p.peekKw("CHECK") ||
                       p.peekKw("REFERENCES"))) {
    d.col.name = name;
  } else {
    d.col = columnFromType(name, p.parseType());
    d.hasType = true;
  }
  for (;;) {
    if (p.acceptKw("SORT") || p.acceptKw("VISIBLE") || p.acceptKw("INVISIBLE")) continue;
    if (p.acceptKw("DEFAULT")) {
      if (p.acceptKw("ON")) p.expectKw("NULL");
      const int dp = p.pos();
      p.parseValueExpr();
      d.col.defaultText = p.textBetween(dp, p.lastEnd());
      continue;
    }
    if (p.peekKw("GENERATED") || p.peekKw("IDENTITY"))
      ora(3001, QStringLiteral("unimplemented feature: identity columns"), p.pos());
    if (p.acceptKw("ENCRYPT")) ora(3001, QStringLiteral("unimplemented feature: ENCRYPT"), p.pos());
    ConstraintDef c;
    if (!parseConstraint(p, c, name)) break;
    if (c.nullOnly) continue;
    d.constraints.push_back(std::move(c));
  }
  return d;
}

void DdlExecutor::parseStorageOptions(Parser &p, QHash<QString, QVariant> &attrs, QString *tablespace, bool forIndex) {
  auto intArg = [&]() {
    const Token &t = p.next();
    if (t.kind != Tok::Number) p.failAt(2143, QStringLiteral("invalid STORAGE option"), t.pos);
    return QVariant(t.text.toLongLong());
  };
  for (;;) {
    if (p.acceptKw("TABLESPACE")) {
      const int tp = p.pos();
      const QString ts = p.parseName();
      if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$TABLESPACES\" WHERE TABLESPACE_NAME = ?"), {ts}) == 0)
        ora(959, QStringLiteral("tablespace '%1' does not exist").arg(ts), tp);
      if (tablespace) *tablespace = ts;
    } else if (p.acceptKw("PCTFREE")) attrs.insert(QStringLiteral("PCT_FREE"), intArg());
    else if (p.acceptKw("PCTUSED")) attrs.insert(QStringLiteral("PCT_USED"), intArg());
    else if (p.acceptKw("INITRANS")) attrs.insert(QStringLiteral("INI_TRANS"), intArg());
    else if (p.acceptKw("MAXTRANS")) attrs.insert(QStringLiteral("MAX_TRANS"), intArg());
    else if (p.acceptKw("STORAGE")) {
      p.expectOp("(");
      while (!p.acceptOp(")")) {
        if (p.acceptKw("INITIAL")) attrs.insert(QStringLiteral("INITIAL_EXTENT"), sizeText(p).toLongLong());
        else if (p.acceptKw("NEXT")) attrs.insert(QStringLiteral("NEXT_EXTENT"), sizeText(p).toLongLong());
        else if (p.acceptKw("MINEXTENTS")) attrs.insert(QStringLiteral("MIN_EXTENTS"), intArg());
        else if (p.acceptKw("MAXEXTENTS")) {
          if (p.acceptKw("UNLIMITED")) attrs.insert(QStringLiteral("MAX_EXTENTS"), qint64(2147483645));
          else attrs.insert(QStringLiteral("MAX_EXTENTS"), intArg());
        } else if (p.acceptKw("PCTINCREASE")) attrs.insert(QStringLiteral("PCT_INCREASE"), intArg());
        else if (p.acceptKw("FREELISTS")) attrs.insert(QStringLiteral("FREELISTS"), intArg());
        else if (p.acceptKw("FREELIST")) { p.expectKw("GROUPS"); attrs.insert(QStringLiteral("FREELIST_GROUPS"), intArg()); }
        else if (p.acceptKw("BUFFER_POOL")) attrs.insert(QStringLiteral("BUFFER_POOL"), p.next().text);
        else if (p.acceptKw("MAXSIZE")) { if (!p.acceptKw("UNLIMITED")) sizeText(p); }
        else if (p.acceptKw("FLASH_CACHE") || p.acceptKw("CELL_FLASH_CACHE") || p.acceptKw("OPTIMAL") || p.acceptKw("ENCRYPT")) {
          if (p.peek().kind != Tok::End && !p.peek().isOp(")")) p.next();
        } else p.fail(2143, QStringLiteral("invalid STORAGE option"));
      }
    } else if (p.acceptKw("LOGGING")) attrs.insert(QStringLiteral("LOGGING"), QStringLiteral("YES"));
    else if (p.acceptKw("NOLOGGING")) attrs.insert(QStringLiteral("LOGGING"), QStringLiteral("NO"));
    else if (!forIndex && p.acceptKw("CACHE")) attrs.insert(QStringLiteral("CACHE"), QStringLiteral("    Y"));
    else if (!forIndex && p.acceptKw("NOCACHE")) attrs.insert(QStringLiteral("CACHE"), QStringLiteral("    N"));
    else if (p.acceptKw("MONITORING")) attrs.insert(QStringLiteral("MONITORING"), QStringLiteral("YES"));
    else if (p.acceptKw("NOMONITORING")) attrs.insert(QStringLiteral("MONITORING"), QStringLiteral("NO"));
    else if (p.acceptKw("COMPRESS")) {
      attrs.insert(QStringLiteral("COMPRESSION"), QStringLiteral("ENABLED"));
      if (p.peek().kind == Tok::Number) p.next();
      else if (p.acceptKw("FOR") || p.acceptKw("BASIC")) { while (p.peekKw("OLTP") || p.peekKw("ALL") || p.peekKw("DIRECT_LOAD") || p.peekKw("OPERATIONS") || p.peekKw("QUERY") || p.peekKw("ARCHIVE") || p.peekKw("LOW") || p.peekKw("HIGH")) p.next(); }
    } else if (p.acceptKw("NOCOMPRESS")) attrs.insert(QStringLiteral("COMPRESSION"), QStringLiteral("DISABLED"));
    else if (p.acceptKw("PARALLEL")) {
      attrs.insert(QStringLiteral("DEGREE"), p.peek().kind == Tok::Number ? QStringLiteral("%1").arg(p.next().text, 10) : QStringLiteral("   DEFAULT"));
    } else if (p.acceptKw("NOPARALLEL")) attrs.insert(QStringLiteral("DEGREE"), QStringLiteral("         1"));
    else if (p.acceptKw("ROWDEPENDENCIES")) attrs.insert(QStringLiteral("DEPENDENCIES"), QStringLiteral("ENABLED"));
    else if (p.acceptKw("NOROWDEPENDENCIES")) attrs.insert(QStringLiteral("DEPENDENCIES"), QStringLiteral("DISABLED"));
    else if (p.peekKw("ENABLE") && p.peekKw("ROW", 1)) { p.next(); p.next(); p.expectKw("MOVEMENT"); attrs.insert(QStringLiteral("ROW_MOVEMENT"), QStringLiteral("ENABLED")); }
    else if (p.peekKw("DISABLE") && p.peekKw("ROW", 1)) { p.next(); p.next(); p.expectKw("MOVEMENT"); attrs.insert(QStringLiteral("ROW_MOVEMENT"), QStringLiteral("DISABLED")); }
    else if (p.acceptKw("SEGMENT")) { p.expectKw("CREATION"); p.next(); }
    else if (p.acceptKw("ORGANIZATION")) {
      if (!p.acceptKw("HEAP")) ora(3001, QStringLiteral("unimplemented feature: ORGANIZATION %1").arg(p.peek().text), p.pos());
    } else if (p.acceptKw("RESULT_CACHE")) { p.expectOp("("); while (!p.acceptOp(")")) p.next(); }
    else if (p.acceptKw("COMPUTE")) { p.expectKw("STATISTICS"); }
    else if (forIndex && (p.acceptKw("ONLINE") || p.acceptKw("REVERSE") || p.acceptKw("NOSORT") || p.acceptKw("SORT") ||
                          p.acceptKw("VISIBLE") || p.acceptKw("INVISIBLE") || p.acceptKw("NOREVERSE"))) {
    } else if (forIndex && (p.peekKw("LOCAL") || p.peekKw("GLOBAL"))) {
      ora(3001, QStringLiteral("unimplemented feature: partitioned indexes"), p.pos());
    } else if (!forIndex && p.acceptKw("CLUSTER")) {
      const int cpos = p.pos();
      QStringList n = p.parseDottedName();
      QString owner = n.size() > 1 ? n.first() : schema_;
      auto rows = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'CLUSTER'"),
                          {owner, n.last()});
      if (rows.empty()) ora(943, QStringLiteral("cluster does not exist"), cpos);
      tableCluster_ = owner + QLatin1Char('.') + n.last();
      tableClusterColumns_.clear();
      p.expectOp("(");
      do tableClusterColumns_ << p.parseName(); while (p.acceptOp(","));
      p.expectOp(")");
      const qint64 keys = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$COLUMNS\" WHERE OBJ_ID = ?"), {rows[0][0]});
      if (keys != tableClusterColumns_.size()) ora(1753, QStringLiteral("column definition incompatible with clustered column definition"), cpos);
    } else if (p.peekKw("LOB") || p.peekKw("PARTITION") || p.peekKw("CLUSTER") || p.peekKw("INMEMORY") || p.peekKw("NESTED") ||
               p.peekKw("VARRAY") || p.peekKw("XMLTYPE")) {
      if (p.peekKw("LOB")) {
        // LOB storage clauses only tune segments: skip their text
        p.next();
        p.expectOp("(");
        int depth = 1;
        while (depth > 0 && p.peek().kind != Tok::End) { const Token &t = p.next(); if (t.isOp("(")) ++depth; else if (t.isOp(")")) --depth; }
        p.expectKw("STORE");
        p.expectKw("AS");
        while (!p.atEnd() && !p.peek().isOp("(") && !p.peekKw("TABLESPACE") && !p.peekKw("LOB") && !p.peekKw("AS") && !p.peekKw("PCTFREE")) p.next();
        if (p.acceptOp("(")) {
          depth = 1;
          while (depth > 0 && p.peek().kind != Tok::End) { const Token &t = p.next(); if (t.isOp("(")) ++depth; else if (t.isOp(")")) --depth; }
        }
      } else {
        ora(3001, QStringLiteral("unimplemented feature: %1").arg(p.peek().text), p.pos());
      }
    } else {
      return;
    }
  }
}

// ---------------------------------------------------------------- CREATE TABLE

CatColumn DdlExecutor::columnFromXType(const QString &name, const XType &t, bool nullable, bool forView, int pos) {
  CatColumn c;
  c.name = name;
  c.nullable = nullable;
  auto text = [&](const QString &type, bool national) {
    int size = t.size > 0 ? qMin(t.size, 4000) : 0;
    if (size == 0 && !forView) ora(1723, QStringLiteral("zero-length columns are not allowed"), pos);
    c.dataType = type;
    c.charLength = size;
    c.charUsed = national || t.charUsed ? QStringLiteral("C") : QStringLiteral("B");
    c.dataLength = national ? size * 2 : t.charUsed ? qMin(size * 4, 4000) : size;
  };
  switch (t.dt) {
  case DataType::Number:
    c.dataLength = 22;
    if (t.typeName == QLatin1String("FLOAT")) {
      c.dataType = QStringLiteral("FLOAT");
      c.precision = t.prec > 0 ? t.prec : 126;
    } else {
      c.dataType = QStringLiteral("NUMBER");
      c.precision = t.prec > 0 ? t.prec : -1;
      c.scale = t.scale == -127 ? -1 : t.scale;
    }
    break;
  case DataType::BinaryFloat: c.dataType = QStringLiteral("BINARY_FLOAT"); c.dataLength = 4; break;
  case DataType::BinaryDouble: c.dataType = QStringLiteral("BINARY_DOUBLE"); c.dataLength = 8; break;
  case DataType::Varchar2: text(QStringLiteral("VARCHAR2"), false); break;
  case DataType::Char: text(QStringLiteral("CHAR"), false); break;
  case DataType::NVarchar2: text(QStringLiteral("NVARCHAR2"), true); break;
  case DataType::NChar: text(QStringLiteral("NCHAR"), true); break;
  case DataType::Date: c.dataType = QStringLiteral("DATE"); c.dataLength = 7; break;
  case DataType::Timestamp: case DataType::TimestampTZ: case DataType::TimestampLTZ:
    c.scale = t.scale >= 0 && t.scale <= 9 ? t.scale : 6;
    c.dataType = t.typeName.startsWith(QLatin1String("TIMESTAMP")) ? t.typeName : QStringLiteral("TIMESTAMP(%1)").arg(c.scale);
    c.dataLength = t.dt == DataType::TimestampTZ ? 13 : 11;
    break;
  case DataType::Raw: c.dataType = QStringLiteral("RAW"); c.dataLength = t.size > 0 ? t.size : 2000; break;
  case DataType::LongRaw: c.dataType = QStringLiteral("LONG RAW"); break;
  case DataType::Long: c.dataType = QStringLiteral("LONG"); break;
  case DataType::Clob: c.dataType = QStringLiteral("CLOB"); c.dataLength = 4000; break;
  case DataType::NClob: c.dataType = QStringLiteral("NCLOB"); c.dataLength = 4000; break;
  case DataType::Blob: c.dataType = QStringLiteral("BLOB"); c.dataLength = 4000; break;
  case DataType::RowId: c.dataType = QStringLiteral("ROWID"); c.dataLength = 10; break;
  case DataType::IntervalYM: c.dataType = t.typeName.isEmpty() ? QStringLiteral("INTERVAL YEAR(2) TO MONTH") : t.typeName; c.dataLength = 5; break;
  case DataType::IntervalDS: c.dataType = t.typeName.isEmpty() ? QStringLiteral("INTERVAL DAY(2) TO SECOND(6)") : t.typeName; c.dataLength = 11; break;
  default:
    if (!forView) ora(1723, QStringLiteral("zero-length columns are not allowed"), pos);
    c.dataType = QStringLiteral("VARCHAR2");
    c.charUsed = QStringLiteral("B");
    break;
  }
  return c;
}

void DdlExecutor::validateDefault(const CatColumn &c, const QString &owner, int pos) {
  if (c.defaultText.isEmpty()) return;
  try {
    Parser dp(c.defaultText);
    ExprPtr e = dp.parseValueExpr();
    dp.expectEnd();
    Translator tr(cat_, owner, c.defaultText);
    XType t;
    tr.translateConstantExpr(*e, &t);
    if (!tr.binds().isEmpty()) ora(1027, QStringLiteral("bind variables not allowed for data definition operations"), pos);
  } catch (const DbException &e) {
    if (e.code() == 904) ora(984, QStringLiteral("column not allowed here"), pos);
    throw;
  }
}

void DdlExecutor::createTable(Parser &p, bool temporary) {
  TableRef tr = p.parseTableRef();
  if (!tr.link.isEmpty()) ora(2021, QStringLiteral("DDL operations are not allowed on a remote database"), tr.pos);
  const QString owner = ownerFor(tr.name, tr.pos);
  const QString name = tr.name.last();
  requireOwnerOrDba(owner, tr.pos);
  checkNameFree(owner, name, NsTable, tr.pos);
  std::vector<ColumnDef> cols;
  std::vector<ConstraintDef> cons;
  bool hasList = false;
  if (p.acceptOp("(")) {
    hasList = true;
    do {
      ConstraintDef c;
      if (parseConstraint(p, c, QString())) cons.push_back(std::move(c));
      else cols.push_back(parseColumnDef(p, true));
    } while (p.acceptOp(","));
    p.expectOp(")");
  }
  QHash<QString, QVariant> attrs;
  QString ts;
  auto onCommit = [&]() {
    if (p.peekKw("ON") && p.peekKw("COMMIT", 1)) {
      if (!temporary) p.fail(14451, QStringLiteral("unsupported feature with temporary table"));
      p.next();
      p.next();
      if (p.acceptKw("DELETE")) attrs.insert(QStringLiteral("DURATION"), QStringLiteral("SYS$TRANSACTION"));
      else { p.expectKw("PRESERVE"); attrs.insert(QStringLiteral("DURATION"), QStringLiteral("SYS$SESSION")); }
      p.expectKw("ROWS");
    }
  };
  if (temporary) attrs.insert(QStringLiteral("DURATION"), QStringLiteral("SYS$TRANSACTION"));
  onCommit();
  parseStorageOptions(p, attrs, &ts, false);
  onCommit();
  QueryPtr asq;
  int asPos = 0;
  if (p.acceptKw("AS")) {
    asPos = p.pos();
    asq = p.parseQuery();
  }
  p.expectEnd();
  if (!hasList && !asq) p.failAt(906, QStringLiteral("missing left parenthesis"), p.pos());

  std::vector<CatColumn> catCols;
  QString selectSql;
  std::vector<OutColumn> selectCols;
  if (asq) {
    for (const auto &d : cols)
      if (d.hasType) ora(1773, QStringLiteral("may not specify column datatypes in this CREATE TABLE"), d.pos);
    Translator trn(cat_, schema_, text_, [this](const QString &l, int pos) { return s_.resolveLink(l, pos); });
    Translator::QueryResult r = trn.translateSubquery(*asq);
    if (!trn.binds().isEmpty()) ora(1027, QStringLiteral("bind variables not allowed for data definition operations"), asPos);
    if (hasList && cols.size() != r.columns.size()) ora(1730, QStringLiteral("invalid number of column names specified"), tr.pos);
    QueryBlock *first = nullptr;
    for (Query *q = asq.get(); q; q = q->left.get())
      if (q->block) { first = q->block.get(); break; }
    for (size_t i = 0; i < r.columns.size(); ++i) {
      const OutColumn &oc = r.columns[i];
      QString n = hasList ? cols[i].col.name : oc.name;
      if (!hasList && first && i < first->items.size() && !first->items[i].star && first->items[i].alias.isEmpty() &&
          first->items[i].expr && first->items[i].expr->k != EK::Column)
        ora(998, QStringLiteral("must name this expression with a column alias"), first->items[i].pos);
      CatColumn c = columnFromXType(n, oc.type, oc.nullable, false, asPos);
      if (!oc.nullable) {
        // NOT NULL travels with a copied column, as its own constraint
        ConstraintDef nn;
        nn.type = QStringLiteral("C");
        nn.notNull = true;
        nn.cols << n;
        nn.condition = sqlQuote(n) + QStringLiteral(" IS NOT NULL");
        nn.pos = asPos;
        cons.push_back(nn);
      }
      if (hasList) {
        c.defaultText = cols[i].col.defaultText;
        for (auto &k : cols[i].constraints) cons.push_back(k);
      }
      catCols.push_back(c);
    }
    selectSql = r.sql;
    selectCols = r.columns;
  } else {
    for (auto &d : cols) {
      if (!d.hasType) p.failAt(902, QStringLiteral("invalid datatype"), d.pos);
      catCols.push_back(d.col);
      for (auto &k : d.constraints) cons.push_back(k);
    }
  }
  if (catCols.empty()) ora(904, QStringLiteral("invalid identifier"), tr.pos);
  if (catCols.size() > 1000) ora(1792, QStringLiteral("maximum number of columns in a table or view is 1000"), tr.pos);
  QSet<QString> seen;
  for (size_t i = 0; i < catCols.size(); ++i) {
    CatColumn &c = catCols[i];
    c.columnId = int(i) + 1;
    if (seen.contains(c.name)) ora(957, QStringLiteral("duplicate column name"), tr.pos);
    seen.insert(c.name);
    validateDefault(c, owner, tr.pos);
  }
  for (const auto &k : cons) {
    if (k.notNull || k.type == QLatin1String("P"))
      for (auto &c : catCols)
        if (k.cols.contains(c.name) && k.status == QLatin1String("ENABLED")) c.nullable = false;
    for (const QString &kc : k.cols)
      if (!seen.contains(kc)) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(kc), k.pos);
  }
  int primaries = 0;
  for (const auto &k : cons) primaries += k.type == QLatin1String("P") ? 1 : 0;
  if (primaries > 1) ora(2260, QStringLiteral("table can have only one primary key"), tr.pos);

  QJsonObject jo;
  for (auto it = attrs.constBegin(); it != attrs.constEnd(); ++it) jo.insert(it.key(), QJsonValue::fromVariant(it.value()));
  const QString phys = physName(owner, name);
  const qint64 id = insertObject(owner, name, kTable, NsTable, phys, ts,
                                 jo.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(jo).toJson(QJsonDocument::Compact)));
  if (temporary) sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET TEMPORARY = 'Y' WHERE OBJECT_ID = ?"), {id});
  if (!tableCluster_.isEmpty()) {
    for (const QString &c : tableClusterColumns_)
      if (!seen.contains(c)) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(c), tr.pos);
    const QString cOwner = tableCluster_.section(QLatin1Char('.'), 0, 0), cName = tableCluster_.section(QLatin1Char('.'), 1);
    QStringList keyCols;
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT c.COLUMN_NAME FROM \"Q$COLUMNS\" c JOIN \"Q$OBJECTS\" o ON o.OBJECT_ID = c.OBJ_ID "
                                                     "WHERE o.OWNER = ? AND o.OBJECT_NAME = ? AND o.OBJECT_TYPE = 'CLUSTER' ORDER BY c.COLUMN_ID"),
                                 {cOwner, cName}))
      keyCols << r[0].toString();
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET ATTRS = json_set(COALESCE(ATTRS, '{}'), '$.CLUSTER_NAME', ?, '$.CLUSTER_OWNER', ?, "
                               "'$.CLUSTER_COLS', json(?), '$.TABLE_COLS', json(?)) WHERE OBJECT_ID = ?"),
           {cName, cOwner, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keyCols)).toJson(QJsonDocument::Compact)),
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(tableClusterColumns_)).toJson(QJsonDocument::Compact)), id});
  }
  writeColumns(id, catCols);
  sqlExec(db_, physicalCreateSql(id, phys));
  if (asq) {
    QStringList names, vals;
    const QString q = QStringLiteral("q");
    for (size_t i = 0; i < catCols.size(); ++i) {
      names << sqlQuote(catCols[i].name);
      vals << Translator::coerceForColumn(q + QLatin1Char('.') + sqlQuote(selectCols[i].sqlName), selectCols[i].type, catCols[i], owner, name);
    }
    s_.runSql(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (%4) AS q")
                  .arg(sqlQuote(phys), names.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")), selectSql));
  }
  refresh();
  CatObjectPtr t = cat_.findById(id);
  for (auto &k : cons) addConstraint(*t, k, bool(asq));
  installEnforcement(id);
  refresh();
}

QString DdlExecutor::physicalCreateSql(qint64 objId, const QString &physName) {
  QStringList defs;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, NULLABLE FROM \"Q$COLUMNS\" WHERE OBJ_ID = ? ORDER BY COLUMN_ID"), {objId}))
    defs << QStringLiteral("%1 %2%3").arg(sqlQuote(r[0].toString()), physicalType(r[1].toString()),
                                          r[2].toString() == QLatin1String("N") ? QStringLiteral(" NOT NULL") : QString());
  return QStringLiteral("CREATE TABLE %1 (%2)").arg(sqlQuote(physName), defs.join(QStringLiteral(", ")));
}

// ---------------------------------------------------------------- physical enforcement

void DdlExecutor::rebuildTable(qint64 objId, const QHash<QString, QString> &sources) {
  CatObjectPtr t = cat_.findById(objId);
  if (!t) return;
  const QString phys = t->phys;
  const QString tmp = phys + QStringLiteral("$rebuild");
  sqlExec(db_, QStringLiteral("DROP TABLE IF EXISTS %1").arg(sqlQuote(tmp)));
  sqlExec(db_, physicalCreateSql(objId, tmp));
  QStringList names, vals;
  QSet<QString> old;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {phys})) old.insert(r[0].toString());
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT COLUMN_NAME FROM \"Q$COLUMNS\" WHERE OBJ_ID = ? ORDER BY COLUMN_ID"), {objId})) {
    const QString c = r[0].toString();
    QString src = sources.value(c);
    if (src.isEmpty()) src = old.contains(c) ? sqlQuote(c) : QStringLiteral("NULL");
    names << sqlQuote(c);
    vals << src;
  }
  s_.runSql(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %3 FROM %4")
                .arg(sqlQuote(tmp), names.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")), sqlQuote(phys)));
  sqlExec(db_, QStringLiteral("DROP TABLE %1").arg(sqlQuote(phys)));
  // Views and triggers elsewhere name the table by its physical name; the
  // legacy rename leaves their text alone instead of re-checking them.
  sqlExec(db_, QStringLiteral("PRAGMA legacy_alter_table = ON"));
  try {
    sqlExec(db_, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(sqlQuote(tmp), sqlQuote(phys)));
  } catch (...) {
    sqlExec(db_, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    throw;
  }
  sqlExec(db_, QStringLiteral("PRAGMA legacy_alter_table = OFF"));
  refresh();
  installEnforcement(objId);
}

void DdlExecutor::installEnforcement(qint64 tableObj) {
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$INDEXES\" WHERE TABLE_OBJ = ?"), {tableObj}))
    installIndex(r[0].toLongLong());
  const auto rows = sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ?1 UNION "
                                                "SELECT k.OWNER, k.CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONSTRAINTS\" pk "
                                                "ON pk.OWNER = k.R_OWNER AND pk.CONSTRAINT_NAME = k.R_CONSTRAINT_NAME "
                                                "WHERE k.CONSTRAINT_TYPE = 'R' AND pk.TABLE_OBJ = ?1"),
                            {tableObj});
  for (const auto &r : rows) installConstraint(r[0].toString(), r[1].toString());
}

void DdlExecutor::installIndex(qint64 indexObj) {
  auto rows = sqlRows(db_, QStringLiteral("SELECT i.PHYS, x.UNIQUENESS, t.PHYS, x.TABLE_OBJ, i.STATUS FROM \"Q$INDEXES\" x "
                                          "JOIN \"Q$OBJECTS\" i ON i.OBJECT_ID = x.OBJ_ID JOIN \"Q$OBJECTS\" t ON t.OBJECT_ID = x.TABLE_OBJ "
                                          "WHERE x.OBJ_ID = ?"),
                      {indexObj});
  if (rows.empty()) return;
  const QString phys = rows[0][0].toString();
  const bool unique = rows[0][1].toString() == QLatin1String("UNIQUE");
  const QString tphys = rows[0][2].toString();
  CatObjectPtr table = cat_.findById(rows[0][3].toLongLong());
  if (!phys.isEmpty()) sqlExec(db_, QStringLiteral("DROP INDEX IF EXISTS %1").arg(sqlQuote(phys)));
  if (!table || tphys.isEmpty() || phys.isEmpty()) return;
  QStringList keys;
  bool functional = false;
  for (const auto &c : sqlRows(db_, QStringLiteral("SELECT COLUMN_NAME, DESCEND, COLUMN_EXPRESSION FROM \"Q$IND_COLUMNS\" WHERE INDEX_OBJ = ? "
                                                   "ORDER BY COLUMN_POSITION"),
                               {indexObj})) {
    QString k;
    if (!c[2].isNull()) {
      functional = true;
      const QString ex = c[2].toString();
      Parser ep(ex);
      ExprPtr e = ep.parseValueExpr();
      Translator tr(cat_, table->owner, ex);
      k = QLatin1Char('(') + tr.translateTableExpr(*e, *table, nullptr, QString()) + QLatin1Char(')');
    } else {
      k = sqlQuote(c[0].toString());
    }
    if (c[1].toString() == QLatin1String("DESC")) k += QStringLiteral(" DESC");
    keys << k;
  }
  const QString sql = QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(unique ? QStringLiteral("UNIQUE ") : QString(), sqlQuote(phys), sqlQuote(tphys), keys.join(QStringLiteral(", ")));
  if (functional && !unique) {
    // an expression SQLite cannot index still works without the index
    const QByteArray u = sql.toUtf8();
    sqlite3_exec(db_, u.constData(), nullptr, nullptr, nullptr);
    return;
  }
  sqlExec(db_, sql);
}

QStringList DdlExecutor::constraintColumns(const QString &owner, const QString &name) {
  QStringList out;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT COLUMN_NAME FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ? ORDER BY POSITION"),
                               {owner, name}))
    out << r[0].toString();
  return out;
}

void DdlExecutor::uninstallConstraint(const QString &owner, const QString &name) {
  for (const char *suffix : {"$I", "$U", "$D", "$P"})
    sqlExec(db_, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(sqlQuote(QStringLiteral("Q$K") + owner + QLatin1Char('.') + name + QLatin1String(suffix))));
  sqlExec(db_, QStringLiteral("DROP INDEX IF EXISTS %1").arg(sqlQuote(QStringLiteral("K$") + owner + QLatin1Char('.') + name)));
}

QString DdlExecutor::conditionSql(const CatObject &table, const QString &conditionText, const QString &alias, int pos) {
  try {
    Parser cp(conditionText);
    ExprPtr e = cp.parseExpr();
    cp.expectEnd();
    Translator tr(cat_, table.owner, conditionText);
    const QString sql = tr.translateTableExpr(*e, table, nullptr, alias);
    if (!tr.binds().isEmpty()) ora(1027, QStringLiteral("bind variables not allowed for data definition operations"), pos);
    return sql;
  } catch (const DbException &e) {
    if (pos >= 0) rethrowAt(e, pos);
    throw;
  }
}

void DdlExecutor::installConstraint(const QString &owner, const QString &name) {
  uninstallConstraint(owner, name);
  auto rows = sqlRows(db_, QStringLiteral("SELECT CONSTRAINT_TYPE, TABLE_OBJ, SEARCH_CONDITION, R_OWNER, R_CONSTRAINT_NAME, DELETE_RULE, STATUS, "
                                          "INDEX_OWNER, INDEX_NAME FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
                      {owner, name});
  if (rows.empty() || rows[0][6].toString() != QLatin1String("ENABLED")) return;
  const auto &k = rows[0];
  const QString type = k[0].toString();
  CatObjectPtr table = cat_.findById(k[1].toLongLong());
  if (!table) return;
  const QString tphys = sqlQuote(table->phys);
  auto trig = [&](const char *suffix) { return sqlQuote(QStringLiteral("Q$K") + owner + QLatin1Char('.') + name + QLatin1String(suffix)); };
  const QString full = owner + QLatin1Char('.') + name;
  if (type == QLatin1String("C")) {
    const QString cond = k[2].toString();
    static const QRegularExpression notNull(QStringLiteral("^\"[^\"]+\" IS NOT NULL$"));
    if (notNull.match(cond).hasMatch()) return; // the column itself is NOT NULL
    const QString sql = conditionSql(*table, cond, QStringLiteral("NEW"), -1);
    const QString raise = QStringLiteral("SELECT RAISE(ABORT, %1);").arg(sqlString(QStringLiteral("ORA-02290: check constraint (%1) violated").arg(full)));
    sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN NOT COALESCE((%3), 1) BEGIN %4 END")
                     .arg(trig("$I"), tphys, sql, raise));
    sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 FOR EACH ROW WHEN NOT COALESCE((%3), 1) BEGIN %4 END")
                     .arg(trig("$U"), tphys, sql, raise));
    return;
  }
  const QStringList cols = constraintColumns(owner, name);
  if (type == QLatin1String("P") || type == QLatin1String("U")) {
    const bool indexUnique = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$INDEXES\" x JOIN \"Q$OBJECTS\" i ON i.OBJECT_ID = x.OBJ_ID "
                                                              "WHERE i.OWNER = ? AND i.OBJECT_NAME = ? AND i.NAMESPACE = 4 AND x.UNIQUENESS = 'UNIQUE'"),
                                           {k[7].toString(), k[8].toString()}) > 0;
    if (!indexUnique)
      sqlExec(db_, QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                       .arg(sqlQuote(QStringLiteral("K$") + full), tphys, quotedList(cols)));
    return;
  }
  if (type != QLatin1String("R")) return;
  auto parent = sqlRows(db_, QStringLiteral("SELECT TABLE_OBJ FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {k[3], k[4]});
  if (parent.empty()) return;
  CatObjectPtr ptable = cat_.findById(parent[0][0].toLongLong());
  if (!ptable) return;
  const QStringList pcols = constraintColumns(k[3].toString(), k[4].toString());
  const QString pphys = sqlQuote(ptable->phys);
  QStringList nn, match, om, changed;
  for (int i = 0; i < cols.size() && i < pcols.size(); ++i) {
    nn << QStringLiteral("NEW.%1 IS NOT NULL").arg(sqlQuote(cols[i]));
    match << QStringLiteral("p.%1 = NEW.%2").arg(sqlQuote(pcols[i]), sqlQuote(cols[i]));
    om << QStringLiteral("%1 = OLD.%2").arg(sqlQuote(cols[i]), sqlQuote(pcols[i]));
    changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(sqlQuote(pcols[i]));
  }
  const QString noParent = QStringLiteral("SELECT RAISE(ABORT, %1);")
                               .arg(sqlString(QStringLiteral("ORA-02291: integrity constraint (%1) violated - parent key not found").arg(full)));
  const QString hasChild = QStringLiteral("SELECT RAISE(ABORT, %1);")
                               .arg(sqlString(QStringLiteral("ORA-02292: integrity constraint (%1) violated - child record found").arg(full)));
  const QString orphan = QStringLiteral("%1 AND NOT EXISTS (SELECT 1 FROM %2 AS p WHERE %3)")
                             .arg(nn.join(QStringLiteral(" AND ")), pphys, match.join(QStringLiteral(" AND ")));
  sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW WHEN %3 BEGIN %4 END").arg(trig("$I"), tphys, orphan, noParent));
  sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5 END")
                   .arg(trig("$U"), quotedList(cols), tphys, orphan, noParent));
  const QString children = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(tphys, om.join(QStringLiteral(" AND ")));
  const QString rule = k[5].toString();
  if (rule == QLatin1String("CASCADE"))
    sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN DELETE FROM %3 WHERE %4; END")
                     .arg(trig("$D"), pphys, tphys, om.join(QStringLiteral(" AND "))));
  else if (rule == QLatin1String("SET NULL")) {
    QStringList sets;
    for (const QString &c : cols) sets << sqlQuote(c) + QStringLiteral(" = NULL");
    sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN UPDATE %3 SET %4 WHERE %5; END")
                     .arg(trig("$D"), pphys, tphys, sets.join(QStringLiteral(", ")), om.join(QStringLiteral(" AND "))));
  } else
    sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW WHEN %3 BEGIN %4 END").arg(trig("$D"), pphys, children, hasChild));
  sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN (%4) AND %5 BEGIN %6 END")
                   .arg(trig("$P"), quotedList(pcols), pphys, changed.join(QStringLiteral(" OR ")), children, hasChild));
}

// ---------------------------------------------------------------- constraints

void DdlExecutor::addConstraint(const CatObject &table, ConstraintDef &c, bool validate) {
  if (c.nullOnly) return;
  const QString owner = table.owner;
  if (c.name.isEmpty()) {
    c.name = newConstraintName();
    c.generatedName = true;
  } else if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, c.name}) > 0) {
    ora(2264, QStringLiteral("name already used by an existing constraint"), c.pos);
  }
  for (const QString &col : c.cols)
    if (!table.column(col)) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(col), c.pos);
  const QString full = owner + QLatin1Char('.') + c.name;
  const QString phys = sqlQuote(table.phys);
  const bool enabled = c.status == QLatin1String("ENABLED");
  QString rOwner, rName;
  auto sameKey = [&](const QString &type) {
    QStringList mine = c.cols;
    mine.sort();
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE IN (%1)").arg(type),
                                 {table.id})) {
      QStringList other = constraintColumns(r[0].toString(), r[1].toString());
      other.sort();
      if (other == mine) return true;
    }
    return false;
  };
  if (c.type == QLatin1String("P") || c.type == QLatin1String("U")) {
    if (c.type == QLatin1String("P") &&
        sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE = 'P'"), {table.id}) > 0)
      ora(2260, QStringLiteral("table can have only one primary key"), c.pos);
    if (sameKey(QStringLiteral("'P','U'"))) ora(2261, QStringLiteral("such unique or primary key already exists in the table"), c.pos);
    if (validate && enabled) {
      QStringList nn;
      for (const QString &col : c.cols) nn << sqlQuote(col) + QStringLiteral(" IS NOT NULL");
      if (c.type == QLatin1String("P")) {
        QStringList isNull;
        for (const QString &col : c.cols) isNull << sqlQuote(col) + QStringLiteral(" IS NULL");
        if (sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(phys, isNull.join(QStringLiteral(" OR ")))))
          ora(1449, QStringLiteral("column contains NULL values; cannot alter to NOT NULL"), c.pos);
      }
      if (sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 GROUP BY %3 HAVING count(*) > 1)")
                                .arg(phys, nn.join(QStringLiteral(" AND ")), quotedList(c.cols))))
        ora(c.type == QLatin1String("P") ? 2437 : 2299,
            c.type == QLatin1String("P") ? QStringLiteral("cannot validate (%1) - primary key violated").arg(full)
                                         : QStringLiteral("cannot validate (%1) - duplicate keys found").arg(full),
            c.pos);
    }
  } else if (c.type == QLatin1String("R")) {
    CatObjectPtr parent = tableFor(c.refName, c.refPos);
    QString pkName;
    if (c.refCols.isEmpty()) {
      auto pk = sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE = 'P'"), {parent->id});
      if (pk.empty()) ora(2268, QStringLiteral("referenced table does not have a primary key"), c.refPos);
      rOwner = pk[0][0].toString();
      rName = pk[0][1].toString();
      c.refCols = constraintColumns(rOwner, rName);
    } else {
      for (const QString &rc : c.refCols)
        if (!parent->column(rc)) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(rc), c.refPos);
      QStringList want = c.refCols;
      want.sort();
      for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE IN ('P','U') "
                                                       "ORDER BY CONSTRAINT_TYPE"),
                                   {parent->id})) {
        QStringList kc = constraintColumns(r[0].toString(), r[1].toString());
        QStringList sorted = kc;
        sorted.sort();
        if (sorted == want) {
          rOwner = r[0].toString();
          rName = r[1].toString();
          // reorder the referencing columns to the key's order
          QStringList cols;
          for (const QString &k : kc) cols << c.cols.value(int(c.refCols.indexOf(k)));
          if (c.cols.size() == c.refCols.size()) { c.cols = cols; c.refCols = kc; }
          break;
        }
      }
      if (rName.isEmpty()) ora(2270, QStringLiteral("no matching unique or primary key for this column-list"), c.refPos);
    }
    if (c.cols.size() != c.refCols.size()) ora(2256, QStringLiteral("number of referencing columns must match referenced columns"), c.pos);
    if (validate && enabled) {
      QStringList nn, match;
      for (int i = 0; i < c.cols.size(); ++i) {
        nn << QStringLiteral("c.%1 IS NOT NULL").arg(sqlQuote(c.cols[i]));
        match << QStringLiteral("p.%1 = c.%2").arg(sqlQuote(c.refCols[i]), sqlQuote(c.cols[i]));
      }
      if (sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 AS c WHERE %2 AND NOT EXISTS (SELECT 1 FROM %3 AS p WHERE %4))")
                                .arg(phys, nn.join(QStringLiteral(" AND ")), sqlQuote(parent->phys), match.join(QStringLiteral(" AND ")))))
        ora(2298, QStringLiteral("cannot validate (%1) - parent keys not found").arg(full), c.pos);
    }
  } else if (c.type == QLatin1String("C")) {
    if (c.notNull) {
      if (validate && enabled &&
          sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 IS NULL)").arg(phys, sqlQuote(c.cols.value(0)))))
        ora(2296, QStringLiteral("cannot enable (%1) - null values found").arg(full), c.pos);
    } else {
      const QString sql = conditionSql(table, c.condition, QString(), c.conditionPos);
      if (validate && enabled && sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE NOT COALESCE((%2), 1))").arg(phys, sql)))
        ora(2293, QStringLiteral("cannot validate (%1) - check constraint violated").arg(full), c.pos);
      // the columns a check reads, for ALL_CONS_COLUMNS
      for (const Token &t : tokenize(c.condition))
        if ((t.kind == Tok::Ident || t.kind == Tok::QuotedIdent) && table.column(t.text) && !c.cols.contains(t.text)) c.cols << t.text;
    }
  }
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$CONSTRAINTS\"(OWNER, CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_OBJ, SEARCH_CONDITION, R_OWNER, "
                             "R_CONSTRAINT_NAME, DELETE_RULE, STATUS, \"DEFERRABLE\", \"DEFERRED\", VALIDATED, GENERATED, LAST_CHANGE) "
                             "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
         {owner, c.name, c.type, table.id, c.type == QLatin1String("C") ? QVariant(c.condition) : QVariant(),
          rOwner.isEmpty() ? QVariant() : QVariant(rOwner), rName.isEmpty() ? QVariant() : QVariant(rName),
          c.type == QLatin1String("R") ? QVariant(c.deleteRule) : QVariant(), c.status, c.deferrable, c.deferred, c.validated,
          c.generatedName ? QStringLiteral("GENERATED NAME") : QStringLiteral("USER NAME"), julianNow(false)});
  for (int i = 0; i < c.cols.size(); ++i)
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$CONS_COLUMNS\" VALUES (?,?,?,?)"),
           {owner, c.name, c.cols[i], c.type == QLatin1String("C") ? QVariant() : QVariant(i + 1)});
  if (c.type == QLatin1String("P") || (c.type == QLatin1String("C") && c.notNull)) {
    if (enabled)
      for (const QString &col : c.cols)
        sqlRun(db_, QStringLiteral("UPDATE \"Q$COLUMNS\" SET NULLABLE = 'N' WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {table.id, col});
  }
  if (c.type == QLatin1String("P") || c.type == QLatin1String("U")) createKeyIndex(table, c);
}

void DdlExecutor::createKeyIndex(const CatObject &table, ConstraintDef &c) {
  QString idxOwner = table.owner, idxName;
  auto columnsOf = [&](qint64 idx) {
    QStringList l;
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT COLUMN_NAME FROM \"Q$IND_COLUMNS\" WHERE INDEX_OBJ = ? ORDER BY COLUMN_POSITION"), {idx}))
      l << r[0].toString();
    return l;
  };
  if (!c.usingIndex.isEmpty()) {
    auto rows = sqlRows(db_, QStringLiteral("SELECT i.OBJECT_ID, i.OWNER FROM \"Q$OBJECTS\" i JOIN \"Q$INDEXES\" x ON x.OBJ_ID = i.OBJECT_ID "
                                            "WHERE i.OBJECT_NAME = ? AND i.NAMESPACE = 4 AND x.TABLE_OBJ = ?"),
                        {c.usingIndex, table.id});
    if (rows.empty()) ora(1418, QStringLiteral("specified index does not exist"), c.pos);
    idxOwner = rows[0][1].toString();
    idxName = c.usingIndex;
  } else {
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT x.OBJ_ID, i.OWNER, i.OBJECT_NAME FROM \"Q$INDEXES\" x JOIN \"Q$OBJECTS\" i "
                                                     "ON i.OBJECT_ID = x.OBJ_ID WHERE x.TABLE_OBJ = ?"),
                                 {table.id})) {
      if (columnsOf(r[0].toLongLong()) == c.cols) {
        idxOwner = r[1].toString();
        idxName = r[2].toString();
        break;
      }
    }
  }
  if (idxName.isEmpty()) {
    idxName = c.name;
    checkNameFree(idxOwner, idxName, NsIndex, c.pos);
    auto ts = sqlRows(db_, QStringLiteral("SELECT TABLESPACE_NAME FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {table.id});
    const qint64 id = insertObject(idxOwner, idxName, QStringLiteral("INDEX"), NsIndex, physName(idxOwner, idxName, QStringLiteral("I$")),
                                   ts.empty() ? QString() : ts[0][0].toString(), QStringLiteral("{\"CONSTRAINT_INDEX\":\"Y\"}"));
    if (c.generatedName) sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET GENERATED = 'Y' WHERE OBJECT_ID = ?"), {id});
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$INDEXES\"(OBJ_ID, TABLE_OBJ, UNIQUENESS, INDEX_TYPE) VALUES (?, ?, 'UNIQUE', 'NORMAL')"), {id, table.id});
    for (int i = 0; i < c.cols.size(); ++i)
      sqlRun(db_, QStringLiteral("INSERT INTO \"Q$IND_COLUMNS\"(INDEX_OBJ, COLUMN_POSITION, COLUMN_NAME) VALUES (?,?,?)"), {id, i + 1, c.cols[i]});
  }
  sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET INDEX_OWNER = ?, INDEX_NAME = ? WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
         {idxOwner, idxName, table.owner, c.name});
}

// ---------------------------------------------------------------- CREATE INDEX / VIEW / SEQUENCE / SYNONYM

void DdlExecutor::createIndex(Parser &p, bool unique, bool bitmap) {
  const int npos = p.pos();
  const QStringList iname = p.parseDottedName();
  if (iname.size() > 2) p.failAt(953, QStringLiteral("missing or invalid index name"), npos);
  const QString owner = ownerFor(iname, npos);
  const QString name = iname.last();
  requireOwnerOrDba(owner, npos);
  p.expectKw("ON");
  if (p.acceptKw("CLUSTER")) {
    // an index cluster's key index: dictionary only, the rows are kept per table
    const int cpos = p.pos();
    const QStringList cn = p.parseDottedName();
    CatObjectPtr cl = cat_.find(cn.size() > 1 ? cn.first() : schema_, cn.last());
    if (!cl || cl->type != QLatin1String("CLUSTER")) ora(943, QStringLiteral("cluster does not exist"), cpos);
    checkNameFree(owner, name, NsIndex, npos);
    QHash<QString, QVariant> attrs;
    QString ts;
    parseStorageOptions(p, attrs, &ts, true);
    p.expectEnd();
    const qint64 id = insertObject(owner, name, QStringLiteral("INDEX"), NsIndex, QString(), ts, attrsJson(attrs));
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$INDEXES\"(OBJ_ID, TABLE_OBJ, UNIQUENESS, INDEX_TYPE) VALUES (?, ?, 'NONUNIQUE', 'CLUSTER')"), {id, cl->id});
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$IND_COLUMNS\"(INDEX_OBJ, COLUMN_POSITION, COLUMN_NAME) SELECT ?, COLUMN_ID, COLUMN_NAME "
                               "FROM \"Q$COLUMNS\" WHERE OBJ_ID = ?"),
           {id, cl->id});
    return refresh();
  }
  TableRef tr = p.parseTableRef();
  CatObjectPtr table = tableFor(tr);
  if (p.peek().kind == Tok::Ident && !p.peek().isOp("(")) p.parseName(); // table alias
  checkNameFree(owner, name, NsIndex, npos);
  struct Key { QString column, expression, descend; int pos; };
  std::vector<Key> keys;
  p.expectOp("(");
  do {
    Key k;
    k.pos = p.pos();
    ExprPtr e = p.parseValueExpr();
    const QString txt = p.textBetween(k.pos, p.lastEnd());
    if (e->k == EK::Column && e->parts.size() == 1) {
      if (!table->column(e->parts[0])) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(e->parts[0]), k.pos);
      k.column = e->parts[0];
    } else {
      Translator t(cat_, table->owner, txt);
      t.translateTableExpr(*e, *table, nullptr, QString()); // validates the expression
      k.expression = txt;
    }
    k.descend = p.acceptKw("DESC") ? QStringLiteral("DESC") : (p.acceptKw("ASC"), QStringLiteral("ASC"));
    keys.push_back(k);
  } while (p.acceptOp(","));
  p.expectOp(")");
  QHash<QString, QVariant> attrs;
  QString ts;
  parseStorageOptions(p, attrs, &ts, true);
  p.expectEnd();
  // one index per column list
  QStringList mine;
  for (const Key &k : keys) mine << (k.column.isEmpty() ? k.expression : k.column) + QLatin1Char(' ') + k.descend;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$INDEXES\" WHERE TABLE_OBJ = ?"), {table->id})) {
    QStringList other;
    for (const auto &c : sqlRows(db_, QStringLiteral("SELECT COALESCE(COLUMN_EXPRESSION, COLUMN_NAME) || ' ' || DESCEND FROM \"Q$IND_COLUMNS\" "
                                                     "WHERE INDEX_OBJ = ? ORDER BY COLUMN_POSITION"),
                                 {r[0]}))
      other << c[0].toString();
    if (other == mine) ora(1408, QStringLiteral("such column list already indexed"), tr.pos);
  }
  bool functional = false;
  for (const Key &k : keys) functional = functional || !k.expression.isEmpty();
  QJsonObject jo;
  for (auto it = attrs.constBegin(); it != attrs.constEnd(); ++it) jo.insert(it.key(), QJsonValue::fromVariant(it.value()));
  if (ts.isEmpty()) {
    auto t = sqlRows(db_, QStringLiteral("SELECT TABLESPACE_NAME FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {table->id});
    if (!t.empty()) ts = t[0][0].toString();
  }
  const qint64 id = insertObject(owner, name, QStringLiteral("INDEX"), NsIndex, physName(owner, name, QStringLiteral("I$")), ts,
                                 jo.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(jo).toJson(QJsonDocument::Compact)));
  const QString type = bitmap ? (functional ? QStringLiteral("FUNCTION-BASED BITMAP") : QStringLiteral("BITMAP"))
                              : (functional ? QStringLiteral("FUNCTION-BASED NORMAL") : QStringLiteral("NORMAL"));
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$INDEXES\"(OBJ_ID, TABLE_OBJ, UNIQUENESS, INDEX_TYPE) VALUES (?,?,?,?)"),
         {id, table->id, unique ? QStringLiteral("UNIQUE") : QStringLiteral("NONUNIQUE"), type});
  int virt = int(table->columns.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    const Key &k = keys[i];
    const QString col = k.column.isEmpty() ? QStringLiteral("SYS_NC%1$").arg(++virt, 5, 10, QLatin1Char('0')) : k.column;
    sqlRun(db_, QStringLiteral("INSERT INTO \"Q$IND_COLUMNS\"(INDEX_OBJ, COLUMN_POSITION, COLUMN_NAME, DESCEND, COLUMN_EXPRESSION) VALUES (?,?,?,?,?)"),
           {id, int(i) + 1, col, k.descend, k.expression.isEmpty() ? QVariant() : QVariant(k.expression)});
  }
  try {
    installIndex(id);
  } catch (const DbException &e) {
    if (unique && e.message().contains(QLatin1String("UNIQUE constraint failed")))
      ora(1452, QStringLiteral("cannot CREATE UNIQUE INDEX; duplicate keys found"), tr.pos);
    if (unique && e.code() == 1) ora(1452, QStringLiteral("cannot CREATE UNIQUE INDEX; duplicate keys found"), tr.pos);
    throw;
  }
}

bool DdlExecutor::recompileView(qint64 viewObj) {
  auto rows = sqlRows(db_, QStringLiteral("SELECT o.OWNER, o.OBJECT_NAME, o.PHYS, v.TEXT FROM \"Q$OBJECTS\" o JOIN \"Q$VIEWS\" v ON v.OBJ_ID = o.OBJECT_ID "
                                          "WHERE o.OBJECT_ID = ?"),
                      {viewObj});
  if (rows.empty()) return false;
  const QString owner = rows[0][0].toString(), phys = rows[0][2].toString(), text = rows[0][3].toString();
  std::vector<CatColumn> old;
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT COLUMN_NAME FROM \"Q$COLUMNS\" WHERE OBJ_ID = ? ORDER BY COLUMN_ID"), {viewObj})) {
    CatColumn c;
    c.name = r[0].toString();
    old.push_back(c);
  }
  sqlExec(db_, QStringLiteral("SAVEPOINT \"Q$VIEW\""));
  try {
    Parser vp(text);
    QueryPtr q = vp.parseQuery();
    Translator tr(cat_, owner, text, [this](const QString &l, int pos) { return s_.resolveLink(l, pos); });
    Translator::QueryResult r = tr.translateSubquery(*q);
    if (r.columns.size() != old.size()) ora(4063, QStringLiteral("view has errors"));
    std::vector<CatColumn> cols;
    QStringList names;
    for (size_t i = 0; i < r.columns.size(); ++i) {
      CatColumn c = columnFromXType(old[i].name, r.columns[i].type, r.columns[i].nullable, true, 0);
      c.columnId = int(i) + 1;
      cols.push_back(c);
      names << sqlQuote(c.name);
    }
    sqlExec(db_, QStringLiteral("DROP VIEW IF EXISTS %1").arg(sqlQuote(phys)));
    sqlExec(db_, QStringLiteral("CREATE VIEW %1 (%2) AS %3").arg(sqlQuote(phys), names.join(QLatin1Char(',')), r.sql));
    writeColumns(viewObj, cols);
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET STATUS = 'VALID' WHERE OBJECT_ID = ?"), {viewObj});
    sqlExec(db_, QStringLiteral("RELEASE \"Q$VIEW\""));
    refresh();
    return true;
  } catch (const DbException &) {
    sqlExec(db_, QStringLiteral("ROLLBACK TO \"Q$VIEW\""));
    sqlExec(db_, QStringLiteral("RELEASE \"Q$VIEW\""));
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET STATUS = 'INVALID' WHERE OBJECT_ID = ?"), {viewObj});
    refresh();
    return false;
  }
}

void DdlExecutor::invalidateDependents(qint64 objId) {
  // views over the object are translated again; what no longer translates turns INVALID
  QSet<qint64> done;
  QList<qint64> todo{objId};
  while (!todo.isEmpty()) {
    const qint64 id = todo.takeFirst();
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT d.OBJ_ID FROM \"Q$DEPENDENCIES\" d JOIN \"Q$OBJECTS\" o ON o.OBJECT_ID = d.OBJ_ID "
                                                     "WHERE d.REF_OBJ_ID = ? AND o.OBJECT_TYPE = 'VIEW'"),
                                 {id})) {
      const qint64 v = r[0].toLongLong();
      if (done.contains(v)) continue;
      done.insert(v);
      recompileView(v);
      todo << v;
    }
  }
}

void DdlExecutor::createView(Parser &p, bool orReplace, bool force) {
  const int npos = p.pos();
  TableRef vr = p.parseTableRef();
  if (!vr.link.isEmpty()) ora(2021, QStringLiteral("DDL operations are not allowed on a remote database"), vr.pos);
  const QString owner = ownerFor(vr.name, npos);
  const QString name = vr.name.last();
  requireOwnerOrDba(owner, npos);
  QStringList aliases;
  if (p.acceptOp("(")) {
    do {
      aliases << p.parseName();
      ConstraintDef ignored;
      while (parseConstraint(p, ignored, aliases.last())) {}
    } while (p.acceptOp(","));
    p.expectOp(")");
  }
  p.expectKw("AS");
  const int qpos = p.pos();
  QueryPtr q = p.parseQuery();
  const QString text = p.textBetween(qpos, p.lastEnd());
  QString readOnly = QStringLiteral("N");
  if (p.acceptKw("WITH")) {
    if (p.acceptKw("READ")) { p.expectKw("ONLY"); readOnly = QStringLiteral("Y"); }
    else { p.expectKw("CHECK"); p.expectKw("OPTION"); }
    if (p.acceptKw("CONSTRAINT")) p.parseName();
  }
  p.expectEnd();

  qint64 existing = 0;
  auto ex = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, OBJECT_TYPE FROM \"Q$OBJECTS\" WHERE OWNER = ? AND NAMESPACE = 1 AND OBJECT_NAME = ?"), {owner, name});
  if (!ex.empty()) {
    if (!orReplace || ex[0][1].toString() != kView) ora(955, QStringLiteral("name is already used by an existing object"), npos);
    existing = ex[0][0].toLongLong();
  }
  if (name.size() > 128) ora(972, QStringLiteral("identifier is too long"), npos);

  std::vector<CatColumn> cols;
  QString sql;
  QSet<qint64> reads;
  bool valid = true;
  try {
    Translator tr(cat_, owner, text_, [this](const QString &l, int pos) { return s_.resolveLink(l, pos); });
    Translator::QueryResult r = tr.translateSubquery(*q);
    if (!tr.binds().isEmpty()) ora(1027, QStringLiteral("bind variables not allowed for data definition operations"), qpos);
    if (!aliases.isEmpty() && aliases.size() != qsizetype(r.columns.size())) ora(1730, QStringLiteral("invalid number of column names specified"), npos);
    QueryBlock *first = nullptr;
    for (Query *x = q.get(); x; x = x->left.get())
      if (x->block) { first = x->block.get(); break; }
    QSet<QString> seen;
    for (size_t i = 0; i < r.columns.size(); ++i) {
      const OutColumn &oc = r.columns[i];
      if (aliases.isEmpty() && first && i < first->items.size() && !first->items[i].star && first->items[i].alias.isEmpty() &&
          first->items[i].expr && first->items[i].expr->k != EK::Column)
        ora(998, QStringLiteral("must name this expression with a column alias"), first->items[i].pos);
      CatColumn c = columnFromXType(aliases.isEmpty() ? oc.name : aliases[int(i)], oc.type, oc.nullable, true, qpos);
      c.columnId = int(i) + 1;
      if (seen.contains(c.name)) ora(957, QStringLiteral("duplicate column name"), npos);
      seen.insert(c.name);
      cols.push_back(c);
    }
    sql = r.sql;
    reads = tr.readObjects();
  } catch (const DbException &) {
    if (!force) throw;
    valid = false;
  }
  QString phys;
  if (existing) {
    phys = sqlScalarText(db_, QStringLiteral("SELECT PHYS FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {existing});
    sqlExec(db_, QStringLiteral("DROP VIEW IF EXISTS %1").arg(sqlQuote(phys)));
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$DEPENDENCIES\" WHERE OBJ_ID = ?"), {existing});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$VIEWS\" WHERE OBJ_ID = ?"), {existing});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$COMMENTS\" WHERE OBJ_ID = ? AND COLUMN_NAME <> ''"), {existing});
    touch(existing);
  } else {
    phys = physName(owner, name);
    existing = insertObject(owner, name, kView, NsTable, phys);
  }
  sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET STATUS = ? WHERE OBJECT_ID = ?"), {valid ? QStringLiteral("VALID") : QStringLiteral("INVALID"), existing});
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$VIEWS\"(OBJ_ID, TEXT, READ_ONLY) VALUES (?,?,?)"), {existing, text, readOnly});
  writeColumns(existing, cols);
  if (valid) {
    QStringList names;
    for (const auto &c : cols) names << sqlQuote(c.name);
    sqlExec(db_, QStringLiteral("CREATE VIEW %1 (%2) AS %3").arg(sqlQuote(phys), names.join(QLatin1Char(',')), sql));
    for (qint64 r : reads)
      if (r != existing) sqlRun(db_, QStringLiteral("INSERT OR IGNORE INTO \"Q$DEPENDENCIES\" VALUES (?, ?)"), {existing, r});
  }
  refresh();
  if (ex.size()) invalidateDependents(existing);
}

namespace {

// Sequence bounds are exact integers up to 28 digits: kept as text beyond qint64.
QVariant seqValue(const QString &digits) {
  bool ok = false;
  const qint64 v = digits.toLongLong(&ok);
  return ok ? QVariant(v) : QVariant(digits);
}

QString signedInt(Parser &p) {
  const bool neg = p.acceptOp("-");
  if (!neg) p.acceptOp("+");
  const Token &t = p.next();
  if (t.kind != Tok::Number || t.text.contains(QLatin1Char('.')) || t.text.contains(QLatin1Char('E'), Qt::CaseInsensitive))
    p.failAt(4001, QStringLiteral("sequence parameter must be an integer"), t.pos);
  QString s = t.text;
  while (s.size() > 1 && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
  if (s.size() > 28) p.failAt(4001, QStringLiteral("sequence parameter must be an integer"), t.pos);
  return neg && s != QLatin1String("0") ? QLatin1Char('-') + s : s;
}

long double asLd(const QString &s) { return s.toDouble(); }

} // namespace

void DdlExecutor::createSequence(Parser &p) {
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  if (n.size() > 2) p.failAt(2277, QStringLiteral("invalid sequence name"), npos);
  const QString owner = ownerFor(n, npos);
  const QString name = n.last();
  requireOwnerOrDba(owner, npos);
  checkNameFree(owner, name, NsTable, npos);
  QString inc = QStringLiteral("1"), start, minV, maxV, cycle = QStringLiteral("N"), order = QStringLiteral("N");
  qint64 cache = 20;
  while (!p.atEnd()) {
    if (p.acceptKw("INCREMENT")) { p.expectKw("BY"); inc = signedInt(p); }
    else if (p.acceptKw("START")) { p.expectKw("WITH"); start = signedInt(p); }
    else if (p.acceptKw("MAXVALUE")) maxV = signedInt(p);
    else if (p.acceptKw("NOMAXVALUE")) maxV.clear();
    else if (p.acceptKw("MINVALUE")) minV = signedInt(p);
    else if (p.acceptKw("NOMINVALUE")) minV.clear();
    else if (p.acceptKw("CYCLE")) cycle = QStringLiteral("Y");
    else if (p.acceptKw("NOCYCLE")) cycle = QStringLiteral("N");
    else if (p.acceptKw("CACHE")) cache = signedInt(p).toLongLong();
    else if (p.acceptKw("NOCACHE")) cache = 0;
    else if (p.acceptKw("ORDER")) order = QStringLiteral("Y");
    else if (p.acceptKw("NOORDER")) order = QStringLiteral("N");
    else if (p.acceptKw("KEEP") || p.acceptKw("NOKEEP") || p.acceptKw("NOSCALE") || p.acceptKw("GLOBAL") || p.acceptKw("NOSHARD")) {}
    else if (p.acceptKw("SCALE") || p.acceptKw("SESSION") || p.acceptKw("SHARD"))
      ora(3001, QStringLiteral("unimplemented feature: %1 sequences").arg(p.peek(-1).text), p.pos());
    else p.fail(933, QStringLiteral("SQL command not properly ended"));
  }
  p.expectEnd();
  if (inc == QLatin1String("0")) ora(4002, QStringLiteral("INCREMENT must be a non-zero integer"), npos);
  const bool asc = !inc.startsWith(QLatin1Char('-'));
  if (minV.isEmpty()) minV = asc ? QStringLiteral("1") : QStringLiteral("-999999999999999999999999999");
  if (maxV.isEmpty()) maxV = asc ? QStringLiteral("9999999999999999999999999999") : QStringLiteral("-1");
  if (start.isEmpty()) start = asc ? minV : maxV;
  if (asLd(minV) >= asLd(maxV)) ora(4004, QStringLiteral("MINVALUE must be less than MAXVALUE"), npos);
  if (asLd(start) < asLd(minV)) ora(4006, QStringLiteral("START WITH cannot be less than MINVALUE"), npos);
  if (asLd(start) > asLd(maxV)) ora(4008, QStringLiteral("START WITH cannot be more than MAXVALUE"), npos);
  if (cache == 1) ora(4010, QStringLiteral("the number of values to CACHE must be greater than 1"), npos);
  if (cycle == QLatin1String("Y") && cache > 0 && (asLd(maxV) - asLd(minV)) / qAbs(asLd(inc)) < cache)
    ora(4013, QStringLiteral("number to CACHE must be less than one cycle"), npos);
  const qint64 id = insertObject(owner, name, QStringLiteral("SEQUENCE"), NsTable, QString());
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$SEQUENCES\" VALUES (?,?,?,?,?,?,?,?)"),
         {id, seqValue(minV), seqValue(maxV), seqValue(inc), cycle, order, cache, seqValue(start)});
}

void DdlExecutor::createSynonym(Parser &p, bool orReplace, bool isPublic) {
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  if (n.size() > 2 || (isPublic && n.size() > 1)) p.failAt(1471, QStringLiteral("cannot create a synonym with same name as object"), npos);
  const QString owner = isPublic ? QStringLiteral("PUBLIC") : ownerFor(n, npos);
  const QString name = n.last();
  if (!isPublic) requireOwnerOrDba(owner, npos);
  p.expectKw("FOR");
  TableRef target = p.parseTableRef();
  p.expectEnd();
  QString tOwner = target.name.size() == 2 ? target.name[0] : (isPublic ? schema_ : owner);
  const QString tName = target.name.last();
  if (target.link.isEmpty() && tOwner == owner && tName == name) ora(1471, QStringLiteral("cannot create a synonym with same name as object"), npos);
  if (!target.link.isEmpty() && target.name.size() == 1) tOwner.clear();
  auto ex = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, OBJECT_TYPE FROM \"Q$OBJECTS\" WHERE OWNER = ? AND NAMESPACE = 1 AND OBJECT_NAME = ?"), {owner, name});
  qint64 id = 0;
  if (!ex.empty()) {
    if (!orReplace || ex[0][1].toString() != QLatin1String("SYNONYM")) ora(955, QStringLiteral("name is already used by an existing object"), npos);
    id = ex[0][0].toLongLong();
    touch(id);
  } else {
    if (name.size() > 128) ora(972, QStringLiteral("identifier is too long"), npos);
    id = insertObject(owner, name, QStringLiteral("SYNONYM"), NsTable, QString());
  }
  sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$SYNONYMS\" VALUES (?,?,?,?)"),
         {id, tOwner.isEmpty() ? QVariant() : QVariant(tOwner), tName, target.link.isEmpty() ? QVariant() : QVariant(target.link)});
  refresh();
}

void DdlExecutor::comment(Parser &p) {
  p.expectKw("COMMENT");
  p.expectKw("ON");
  bool column = false;
  if (p.acceptKw("COLUMN")) column = true;
  else if (p.acceptKw("TABLE")) {}
  else if (p.acceptKw("MATERIALIZED")) p.expectKw("VIEW");
  else if (p.peekKw("OPERATOR") || p.peekKw("INDEXTYPE") || p.peekKw("EDITION") || p.peekKw("MINING") || p.peekKw("AUDIT"))
    ora(3001, QStringLiteral("unimplemented feature: COMMENT ON %1").arg(p.peek().text), p.pos());
  else p.fail(905, QStringLiteral("missing keyword"));
  const int npos = p.pos();
  QStringList n = p.parseDottedName();
  p.expectKw("IS");
  const Token &t = p.next();
  if (t.kind != Tok::String) p.failAt(1780, QStringLiteral("string literal required"), t.pos);
  const QString text = t.text;
  p.expectEnd();
  QString col;
  if (column) {
    if (n.size() < 2 || n.size() > 3) p.failAt(904, QStringLiteral("invalid identifier"), npos);
    col = n.takeLast();
  } else if (n.size() > 2) {
    p.failAt(903, QStringLiteral("invalid table name"), npos);
  }
  CatObjectPtr o = tableFor(n, npos, true);
  requireOwnerOrDba(o->owner, npos);
  if (column && !o->column(col)) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(col), npos);
  if (text.isEmpty()) sqlRun(db_, QStringLiteral("DELETE FROM \"Q$COMMENTS\" WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {o->id, col});
  else sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$COMMENTS\" VALUES (?,?,?)"), {o->id, col, text});
}

// ---------------------------------------------------------------- users, roles, links, grants

namespace {

QString passwordToken(Parser &p) {
  const Token &t = p.next();
  if (t.kind != Tok::Ident && t.kind != Tok::QuotedIdent && t.kind != Tok::String)
    p.failAt(988, QStringLiteral("missing or invalid password(s)"), t.pos);
  // Passwords are case-sensitive: an unquoted one keeps its case as typed.
  return t.kind == Tok::Ident ? p.text().mid(t.pos, t.end - t.pos) : t.text;
}

void storePassword(sqlite3 *db, const QString &user, const QString &password) {
  const PasswordVerifier v11 = PasswordVerifier::make11g(password);
  const PasswordVerifier v12 = PasswordVerifier::make12c(password);
  sqlRun(db, QStringLiteral("UPDATE \"Q$USERS\" SET SALT11 = ?, VFR11 = ?, SALT12 = ?, VFR12 = ?, ITER12 = ? WHERE USERNAME = ?"),
         {v11.salt, v11.verifier, v12.salt, v12.verifier, v12.iterations, user});
}

} // namespace

void DdlExecutor::createUser(Parser &p) {
  const int npos = p.pos();
  requireDba(npos);
  const QString user = p.parseName();
  if (cat_.userExists(user) || sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\" WHERE ROLE = ?"), {user}) > 0)
    ora(1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(user), npos);
  p.expectKw("IDENTIFIED");
  QString password;
  if (p.acceptKw("BY")) password = passwordToken(p);
  else if (p.acceptKw("EXTERNALLY") || p.acceptKw("GLOBALLY")) ora(3001, QStringLiteral("unimplemented feature: external users"), npos);
  else p.fail(905, QStringLiteral("missing keyword"));
  const qint64 id = qMax<qint64>(100, sqlScalarInt(db_, QStringLiteral("SELECT max(USER_ID) FROM \"Q$USERS\"")) + 1);
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$USERS\"(USER_ID, USERNAME, CREATED) VALUES (?,?,?)"), {id, user, julianNow(false)});
  storePassword(db_, user, password);
  while (!p.atEnd()) {
    if (p.acceptKw("DEFAULT")) {
      if (p.acceptKw("TABLESPACE")) sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET DEFAULT_TABLESPACE = ? WHERE USERNAME = ?"), {p.parseName(), user});
      else { p.expectKw("COLLATION"); p.next(); }
    } else if (p.acceptKw("TEMPORARY") || p.acceptKw("LOCAL")) {
      if (p.peekKw("TEMPORARY")) p.next();
      p.expectKw("TABLESPACE");
      sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET TEMPORARY_TABLESPACE = ? WHERE USERNAME = ?"), {p.parseName(), user});
    } else if (p.acceptKw("QUOTA")) {
      if (!p.acceptKw("UNLIMITED")) sizeText(p);
      p.expectKw("ON");
      p.parseName();
    } else if (p.acceptKw("PROFILE")) {
      sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET PROFILE = ? WHERE USERNAME = ?"), {p.parseName(), user});
    } else if (p.acceptKw("PASSWORD")) {
      p.expectKw("EXPIRE");
      sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = 'EXPIRED' WHERE USERNAME = ?"), {user});
    } else if (p.acceptKw("ACCOUNT")) {
      if (p.acceptKw("LOCK")) sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = 'LOCKED', LOCK_DATE = ? WHERE USERNAME = ?"), {julianNow(false), user});
      else p.expectKw("UNLOCK");
    } else if (p.acceptKw("ENABLE") || p.acceptKw("DISABLE")) {
      p.expectKw("EDITIONS");
    } else {
      p.fail(922, QStringLiteral("missing or invalid option"));
    }
  }
}

void DdlExecutor::alterUser(Parser &p) {
  const int npos = p.pos();
  const QString user = p.parseName();
  if (!cat_.userExists(user)) ora(1918, QStringLiteral("user '%1' does not exist").arg(user), npos);
  const bool self = user == s_.sessionUser();
  if (!self) requireDba(npos);
  bool any = false;
  while (!p.atEnd()) {
    any = true;
    if (p.acceptKw("IDENTIFIED")) {
      p.expectKw("BY");
      const QString pwd = passwordToken(p);
      if (p.acceptKw("REPLACE")) {
        const QString old = passwordToken(p);
        if (!s_.database().checkPassword(user, old)) ora(28008, QStringLiteral("invalid old password"), npos);
      }
      storePassword(db_, user, pwd);
      sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = CASE WHEN ACCOUNT_STATUS LIKE '%LOCKED%' THEN 'LOCKED' ELSE 'OPEN' END "
                                 "WHERE USERNAME = ?"),
             {user});
    } else if (!self || s_.isDba()) {
      if (p.acceptKw("ACCOUNT")) {
        if (p.acceptKw("LOCK"))
          sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = 'LOCKED', LOCK_DATE = ? WHERE USERNAME = ?"), {julianNow(false), user});
        else {
          p.expectKw("UNLOCK");
          sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = 'OPEN', LOCK_DATE = NULL WHERE USERNAME = ?"), {user});
        }
      } else if (p.acceptKw("PASSWORD")) {
        p.expectKw("EXPIRE");
        sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET ACCOUNT_STATUS = 'EXPIRED' WHERE USERNAME = ?"), {user});
      } else if (p.acceptKw("DEFAULT")) {
        if (p.acceptKw("TABLESPACE")) sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET DEFAULT_TABLESPACE = ? WHERE USERNAME = ?"), {p.parseName(), user});
        else { p.expectKw("ROLE"); while (!p.atEnd()) p.next(); }
      } else if (p.acceptKw("TEMPORARY")) {
        p.expectKw("TABLESPACE");
        sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET TEMPORARY_TABLESPACE = ? WHERE USERNAME = ?"), {p.parseName(), user});
      } else if (p.acceptKw("QUOTA")) {
        if (!p.acceptKw("UNLIMITED")) sizeText(p);
        p.expectKw("ON");
        p.parseName();
      } else if (p.acceptKw("PROFILE")) {
        sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET PROFILE = ? WHERE USERNAME = ?"), {p.parseName(), user});
      } else {
        p.fail(922, QStringLiteral("missing or invalid option"));
      }
    } else {
      ora(1031, QStringLiteral("insufficient privileges"), p.pos());
    }
  }
  if (!any) p.fail(922, QStringLiteral("missing or invalid option"));
}

void DdlExecutor::createRole(Parser &p) {
  const int npos = p.pos();
  requireDba(npos);
  const QString role = p.parseName();
  if (cat_.userExists(role) || sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\" WHERE ROLE = ?"), {role}) > 0)
    ora(1921, QStringLiteral("role name '%1' conflicts with another user or role name").arg(role), npos);
  QString auth = QStringLiteral("NONE");
  if (p.acceptKw("NOT")) p.expectKw("IDENTIFIED");
  else if (p.acceptKw("IDENTIFIED")) {
    p.expectKw("BY");
    passwordToken(p);
    auth = QStringLiteral("PASSWORD");
  }
  p.expectEnd();
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$ROLES\"(ROLE, ROLE_ID, PASSWORD_REQUIRED, AUTHENTICATION_TYPE) VALUES (?, ?, ?, ?)"),
         {role, sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\"")) + 100,
          auth == QLatin1String("NONE") ? QStringLiteral("NO") : QStringLiteral("YES"), auth});
  sqlRun(db_, QStringLiteral("INSERT OR IGNORE INTO \"Q$ROLE_PRIVS\"(GRANTEE, GRANTED_ROLE, ADMIN_OPTION) VALUES (?, ?, 'YES')"), {s_.sessionUser(), role});
}

void DdlExecutor::createDbLink(Parser &p, bool isPublic) {
  const int npos = p.pos();
  QStringList n = p.parseDottedName();
  const QString link = n.join(QLatin1Char('.'));
  const QString owner = isPublic ? QStringLiteral("PUBLIC") : s_.sessionUser();
  if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$DB_LINKS\" WHERE OWNER = ? AND DB_LINK = ?"), {owner, link}) > 0)
    ora(2011, QStringLiteral("duplicate database link name"), npos);
  QString user, host;
  while (!p.atEnd()) {
    if (p.acceptKw("CONNECT")) {
      p.expectKw("TO");
      if (p.acceptKw("CURRENT_USER")) continue;
      user = p.parseName();
      p.expectKw("IDENTIFIED");
      p.expectKw("BY");
      passwordToken(p); // the password of the remote user is not kept: links only loop back
    } else if (p.acceptKw("USING")) {
      const Token &t = p.next();
      if (t.kind != Tok::String) p.failAt(1780, QStringLiteral("string literal required"), t.pos);
      host = t.text;
    } else if (p.acceptKw("AUTHENTICATED")) {
      p.expectKw("BY");
      p.parseName();
      p.expectKw("IDENTIFIED");
      p.expectKw("BY");
      passwordToken(p);
    } else {
      p.fail(933, QStringLiteral("SQL command not properly ended"));
    }
  }
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$DB_LINKS\" VALUES (?,?,?,?,?)"),
         {owner, link, user.isEmpty() ? QVariant() : QVariant(user), host, julianNow(false)});
  insertObject(owner, link, QStringLiteral("DATABASE LINK"), NsLink, QString());
}

void DdlExecutor::grant(Parser &p, bool revoke) {
  const int start = p.pos();
  QStringList privs;
  // privilege list up to ON / TO / FROM
  for (;;) {
    QStringList words;
    while (!p.atEnd() && !p.peek().isOp(",") && !p.peekKw("ON") && !p.peekKw("TO") && !p.peekKw("FROM")) {
      if (p.peek().isOp("(")) { while (!p.atEnd() && !p.acceptOp(")")) p.next(); continue; } // column lists
      words << p.next().text.toUpper();
    }
    if (words.isEmpty()) p.fail(990, QStringLiteral("missing or invalid privilege"));
    privs << words.join(QLatin1Char(' '));
    if (!p.acceptOp(",")) break;
  }
  if (privs.size() == 1 && privs[0] == QLatin1String("ALL PRIVILEGES")) privs[0] = QStringLiteral("ALL");
  CatObjectPtr obj;
  if (p.acceptKw("ON")) {
    const int opos = p.pos();
    if (p.acceptKw("DIRECTORY") || p.acceptKw("JAVA") || p.acceptKw("EDITION")) ora(3001, QStringLiteral("unimplemented feature: GRANT ON DIRECTORY"), opos);
    obj = cat_.resolve(p.parseDottedName(), schema_, opos);
    requireOwnerOrDba(obj->owner, opos);
  }
  if (revoke) p.expectKw("FROM");
  else p.expectKw("TO");
  QStringList grantees;
  do {
    const int gpos = p.pos();
    const QString g = p.acceptKw("PUBLIC") ? QStringLiteral("PUBLIC") : p.parseName();
    if (g != QLatin1String("PUBLIC") && !cat_.userExists(g) &&
        sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\" WHERE ROLE = ?"), {g}) == 0)
      ora(1917, QStringLiteral("user or role '%1' does not exist").arg(g), gpos);
    grantees << g;
  } while (p.acceptOp(","));
  bool option = false;
  if (!revoke && p.acceptKw("WITH")) {
    if (p.acceptKw("GRANT") || p.acceptKw("ADMIN") || p.acceptKw("HIERARCHY")) p.expectKw("OPTION");
    option = true;
  }
  while (revoke && (p.acceptKw("CASCADE") || p.acceptKw("FORCE") || p.acceptKw("CONSTRAINTS"))) {}
  p.expectEnd();
  if (obj) {
    static const QStringList all = {QStringLiteral("ALTER"), QStringLiteral("DELETE"), QStringLiteral("INDEX"), QStringLiteral("INSERT"),
                                    QStringLiteral("SELECT"), QStringLiteral("UPDATE"), QStringLiteral("REFERENCES"), QStringLiteral("READ"),
                                    QStringLiteral("DEBUG"), QStringLiteral("FLASHBACK"), QStringLiteral("ON COMMIT REFRESH"),
                                    QStringLiteral("QUERY REWRITE")};
    QStringList expanded = privs.size() == 1 && privs[0] == QLatin1String("ALL") ? all : privs;
    for (const QString &g : grantees)
      for (const QString &pr : expanded) {
        if (revoke)
          sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TAB_PRIVS\" WHERE GRANTEE = ? AND OWNER = ? AND TABLE_NAME = ? AND PRIVILEGE = ?"),
                 {g, obj->owner, obj->name, pr});
        else
          sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$TAB_PRIVS\" VALUES (?,?,?,?,?,?,?)"),
                 {s_.sessionUser(), g, obj->owner, obj->name, pr, option ? QStringLiteral("YES") : QStringLiteral("NO"), obj->type});
      }
    return;
  }
  if (!s_.isDba()) ora(1031, QStringLiteral("insufficient privileges"), start);
  for (const QString &g : grantees)
    for (const QString &pr : privs) {
      const bool isRole = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\" WHERE ROLE = ?"), {pr}) > 0;
      if (isRole) {
        if (revoke) sqlRun(db_, QStringLiteral("DELETE FROM \"Q$ROLE_PRIVS\" WHERE GRANTEE = ? AND GRANTED_ROLE = ?"), {g, pr});
        else sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$ROLE_PRIVS\"(GRANTEE, GRANTED_ROLE, ADMIN_OPTION) VALUES (?,?,?)"),
                    {g, pr, option ? QStringLiteral("YES") : QStringLiteral("NO")});
        if (pr == QLatin1String("DBA") && cat_.userExists(g))
          sqlRun(db_, QStringLiteral("UPDATE \"Q$USERS\" SET IS_DBA = ? WHERE USERNAME = ?"), {revoke ? 0 : 1, g});
      } else {
        if (revoke) sqlRun(db_, QStringLiteral("DELETE FROM \"Q$SYS_PRIVS\" WHERE GRANTEE = ? AND PRIVILEGE = ?"), {g, pr});
        else sqlRun(db_, QStringLiteral("INSERT OR REPLACE INTO \"Q$SYS_PRIVS\" VALUES (?,?,?)"), {g, pr, option ? QStringLiteral("YES") : QStringLiteral("NO")});
      }
    }
}

void DdlExecutor::analyze(Parser &p) {
  p.expectKw("ANALYZE");
  const bool isIndex = p.acceptKw("INDEX");
  if (!isIndex) p.expectKw("TABLE");
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  bool del = false;
  if (p.acceptKw("DELETE")) { p.expectKw("STATISTICS"); del = true; }
  else if (p.acceptKw("COMPUTE") || p.acceptKw("ESTIMATE")) { while (!p.atEnd()) p.next(); }
  else if (p.acceptKw("VALIDATE")) { while (!p.atEnd()) p.next(); return; }
  else p.fail(905, QStringLiteral("missing keyword"));
  p.expectEnd();
  QList<qint64> objs;
  QString tphys;
  if (isIndex) {
    CatObjectPtr i = cat_.findIndex(ownerFor(n, npos), n.last());
    if (!i) ora(1418, QStringLiteral("specified index does not exist"), npos);
    objs << i->id;
    tphys = sqlScalarText(db_, QStringLiteral("SELECT t.PHYS FROM \"Q$INDEXES\" x JOIN \"Q$OBJECTS\" t ON t.OBJECT_ID = x.TABLE_OBJ WHERE x.OBJ_ID = ?"), {i->id});
  } else {
    CatObjectPtr t = tableFor(n, npos);
    objs << t->id;
    tphys = t->phys;
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$INDEXES\" WHERE TABLE_OBJ = ?"), {t->id})) objs << r[0].toLongLong();
  }
  const qint64 rows = del ? 0 : sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM %1").arg(sqlQuote(tphys)));
  for (qint64 id : objs) {
    if (del) sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET NUM_ROWS = NULL, BLOCKS = NULL, AVG_ROW_LEN = NULL, LAST_ANALYZED = NULL WHERE OBJECT_ID = ?"), {id});
    else sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET NUM_ROWS = ?, BLOCKS = ?, AVG_ROW_LEN = ?, LAST_ANALYZED = ? WHERE OBJECT_ID = ?"),
                {rows, qMax<qint64>(1, rows / 50), rows ? 40 : 0, julianNow(false), id});
  }
}

// ---------------------------------------------------------------- DROP / TRUNCATE / RENAME

void DdlExecutor::dropIndexObject(qint64 indexObj) {
  const QString phys = sqlScalarText(db_, QStringLiteral("SELECT PHYS FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {indexObj});
  if (!phys.isEmpty()) sqlExec(db_, QStringLiteral("DROP INDEX IF EXISTS %1").arg(sqlQuote(phys)));
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$IND_COLUMNS\" WHERE INDEX_OBJ = ?"), {indexObj});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$INDEXES\" WHERE OBJ_ID = ?"), {indexObj});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {indexObj});
}

void DdlExecutor::dropConstraint(const QString &owner, const QString &name, bool cascade) {
  auto rows = sqlRows(db_, QStringLiteral("SELECT CONSTRAINT_TYPE, TABLE_OBJ, INDEX_OWNER, INDEX_NAME, SEARCH_CONDITION FROM \"Q$CONSTRAINTS\" "
                                          "WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
                      {owner, name});
  if (rows.empty()) ora(2443, QStringLiteral("Cannot drop constraint  - nonexistent constraint"));
  const QString type = rows[0][0].toString();
  const qint64 table = rows[0][1].toLongLong();
  if (type == QLatin1String("P") || type == QLatin1String("U")) {
    auto refs = sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE CONSTRAINT_TYPE = 'R' AND R_OWNER = ? AND R_CONSTRAINT_NAME = ?"),
                        {owner, name});
    if (!refs.empty() && !cascade) ora(2273, QStringLiteral("this unique/primary key is referenced by some foreign keys"));
    for (const auto &r : refs) dropConstraint(r[0].toString(), r[1].toString(), false);
  }
  uninstallConstraint(owner, name);
  const QStringList cols = constraintColumns(owner, name);
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
  if (type == QLatin1String("P") || type == QLatin1String("U")) {
    auto idx = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, ATTRS FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND NAMESPACE = 4"),
                       {rows[0][2], rows[0][3]});
    const bool shared = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE INDEX_OWNER = ? AND INDEX_NAME = ?"),
                                     {rows[0][2], rows[0][3]}) > 0;
    if (!idx.empty() && !shared && idx[0][1].toString().contains(QLatin1String("CONSTRAINT_INDEX"))) dropIndexObject(idx[0][0].toLongLong());
  }
  const bool nn = type == QLatin1String("P") ||
                  (type == QLatin1String("C") && rows[0][4].toString().endsWith(QLatin1String("\" IS NOT NULL")) && cols.size() == 1);
  if (nn) {
    bool changed = false;
    for (const QString &c : cols) {
      // still NOT NULL when another NOT NULL constraint or the primary key holds it
      const qint64 others = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONS_COLUMNS\" cc ON cc.OWNER = k.OWNER "
                                                             "AND cc.CONSTRAINT_NAME = k.CONSTRAINT_NAME WHERE k.TABLE_OBJ = ? AND cc.COLUMN_NAME = ? "
                                                             "AND k.STATUS = 'ENABLED' AND (k.CONSTRAINT_TYPE = 'P' OR (k.CONSTRAINT_TYPE = 'C' AND "
                                                             "k.SEARCH_CONDITION = ?))"),
                                         QVariantList{QVariant(table), QVariant(c), QVariant(sqlQuote(c) + QStringLiteral(" IS NOT NULL"))});
      if (others == 0) {
        sqlRun(db_, QStringLiteral("UPDATE \"Q$COLUMNS\" SET NULLABLE = 'Y' WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {table, c});
        changed = true;
      }
    }
    if (changed) rebuildTable(table);
  }
  refresh();
}

void DdlExecutor::dropTable(const CatObject &t, bool cascadeConstraints) {
  auto refs = sqlRows(db_, QStringLiteral("SELECT k.OWNER, k.CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONSTRAINTS\" pk ON pk.OWNER = k.R_OWNER "
                                          "AND pk.CONSTRAINT_NAME = k.R_CONSTRAINT_NAME WHERE k.CONSTRAINT_TYPE = 'R' AND pk.TABLE_OBJ = ? AND k.TABLE_OBJ <> ?"),
                      {t.id, t.id});
  if (!refs.empty() && !cascadeConstraints) ora(2449, QStringLiteral("unique/primary keys in table referenced by foreign keys"));
  for (const auto &r : refs) {
    uninstallConstraint(r[0].toString(), r[1].toString());
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], r[1]});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], r[1]});
  }
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ?"), {t.id})) {
    uninstallConstraint(r[0].toString(), r[1].toString());
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], r[1]});
  }
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ?"), {t.id});
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$INDEXES\" WHERE TABLE_OBJ = ?"), {t.id})) dropIndexObject(r[0].toLongLong());
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$TRIGGERS\" WHERE TABLE_OBJ = ?"), {t.id})) {
    for (const char *tab : {"Q$TRIGGERS", "Q$SOURCE", "Q$ERRORS"})
      sqlRun(db_, QStringLiteral("DELETE FROM \"%1\" WHERE OBJ_ID = ?").arg(QLatin1String(tab)), {r[0]});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TRIGGER_COLS\" WHERE TRIGGER_OBJ = ?"), {r[0]});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {r[0]});
  }
  sqlExec(db_, QStringLiteral("DROP TABLE IF EXISTS %1").arg(sqlQuote(t.phys)));
  for (const char *tab : {"Q$COLUMNS", "Q$COMMENTS", "Q$DEPENDENCIES"})
    sqlRun(db_, QStringLiteral("DELETE FROM \"%1\" WHERE OBJ_ID = ?").arg(QLatin1String(tab)), {t.id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TAB_PRIVS\" WHERE OWNER = ? AND TABLE_NAME = ?"), {t.owner, t.name});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {t.id});
  refresh();
  invalidateDependents(t.id);
}

void DdlExecutor::dropObject(Parser &p) {
  p.expectKw("DROP");
  const int kpos = p.pos();
  const bool isPublic = p.acceptKw("PUBLIC");
  if (p.acceptKw("TABLE")) {
    TableRef tr = p.parseTableRef();
    bool cascade = false;
    if (p.acceptKw("CASCADE")) { p.expectKw("CONSTRAINTS"); cascade = true; }
    p.acceptKw("PURGE");
    p.expectEnd();
    CatObjectPtr t = tableFor(tr);
    requireOwnerOrDba(t->owner, tr.pos);
    if (t->owner == QLatin1String("SYS") && !s_.isDba()) ora(1031, QStringLiteral("insufficient privileges"), tr.pos);
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'MATERIALIZED VIEW'"),
                     {t->owner, t->name}) > 0)
      ora(12083, QStringLiteral("must use DROP MATERIALIZED VIEW to drop \"%1\".\"%2\"").arg(t->owner, t->name), tr.pos);
    return dropTable(*t, cascade);
  }
  if (p.acceptKw("VIEW")) {
    TableRef tr = p.parseTableRef();
    p.acceptKw("CASCADE") && p.acceptKw("CONSTRAINTS");
    p.expectEnd();
    CatObjectPtr v = cat_.resolve(tr.name, schema_, tr.pos, false);
    if (v->type != kView) ora(942, QStringLiteral("table or view does not exist"), tr.pos);
    requireOwnerOrDba(v->owner, tr.pos);
    if (v->owner == QLatin1String("SYS")) ora(1031, QStringLiteral("insufficient privileges"), tr.pos);
    sqlExec(db_, QStringLiteral("DROP VIEW IF EXISTS %1").arg(sqlQuote(v->phys)));
    for (const char *tab : {"Q$COLUMNS", "Q$COMMENTS", "Q$DEPENDENCIES", "Q$VIEWS"})
      sqlRun(db_, QStringLiteral("DELETE FROM \"%1\" WHERE OBJ_ID = ?").arg(QLatin1String(tab)), {v->id});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TAB_PRIVS\" WHERE OWNER = ? AND TABLE_NAME = ?"), {v->owner, v->name});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {v->id});
    refresh();
    return invalidateDependents(v->id);
  }
  if (p.acceptKw("INDEX")) {
    const int npos = p.pos();
    const QStringList n = p.parseDottedName();
    while (p.acceptKw("ONLINE") || p.acceptKw("FORCE")) {}
    p.expectEnd();
    CatObjectPtr i = cat_.findIndex(ownerFor(n, npos), n.last());
    if (!i) ora(1418, QStringLiteral("specified index does not exist"), npos);
    requireOwnerOrDba(i->owner, npos);
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE INDEX_OWNER = ? AND INDEX_NAME = ? AND CONSTRAINT_TYPE IN ('P','U')"),
                     {i->owner, i->name}) > 0)
      ora(2429, QStringLiteral("cannot drop index used for enforcement of unique/primary key"), npos);
    dropIndexObject(i->id);
    refresh();
    return;
  }
  if (p.acceptKw("SEQUENCE")) {
    const int npos = p.pos();
    const QStringList n = p.parseDottedName();
    p.expectEnd();
    CatObjectPtr s = cat_.find(ownerFor(n, npos), n.last());
    if (!s || s->type != QLatin1String("SEQUENCE")) ora(2289, QStringLiteral("sequence does not exist"), npos);
    requireOwnerOrDba(s->owner, npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$SEQUENCES\" WHERE OBJ_ID = ?"), {s->id});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {s->id});
    return refresh();
  }
  if (p.acceptKw("SYNONYM")) {
    const int npos = p.pos();
    const QStringList n = p.parseDottedName();
    p.acceptKw("FORCE");
    p.expectEnd();
    const QString owner = isPublic ? QStringLiteral("PUBLIC") : ownerFor(n, npos);
    CatObjectPtr s = cat_.find(owner, n.last());
    if (!s || s->type != QLatin1String("SYNONYM"))
      ora(isPublic ? 1432 : 1434, isPublic ? QStringLiteral("public synonym to be dropped does not exist")
                                           : QStringLiteral("private synonym to be dropped does not exist"), npos);
    if (!isPublic) requireOwnerOrDba(owner, npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$SYNONYMS\" WHERE OBJ_ID = ?"), {s->id});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {s->id});
    return refresh();
  }
  if (p.acceptKw("DATABASE")) {
    p.expectKw("LINK");
    const int npos = p.pos();
    const QString link = p.parseDottedName().join(QLatin1Char('.'));
    p.expectEnd();
    const QString owner = isPublic ? QStringLiteral("PUBLIC") : s_.sessionUser();
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$DB_LINKS\" WHERE OWNER = ? AND DB_LINK = ?"), {owner, link}) == 0)
      ora(2024, QStringLiteral("database link not found"), npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$DB_LINKS\" WHERE OWNER = ? AND DB_LINK = ?"), {owner, link});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OWNER = ? AND NAMESPACE = ? AND OBJECT_NAME = ?"), {owner, int(NsLink), link});
    return;
  }
  if (isPublic) p.fail(950, QStringLiteral("invalid DROP option"));
  if (p.acceptKw("USER")) {
    const int npos = p.pos();
    requireDba(npos);
    const QString user = p.parseName();
    const bool cascade = p.acceptKw("CASCADE");
    p.expectEnd();
    if (!cat_.userExists(user)) ora(1918, QStringLiteral("user '%1' does not exist").arg(user), npos);
    if (user == QLatin1String("SYS") || user == QLatin1String("SYSTEM")) ora(1031, QStringLiteral("insufficient privileges"), npos);
    if (user == s_.sessionUser()) ora(1940, QStringLiteral("cannot drop a user who is currently connected"), npos);
    const auto owned = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, OBJECT_TYPE FROM \"Q$OBJECTS\" WHERE OWNER = ? ORDER BY "
                                                   "CASE OBJECT_TYPE WHEN 'VIEW' THEN 0 WHEN 'TABLE' THEN 2 ELSE 1 END, OBJECT_ID DESC"),
                               {user});
    if (!owned.empty() && !cascade) ora(1922, QStringLiteral("CASCADE must be specified to drop '%1'").arg(user), npos);
    for (const auto &r : owned) {
      const qint64 id = r[0].toLongLong();
      const QString type = r[1].toString();
      refresh();
      CatObjectPtr o = cat_.findById(id);
      if (!o) continue;
      if (type == kTable) { dropTable(*o, true); continue; }
      if (type == kView) sqlExec(db_, QStringLiteral("DROP VIEW IF EXISTS %1").arg(sqlQuote(o->phys)));
      if (type == QLatin1String("INDEX")) { dropIndexObject(id); continue; }
      for (const char *tab : {"Q$COLUMNS", "Q$COMMENTS", "Q$DEPENDENCIES", "Q$VIEWS", "Q$SEQUENCES", "Q$SYNONYMS", "Q$SOURCE", "Q$ERRORS", "Q$TRIGGERS"})
        sqlRun(db_, QStringLiteral("DELETE FROM \"%1\" WHERE OBJ_ID = ?").arg(QLatin1String(tab)), {id});
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {id});
    }
    for (const char *tab : {"Q$SYS_PRIVS", "Q$ROLE_PRIVS", "Q$TAB_PRIVS"})
      sqlRun(db_, QStringLiteral("DELETE FROM \"%1\" WHERE GRANTEE = ?").arg(QLatin1String(tab)), {user});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$DB_LINKS\" WHERE OWNER = ?"), {user});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$USERS\" WHERE USERNAME = ?"), {user});
    return refresh();
  }
  if (p.acceptKw("ROLE")) {
    const int npos = p.pos();
    requireDba(npos);
    const QString role = p.parseName();
    p.expectEnd();
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$ROLES\" WHERE ROLE = ?"), {role}) == 0)
      ora(1919, QStringLiteral("role '%1' does not exist").arg(role), npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$ROLE_PRIVS\" WHERE GRANTED_ROLE = ? OR GRANTEE = ?"), {role, role});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$ROLES\" WHERE ROLE = ?"), {role});
    return;
  }
  if (p.acceptKw("MATERIALIZED")) {
    p.expectKw("VIEW");
    const int npos = p.pos();
    const QStringList n = p.parseDottedName();
    bool preserve = false;
    if (p.acceptKw("PRESERVE")) { p.expectKw("TABLE"); preserve = true; }
    p.expectEnd();
    const QString owner = ownerFor(n, npos);
    requireOwnerOrDba(owner, npos);
    auto mv = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND OBJECT_TYPE = 'MATERIALIZED VIEW'"),
                      {owner, n.last()});
    if (mv.empty()) ora(12003, QStringLiteral("materialized view \"%1\".\"%2\" does not exist").arg(owner, n.last()), npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$COMMENTS\" WHERE OBJ_ID = ?"), {mv[0][0]});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {mv[0][0]});
    refresh();
    if (!preserve)
      if (CatObjectPtr t = cat_.find(owner, n.last()); t && t->type == kTable) dropTable(*t, true);
    return refresh();
  }
  if (p.acceptKw("CLUSTER")) {
    const int npos = p.pos();
    const QStringList n = p.parseDottedName();
    bool including = false, cascade = false;
    if (p.acceptKw("INCLUDING")) { p.expectKw("TABLES"); including = true; }
    if (p.acceptKw("CASCADE")) { p.expectKw("CONSTRAINTS"); cascade = true; }
    p.expectEnd();
    CatObjectPtr c = cat_.find(ownerFor(n, npos), n.last());
    if (!c || c->type != QLatin1String("CLUSTER")) ora(943, QStringLiteral("cluster does not exist"), npos);
    requireOwnerOrDba(c->owner, npos);
    return dropCluster(*c, including, cascade, npos);
  }
  QString type;
  for (const char *t : {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER", "TYPE", "LIBRARY"})
    if (p.acceptKw(t)) { type = QLatin1String(t); break; }
  if (type.isEmpty()) {
    if (p.peekKw("MATERIALIZED") || p.peekKw("CLUSTER") || p.peekKw("TABLESPACE") || p.peekKw("DIRECTORY") || p.peekKw("PROFILE"))
      ora(3001, QStringLiteral("unimplemented feature: DROP %1").arg(p.peek().text), kpos);
    p.fail(950, QStringLiteral("invalid DROP option"));
  }
  if ((type == QLatin1String("PACKAGE") || type == QLatin1String("TYPE")) && p.acceptKw("BODY")) type += QStringLiteral(" BODY");
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  while (p.acceptKw("FORCE") || p.acceptKw("VALIDATE")) {}
  p.expectEnd();
  const QString owner = ownerFor(n, npos);
  requireOwnerOrDba(owner, npos);
  const QString name = n.last();
  if (type == QLatin1String("TRIGGER")) {
    CatObjectPtr t = cat_.findTrigger(owner, name);
    if (!t) ora(4080, QStringLiteral("trigger '%1' does not exist").arg(name), npos);
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TRIGGERS\" WHERE OBJ_ID = ?"), {t->id});
    sqlRun(db_, QStringLiteral("DELETE FROM \"Q$TRIGGER_COLS\" WHERE TRIGGER_OBJ = ?"), {t->id});
  }
  if (type == QLatin1String("PACKAGE") || type == QLatin1String("TYPE")) s_.dropProgramUnit(owner, name, type + QStringLiteral(" BODY"));
  if (!s_.dropProgramUnit(owner, name, type))
    ora(4043, QStringLiteral("object %1 does not exist").arg(name), npos);
  refresh();
}

void DdlExecutor::truncate(Parser &p) {
  p.expectKw("TRUNCATE");
  if (p.acceptKw("CLUSTER")) ora(3001, QStringLiteral("unimplemented feature: TRUNCATE CLUSTER"), p.pos());
  p.expectKw("TABLE");
  TableRef tr = p.parseTableRef();
  while (p.acceptKw("DROP") || p.acceptKw("REUSE") || p.acceptKw("PRESERVE") || p.acceptKw("PURGE") || p.acceptKw("ALL")) {
    p.acceptKw("STORAGE") || p.acceptKw("LOG");
  }
  p.acceptKw("CASCADE");
  p.expectEnd();
  CatObjectPtr t = tableFor(tr);
  requireOwnerOrDba(t->owner, tr.pos);
  if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONSTRAINTS\" pk ON pk.OWNER = k.R_OWNER AND "
                                       "pk.CONSTRAINT_NAME = k.R_CONSTRAINT_NAME WHERE k.CONSTRAINT_TYPE = 'R' AND k.STATUS = 'ENABLED' "
                                       "AND pk.TABLE_OBJ = ? AND k.TABLE_OBJ <> ?"),
                   {t->id, t->id}) > 0)
    ora(2266, QStringLiteral("unique/primary keys in table referenced by enabled foreign keys"), tr.pos);
  // self references must not veto emptying the table
  const auto self = sqlRows(db_, QStringLiteral("SELECT k.OWNER, k.CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONSTRAINTS\" pk ON pk.OWNER = k.R_OWNER "
                                                "AND pk.CONSTRAINT_NAME = k.R_CONSTRAINT_NAME WHERE k.CONSTRAINT_TYPE = 'R' AND pk.TABLE_OBJ = ?"),
                            {t->id});
  for (const auto &r : self) uninstallConstraint(r[0].toString(), r[1].toString());
  s_.runSql(QStringLiteral("DELETE FROM %1").arg(sqlQuote(t->phys)));
  for (const auto &r : self) installConstraint(r[0].toString(), r[1].toString());
  touch(t->id);
}

void DdlExecutor::renameObject(const CatObject &o, const QString &newName, int pos) {
  if (o.type != kTable && o.type != kView && o.type != QLatin1String("SEQUENCE") && o.type != QLatin1String("SYNONYM"))
    ora(4044, QStringLiteral("procedure, function, package, or type is not allowed here"), pos);
  checkNameFree(o.owner, newName, NsTable, pos);
  sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET OBJECT_NAME = ?, LAST_DDL_TIME = ? WHERE OBJECT_ID = ?"), {newName, julianNow(false), o.id});
  sqlRun(db_, QStringLiteral("UPDATE \"Q$TAB_PRIVS\" SET TABLE_NAME = ? WHERE OWNER = ? AND TABLE_NAME = ?"), {newName, o.owner, o.name});
  refresh();
  invalidateDependents(o.id);
}

void DdlExecutor::rename(Parser &p) {
  p.expectKw("RENAME");
  const int npos = p.pos();
  const QString from = p.parseName();
  if (p.peek().isOp(".")) p.fail(1765, QStringLiteral("specifying owner's name of the table is not allowed"));
  p.expectKw("TO");
  const int tpos = p.pos();
  const QString to = p.parseName();
  if (p.peek().isOp(".")) p.fail(1765, QStringLiteral("specifying owner's name of the table is not allowed"));
  p.expectEnd();
  CatObjectPtr o = cat_.find(schema_, from);
  if (!o) ora(4043, QStringLiteral("object %1 does not exist").arg(from), npos);
  renameObject(*o, to, tpos);
}

void DdlExecutor::alterSequence(Parser &p) {
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  CatObjectPtr s = cat_.find(ownerFor(n, npos), n.last());
  if (!s || s->type != QLatin1String("SEQUENCE")) ora(2289, QStringLiteral("sequence does not exist"), npos);
  requireOwnerOrDba(s->owner, npos);
  auto rows = sqlRows(db_, QStringLiteral("SELECT MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, LAST_NUMBER "
                                          "FROM \"Q$SEQUENCES\" WHERE OBJ_ID = ?"),
                      {s->id});
  if (rows.empty()) ora(2289, QStringLiteral("sequence does not exist"), npos);
  QString minV = rows[0][0].toString(), maxV = rows[0][1].toString(), inc = rows[0][2].toString();
  QString cycle = rows[0][3].toString(), order = rows[0][4].toString(), last = rows[0][6].toString();
  qint64 cache = rows[0][5].toLongLong();
  bool any = false;
  while (!p.atEnd()) {
    any = true;
    if (p.acceptKw("INCREMENT")) { p.expectKw("BY"); inc = signedInt(p); }
    else if (p.acceptKw("START")) ora(2283, QStringLiteral("cannot alter starting sequence number"), p.pos());
    else if (p.acceptKw("RESTART")) { if (p.acceptKw("START")) { p.expectKw("WITH"); last = signedInt(p); } else last = inc.startsWith(QLatin1Char('-')) ? maxV : minV; }
    else if (p.acceptKw("MAXVALUE")) maxV = signedInt(p);
    else if (p.acceptKw("NOMAXVALUE")) maxV = inc.startsWith(QLatin1Char('-')) ? QStringLiteral("-1") : QStringLiteral("9999999999999999999999999999");
    else if (p.acceptKw("MINVALUE")) minV = signedInt(p);
    else if (p.acceptKw("NOMINVALUE")) minV = inc.startsWith(QLatin1Char('-')) ? QStringLiteral("-999999999999999999999999999") : QStringLiteral("1");
    else if (p.acceptKw("CYCLE")) cycle = QStringLiteral("Y");
    else if (p.acceptKw("NOCYCLE")) cycle = QStringLiteral("N");
    else if (p.acceptKw("CACHE")) cache = signedInt(p).toLongLong();
    else if (p.acceptKw("NOCACHE")) cache = 0;
    else if (p.acceptKw("ORDER")) order = QStringLiteral("Y");
    else if (p.acceptKw("NOORDER")) order = QStringLiteral("N");
    else if (p.acceptKw("KEEP") || p.acceptKw("NOKEEP") || p.acceptKw("NOSCALE") || p.acceptKw("GLOBAL")) {}
    else p.fail(933, QStringLiteral("SQL command not properly ended"));
  }
  if (!any) p.fail(2286, QStringLiteral("no options specified for ALTER SEQUENCE"));
  if (inc == QLatin1String("0")) ora(4002, QStringLiteral("INCREMENT must be a non-zero integer"), npos);
  if (asLd(minV) >= asLd(maxV)) ora(4004, QStringLiteral("MINVALUE must be less than MAXVALUE"), npos);
  if (asLd(maxV) < asLd(last) - asLd(inc) && !inc.startsWith(QLatin1Char('-')))
    ora(4009, QStringLiteral("MAXVALUE cannot be made to be less than the current value"), npos);
  if (cache == 1) ora(4010, QStringLiteral("the number of values to CACHE must be greater than 1"), npos);
  sqlRun(db_, QStringLiteral("UPDATE \"Q$SEQUENCES\" SET MIN_VALUE = ?, MAX_VALUE = ?, INCREMENT_BY = ?, CYCLE_FLAG = ?, ORDER_FLAG = ?, "
                             "CACHE_SIZE = ?, LAST_NUMBER = ? WHERE OBJ_ID = ?"),
         {seqValue(minV), seqValue(maxV), seqValue(inc), cycle, order, cache, seqValue(last), s->id});
  touch(s->id);
}

void DdlExecutor::alterIndex(Parser &p) {
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  CatObjectPtr i = cat_.findIndex(ownerFor(n, npos), n.last());
  if (!i) ora(1418, QStringLiteral("specified index does not exist"), npos);
  requireOwnerOrDba(i->owner, npos);
  if (p.acceptKw("RENAME")) {
    p.expectKw("TO");
    const int tpos = p.pos();
    const QString to = p.parseName();
    p.expectEnd();
    checkNameFree(i->owner, to, NsIndex, tpos);
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET OBJECT_NAME = ?, LAST_DDL_TIME = ? WHERE OBJECT_ID = ?"), {to, julianNow(false), i->id});
    sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET INDEX_NAME = ? WHERE INDEX_OWNER = ? AND INDEX_NAME = ?"), {to, i->owner, i->name});
    return refresh();
  }
  if (p.acceptKw("REBUILD")) {
    QHash<QString, QVariant> attrs;
    QString ts;
    parseStorageOptions(p, attrs, &ts, true);
    p.expectEnd();
    if (!ts.isEmpty()) sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET TABLESPACE_NAME = ? WHERE OBJECT_ID = ?"), {ts, i->id});
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET STATUS = 'VALID' WHERE OBJECT_ID = ?"), {i->id});
    installIndex(i->id);
    return touch(i->id);
  }
  if (p.acceptKw("UNUSABLE")) {
    p.expectEnd();
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET STATUS = 'UNUSABLE' WHERE OBJECT_ID = ?"), {i->id});
    return touch(i->id);
  }
  // VISIBLE, INVISIBLE, MONITORING USAGE, storage changes: nothing physical to do
  while (!p.atEnd()) p.next();
  touch(i->id);
}

void DdlExecutor::alterView(Parser &p) {
  TableRef tr = p.parseTableRef();
  CatObjectPtr v = cat_.resolve(tr.name, schema_, tr.pos, false);
  if (v->type != kView) ora(942, QStringLiteral("table or view does not exist"), tr.pos);
  requireOwnerOrDba(v->owner, tr.pos);
  if (p.acceptKw("COMPILE")) {
    p.expectEnd();
    if (!recompileView(v->id)) ora(4063, QStringLiteral("view \"%1\".\"%2\" has errors").arg(v->owner, v->name), tr.pos);
    return touch(v->id);
  }
  if (p.acceptKw("READ")) {
    const bool ro = p.acceptKw("ONLY");
    if (!ro) p.expectKw("WRITE");
    p.expectEnd();
    sqlRun(db_, QStringLiteral("UPDATE \"Q$VIEWS\" SET READ_ONLY = ? WHERE OBJ_ID = ?"), {ro ? QStringLiteral("Y") : QStringLiteral("N"), v->id});
    return touch(v->id);
  }
  while (!p.atEnd()) p.next(); // constraint clauses on views are declarative only
  touch(v->id);
}


// ---------------------------------------------------------------- ALTER TABLE

QString DdlExecutor::defaultValueSql(const CatColumn &c, const CatObject &t) {
  Parser dp(c.defaultText);
  ExprPtr e = dp.parseValueExpr();
  Translator tr(cat_, t.owner, c.defaultText);
  XType xt;
  const QString sql = tr.translateConstantExpr(*e, &xt);
  return Translator::coerceForColumn(sql, xt, c, t.owner, t.name);
}

void DdlExecutor::alterTable(Parser &p) {
  TableRef tr = p.parseTableRef();
  CatObjectPtr t = tableFor(tr);
  requireOwnerOrDba(t->owner, tr.pos);
  if (t->owner == QLatin1String("SYS") && t->name == QLatin1String("DUAL")) ora(1031, QStringLiteral("insufficient privileges"), tr.pos);
  const int kpos = p.pos();
  if (p.acceptKw("ADD")) {
    // ADD (constraint, ...) | ADD constraint | ADD (column, ...) | ADD column
    const bool paren = p.peek().isOp("(");
    const int save = p.pos();
    if (paren) p.next();
    ConstraintDef first;
    if (parseConstraint(p, first, QString())) {
      std::vector<ConstraintDef> cons;
      cons.push_back(std::move(first));
      while (paren && p.acceptOp(",")) {
        ConstraintDef c;
        if (!parseConstraint(p, c, QString())) p.fail(2253, QStringLiteral("constraint specification not allowed here"));
        cons.push_back(std::move(c));
      }
      if (paren) p.expectOp(")");
      p.expectEnd();
      bool nullability = false;
      for (auto &c : cons) {
        refresh();
        CatObjectPtr cur = cat_.findById(t->id);
        addConstraint(*cur, c, c.validated == QLatin1String("VALIDATED"));
        nullability = nullability || c.type == QLatin1String("P");
      }
      refresh();
      if (nullability) rebuildTable(t->id);
      else installEnforcement(t->id);
      touch(t->id);
      return;
    }
    Q_UNUSED(save);
    alterAddColumns(p, *t, paren);
    return;
  }
  if (p.acceptKw("MODIFY")) {
    if (p.acceptKw("CONSTRAINT")) {
      const QString name = p.parseName();
      bool enable = true, validate = true;
      if (p.acceptKw("ENABLE")) enable = true;
      else if (p.acceptKw("DISABLE")) { enable = false; validate = false; }
      if (p.acceptKw("VALIDATE")) validate = true;
      else if (p.acceptKw("NOVALIDATE")) validate = false;
      while (p.acceptKw("RELY") || p.acceptKw("NORELY")) {}
      p.expectEnd();
      return setConstraintState(*t, t->owner, name, enable, validate, false);
    }
    if (p.peekKw("PRIMARY") || p.peekKw("UNIQUE")) {
      bool cascade = false;
      const QString name = findConstraint(*t, p, &cascade);
      bool enable = !p.acceptKw("DISABLE");
      if (enable) p.acceptKw("ENABLE");
      p.expectEnd();
      return setConstraintState(*t, t->owner, name, enable, enable, cascade);
    }
    if (p.peekKw("DEFAULT") && p.peekKw("ATTRIBUTES", 1)) { while (!p.atEnd()) p.next(); return; }
    if (p.peekKw("LOB") || p.peekKw("PARTITION")) ora(3001, QStringLiteral("unimplemented feature: ALTER TABLE MODIFY %1").arg(p.peek().text), p.pos());
    alterModifyColumns(p, *t);
    return;
  }
  if (p.acceptKw("SET")) {
    p.expectKw("UNUSED");
    alterDropColumns(p, *t);
    return;
  }
  if (p.peekKw("DROP")) {
    if (p.peekKw("COLUMN", 1) || p.peek(1).isOp("(")) { p.next(); return alterDropColumns(p, *t); }
    if (p.peekKw("UNUSED", 1)) { while (!p.atEnd()) p.next(); return; }
    p.next();
    bool cascade = false;
    const QString name = findConstraint(*t, p, &cascade);
    if (p.acceptKw("CASCADE")) cascade = true;
    if (p.acceptKw("KEEP") || p.acceptKw("DROP")) p.expectKw("INDEX");
    p.acceptKw("ONLINE");
    p.expectEnd();
    dropConstraint(t->owner, name, cascade);
    return touch(t->id);
  }
  if (p.acceptKw("RENAME")) {
    if (p.acceptKw("TO")) {
      const int npos = p.pos();
      const QString to = p.parseName();
      p.expectEnd();
      return renameObject(*t, to, npos);
    }
    if (p.acceptKw("CONSTRAINT")) {
      const int npos = p.pos();
      const QString from = p.parseName();
      p.expectKw("TO");
      const int tpos = p.pos();
      const QString to = p.parseName();
      p.expectEnd();
      if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ? AND TABLE_OBJ = ?"),
                       {t->owner, from, t->id}) == 0)
        ora(23292, QStringLiteral("The constraint does not exist"), npos);
      if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {t->owner, to}) > 0)
        ora(2264, QStringLiteral("name already used by an existing constraint"), tpos);
      uninstallConstraint(t->owner, from);
      sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET CONSTRAINT_NAME = ?, GENERATED = 'USER NAME' WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
             {to, t->owner, from});
      sqlRun(db_, QStringLiteral("UPDATE \"Q$CONS_COLUMNS\" SET CONSTRAINT_NAME = ? WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {to, t->owner, from});
      sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET R_CONSTRAINT_NAME = ? WHERE R_OWNER = ? AND R_CONSTRAINT_NAME = ?"), {to, t->owner, from});
      refresh();
      installEnforcement(t->id);
      return touch(t->id);
    }
    p.expectKw("COLUMN");
    return alterRenameColumn(p, *t);
  }
  if (p.peekKw("ENABLE") || p.peekKw("DISABLE")) {
    const bool enable = p.next().text == QLatin1String("ENABLE");
    bool validate = enable;
    if (p.acceptKw("VALIDATE")) validate = true;
    else if (p.acceptKw("NOVALIDATE")) validate = false;
    if (p.acceptKw("ALL")) { p.expectKw("TRIGGERS"); p.expectEnd(); return touch(t->id); }
    if (p.acceptKw("TABLE")) { p.expectKw("LOCK"); p.expectEnd(); return; }
    if (p.acceptKw("ROW")) { p.expectKw("MOVEMENT"); p.expectEnd(); return; }
    bool cascade = false;
    const QString name = findConstraint(*t, p, &cascade);
    if (p.acceptKw("CASCADE")) cascade = true;
    if (p.acceptKw("KEEP") || p.acceptKw("DROP")) p.expectKw("INDEX");
    p.expectEnd();
    return setConstraintState(*t, t->owner, name, enable, validate, cascade);
  }
  if (p.acceptKw("READ")) {
    const bool ro = p.acceptKw("ONLY");
    if (!ro) p.expectKw("WRITE");
    p.expectEnd();
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET ATTRS = json_set(COALESCE(ATTRS, '{}'), '$.READ_ONLY', ?) WHERE OBJECT_ID = ?"),
           {ro ? QStringLiteral("YES") : QStringLiteral("NO"), t->id});
    const QString trig = sqlQuote(QStringLiteral("Q$RO") + t->phys);
    for (const char *ev : {"INSERT", "UPDATE", "DELETE"})
      sqlExec(db_, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(sqlQuote(QStringLiteral("Q$RO") + QLatin1String(ev) + t->phys)));
    if (ro)
      for (const char *ev : {"INSERT", "UPDATE", "DELETE"})
        sqlExec(db_, QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, %4); END")
                         .arg(sqlQuote(QStringLiteral("Q$RO") + QLatin1String(ev) + t->phys), QLatin1String(ev), sqlQuote(t->phys),
                              sqlString(QStringLiteral("ORA-12081: update operation not allowed on table \"%1\".\"%2\"").arg(t->owner, t->name))));
    Q_UNUSED(trig);
    return touch(t->id);
  }
  if (p.acceptKw("MOVE") || p.peekKw("PCTFREE") || p.peekKw("PCTUSED") || p.peekKw("INITRANS") || p.peekKw("MAXTRANS") || p.peekKw("STORAGE") ||
      p.peekKw("LOGGING") || p.peekKw("NOLOGGING") || p.peekKw("CACHE") || p.peekKw("NOCACHE") || p.peekKw("MONITORING") ||
      p.peekKw("NOMONITORING") || p.peekKw("COMPRESS") || p.peekKw("NOCOMPRESS") || p.peekKw("PARALLEL") || p.peekKw("NOPARALLEL") ||
      p.peekKw("TABLESPACE") || p.peekKw("SHRINK") || p.peekKw("DEALLOCATE") || p.peekKw("ALLOCATE") || p.peekKw("RESULT_CACHE")) {
    if (p.acceptKw("SHRINK") || p.acceptKw("DEALLOCATE") || p.acceptKw("ALLOCATE")) { while (!p.atEnd()) p.next(); return; }
    QHash<QString, QVariant> attrs;
    QString ts;
    p.acceptKw("ONLINE");
    parseStorageOptions(p, attrs, &ts, false);
    p.expectEnd();
    for (auto it = attrs.constBegin(); it != attrs.constEnd(); ++it)
      sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET ATTRS = json_set(COALESCE(ATTRS, '{}'), ?, ?) WHERE OBJECT_ID = ?"),
             {QString(QStringLiteral("$.") + it.key()), it.value(), t->id});
    if (!ts.isEmpty()) sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET TABLESPACE_NAME = ? WHERE OBJECT_ID = ?"), {ts, t->id});
    return touch(t->id);
  }
  p.failAt(1735, QStringLiteral("invalid ALTER TABLE option"), kpos);
}

void DdlExecutor::alterAddColumns(Parser &p, const CatObject &t, bool paren) {
  std::vector<ColumnDef> defs;
  do defs.push_back(parseColumnDef(p, false));
  while (paren && p.acceptOp(","));
  if (paren) p.expectOp(")");
  p.expectEnd();
  std::vector<CatColumn> cols = t.columns;
  const bool hasRows = tableHasRows(t.phys);
  QHash<QString, QString> sources;
  std::vector<ConstraintDef> cons;
  for (auto &d : defs) {
    for (const auto &c : cols)
      if (c.name == d.col.name) ora(1430, QStringLiteral("column being added already exists in table"), d.pos);
    validateDefault(d.col, t.owner, d.pos);
    bool notNull = false;
    for (auto &k : d.constraints) {
      if ((k.notNull || k.type == QLatin1String("P")) && k.status == QLatin1String("ENABLED")) notNull = true;
      cons.push_back(k);
    }
    if (notNull && hasRows && d.col.defaultText.isEmpty())
      ora(1758, QStringLiteral("table must be empty to add mandatory (NOT NULL) column"), d.pos);
    d.col.columnId = int(cols.size()) + 1;
    d.col.nullable = !notNull;
    if (!d.col.defaultText.isEmpty() && hasRows) sources.insert(d.col.name, defaultValueSql(d.col, t));
    cols.push_back(d.col);
  }
  if (cols.size() > 1000) ora(1792, QStringLiteral("maximum number of columns in a table or view is 1000"), p.pos());
  writeColumns(t.id, cols);
  rebuildTable(t.id, sources);
  for (auto &c : cons) {
    refresh();
    CatObjectPtr cur = cat_.findById(t.id);
    addConstraint(*cur, c, true);
  }
  refresh();
  installEnforcement(t.id);
  touch(t.id);
  invalidateDependents(t.id);
}

namespace {
int typeFamily(const QString &dataType) {
  const QString t = dataType.toUpper();
  if (t == QLatin1String("NUMBER") || t == QLatin1String("FLOAT") || t.startsWith(QLatin1String("BINARY_"))) return 1;
  if (t == QLatin1String("DATE") || t.startsWith(QLatin1String("TIMESTAMP"))) return 2;
  if (t == QLatin1String("VARCHAR2") || t == QLatin1String("CHAR") || t == QLatin1String("NVARCHAR2") || t == QLatin1String("NCHAR")) return 3;
  if (t == QLatin1String("RAW")) return 4;
  return 10 + int(qHash(t) % 1000);
}
} // namespace

void DdlExecutor::alterModifyColumns(Parser &p, const CatObject &t) {
  const bool paren = p.acceptOp("(");
  std::vector<CatColumn> cols = t.columns;
  std::vector<ConstraintDef> cons;
  QStringList toNullable;
  bool physical = false;
  do {
    const int cpos = p.pos();
    const QString name = p.parseName();
    auto it = std::find_if(cols.begin(), cols.end(), [&](const CatColumn &c) { return c.name == name; });
    if (it == cols.end()) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(name), cpos);
    CatColumn &col = *it;
    const QString phys = sqlQuote(t.phys), qc = sqlQuote(name);
    if (p.peek().kind == Tok::Ident && !p.peekKw("DEFAULT") && !p.peekKw("NULL") && !p.peekKw("NOT") && !p.peekKw("CONSTRAINT") &&
        !p.peekKw("PRIMARY") && !p.peekKw("UNIQUE") && !p.peekKw("CHECK") && !p.peekKw("REFERENCES") && !p.peekKw("VISIBLE") &&
        !p.peekKw("INVISIBLE") && !p.peekKw("ENCRYPT") && !p.peekKw("DECRYPT") && !p.peekKw("SORT")) {
      const TypeSpec ts = p.parseType();
      CatColumn nc = columnFromType(name, ts);
      const bool hasData = sqlScalarInt(db_, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 IS NOT NULL)").arg(phys, qc)) != 0;
      if (hasData) {
        if (typeFamily(nc.dataType) != typeFamily(col.dataType))
          ora(1439, QStringLiteral("column to be modified must be empty to change datatype"), ts.pos);
        if (typeFamily(nc.dataType) == 3 && nc.charLength < col.charLength &&
            sqlScalarInt(db_, QStringLiteral("SELECT max(length(%1)) FROM %2").arg(qc, phys)) > nc.charLength)
          ora(1441, QStringLiteral("cannot decrease column length because some value is too big"), ts.pos);
        if (nc.dataType == QLatin1String("NUMBER") && col.dataType == QLatin1String("NUMBER")) {
          const int op = col.precision < 0 ? 38 : col.precision, np = nc.precision < 0 ? 38 : nc.precision;
          const int os = col.scale < 0 ? 0 : col.scale, ns = nc.scale < 0 ? 0 : nc.scale;
          if ((np < op || ns < os) && !(col.precision < 0 && col.scale < 0 && nc.precision < 0 && nc.scale < 0))
            ora(1440, QStringLiteral("column to be modified must be empty to decrease precision or scale"), ts.pos);
        }
      }
      nc.columnId = col.columnId;
      nc.nullable = col.nullable;
      nc.defaultText = col.defaultText;
      if (physicalType(nc.dataType) != physicalType(col.dataType)) physical = true;
      col = nc;
    }
    for (;;) {
      if (p.acceptKw("DEFAULT")) {
        if (p.acceptKw("ON")) p.expectKw("NULL");
        const int dp = p.pos();
        p.parseValueExpr();
        col.defaultText = p.textBetween(dp, p.lastEnd());
        validateDefault(col, t.owner, dp);
        continue;
      }
      if (p.acceptKw("VISIBLE") || p.acceptKw("INVISIBLE") || p.acceptKw("SORT")) continue;
      ConstraintDef c;
      if (!parseConstraint(p, c, name)) break;
      if (c.nullOnly) {
        const bool inPk = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONS_COLUMNS\" cc ON cc.OWNER = k.OWNER "
                                                           "AND cc.CONSTRAINT_NAME = k.CONSTRAINT_NAME WHERE k.TABLE_OBJ = ? AND k.CONSTRAINT_TYPE = 'P' "
                                                           "AND cc.COLUMN_NAME = ?"),
                                       {t.id, name}) > 0;
        if (col.nullable || inPk) ora(1451, QStringLiteral("column to be modified to NULL cannot be modified to NULL"), c.pos);
        col.nullable = true;
        toNullable << name;
        physical = true;
        continue;
      }
      if (c.notNull) {
        if (!col.nullable) ora(1442, QStringLiteral("column to be modified to NOT NULL is already NOT NULL"), c.pos);
        if (c.status == QLatin1String("ENABLED")) {
          col.nullable = false;
          physical = true;
        }
      }
      if (c.type == QLatin1String("P")) physical = true;
      cons.push_back(std::move(c));
    }
  } while (paren && p.acceptOp(","));
  if (paren) p.expectOp(")");
  p.expectEnd();
  for (const QString &c : toNullable) {
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE = 'C' "
                                                     "AND SEARCH_CONDITION = ?"),
                                 {t.id, QString(sqlQuote(c) + QStringLiteral(" IS NOT NULL"))})) {
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], r[1]});
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {r[0], r[1]});
    }
  }
  for (auto &c : cons) addConstraint(t, c, true);
  // addConstraint marked key columns NOT NULL in the dictionary; keep that
  for (auto &c : cols)
    if (sqlScalarText(db_, QStringLiteral("SELECT NULLABLE FROM \"Q$COLUMNS\" WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {t.id, c.name}) == QLatin1String("N") &&
        !toNullable.contains(c.name))
      c.nullable = false;
  writeColumns(t.id, cols);
  refresh();
  if (physical) rebuildTable(t.id);
  else installEnforcement(t.id);
  touch(t.id);
  invalidateDependents(t.id);
}

void DdlExecutor::alterDropColumns(Parser &p, const CatObject &t) {
  QStringList names;
  QList<int> positions;
  if (p.acceptKw("COLUMN")) {
    positions << p.pos();
    names << p.parseName();
  } else {
    p.expectOp("(");
    do { positions << p.pos(); names << p.parseName(); } while (p.acceptOp(","));
    p.expectOp(")");
  }
  bool cascade = false;
  for (;;) {
    if (p.acceptKw("CASCADE")) { p.expectKw("CONSTRAINTS"); cascade = true; }
    else if (p.acceptKw("INVALIDATE") || p.acceptKw("ONLINE")) {}
    else if (p.acceptKw("CHECKPOINT")) { if (p.peek().kind == Tok::Number) p.next(); }
    else break;
  }
  p.expectEnd();
  for (int i = 0; i < names.size(); ++i)
    if (!t.column(names[i])) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(names[i]), positions[i]);
  if (names.size() >= qsizetype(t.columns.size())) ora(12983, QStringLiteral("cannot drop all columns in a table"), positions[0]);
  // constraints over the columns
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT DISTINCT k.OWNER, k.CONSTRAINT_NAME, k.CONSTRAINT_TYPE FROM \"Q$CONSTRAINTS\" k "
                                                   "JOIN \"Q$CONS_COLUMNS\" cc ON cc.OWNER = k.OWNER AND cc.CONSTRAINT_NAME = k.CONSTRAINT_NAME "
                                                   "WHERE k.TABLE_OBJ = ? AND cc.COLUMN_NAME IN (SELECT value FROM json_each(?))"),
                               {t.id, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact))})) {
    const QString owner = r[0].toString(), name = r[1].toString(), type = r[2].toString();
    const QStringList kc = constraintColumns(owner, name);
    bool allDropped = true;
    for (const QString &c : kc) allDropped = allDropped && names.contains(c);
    const bool referenced = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE R_OWNER = ? AND R_CONSTRAINT_NAME = ? AND TABLE_OBJ <> ?"),
                                         {owner, name, t.id}) > 0;
    if (referenced && !cascade) ora(12992, QStringLiteral("cannot drop parent key column"), positions[0]);
    if (!allDropped && !cascade) ora(12991, QStringLiteral("column is referenced in a multi-column constraint"), positions[0]);
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name}) > 0) {
      uninstallConstraint(owner, name);
      for (const auto &ref : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE R_OWNER = ? AND R_CONSTRAINT_NAME = ?"),
                                     {owner, name})) {
        uninstallConstraint(ref[0].toString(), ref[1].toString());
        sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {ref[0], ref[1]});
        sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {ref[0], ref[1]});
      }
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
    }
    Q_UNUSED(type);
  }
  // indexes over the columns go with them
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT DISTINCT x.OBJ_ID FROM \"Q$INDEXES\" x JOIN \"Q$IND_COLUMNS\" ic ON ic.INDEX_OBJ = x.OBJ_ID "
                                                   "WHERE x.TABLE_OBJ = ? AND ic.COLUMN_NAME IN (SELECT value FROM json_each(?))"),
                               {t.id, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact))}))
    dropIndexObject(r[0].toLongLong());
  std::vector<CatColumn> cols;
  for (const CatColumn &c : t.columns) {
    if (names.contains(c.name)) {
      sqlRun(db_, QStringLiteral("DELETE FROM \"Q$COMMENTS\" WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {t.id, c.name});
      continue;
    }
    CatColumn k = c;
    k.columnId = int(cols.size()) + 1;
    k.nullable = sqlScalarText(db_, QStringLiteral("SELECT NULLABLE FROM \"Q$COLUMNS\" WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {t.id, c.name}) != QLatin1String("N");
    cols.push_back(k);
  }
  writeColumns(t.id, cols);
  rebuildTable(t.id);
  touch(t.id);
  invalidateDependents(t.id);
}

void DdlExecutor::alterRenameColumn(Parser &p, const CatObject &t) {
  const int fpos = p.pos();
  const QString from = p.parseName();
  p.expectKw("TO");
  const int tpos = p.pos();
  const QString to = p.parseName();
  p.expectEnd();
  if (!t.column(from)) ora(904, QStringLiteral("\"%1\": invalid identifier").arg(from), fpos);
  if (t.column(to)) ora(957, QStringLiteral("duplicate column name"), tpos);
  // constraint and index texts name the column: rewrite those identifiers
  auto rewrite = [&](const QString &text) {
    QString out = text;
    std::vector<Token> toks;
    try { toks = tokenize(text); } catch (const DbException &) { return text; }
    for (auto it = toks.rbegin(); it != toks.rend(); ++it)
      if ((it->kind == Tok::Ident || it->kind == Tok::QuotedIdent) && it->text == from) out.replace(it->pos, it->end - it->pos, sqlQuote(to));
    return out;
  };
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME, SEARCH_CONDITION FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? "
                                                   "AND CONSTRAINT_TYPE = 'C'"),
                               {t.id}))
    sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET SEARCH_CONDITION = ? WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
           {rewrite(r[2].toString()), r[0], r[1]});
  sqlRun(db_, QStringLiteral("UPDATE \"Q$CONS_COLUMNS\" SET COLUMN_NAME = ? WHERE COLUMN_NAME = ? AND EXISTS (SELECT 1 FROM \"Q$CONSTRAINTS\" k "
                             "WHERE k.OWNER = \"Q$CONS_COLUMNS\".OWNER AND k.CONSTRAINT_NAME = \"Q$CONS_COLUMNS\".CONSTRAINT_NAME AND k.TABLE_OBJ = ?)"),
         {to, from, t.id});
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT ic.INDEX_OBJ, ic.COLUMN_POSITION, ic.COLUMN_NAME, ic.COLUMN_EXPRESSION FROM \"Q$IND_COLUMNS\" ic "
                                                   "JOIN \"Q$INDEXES\" x ON x.OBJ_ID = ic.INDEX_OBJ WHERE x.TABLE_OBJ = ?"),
                               {t.id})) {
    if (r[3].isNull()) {
      if (r[2].toString() == from)
        sqlRun(db_, QStringLiteral("UPDATE \"Q$IND_COLUMNS\" SET COLUMN_NAME = ? WHERE INDEX_OBJ = ? AND COLUMN_POSITION = ?"), {to, r[0], r[1]});
    } else {
      sqlRun(db_, QStringLiteral("UPDATE \"Q$IND_COLUMNS\" SET COLUMN_EXPRESSION = ? WHERE INDEX_OBJ = ? AND COLUMN_POSITION = ?"),
             {rewrite(r[3].toString()), r[0], r[1]});
    }
  }
  sqlRun(db_, QStringLiteral("UPDATE \"Q$COMMENTS\" SET COLUMN_NAME = ? WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {to, t.id, from});
  sqlRun(db_, QStringLiteral("UPDATE \"Q$COLUMNS\" SET COLUMN_NAME = ? WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {to, t.id, from});
  QHash<QString, QString> sources;
  sources.insert(to, sqlQuote(from));
  refresh();
  rebuildTable(t.id, sources);
  touch(t.id);
  invalidateDependents(t.id);
}

QString DdlExecutor::findConstraint(const CatObject &t, Parser &p, bool *cascadeOut) {
  const int pos = p.pos();
  if (p.acceptKw("CONSTRAINT")) {
    const QString name = p.parseName();
    if (sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ? AND TABLE_OBJ = ?"),
                     {t.owner, name, t.id}) == 0)
      ora(2443, QStringLiteral("Cannot drop constraint  - nonexistent constraint"), pos);
    if (p.acceptKw("CASCADE") && cascadeOut) *cascadeOut = true;
    return name;
  }
  if (p.acceptKw("PRIMARY")) {
    p.expectKw("KEY");
    const QString name = sqlScalarText(db_, QStringLiteral("SELECT CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE = 'P'"), {t.id});
    if (name.isEmpty()) ora(2441, QStringLiteral("Cannot drop nonexistent primary key"), pos);
    if (p.acceptKw("CASCADE") && cascadeOut) *cascadeOut = true;
    return name;
  }
  if (p.acceptKw("UNIQUE")) {
    QStringList cols;
    p.expectOp("(");
    do cols << p.parseName(); while (p.acceptOp(","));
    p.expectOp(")");
    for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE TABLE_OBJ = ? AND CONSTRAINT_TYPE = 'U'"), {t.id}))
      if (constraintColumns(r[0].toString(), r[1].toString()) == cols) {
        if (p.acceptKw("CASCADE") && cascadeOut) *cascadeOut = true;
        return r[1].toString();
      }
    ora(2442, QStringLiteral("Cannot drop nonexistent unique key"), pos);
  }
  p.fail(905, QStringLiteral("missing keyword"));
}

void DdlExecutor::setConstraintState(const CatObject &t, const QString &owner, const QString &name, bool enable, bool validate, bool cascade) {
  auto rows = sqlRows(db_, QStringLiteral("SELECT CONSTRAINT_TYPE, SEARCH_CONDITION, R_OWNER, R_CONSTRAINT_NAME, DELETE_RULE, STATUS, \"DEFERRABLE\", "
                                          "\"DEFERRED\", GENERATED, INDEX_OWNER, INDEX_NAME FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ? "
                                          "AND TABLE_OBJ = ?"),
                      {owner, name, t.id});
  if (rows.empty()) ora(2431, QStringLiteral("cannot disable constraint (%1) - no such constraint").arg(name));
  const auto &k = rows[0];
  const QString type = k[0].toString();
  const bool isNotNull = type == QLatin1String("C") && k[1].toString().endsWith(QLatin1String("\" IS NOT NULL")) &&
                         k[1].toString().startsWith(QLatin1Char('"')) && k[1].toString().count(QLatin1Char('"')) == 2;
  if (!enable) {
    if (k[5].toString() == QLatin1String("DISABLED")) return;
    if (type == QLatin1String("P") || type == QLatin1String("U")) {
      auto refs = sqlRows(db_, QStringLiteral("SELECT OWNER, CONSTRAINT_NAME FROM \"Q$CONSTRAINTS\" WHERE R_OWNER = ? AND R_CONSTRAINT_NAME = ? AND STATUS = 'ENABLED'"),
                          {owner, name});
      if (!refs.empty() && !cascade)
        ora(2297, QStringLiteral("cannot disable constraint (%1.%2) - dependencies exist").arg(owner, name));
      for (const auto &r : refs) {
        uninstallConstraint(r[0].toString(), r[1].toString());
        sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET STATUS = 'DISABLED', VALIDATED = 'NOT VALIDATED' WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
               {r[0], r[1]});
      }
    }
    uninstallConstraint(owner, name);
    sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET STATUS = 'DISABLED', VALIDATED = 'NOT VALIDATED', LAST_CHANGE = ? "
                               "WHERE OWNER = ? AND CONSTRAINT_NAME = ?"),
           {julianNow(false), owner, name});
    if (type == QLatin1String("P") || type == QLatin1String("U")) {
      auto idx = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, ATTRS FROM \"Q$OBJECTS\" WHERE OWNER = ? AND OBJECT_NAME = ? AND NAMESPACE = 4"), {k[9], k[10]});
      if (!idx.empty() && idx[0][1].toString().contains(QLatin1String("CONSTRAINT_INDEX"))) {
        dropIndexObject(idx[0][0].toLongLong());
        sqlRun(db_, QStringLiteral("UPDATE \"Q$CONSTRAINTS\" SET INDEX_OWNER = NULL, INDEX_NAME = NULL WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
      }
    }
    if (type == QLatin1String("P") || isNotNull) {
      for (const QString &c : constraintColumns(owner, name)) {
        const qint64 others = sqlScalarInt(db_, QStringLiteral("SELECT count(*) FROM \"Q$CONSTRAINTS\" k JOIN \"Q$CONS_COLUMNS\" cc ON cc.OWNER = k.OWNER "
                                                               "AND cc.CONSTRAINT_NAME = k.CONSTRAINT_NAME WHERE k.TABLE_OBJ = ? AND cc.COLUMN_NAME = ? "
                                                               "AND k.STATUS = 'ENABLED' AND (k.CONSTRAINT_TYPE = 'P' OR (k.CONSTRAINT_TYPE = 'C' AND "
                                                               "k.SEARCH_CONDITION = ?))"),
                                           QVariantList{QVariant(t.id), QVariant(c), QVariant(sqlQuote(c) + QStringLiteral(" IS NOT NULL"))});
        if (others == 0) sqlRun(db_, QStringLiteral("UPDATE \"Q$COLUMNS\" SET NULLABLE = 'Y' WHERE OBJ_ID = ? AND COLUMN_NAME = ?"), {t.id, c});
      }
      rebuildTable(t.id);
    }
    return touch(t.id);
  }
  if (k[5].toString() == QLatin1String("ENABLED")) return;
  // enabling is adding the constraint again under its own name, with the checks that brings
  ConstraintDef c;
  c.name = name;
  c.generatedName = k[8].toString() == QLatin1String("GENERATED NAME");
  c.type = type;
  c.notNull = isNotNull;
  c.condition = k[1].toString();
  c.deleteRule = k[4].isNull() ? QStringLiteral("NO ACTION") : k[4].toString();
  c.deferrable = k[6].toString();
  c.deferred = k[7].toString();
  c.validated = validate ? QStringLiteral("VALIDATED") : QStringLiteral("NOT VALIDATED");
  if (type != QLatin1String("C") || isNotNull) c.cols = constraintColumns(owner, name);
  if (type == QLatin1String("R")) {
    auto parent = sqlRows(db_, QStringLiteral("SELECT o.OWNER, o.OBJECT_NAME FROM \"Q$CONSTRAINTS\" k JOIN \"Q$OBJECTS\" o ON o.OBJECT_ID = k.TABLE_OBJ "
                                              "WHERE k.OWNER = ? AND k.CONSTRAINT_NAME = ?"),
                          {k[2], k[3]});
    if (parent.empty()) ora(2270, QStringLiteral("no matching unique or primary key for this column-list"));
    c.refName = QStringList{parent[0][0].toString(), parent[0][1].toString()};
    c.refCols = constraintColumns(k[2].toString(), k[3].toString());
  }
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONS_COLUMNS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$CONSTRAINTS\" WHERE OWNER = ? AND CONSTRAINT_NAME = ?"), {owner, name});
  refresh();
  CatObjectPtr cur = cat_.findById(t.id);
  addConstraint(*cur, c, validate);
  refresh();
  if (type == QLatin1String("P") || isNotNull) rebuildTable(t.id);
  else installEnforcement(t.id);
  touch(t.id);
}

} // namespace quarn::embedded

// ---------------------------------------------------------------- materialized views, clusters, libraries

namespace quarn::embedded {

namespace {
QString attrsJson(const QHash<QString, QVariant> &attrs) {
  QJsonObject jo;
  for (auto it = attrs.constBegin(); it != attrs.constEnd(); ++it) jo.insert(it.key(), QJsonValue::fromVariant(it.value()));
  return jo.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(jo).toJson(QJsonDocument::Compact));
}
} // namespace

void DdlExecutor::createMaterializedView(Parser &p) {
  const int npos = p.pos();
  TableRef vr = p.parseTableRef();
  if (!vr.link.isEmpty()) ora(2021, QStringLiteral("DDL operations are not allowed on a remote database"), vr.pos);
  const QString owner = ownerFor(vr.name, npos);
  const QString name = vr.name.last();
  requireOwnerOrDba(owner, npos);
  checkNameFree(owner, name, NsTable, npos);
  checkNameFree(owner, name, NsMView, npos);
  QHash<QString, QVariant> storage;
  QString ts;
  QString build = QStringLiteral("IMMEDIATE"), mode = QStringLiteral("DEMAND"), method = QStringLiteral("FORCE"), rewrite = QStringLiteral("N");
  for (;;) {
    parseStorageOptions(p, storage, &ts, false);
    if (p.acceptKw("BUILD")) {
      if (p.acceptKw("DEFERRED")) build = QStringLiteral("DEFERRED");
      else { p.expectKw("IMMEDIATE"); build = QStringLiteral("IMMEDIATE"); }
    } else if (p.acceptKw("REFRESH")) {
      for (;;) {
        if (p.acceptKw("FAST")) method = QStringLiteral("FAST");
        else if (p.acceptKw("COMPLETE")) method = QStringLiteral("COMPLETE");
        else if (p.acceptKw("FORCE")) method = QStringLiteral("FORCE");
        else if (p.acceptKw("ON")) {
          if (p.acceptKw("COMMIT")) mode = QStringLiteral("COMMIT");
          else if (p.acceptKw("STATEMENT")) mode = QStringLiteral("STATEMENT");
          else { p.expectKw("DEMAND"); mode = QStringLiteral("DEMAND"); }
        } else if (p.acceptKw("START") || p.acceptKw("NEXT")) {
          p.acceptKw("WITH");
          p.parseValueExpr();
        } else if (p.acceptKw("WITH")) {
          if (!p.acceptKw("ROWID")) { p.expectKw("PRIMARY"); p.expectKw("KEY"); }
        } else break;
      }
    } else if (p.acceptKw("NEVER")) {
      p.expectKw("REFRESH");
      mode = method = QStringLiteral("NEVER");
    } else if (p.peekKw("ENABLE") || p.peekKw("DISABLE")) {
      rewrite = p.next().text == QLatin1String("ENABLE") ? QStringLiteral("Y") : QStringLiteral("N");
      p.expectKw("QUERY");
      p.expectKw("REWRITE");
    } else if (p.acceptKw("USING")) {
      if (p.acceptKw("NO")) p.expectKw("INDEX");
      else { p.expectKw("INDEX"); QHash<QString, QVariant> ignored; parseStorageOptions(p, ignored, nullptr, true); }
    } else if (p.acceptKw("FOR")) {
      p.expectKw("UPDATE");
    } else if (p.peekKw("ON") && p.peekKw("PREBUILT", 1)) {
      ora(3001, QStringLiteral("unimplemented feature: ON PREBUILT TABLE"), p.pos());
    } else {
      break;
    }
  }
  p.expectKw("AS");
  const int qpos = p.pos();
  p.parseQuery();
  const QString query = p.textBetween(qpos, p.lastEnd());
  p.expectEnd();
  // the rows live in a table of the same name, built like CREATE TABLE ... AS
  const QString head = QStringLiteral("CREATE TABLE %1.%2 AS ").arg(sqlQuote(owner), sqlQuote(name));
  {
    DdlExecutor inner(s_);
    try {
      inner.run(head + query);
    } catch (const DbException &e) {
      DbError err = e.error();
      if (err.offset >= int(head.size())) err.offset = err.offset - int(head.size()) + qpos;
      else err.offset = npos;
      throw DbException(err);
    }
  }
  refresh();
  CatObjectPtr t = cat_.find(owner, name);
  if (!t) ora(600, QStringLiteral("internal error code, arguments: [mview container]"), npos);
  for (auto it = storage.constBegin(); it != storage.constEnd(); ++it)
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET ATTRS = json_set(COALESCE(ATTRS, '{}'), ?, ?) WHERE OBJECT_ID = ?"),
           {QString(QStringLiteral("$.") + it.key()), it.value(), t->id});
  if (!ts.isEmpty()) sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET TABLESPACE_NAME = ? WHERE OBJECT_ID = ?"), {ts, t->id});
  if (build == QLatin1String("DEFERRED")) s_.runSql(QStringLiteral("DELETE FROM %1").arg(sqlQuote(t->phys)));
  QHash<QString, QVariant> mv;
  mv.insert(QStringLiteral("QUERY"), query);
  mv.insert(QStringLiteral("BUILD_MODE"), build);
  mv.insert(QStringLiteral("REFRESH_MODE"), mode);
  mv.insert(QStringLiteral("REFRESH_METHOD"), method);
  mv.insert(QStringLiteral("REWRITE_ENABLED"), rewrite);
  if (build != QLatin1String("DEFERRED")) mv.insert(QStringLiteral("LAST_REFRESH"), julianNow(false));
  insertObject(owner, name, QStringLiteral("MATERIALIZED VIEW"), NsMView, QString(), ts, attrsJson(mv));
  refresh();
}

void DdlExecutor::createCluster(Parser &p) {
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  if (n.size() > 2) p.failAt(903, QStringLiteral("invalid table name"), npos);
  const QString owner = ownerFor(n, npos);
  const QString name = n.last();
  requireOwnerOrDba(owner, npos);
  checkNameFree(owner, name, NsTable, npos);
  std::vector<CatColumn> cols;
  p.expectOp("(");
  do {
    ColumnDef d = parseColumnDef(p, false);
    if (!d.constraints.empty()) ora(2253, QStringLiteral("constraint specification not allowed here"), d.pos);
    d.col.columnId = int(cols.size()) + 1;
    cols.push_back(d.col);
  } while (p.acceptOp(","));
  p.expectOp(")");
  QHash<QString, QVariant> attrs;
  attrs.insert(QStringLiteral("CLUSTER_TYPE"), QStringLiteral("INDEX"));
  QString ts;
  for (;;) {
    parseStorageOptions(p, attrs, &ts, false);
    if (p.acceptKw("SIZE")) attrs.insert(QStringLiteral("KEY_SIZE"), sizeText(p).toLongLong());
    else if (p.acceptKw("INDEX")) attrs.insert(QStringLiteral("CLUSTER_TYPE"), QStringLiteral("INDEX"));
    else if (p.acceptKw("SINGLE")) { p.expectKw("TABLE"); attrs.insert(QStringLiteral("SINGLE_TABLE"), QStringLiteral("    Y")); }
    else if (p.acceptKw("HASHKEYS")) {
      attrs.insert(QStringLiteral("CLUSTER_TYPE"), QStringLiteral("HASH"));
      attrs.insert(QStringLiteral("HASHKEYS"), sizeText(p).toLongLong());
      if (!attrs.contains(QStringLiteral("FUNCTION"))) attrs.insert(QStringLiteral("FUNCTION"), QStringLiteral("DEFAULT2"));
    } else if (p.acceptKw("HASH")) {
      p.expectKw("IS");
      const int ep = p.pos();
      p.parseValueExpr();
      attrs.insert(QStringLiteral("FUNCTION"), QStringLiteral("HASH EXPRESSION"));
      attrs.insert(QStringLiteral("HASH_EXPRESSION"), p.textBetween(ep, p.lastEnd()));
    } else break;
  }
  p.expectEnd();
  const qint64 id = insertObject(owner, name, QStringLiteral("CLUSTER"), NsTable, QString(), ts, attrsJson(attrs));
  writeColumns(id, cols);
  refresh();
}

void DdlExecutor::dropCluster(const CatObject &c, bool includingTables, bool cascadeConstraints, int pos) {
  const auto tables = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID FROM \"Q$OBJECTS\" WHERE OBJECT_TYPE = 'TABLE' "
                                                  "AND json_extract(ATTRS, '$.CLUSTER_OWNER') = ? AND json_extract(ATTRS, '$.CLUSTER_NAME') = ?"),
                              {c.owner, c.name});
  if (!tables.empty() && !includingTables) ora(951, QStringLiteral("cluster not empty"), pos);
  for (const auto &r : tables) {
    refresh();
    if (CatObjectPtr t = cat_.findById(r[0].toLongLong())) dropTable(*t, cascadeConstraints);
  }
  for (const auto &r : sqlRows(db_, QStringLiteral("SELECT OBJ_ID FROM \"Q$INDEXES\" WHERE TABLE_OBJ = ?"), {c.id})) dropIndexObject(r[0].toLongLong());
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$COLUMNS\" WHERE OBJ_ID = ?"), {c.id});
  sqlRun(db_, QStringLiteral("DELETE FROM \"Q$OBJECTS\" WHERE OBJECT_ID = ?"), {c.id});
  refresh();
}

void DdlExecutor::createLibrary(Parser &p, bool orReplace) {
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  const QString owner = ownerFor(n, npos);
  const QString name = n.last();
  requireOwnerOrDba(owner, npos);
  if (!p.acceptKw("IS")) p.expectKw("AS");
  const Token &f = p.next();
  if (f.kind != Tok::String) p.failAt(1780, QStringLiteral("string literal required"), f.pos);
  QHash<QString, QVariant> attrs;
  attrs.insert(QStringLiteral("FILE_SPEC"), f.text);
  while (!p.atEnd()) {
    if (p.acceptKw("AGENT")) {
      const Token &a = p.next();
      if (a.kind != Tok::String) p.failAt(1780, QStringLiteral("string literal required"), a.pos);
      attrs.insert(QStringLiteral("AGENT"), a.text);
    } else if (p.acceptKw("CREDENTIAL")) {
      p.parseDottedName();
    } else {
      p.fail(933, QStringLiteral("SQL command not properly ended"));
    }
  }
  auto ex = sqlRows(db_, QStringLiteral("SELECT OBJECT_ID, OBJECT_TYPE FROM \"Q$OBJECTS\" WHERE OWNER = ? AND NAMESPACE = 1 AND OBJECT_NAME = ?"), {owner, name});
  if (!ex.empty()) {
    if (!orReplace || ex[0][1].toString() != QLatin1String("LIBRARY")) ora(955, QStringLiteral("name is already used by an existing object"), npos);
    sqlRun(db_, QStringLiteral("UPDATE \"Q$OBJECTS\" SET ATTRS = ?, LAST_DDL_TIME = ? WHERE OBJECT_ID = ?"), {attrsJson(attrs), julianNow(false), ex[0][0]});
    return refresh();
  }
  if (name.size() > 128) ora(972, QStringLiteral("identifier is too long"), npos);
  insertObject(owner, name, QStringLiteral("LIBRARY"), NsTable, QString(), QString(), attrsJson(attrs));
  refresh();
}

} // namespace quarn::embedded
