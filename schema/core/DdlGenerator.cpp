#include "schema/core/DdlGenerator.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "schema/core/DdlText.h"
#include "schema/core/DictionaryReader.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <cmath>

namespace quarn {

namespace {

using namespace DdlText;

struct DdlGeneratorText {
  Q_DECLARE_TR_FUNCTIONS(DdlGenerator)
};

[[noreturn]] void throwText(const QString &message) { throw DbException(DbError{0, message, -1}); }
[[noreturn]] void notFound() { throwText(DdlGeneratorText::tr("객체를 찾을 수 없습니다.")); }

// How an object is named in failure comments: as the dictionary holds it.
QString subjectOf(const QString &owner, const QString &name) {
  return owner.isEmpty() ? name : owner + QLatin1Char('.') + name;
}

// Runs a builder; whatever it throws becomes a comment naming the object.
template <class F>
QString guarded(const QString &subject, F &&build) {
  try {
    return build();
  } catch (const DbException &e) {
    return errorComment(subject, e.message());
  } catch (const std::exception &e) {
    return errorComment(subject, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    return errorComment(subject, DdlGeneratorText::tr("알 수 없는 오류가 발생했습니다."));
  }
}

class Reader {
public:
  explicit Reader(const DdlContext &ctx) : ctx_(ctx) {
    if (!ctx.session) throwText(DdlGeneratorText::tr("세션이 없습니다."));
  }
  DictionaryRows operator()(DdlQueryId id, const DictionaryBinds &binds) const {
    return readDictionary(ctx_.session, id, ctx_.dbLinkSuffix, binds);
  }
  int version() const {
    if (ctx_.serverMajorVersion > 0) return ctx_.serverMajorVersion;
    const int v = serverMajorVersion(ctx_.session->serverVersion());
    return v > 0 ? v : 19;
  }
  const DdlContext &ctx() const { return ctx_; }

private:
  const DdlContext &ctx_;
};

DictionaryBinds ownerName(const char *nameBind, const QString &owner, const QString &name) {
  return {{QStringLiteral("OWNER"), owner}, {QLatin1String(nameBind), name}};
}

// Appends a part of a composite script: two CRs between parts.
void addPart(QString &script, const QString &part) {
  if (part.isEmpty()) return;
  if (!script.isEmpty()) script += cr2();
  script += part;
}

// ------------------------------------------------------------------ columns

// The declared type of a column from its dictionary row.
QString columnType(const DictionaryRows &r, int i, bool pre9) {
  const QString type = r.text(i, "DATA_TYPE");
  const QString prec = r.text(i, "DATA_PRECISION");
  const QString scale = r.text(i, "DATA_SCALE");
  const QString length = r.text(i, "DATA_LENGTH");
  const QString charLength = r.text(i, "CHAR_LENGTH");
  const QString charUsed = pre9 ? QString() : r.text(i, "CHAR_USED");
  auto par = [](const QString &t) -> QString { return QLatin1Char('(') + t + QLatin1Char(')'); };

  if (type == QLatin1String("NUMBER")) {
    if (prec.isEmpty()) return scale.isEmpty() ? type : type + par(QStringLiteral("*,") + scale);
    if (scale.isEmpty() || scale == QLatin1String("0")) return type + par(prec);
    return type + par(prec + QLatin1Char(',') + scale);
  }
  if (type == QLatin1String("FLOAT")) return prec.isEmpty() ? type : type + par(prec);
  if (type == QLatin1String("VARCHAR2") || type == QLatin1String("VARCHAR") ||
      type == QLatin1String("CHAR")) {
    if (charUsed.isEmpty()) return type + par(length);
    QString unit;
    if (charUsed == QLatin1String("B"))
      unit = QStringLiteral(" BYTE");
    else if (charUsed == QLatin1String("C"))
      unit = QStringLiteral(" CHAR");
    else
      unit = charUsed;
    return type + par(charLength + unit);
  }
  if (type == QLatin1String("NVARCHAR2") || type == QLatin1String("NCHAR")) {
    // National types are always counted in characters and take no unit word.
    const bool haveChars = !pre9 && !charLength.isEmpty() && charLength != QLatin1String("0");
    return type + par(haveChars ? charLength : length);
  }
  if (type == QLatin1String("RAW") || type == QLatin1String("UROWID")) return type + par(length);
  return type;
}

// "COL" IS NOT NULL, as the server writes a column's NOT NULL constraint.
QString notNullColumn(const QString &condition) {
  static const QRegularExpression re(QStringLiteral("^\\s*(\"([^\"]+)\"|([A-Za-z][A-Za-z0-9_$#]*))\\s+IS\\s+NOT\\s+NULL\\s*$"),
                                     QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(condition);
  if (!m.hasMatch()) return QString();
  return m.captured(2).isEmpty() ? m.captured(3).toUpper() : m.captured(2);
}

struct NotNullInfo {
  QHash<QString, QString> namedByColumn;   // column -> constraint name given by the user
  QStringList checkedColumns;              // columns with an enabled NOT NULL check
  QStringList covered;                     // constraints the column lines already carry
};

NotNullInfo notNullInfo(const DictionaryRows &cons, const DictionaryRows &cols) {
  QHash<QString, bool> notNullable;
  for (int i = 0; i < cols.size(); ++i)
    notNullable.insert(cols.text(i, "COLUMN_NAME"), cols.text(i, "NULLABLE") == QLatin1String("N"));
  NotNullInfo info;
  for (int i = 0; i < cons.size(); ++i) {
    if (cons.text(i, "CONSTRAINT_TYPE") != QLatin1String("C")) continue;
    if (cons.text(i, "STATUS") == QLatin1String("DISABLED")) continue;
    const QString col = notNullColumn(cons.text(i, "SEARCH_CONDITION"));
    if (col.isEmpty() || !notNullable.value(col, false)) continue;
    const QString cn = cons.text(i, "CONSTRAINT_NAME");
    info.covered << cn;
    info.checkedColumns << col;
    if (cons.text(i, "GENERATED") == QLatin1String("USER NAME") && !info.namedByColumn.contains(col))
      info.namedByColumn.insert(col, cn);
  }
  return info;
}

// An identity column shows as its default the next value of its
// system-generated sequence: "OWNER"."ISEQ$$_n".nextval.
bool isIdentityDefault(const QString &def) {
  static const QRegularExpression re(QStringLiteral("^\\s*(\"[^\"]+\"\\.)?\"ISEQ\\$\\$_[0-9]+\"\\.nextval\\s*$"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(def).hasMatch();
}

// GENERATED ... AS IDENTITY with the options that differ from a new
// sequence's, from a row of TableIdentityColumns.
QString identityClause(const DictionaryRows &r, int i) {
  const bool always = r.text(i, "GENERATION_TYPE") == QLatin1String("ALWAYS");
  QString s = always ? QStringLiteral("GENERATED ALWAYS AS IDENTITY")
                     : r.text(i, "DEFAULT_ON_NULL") == QLatin1String("YES") ? QStringLiteral("GENERATED BY DEFAULT ON NULL AS IDENTITY")
                                                                           : QStringLiteral("GENERATED BY DEFAULT AS IDENTITY");
  // "START WITH: 1, INCREMENT BY: 1, MAX_VALUE: 9999999999999999999999999999, MIN_VALUE: 1, CYCLE_FLAG: N, ..."
  QHash<QString, QString> o;
  for (const QString &part : r.text(i, "IDENTITY_OPTIONS").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int colon = part.indexOf(QLatin1Char(':'));
    if (colon > 0) o.insert(part.left(colon).trimmed(), part.mid(colon + 1).trimmed());
  }
  const QString inc = o.value(QStringLiteral("INCREMENT BY"), QStringLiteral("1"));
  const bool asc = !inc.startsWith(QLatin1Char('-'));
  const QString minV = o.value(QStringLiteral("MIN_VALUE")), maxV = o.value(QStringLiteral("MAX_VALUE"));
  QStringList opts;
  const QString start = o.value(QStringLiteral("START WITH"));
  if (!start.isEmpty() && start != (asc ? minV : maxV)) opts << QStringLiteral("START WITH ") + start;
  if (inc != QLatin1String("1")) opts << QStringLiteral("INCREMENT BY ") + inc;
  if (!maxV.isEmpty() && maxV != (asc ? QStringLiteral("9999999999999999999999999999") : QStringLiteral("-1")))
    opts << QStringLiteral("MAXVALUE ") + maxV;
  if (!minV.isEmpty() && minV != (asc ? QStringLiteral("1") : QStringLiteral("-999999999999999999999999999")))
    opts << QStringLiteral("MINVALUE ") + minV;
  if (o.value(QStringLiteral("CYCLE_FLAG")) == QLatin1String("Y")) opts << QStringLiteral("CYCLE");
  const QString cache = o.value(QStringLiteral("CACHE_SIZE"), QStringLiteral("20"));
  if (cache == QLatin1String("0")) opts << QStringLiteral("NOCACHE");
  else if (cache != QLatin1String("20")) opts << QStringLiteral("CACHE ") + cache;
  if (o.value(QStringLiteral("ORDER_FLAG")) == QLatin1String("Y")) opts << QStringLiteral("ORDER");
  if (!opts.isEmpty()) s += QStringLiteral(" (") + opts.join(QLatin1Char(' ')) + QLatin1Char(')');
  return s;
}

// keyColumns: columns of a primary key the same script creates; the key makes
// them NOT NULL, so they only carry NOT NULL when they have a check of their own.
QString createTableText(const DictionaryRows &storage, const DictionaryRows &cols, const NotNullInfo &nn,
                        const QStringList &keyColumns, const QString &owner, const QString &table, bool pre9,
                        const QHash<QString, QString> &identity = {}) {
  const bool temporary = storage.text(0, "TEMPORARY") == QLatin1String("Y");
  QString s = header(DdlGeneratorText::tr("테이블 생성")) + Cr +
              (temporary ? QStringLiteral("CREATE GLOBAL TEMPORARY TABLE ") : QStringLiteral("CREATE TABLE ")) +
              qualified(owner, table) + Cr + QStringLiteral("    (") + Cr;
  for (int i = 0; i < cols.size(); ++i) {
    const QString col = cols.text(i, "COLUMN_NAME");
    const QString n = name(col);
    s += QStringLiteral("    ") + n + padAnsi(n, 31) + QLatin1Char(' ') + columnType(cols, i, pre9);
    const QString def = chopTrailingSpace(cols.text(i, "DATA_DEFAULT"));
    const QString generated = identity.value(col);
    if (!generated.isEmpty()) s += QLatin1Char(' ') + generated;
    else if (!def.trimmed().isEmpty()) s += QStringLiteral(" DEFAULT ") + def;
    // an identity column is NOT NULL of itself; only a named check is written
    const bool keyOnly = (keyColumns.contains(col) && !nn.checkedColumns.contains(col)) ||
                         (!generated.isEmpty() && nn.namedByColumn.value(col).isEmpty());
    if (cols.text(i, "NULLABLE") == QLatin1String("N") && !keyOnly) {
      const QString named = nn.namedByColumn.value(col);
      if (!named.isEmpty()) s += QStringLiteral(" CONSTRAINT ") + name(named);
      s += QStringLiteral(" NOT NULL");
    }
    if (i + 1 < cols.size()) s += QLatin1Char(',');
    s += Cr;
  }
  s += QStringLiteral("    )") + Cr;

  QStringList lines;
  if (temporary) {
    const bool session = storage.text(0, "DURATION") == QLatin1String("SYS$SESSION");
    lines << (session ? QStringLiteral("    ON COMMIT PRESERVE ROWS") : QStringLiteral("    ON COMMIT DELETE ROWS"));
  } else {
    lines << QStringLiteral("    ") + DdlGeneratorText::tr("-- 수정하여 사용하세요!");
    auto item = [&](const char *col, const QString &prefix) {
      if (!storage.isNull(0, col)) lines << prefix + storage.text(0, col);
    };
    if (!storage.isNull(0, "TABLESPACE_NAME"))
      lines << QStringLiteral("    TABLESPACE ") + name(storage.text(0, "TABLESPACE_NAME"));
    item("PCT_FREE", QStringLiteral("    PCTFREE    "));
    item("PCT_USED", QStringLiteral("    PCTUSED    "));
    item("INI_TRANS", QStringLiteral("    INITRANS   "));
    item("MAX_TRANS", QStringLiteral("    MAXTRANS   "));
    QStringList st;
    auto stItem = [&](const char *col, const char *word) {
      if (!storage.isNull(0, col)) st << QLatin1String(word) + storage.text(0, col);
    };
    stItem("INITIAL_EXTENT", "INITIAL     ");
    stItem("NEXT_EXTENT", "NEXT        ");
    stItem("MIN_EXTENTS", "MINEXTENTS  ");
    stItem("MAX_EXTENTS", "MAXEXTENTS  ");
    stItem("PCT_INCREASE", "PCTINCREASE ");
    for (int i = 0; i < st.size(); ++i)
      lines << (i == 0 ? QStringLiteral("    STORAGE (") : QStringLiteral("             ")) + st.at(i) +
                   (i + 1 == st.size() ? QStringLiteral(")") : QString());
    const QString logging = storage.text(0, "LOGGING");
    if (logging == QLatin1String("YES"))
      lines << QStringLiteral("    LOGGING");
    else if (logging == QLatin1String("NO"))
      lines << QStringLiteral("    NOLOGGING");
    const QString cache = storage.text(0, "CACHE").trimmed();
    if (cache == QLatin1String("N"))
      lines << QStringLiteral("    NOCACHE");
    else if (cache == QLatin1String("Y"))
      lines << QStringLiteral("    CACHE");
    if (storage.text(0, "MONITORING") == QLatin1String("NO")) lines << QStringLiteral("    NOMONITORING");
    // A comment line cannot carry the terminator.
    if (lines.size() == 1) lines << QString();
  }
  s += lines.join(Cr) + QLatin1Char(';');
  return s;
}

QString grantsText(const Reader &read, const QString &owner, const QString &object) {
  const DictionaryRows g = read(DdlQueryId::TableGrants, ownerName("TABLE_NAME", owner, object));
  QString s;
  for (int i = 0; i < g.size(); ++i) {
    QString line = QStringLiteral("GRANT ") + g.text(i, "PRIVILEGE") + QStringLiteral(" ON ") +
                   qualified(owner, object) + QStringLiteral(" TO ") + name(g.text(i, "GRANTEE"));
    if (g.text(i, "GRANTABLE") == QLatin1String("YES")) line += QStringLiteral(" WITH GRANT OPTION");
    addPart(s, line + QLatin1Char(';'));
  }
  return s;
}

QString synonymsText(const Reader &read, const QString &owner, const QString &object) {
  const DictionaryRows r = read(DdlQueryId::TableSynonyms, ownerName("TABLE_NAME", owner, object));
  QString s;
  for (int i = 0; i < r.size(); ++i)
    addPart(s, MakeSynonymScript(read.ctx(), r.text(i, "OWNER"), r.text(i, "SYNONYM_NAME")));
  return s;
}

QString commentsText(const Reader &read, const QString &owner, const QString &object) {
  QString s;
  const DictionaryRows t = read(DdlQueryId::TableComment, ownerName("TABLE_NAME", owner, object));
  if (t.size() > 0 && !t.text(0, "COMMENTS").isEmpty())
    addPart(s, QStringLiteral("COMMENT ON TABLE  ") + qualified(owner, object) + QStringLiteral(" IS ") +
                   literal(t.text(0, "COMMENTS")) + QLatin1Char(';'));
  const DictionaryRows c = read(DdlQueryId::ColumnComments, ownerName("TABLE_NAME", owner, object));
  for (int i = 0; i < c.size(); ++i)
    addPart(s, QStringLiteral("COMMENT ON COLUMN ") + qualified(owner, object) + QLatin1Char('.') +
                   name(c.text(i, "COLUMN_NAME")) + QStringLiteral(" IS ") + literal(c.text(i, "COMMENTS")) +
                   QLatin1Char(';'));
  return s;
}

// ------------------------------------------------------------------ indexes

bool isGeneratedColumn(const QString &col) {
  static const QRegularExpression re(QStringLiteral("^SYS_NC\\d+\\$$"));
  return re.match(col).hasMatch();
}

// One row per index column (TABLE_NAME, INDEX_NAME, UNIQUENESS, INDEX_TYPE,
// COLUMN_POSITION, DESCEND, COLUMN_NAME) from the index rows and their column
// rows, both ordered by index name.
DictionaryRows indexColumnRows(const DictionaryRows &indexes, const DictionaryRows &columns) {
  DictionaryRows out;
  out.setColumns({QStringLiteral("TABLE_NAME"), QStringLiteral("INDEX_NAME"), QStringLiteral("UNIQUENESS"),
                  QStringLiteral("INDEX_TYPE"), QStringLiteral("COLUMN_POSITION"), QStringLiteral("DESCEND"),
                  QStringLiteral("COLUMN_NAME")});
  for (int i = 0; i < indexes.size(); ++i) {
    const QString owner = indexes.text(i, "OWNER");
    const QString idx = indexes.text(i, "INDEX_NAME");
    for (int k = 0; k < columns.size(); ++k) {
      if (columns.text(k, "INDEX_NAME") != idx || columns.text(k, "INDEX_OWNER") != owner) continue;
      out.addRow({indexes.value(i, "TABLE_NAME"), indexes.value(i, "INDEX_NAME"), indexes.value(i, "UNIQUENESS"),
                  indexes.value(i, "INDEX_TYPE"), columns.value(k, "COLUMN_POSITION"), columns.value(k, "DESCEND"),
                  columns.value(k, "COLUMN_NAME")});
    }
  }
  return out;
}

// Writes the indexes of rows ordered by index name and column position.
// betweenIndexes: what follows ");" when another index comes.
// skip: indexes written otherwise (the ones serving a key).
void appendIndexes(const Reader &read, const DictionaryRows &rows, const QString &owner, QString &text,
                   const QString &betweenIndexes, const QSet<QString> &skip = {}) {
  QString prev;
  bool open = false;
  QHash<QString, QString> expressions;   // position -> expression, of the current index
  for (int i = 0; i < rows.size(); ++i) {
    const QString idx = rows.text(i, "INDEX_NAME");
    if (skip.contains(idx)) continue;
    const bool first = !open || idx != prev;
    if (first) {
      if (open)
        text += QStringLiteral(");") + betweenIndexes;
      else if (!text.isEmpty())
        text += cr2();
      expressions.clear();
      if (rows.text(i, "INDEX_TYPE").startsWith(QLatin1String("FUNCTION-BASED"))) {
        const DictionaryRows e = read(DdlQueryId::IndexExpressions, ownerName("INDEX_NAME", owner, idx));
        for (int k = 0; k < e.size(); ++k)
          expressions.insert(e.text(k, "COLUMN_POSITION"), chopTrailingSpace(e.text(k, "COLUMN_EXPRESSION")));
      }
      text += namedHeader(DdlGeneratorText::tr("인덱스 생성"), idx) + Cr + QStringLiteral("CREATE ");
      if (rows.text(i, "UNIQUENESS") == QLatin1String("UNIQUE")) text += QStringLiteral("UNIQUE ");
      if (rows.text(i, "INDEX_TYPE").endsWith(QLatin1String("BITMAP"))) text += QStringLiteral("BITMAP ");
      text += QStringLiteral("INDEX ") + qualified(owner, idx) + QStringLiteral(" ON ") +
              qualified(owner, rows.text(i, "TABLE_NAME")) + Cr + QStringLiteral("    ( ");
      open = true;
      prev = idx;
    } else {
      text += QStringLiteral(", ");
    }
    const QString col = rows.text(i, "COLUMN_NAME");
    const QString expr = expressions.value(rows.text(i, "COLUMN_POSITION"));
    text += (isGeneratedColumn(col) && !expr.isEmpty()) ? expr : name(col);
    if (rows.text(i, "DESCEND") == QLatin1String("DESC")) text += QStringLiteral(" DESC");
  }
  if (open) text += QStringLiteral(" );");
}

QString constraintState(const DictionaryRows &r) {
  QString s;
  if (r.text(0, "DEFERRABLE") == QLatin1String("DEFERRABLE")) {
    s += QStringLiteral(" DEFERRABLE");
    if (r.text(0, "DEFERRED") == QLatin1String("DEFERRED")) s += QStringLiteral(" INITIALLY DEFERRED");
  }
  if (r.text(0, "STATUS") == QLatin1String("DISABLED")) s += QStringLiteral(" DISABLE");
  return s;
}

QString columnList(const DictionaryRows &r) {
  QStringList cols;
  for (int i = 0; i < r.size(); ++i) cols << name(r.text(i, "COLUMN_NAME"));
  return cols.join(QStringLiteral(", "));
}

QString sourceText(const DictionaryRows &r) {
  QString s;
  for (int i = 0; i < r.size(); ++i) s += r.text(i, "TEXT");
  return s;
}

bool isDefaultMaxValue(const QString &maxValue) {
  // 1E27 on older servers, 28 nines on newer ones.
  bool ok = false;
  const double v = maxValue.trimmed().toDouble(&ok);
  if (!ok) return false;
  return std::fabs(v - 1e27) < 1e15 || std::fabs(v - 1e28) < 1e16;
}

} // namespace

// ====================================================================== tables

namespace {

// The primary key's row in a table's constraint rows, -1 when it has none.
int primaryKeyRow(const DictionaryRows &cons) {
  for (int i = 0; i < cons.size(); ++i)
    if (cons.text(i, "CONSTRAINT_TYPE") == QLatin1String("P")) return i;
  return -1;
}

DictionaryRows constraintColumns(const Reader &read, const QString &owner, const QString &constraint) {
  return read(DdlQueryId::ConstraintColumns, ownerName("CONSTRAINT_NAME", owner, constraint));
}

// The primary key and the other indexes of a table, from its constraint rows
// (TableConstraints) and the key's columns.
QString tableIndexText(const Reader &read, const QString &owner, const QString &table, const DictionaryRows &cons,
                       const DictionaryRows &keyColumns) {
  QString text;
  const int pk = primaryKeyRow(cons);
  if (pk >= 0) {
    const QString cn = cons.text(pk, "CONSTRAINT_NAME");
    text = namedHeader(DdlGeneratorText::tr(" PRIMARY KEY 생성"), cn) + Cr + QStringLiteral("ALTER TABLE ") + qualified(owner, table) +
           QStringLiteral(" ADD ( ") + Cr;
    if (cons.text(pk, "GENERATED") != QLatin1String("GENERATED NAME"))
      text += QStringLiteral("    CONSTRAINT ") + name(cn) + Cr;
    text += QStringLiteral("    PRIMARY KEY ( ") + columnList(keyColumns) + QStringLiteral(" )");
    if (cons.text(pk, "STATUS") == QLatin1String("DISABLED")) text += QStringLiteral(" DISABLE");
    text += QStringLiteral(");");
  }
  // Indexes of keys come with their constraints.
  QSet<QString> serving;
  for (int i = 0; i < cons.size(); ++i) {
    serving << cons.text(i, "CONSTRAINT_NAME");
    if (!cons.isNull(i, "INDEX_NAME")) serving << cons.text(i, "INDEX_NAME");
  }
  const DictionaryRows idx = read(DdlQueryId::TableIndexes, ownerName("TABLE_NAME", owner, table));
  if (idx.isEmpty()) return text;
  const DictionaryRows cols = read(DdlQueryId::TableIndexColumns, ownerName("TABLE_NAME", owner, table));
  appendIndexes(read, indexColumnRows(idx, cols), owner, text, cr2(), serving);
  return text;
}

} // namespace

QString MakeTableIndexScript(const DdlContext &ctx, const QString &owner, const QString &table) {
  return guarded(subjectOf(owner, table), [&]() -> QString {
    const Reader read(ctx);
    const DictionaryRows cons = read(DdlQueryId::TableConstraints, ownerName("TABLE_NAME", owner, table));
    const int pk = primaryKeyRow(cons);
    const DictionaryRows keyCols = pk >= 0 ? constraintColumns(read, owner, cons.text(pk, "CONSTRAINT_NAME")) : DictionaryRows();
    return tableIndexText(read, owner, table, cons, keyCols);
  });
}

QString MakeTableScript(const DdlContext &ctx, const QString &owner, const QString &table,
                        const ScriptOptions &options) {
  const QString subject = subjectOf(owner, table);
  DictionaryRows storage;
  try {
    const Reader read(ctx);
    storage = read(DdlQueryId::TableStorage, ownerName("TABLE_NAME", owner, table));
    if (storage.isEmpty()) notFound();
  } catch (const DbException &e) {
    return errorComment(subject, e.message());
  }
  const Reader read(ctx);
  const bool pre9 = read.version() < 9;

  // Constraints of the table are read once: the column lines carry the
  // NOT NULL checks, the constraint part writes the rest.
  DictionaryRows cons;
  DictionaryRows cols;
  QString consError;
  QString colsError;
  if (options.Columns || options.Constraints || options.Indexes) {
    try {
      cons = read(DdlQueryId::TableConstraints, ownerName("TABLE_NAME", owner, table));
    } catch (const DbException &e) {
      consError = e.message();
    }
  }
  if (options.Columns) {
    try {
      cols = read(pre9 ? DdlQueryId::TableColumnsPre9 : DdlQueryId::TableColumns,
                  ownerName("TABLE_NAME", owner, table));
    } catch (const DbException &e) {
      colsError = e.message();
    }
  }
  const NotNullInfo nn = notNullInfo(cons, cols);
  QHash<QString, QString> identity;
  bool hasIdentity = false;
  for (int i = 0; i < cols.size() && !hasIdentity; ++i) hasIdentity = isIdentityDefault(cols.text(i, "DATA_DEFAULT"));
  if (hasIdentity && read.version() >= 12) {
    try {
      const DictionaryRows ids = read(DdlQueryId::TableIdentityColumns, ownerName("TABLE_NAME", owner, table));
      for (int i = 0; i < ids.size(); ++i) identity.insert(ids.text(i, "COLUMN_NAME"), identityClause(ids, i));
    } catch (const DbException &e) {
      colsError = e.message();
    }
  }
  DictionaryRows keyRows;
  QString keyError;
  const int pk = primaryKeyRow(cons);
  if (options.Indexes && pk >= 0) {
    try {
      keyRows = constraintColumns(read, owner, cons.text(pk, "CONSTRAINT_NAME"));
    } catch (const DbException &e) {
      keyError = e.message();
    }
  }
  QStringList keyColumns;
  for (int i = 0; i < keyRows.size(); ++i) keyColumns << keyRows.text(i, "COLUMN_NAME");

  QString script;
  if (options.Drop)
    addPart(script, header(DdlGeneratorText::tr("테이블 삭제")) + Cr + QStringLiteral("DROP TABLE ") + qualified(owner, table) +
                        QStringLiteral(" CASCADE CONSTRAINTS;"));
  if (options.Columns) {
    if (!colsError.isEmpty())
      addPart(script, errorComment(subject, colsError));
    else if (!consError.isEmpty())
      addPart(script, errorComment(subject, consError));
    else
      addPart(script, createTableText(storage, cols, nn, keyColumns, owner, table, pre9, identity));
  }
  if (options.Indexes) {
    if (!consError.isEmpty() || !keyError.isEmpty())
      addPart(script, errorComment(subject, consError.isEmpty() ? keyError : consError));
    else
      addPart(script, guarded(subject, [&]() -> QString { return tableIndexText(read, owner, table, cons, keyRows); }));
  }
  if (options.Constraints) {
    if (!consError.isEmpty()) {
      addPart(script, errorComment(subject, consError));
    } else {
      for (int i = 0; i < cons.size(); ++i) {
        const QString cn = cons.text(i, "CONSTRAINT_NAME");
        // Primary keys come with the indexes.
        if (nn.covered.contains(cn) || cons.text(i, "CONSTRAINT_TYPE") == QLatin1String("P")) continue;
        addPart(script, MakeConstraintScript(ctx, owner, cn));
      }
    }
  }
  if (options.Triggers) {
    addPart(script, guarded(subject, [&]() -> QString {
              const DictionaryRows t = read(DdlQueryId::TableTriggers, ownerName("TABLE_NAME", owner, table));
              QString s;
              for (int i = 0; i < t.size(); ++i) addPart(s, MakeTriggerScript(ctx, owner, t.text(i, "TRIGGER_NAME")));
              return s;
            }));
  }
  if (options.Grants) addPart(script, guarded(subject, [&]() -> QString { return grantsText(read, owner, table); }));
  if (options.Synonyms) addPart(script, guarded(subject, [&]() -> QString { return synonymsText(read, owner, table); }));
  if (options.Comments) addPart(script, guarded(subject, [&]() -> QString { return commentsText(read, owner, table); }));
  if (script.isEmpty()) script = QStringLiteral("-- ") + subject;
  return script;
}

// ====================================================================== views

QString MakeViewScript(const DdlContext &ctx, const QString &owner, const QString &view,
                       const ScriptOptions &options) {
  const QString subject = subjectOf(owner, view);
  DictionaryRows text;
  try {
    const Reader read(ctx);
    text = read(DdlQueryId::ViewText, ownerName("TABLE_NAME", owner, view));
    if (text.isEmpty()) notFound();
  } catch (const DbException &e) {
    return errorComment(subject, e.message());
  }
  const Reader read(ctx);
  QString script;
  if (options.Drop)
    addPart(script, header(DdlGeneratorText::tr("뷰 삭제")) + Cr + QStringLiteral("DROP VIEW ") + qualified(owner, view) +
                        QLatin1Char(';'));
  if (options.Columns) {
    addPart(script, guarded(subject, [&]() -> QString {
              const DictionaryRows c = read(DdlQueryId::ViewColumns, ownerName("TABLE_NAME", owner, view));
              QStringList lines;
              for (int i = 0; i < c.size(); ++i) lines << QStringLiteral("       ") + name(c.text(i, "COLUMN_NAME"));
              return header(DdlGeneratorText::tr("뷰생성 ")) + Cr + QStringLiteral("CREATE or REPLACE VIEW ") + qualified(owner, view) +
                     Cr + QLatin1Char('(') + Cr + lines.join(QLatin1Char(',') + QString(Cr)) + Cr +
                     QLatin1Char(')') + Cr + QStringLiteral("AS") + Cr + text.text(0, "TEXT") + QLatin1Char(';');
            }));
  }
  if (options.Grants) addPart(script, guarded(subject, [&]() -> QString { return grantsText(read, owner, view); }));
  if (options.Synonyms) addPart(script, guarded(subject, [&]() -> QString { return synonymsText(read, owner, view); }));
  if (options.Comments) addPart(script, guarded(subject, [&]() -> QString { return commentsText(read, owner, view); }));
  if (script.isEmpty()) script = QStringLiteral("-- ") + subject;
  return script;
}

// ====================================================================== single objects

QString MakeSynonymScript(const DdlContext &ctx, const QString &owner, const QString &synonym) {
  return guarded(subjectOf(owner, synonym), [&]() -> QString {
    const Reader read(ctx);
    const DictionaryRows r = read(DdlQueryId::Synonym, ownerName("SYNONYM_NAME", owner, synonym));
    if (r.isEmpty()) notFound();
    const bool isPublic = r.text(0, "OWNER") == QLatin1String("PUBLIC");
    QString s = header(DdlGeneratorText::tr("SYNONYM생성")) + Cr + QStringLiteral("CREATE ");
    if (isPublic) s += QStringLiteral("PUBLIC ");
    s += QStringLiteral("SYNONYM ") + (isPublic ? name(synonym) : qualified(owner, synonym)) + Cr +
         QStringLiteral("    FOR ");
    const QString targetOwner = r.text(0, "TABLE_OWNER");
    if (!targetOwner.isEmpty()) s += quoted(targetOwner) + QLatin1Char('.');
    s += quoted(r.text(0, "TABLE_NAME"));
    const QString link = r.text(0, "DB_LINK");
    if (!link.isEmpty()) s += QLatin1Char('@') + link;
    return s + QLatin1Char(';');
  });
}

QString MakeMViewScript(const DdlContext &ctx, const QString &owner, const QString &mview) {
  return guarded(subjectOf(owner, mview), [&]() -> QString {
    const Reader read(ctx);
    const DictionaryRows r = read(DdlQueryId::MView, ownerName("TABLE_NAME", owner, mview));
    if (r.isEmpty()) notFound();
    QStringList lines;
    lines << header(DdlGeneratorText::tr("M뷰생성 ")) << QStringLiteral("CREATE MATERIALIZED VIEW ") + qualified(owner, mview);
    const QString build = r.text(0, "BUILD_MODE");
    if (build == QLatin1String("PREBUILT")) {
      lines << QStringLiteral("    ON PREBUILT TABLE");
    } else {
      if (!r.isNull(0, "TABLESPACE_NAME"))
        lines << QStringLiteral("    TABLESPACE ") + name(r.text(0, "TABLESPACE_NAME"));
      const QString cache = r.text(0, "CACHE").trimmed();
      if (cache == QLatin1String("N"))
        lines << QStringLiteral("    NOCACHE");
      else if (cache == QLatin1String("Y"))
        lines << QStringLiteral("    CACHE");
      lines << (r.text(0, "LOGGING") == QLatin1String("YES") ? QStringLiteral("    LOGGING")
                                                              : QStringLiteral("    NOLOGGING"));
      if (!build.isEmpty()) lines << QStringLiteral("    BUILD ") + build;
    }
    const QString method = r.text(0, "REFRESH_METHOD");
    const QString mode = r.text(0, "REFRESH_MODE");
    if (method == QLatin1String("NEVER") || mode == QLatin1String("NEVER")) {
      lines << QStringLiteral("    NEVER REFRESH");
    } else {
      QString refresh = QStringLiteral("    REFRESH");
      if (!method.isEmpty()) refresh += QLatin1Char(' ') + method;
      if (!mode.isEmpty()) refresh += QStringLiteral(" ON ") + mode;
      lines << refresh;
    }
    lines << QStringLiteral(" AS    ") << QLatin1Char(' ') + r.text(0, "QUERY") + QLatin1Char(';');
    return lines.join(Cr);
  });
}

QString MakeIndexScript(const DdlContext &ctx, const QString &tableOwner, const QString &index) {
  return guarded(subjectOf(tableOwner, index), [&]() -> QString {
    const Reader read(ctx);
    const DictionaryRows idx = read(DdlQueryId::IndexByName, ownerName("INDEX_NAME", tableOwner, index));
    if (idx.isEmpty()) notFound();
    // An index name is unique per index owner; tables of the owner may carry
    // indexes of other owners.
    DictionaryRows cols;
    cols.setColumns({QStringLiteral("INDEX_OWNER"), QStringLiteral("INDEX_NAME"), QStringLiteral("COLUMN_POSITION"),
                     QStringLiteral("DESCEND"), QStringLiteral("COLUMN_NAME")});
    for (int i = 0; i < idx.size(); ++i) {
      const DictionaryRows c = read(DdlQueryId::IndexColumns, {{QStringLiteral("INDEX_OWNER"), idx.text(i, "OWNER")},
                                                               {QStringLiteral("INDEX_NAME"), index}});
      for (int k = 0; k < c.size(); ++k)
        cols.addRow({c.value(k, "INDEX_OWNER"), c.value(k, "INDEX_NAME"), c.value(k, "COLUMN_POSITION"),
                     c.value(k, "DESCEND"), c.value(k, "COLUMN_NAME")});
    }
    QString text;
    appendIndexes(read, indexColumnRows(idx, cols), tableOwner, text, QString());
    return text;
  });
}

QString MakeConstraintScript(const DdlContext &ctx, const QString &owner, const QString &constraint) {
  return guarded(subjectOf(owner, constraint), [&]() -> QString {
    const Reader read(ctx);
    const DictionaryRows r = read(DdlQueryId::Constraint, ownerName("CONSTRAINT_NAME", owner, constraint));
    if (r.isEmpty()) notFound();
    const DictionaryRows cols = read(DdlQueryId::ConstraintColumns, ownerName("CONSTRAINT_NAME", owner, constraint));
    const QString type = r.text(0, "CONSTRAINT_TYPE");
    QString s = namedHeader(DdlGeneratorText::tr("제약조건 생성"), r.text(0, "CONSTRAINT_NAME")) + Cr + QStringLiteral("ALTER TABLE ") +
                qualified(owner, r.text(0, "TABLE_NAME")) + QStringLiteral(" ADD ( ") + Cr;
    if (r.text(0, "GENERATED") != QLatin1String("GENERATED NAME"))
      s += QStringLiteral("    CONSTRAINT ") + name(r.text(0, "CONSTRAINT_NAME")) + Cr;
    const QString state = constraintState(r);
    if (type == QLatin1String("P")) {
      s += QStringLiteral("    PRIMARY KEY") + Cr + QStringLiteral("  ( ") + columnList(cols) + QStringLiteral(" )");
    } else if (type == QLatin1String("R")) {
      const DictionaryRows ref =
          read(DdlQueryId::ReferencedColumns, {{QStringLiteral("R_OWNER"), r.text(0, "R_OWNER")},
                                               {QStringLiteral("R_CONSTRAINT_NAME"), r.text(0, "R_CONSTRAINT_NAME")}});
      if (ref.isEmpty())
        throwText(DdlGeneratorText::tr("참조하는 키를 찾을 수 없습니다: %1").arg(subjectOf(r.text(0, "R_OWNER"), r.text(0, "R_CONSTRAINT_NAME"))));
      const int last = ref.size() - 1;
      s += QStringLiteral("    FOREIGN KEY ( ") + columnList(cols) + QStringLiteral(" )") + Cr +
           QStringLiteral("    REFERENCES ") + qualified(ref.text(last, "OWNER"), ref.text(last, "TABLE_NAME")) +
           QStringLiteral("( ") + columnList(ref) + QStringLiteral(" )");
      const QString rule = r.text(0, "DELETE_RULE");
      if (rule == QLatin1String("CASCADE"))
        s += Cr + QStringLiteral("      ON DELETE CASCADE");
      else if (rule == QLatin1String("SET NULL"))
        s += Cr + QStringLiteral("      ON DELETE SET NULL");
    } else if (type == QLatin1String("U")) {
      s += QStringLiteral("    UNIQUE") + Cr + QStringLiteral("    ( ") + columnList(cols) + QStringLiteral(" )");
    } else {
      s += QStringLiteral("    CHECK (") + r.text(0, "SEARCH_CONDITION") + QLatin1Char(')');
    }
    return s + state + QStringLiteral(");");
  });
}

QString MakeSourceScript(const DdlContext &ctx, const QString &owner, const QString &name,
                         const QString &objectType) {
  return guarded(subjectOf(owner, name), [&]() -> QString {
    const Reader read(ctx);
    const QString type = objectType.trimmed().toUpper();
    auto binds = [&](const QString &t) {
      return DictionaryBinds{{QStringLiteral("OWNER"), owner},
                             {QStringLiteral("SOURCE_NAME"), name},
                             {QStringLiteral("SOURCE_TYPE"), t}};
    };
    const DictionaryRows r = read(DdlQueryId::Source, binds(type));
    if (r.isEmpty()) notFound();
    QString s = header(DdlGeneratorText::tr("%1 생성").arg(type)) + Cr + QStringLiteral("CREATE or REPLACE ") + sourceText(r);
    if (!s.contains(QLatin1Char(';'))) s += QLatin1Char(';');
    if (type == QLatin1String("PACKAGE")) {
      const DictionaryRows body = read(DdlQueryId::Source, binds(QStringLiteral("PACKAGE BODY")));
      s += cr2() + header(DdlGeneratorText::tr("PACKAGE BODY 생성")) + Cr;
      if (body.isEmpty())
        s += QStringLiteral("    -- PACKAGE BODY(") + name + QStringLiteral(") is not Defined...");
      else
        s += QStringLiteral("CREATE or REPLACE ") + sourceText(body);
    }
    return s;
  });
}

QString MakeTriggerScript(const DdlContext &ctx, const QString &owner, const QString &trigger) {
  return guarded(subjectOf(owner, trigger), [&]() -> QString {
    const Reader read(ctx);
    const DictionaryRows r = read(DdlQueryId::Trigger, ownerName("TRIGGER_NAME", owner, trigger));
    if (r.isEmpty()) notFound();
    const QString title = r.text(0, "TRIGGER_NAME") + QStringLiteral(" after ") + r.text(0, "TRIGGERING_EVENT");
    QString s = namedHeader(DdlGeneratorText::tr("트리거 생성"), title) + Cr + QStringLiteral("CREATE or REPLACE TRIGGER ") +
                chopTrailingSpace(r.text(0, "DESCRIPTION"));
    const QString when = chopTrailingSpace(r.text(0, "WHEN_CLAUSE"));
    if (!when.trimmed().isEmpty()) s += QStringLiteral(" WHEN(") + when + QLatin1Char(')');
    QString body = chopTrailingSpace(r.text(0, "TRIGGER_BODY"));
    if (!body.endsWith(QLatin1Char(';'))) body += QLatin1Char(';');
    s += Cr + body;
    if (r.text(0, "STATUS") == QLatin1String("DISABLED"))
      s += cr2() + namedHeader(DdlGeneratorText::tr("트리거 사용 중지"), r.text(0, "TRIGGER_NAME")) + Cr +
           QStringLiteral("ALTER TRIGGER ") + qualified(owner, r.text(0, "TRIGGER_NAME")) + QStringLiteral(" DISABLE;");
    return s;
  });
}

QString MakeSequenceScript(const DdlContext &ctx, const QString &owner, const QString &sequence) {
  return guarded(subjectOf(owner, sequence), [&]() -> QString {
    const Reader read(ctx);
    const DictionaryRows r = read(DdlQueryId::Sequence, ownerName("SEQUENCE_NAME", owner, sequence));
    if (r.isEmpty()) notFound();
    const QString minV = r.text(0, "MIN_VALUE");
    const QString maxV = r.text(0, "MAX_VALUE");
    const QString inc = r.text(0, "INCREMENT_BY");
    const bool descending = compareIntegers(inc, QStringLiteral("0")) < 0;
    QString start;
    if (ctx.sequenceStart == SequenceStart::MinValue) {
      start = descending ? maxV : minV;
    } else {
      start = r.text(0, "LAST_NUMBER");
      // An exhausted sequence may report a number past its limit, which the
      // server refuses as START WITH.
      if (!isDefaultMaxValue(maxV) && compareIntegers(start, maxV) > 0) start = maxV;
      if (compareIntegers(start, minV) < 0) start = minV;
    }
    QStringList lines;
    lines << header(DdlGeneratorText::tr("SEQUENCE생성"))
          << QStringLiteral("CREATE  SEQUENCE  ") + qualified(owner, sequence)
          << QStringLiteral("    START WITH ") + start << QStringLiteral("    INCREMENT BY ") + inc;
    if (!descending && isDefaultMaxValue(maxV))
      lines << QStringLiteral("    NOMAXVALUE");
    else
      lines << QStringLiteral("    MAXVALUE  ") + maxV;
    lines << QStringLiteral("    MINVALUE  ") + minV;
    lines << (r.text(0, "CYCLE_FLAG") == QLatin1String("N") ? QStringLiteral("    NOCYCLE") : QStringLiteral("    CYCLE"));
    const QString cache = r.text(0, "CACHE_SIZE");
    const double cacheN = cache.toDouble();
    if (cacheN > 99999999999.0 || cacheN == 0)
      lines << QStringLiteral("    NOCACHE");
    else
      lines << QStringLiteral("    CACHE  ") + cache;
    lines << (r.text(0, "ORDER_FLAG") == QLatin1String("N") ? QStringLiteral("    NOORDER;") : QStringLiteral("    ORDER;"));
    return lines.join(Cr);
  });
}

QString MakeDBLinkScript(const DdlContext &ctx, const QString &owner, const QString &link) {
  return guarded(subjectOf(owner, link), [&]() -> QString {
    const Reader read(ctx);
    const DictionaryRows r = read(DdlQueryId::DbLink, ownerName("DB_LINK", owner, link));
    if (r.isEmpty()) notFound();
    // The owner's own link wins over a public one of the same name.
    int row = 0;
    for (int i = 0; i < r.size(); ++i)
      if (r.text(i, "OWNER") == owner) row = i;
    QStringList lines;
    QString create = QStringLiteral("CREATE ");
    if (r.text(row, "OWNER") == QLatin1String("PUBLIC")) create += QStringLiteral("PUBLIC ");
    create += QStringLiteral("DATABASE LINK ") + quoted(r.text(row, "DB_LINK"));
    lines << header(DdlGeneratorText::tr("DBLINK생성")) << create;
    if (!r.isNull(row, "USERNAME")) {
      lines << QStringLiteral("    CONNECT TO ") + name(r.text(row, "USERNAME"));
      lines << QStringLiteral("    IDENTIFIED BY ") + quoted(QStringLiteral("<pwd>"));
    }
    if (!r.isNull(row, "HOST")) lines << QStringLiteral("    USING ") + literal(r.text(row, "HOST"));
    return lines.join(Cr) + QLatin1Char(';');
  });
}

QString MakeClusterScript(const DdlContext &ctx, const QString &owner, const QString &cluster) {
  return guarded(subjectOf(owner, cluster), [&]() -> QString {
    const Reader read(ctx);
    const DictionaryRows c = read(DdlQueryId::Cluster, ownerName("CLUSTER_NAME", owner, cluster));
    if (c.isEmpty()) notFound();
    const DictionaryRows cols = read(DdlQueryId::ClusterColumns, ownerName("CLUSTER_NAME", owner, cluster));
    const bool pre9 = read.version() < 9;
    QString s = header(DdlGeneratorText::tr("CLUSTER생성")) + Cr + QStringLiteral("CREATE CLUSTER ") +
                qualified(owner, cluster) + Cr + QStringLiteral("    (");
    for (int i = 0; i < cols.size(); ++i) {
      const QString n = name(cols.text(i, "COLUMN_NAME"));
      s += Cr + QStringLiteral("     ") + n + padChars(n, 25) + QLatin1Char(' ') + columnType(cols, i, pre9);
      if (i + 1 < cols.size()) s += QLatin1Char(',');
    }
    s += Cr + QStringLiteral("    )") + Cr;
    if (c.text(0, "CLUSTER_TYPE") == QLatin1String("HASH")) {
      s += QStringLiteral("  ");
      if (c.text(0, "SINGLE_TABLE").trimmed() == QLatin1String("Y")) s += QStringLiteral("SINGLE TABLE ");
      s += QStringLiteral("HASHKEYS ") + c.text(0, "HASHKEYS");
    } else {
      s += QStringLiteral("  ") + c.text(0, "CLUSTER_TYPE");
    }
    if (read.version() > 8)
      s += Cr + (c.text(0, "DEPENDENCIES") == QLatin1String("DISABLED") ? QStringLiteral("  NOROWDEPENDENCIES")
                                                                        : QStringLiteral("  ROWDEPENDENCIES"));
    s += Cr + (c.text(0, "CACHE").trimmed() == QLatin1String("N") ? QStringLiteral("  NOCACHE") : QStringLiteral("  CACHE"));
    return s + QLatin1Char(';');
  });
}

QString MakeLibraryScript(const DdlContext &ctx, const QString &owner, const QString &library) {
  return guarded(subjectOf(owner, library), [&]() -> QString {
    const Reader read(ctx);
    const DictionaryRows r = read(DdlQueryId::Library, ownerName("LIBRARY_NAME", owner, library));
    if (r.isEmpty()) notFound();
    return header(DdlGeneratorText::tr("LIBRARY생성")) + Cr + QStringLiteral("CREATE OR REPLACE LIBRARY ") +
           qualified(owner, library) + Cr + QStringLiteral("    IS ") + literal(r.text(0, "FILE_SPEC")) +
           QLatin1Char(';');
  });
}

DictionaryQuery MakeDescQuery(const QString &descText, const QString &defaultOwner, const QString &dbLinkSuffix) {
  if (!DdlQueries::isValidLinkSuffix(dbLinkSuffix))
    throwText(DdlGeneratorText::tr("데이터베이스 링크 이름이 올바르지 않습니다: %1").arg(dbLinkSuffix));
  return KeyLookup::descQuery(descText, defaultOwner, dbLinkSuffix);
}

} // namespace quarn
