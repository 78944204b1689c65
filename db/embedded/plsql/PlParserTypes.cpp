// Datatypes in declarations: scalar types with their precision, %TYPE and %ROWTYPE,
// records of table columns, and the dependencies they record.

#include "db/embedded/plsql/PlParserImpl.h"

namespace quarn::embedded::plsql {

int Parser::Impl::intArg() {
  const Token &t = peek();
  if (t.kind != Tok::Number) fail103(QStringLiteral("<an integer literal>"));
  next();
  return t.text.toInt();
}

std::shared_ptr<RecordType> Parser::Impl::recordOfColumns(const QString &name, const std::vector<ColumnInfo> &cols) {
  auto r = std::make_shared<RecordType>();
  r->name = name;
  for (const auto &c : cols) {
    r->fields << c.name;
    r->types.push_back(c.type);
  }
  return r;
}

bool Parser::Impl::scalarType(const QString &n, TypeSpec &t) {
  auto lenArg = [&](int def) {
    t.len = def;
    if (acceptOp("(")) {
      t.len = intArg();
      if (acceptKw("CHAR")) t.charUsed = true;
      else acceptKw("BYTE");
      expectOp(")");
    }
  };
  t.name = n;
  if (n == QLatin1String("NUMBER") || n == QLatin1String("DECIMAL") || n == QLatin1String("NUMERIC") || n == QLatin1String("DEC")) {
    t.base = TypeSpec::Number;
    t.name = QStringLiteral("NUMBER");
    if (acceptOp("(")) {
      if (acceptOp("*")) t.prec = 38;
      else t.prec = intArg();
      t.scale = 0;
      if (acceptOp(",")) {
        const bool neg = acceptOp("-");
        t.scale = intArg() * (neg ? -1 : 1);
      }
      expectOp(")");
    } else if (n != QLatin1String("NUMBER")) {
      t.prec = 38;
      t.scale = 0;
    }
    return true;
  }
  if (n == QLatin1String("FLOAT") || n == QLatin1String("REAL")) {
    t.base = TypeSpec::Number;
    if (acceptOp("(")) { intArg(); expectOp(")"); }
    return true;
  }
  if (n == QLatin1String("DOUBLE")) {
    expectKw("PRECISION");
    t.base = TypeSpec::Number;
    return true;
  }
  if (n == QLatin1String("INTEGER") || n == QLatin1String("INT") || n == QLatin1String("SMALLINT")) {
    t.base = TypeSpec::Integer;
    t.name = QStringLiteral("INTEGER");
    return true;
  }
  if (n == QLatin1String("PLS_INTEGER") || n == QLatin1String("BINARY_INTEGER") || n == QLatin1String("SIMPLE_INTEGER") ||
      n == QLatin1String("NATURAL") || n == QLatin1String("NATURALN") || n == QLatin1String("POSITIVE") || n == QLatin1String("POSITIVEN") ||
      n == QLatin1String("SIGNTYPE")) {
    t.base = TypeSpec::Integer;
    if (n.endsWith(QLatin1Char('N')) && n != QLatin1String("SIGNTYPE")) { t.notNull = true; t.name = n.chopped(1); }
    if (n == QLatin1String("SIMPLE_INTEGER")) t.notNull = true;
    return true;
  }
  if (n == QLatin1String("BINARY_DOUBLE") || n == QLatin1String("BINARY_FLOAT")) { t.base = TypeSpec::Float; return true; }
  if (n == QLatin1String("VARCHAR2") || n == QLatin1String("VARCHAR") || n == QLatin1String("NVARCHAR2") || n == QLatin1String("STRING")) {
    t.base = TypeSpec::Varchar;
    t.name = QStringLiteral("VARCHAR2");
    lenArg(0);
    if (t.len == 0 && !compilingPublicParam) {
      error(peek().pos, QStringLiteral("PLS-00215: String length constraints must be in range (1 .. 32767)"));
    }
    return true;
  }
  if (n == QLatin1String("CHAR") || n == QLatin1String("NCHAR") || n == QLatin1String("CHARACTER")) {
    t.base = TypeSpec::Char;
    t.name = QStringLiteral("CHAR");
    acceptKw("VARYING") ? (t.base = TypeSpec::Varchar, void()) : void();
    lenArg(compilingPublicParam ? 0 : 1);
    return true;
  }
  if (n == QLatin1String("LONG")) {
    if (acceptKw("RAW")) { t.base = TypeSpec::Raw; return true; }
    t.base = TypeSpec::Varchar;
    t.len = 32760;
    return true;
  }
  if (n == QLatin1String("CLOB") || n == QLatin1String("NCLOB")) { t.base = TypeSpec::Clob; return true; }
  if (n == QLatin1String("BLOB") || n == QLatin1String("RAW") || n == QLatin1String("BFILE")) {
    t.base = TypeSpec::Raw;
    if (n == QLatin1String("RAW")) lenArg(0);
    return true;
  }
  if (n == QLatin1String("ROWID") || n == QLatin1String("UROWID")) {
    t.base = TypeSpec::Varchar;
    if (acceptOp("(")) { intArg(); expectOp(")"); }
    return true;
  }
  if (n == QLatin1String("DATE")) { t.base = TypeSpec::Date; return true; }
  if (n == QLatin1String("TIMESTAMP")) {
    t.base = TypeSpec::Timestamp;
    if (acceptOp("(")) { intArg(); expectOp(")"); }
    if (acceptKw("WITH")) {
      acceptKw("LOCAL");
      expectKw("TIME");
      expectKw("ZONE");
    }
    return true;
  }
  if (n == QLatin1String("BOOLEAN")) { t.base = TypeSpec::Boolean; return true; }
  if (n == QLatin1String("SYS_REFCURSOR")) { t.base = TypeSpec::RefCursor; return true; }
  return false;
}

TypeSpec Parser::Impl::parseType() {
  const Token &first = peek();
  if (first.kind != Tok::Ident && first.kind != Tok::QuotedIdent) fail103(QStringLiteral("<an identifier> <a double-quoted delimited-identifier>"));
  QStringList parts;
  parts << next().text;
  while (isOp(".") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::QuotedIdent)) {
    next();
    parts << next().text;
  }
  TypeSpec t;
  if (acceptOp("%")) {
    const Token &a = peek();
    if (a.isKw("TYPE")) {
      next();
      if (const Sym *s = parts.size() == 1 ? lookup(parts[0]) : nullptr) {
        if (s->kind == Sym::Var || s->kind == Sym::PkgVar) return s->type;
      }
      if (parts.size() == 2) {
        if (const Sym *s = lookup(parts[0]); s && (s->kind == Sym::Var || s->kind == Sym::PkgVar) && s->type.rec) {
          const int k = s->type.rec->index(parts[1]);
          if (k >= 0) return s->type.rec->types[size_t(k)];
        }
      }
      if (parts.size() >= 2) {
        QString owner, tname;
        std::vector<ColumnInfo> cols;
        if (src.table(parts.mid(0, parts.size() - 1), &owner, &tname, &cols)) {
          for (const auto &c : cols)
            if (c.name == parts.last()) {
              TypeSpec ct = c.type;
              ct.notNull = false;
              return ct;
            }
          error(first.pos, QStringLiteral("PLS-00302: component '%1' must be declared").arg(parts.last()));
          return t;
        }
        // pkg.var%TYPE
        if (auto u = src.packageDeclaration(parts.size() == 3 ? parts[0] : src.currentSchema(), parts[parts.size() - 2])) {
          if (u->pkg) {
            auto it = u->pkg->publicItems.constFind(parts.last());
            if (it != u->pkg->publicItems.constEnd() && (it->kind == PackageDef::Item::Var || it->kind == PackageDef::Item::Const)) return it->type;
          }
        }
      }
      undeclared(first.pos, parts.join(QLatin1Char('.')));
      return t;
    }
    if (a.isKw("ROWTYPE")) {
      next();
      if (parts.size() == 1) {
        if (const Sym *s = lookup(parts[0]); s && s->kind == Sym::Cursor) {
          t.base = TypeSpec::Record;
          t.rec = s->cursor->rowType;
          t.name = parts[0] + QStringLiteral("%ROWTYPE");
          return t;
        }
      }
      QString owner, tname;
      std::vector<ColumnInfo> cols;
      if (src.table(parts, &owner, &tname, &cols)) {
        for (auto &c : cols) c.type.notNull = false;
        t.base = TypeSpec::Record;
        t.rec = recordOfColumns(tname + QStringLiteral("%ROWTYPE"), cols);
        t.name = tname + QStringLiteral("%ROWTYPE");
        return t;
      }
      undeclared(first.pos, parts.join(QLatin1Char('.')));
      return t;
    }
    fail103(QStringLiteral("TYPE ROWTYPE"));
  }
  if (parts.size() == 1 && first.kind == Tok::Ident && scalarType(parts[0], t)) return t;
  if (parts.size() == 1) {
    if (const Sym *s = lookup(parts[0]); s && s->kind == Sym::Type) return s->type;
  }
  if ((parts.size() == 2 || (parts.size() == 3 && parts[0] == QLatin1String("SYS"))) && parts[parts.size() - 2] == QLatin1String("DBMS_OUTPUT") &&
      (parts.last() == QLatin1String("CHARARR") || parts.last() == QLatin1String("DBMSOUTPUT_LINESARRAY"))) {
    // the buffer's line array types
    t.base = TypeSpec::Collection;
    t.coll = std::make_shared<CollType>();
    t.coll->kind = parts.last() == QLatin1String("CHARARR") ? CollType::Assoc : CollType::Varray;
    t.coll->limit = 2147483647;
    t.coll->elem = TypeSpec::of(TypeSpec::Varchar);
    t.coll->elem.len = 32767;
    t.coll->name = parts.last();
    t.name = parts.last();
    return t;
  }
  if (parts.size() >= 2) {
    // pkg.type or schema.pkg.type
    const QString owner = parts.size() == 3 ? parts[0] : src.currentSchema();
    if (auto u = src.packageDeclaration(owner, parts[parts.size() - 2])) {
      noteDep(owner, parts[parts.size() - 2], u);
      if (u->pkg) {
        auto it = u->pkg->publicItems.constFind(parts.last());
        if (it != u->pkg->publicItems.constEnd() && it->kind == PackageDef::Item::Type) return it->type;
      }
    }
  }
  undeclared(first.pos, parts.join(QLatin1Char('.')));
  return t;
}

void Parser::Impl::noteDep(const QString &owner, const QString &name, const std::shared_ptr<const Unit> &u) {
  const QString key = owner + QLatin1Char('.') + name;
  if (depKeys.contains(key) || !u) return;
  depKeys.insert(key);
  unit->refs.push_back(u);
  if (u->objectId) unit->deps.append({u->objectId, u->ddlTime});
}

} // namespace quarn::embedded::plsql
