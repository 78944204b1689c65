// Clauses shared by DDL statements: column definitions, inline and out-of-line
// constraints with their state, storage and physical attributes, sizes and passwords.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

namespace ddl {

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

QString passwordToken(Parser &p) {
  const Token &t = p.next();
  if (t.kind != Tok::Ident && t.kind != Tok::QuotedIdent && t.kind != Tok::String)
    p.failAt(988, QStringLiteral("missing or invalid password(s)"), t.pos);
  // Passwords are case-sensitive: an unquoted one keeps its case as typed.
  return t.kind == Tok::Ident ? p.text().mid(t.pos, t.end - t.pos) : t.text;
}

} // namespace ddl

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
    if (p.peekKw("GENERATED")) {
      parseIdentityClause(p, d);
      continue;
    }
    if (p.acceptKw("ENCRYPT")) ora(3001, QStringLiteral("unimplemented feature: ENCRYPT"), p.pos());
    ConstraintDef c;
    if (!parseConstraint(p, c, name)) break;
    if (c.nullOnly) continue;
    d.constraints.push_back(std::move(c));
  }
  dropImplicitNotNull(d);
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

} // namespace quarn::embedded
