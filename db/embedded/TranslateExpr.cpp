// Expressions and functions of the translator.

#include "db/DbError.h"
#include "db/embedded/OraFormat.h"
#include "db/embedded/OraNumber.h"
#include "db/embedded/OraTimeZone.h"
#include "db/embedded/PlsqlSeam.h"
#include "db/embedded/TranslatorImpl.h"

#include <QRegularExpression>
#include <cmath>

namespace quarn::embedded {

namespace {

// Day numbers are written as SQL text through decimalText, so date literals and other computed day
// numbers share one textual form.
QString num(double v) { return decimalText(v); }

// Either side may be an exact number BLOB, the other a number.
bool wideOrder(const XType &a, const XType &b) {
  // A side counts as numeric when it is typed NUMBER or has no known type, such as a bind or a
  // NULL. BINARY_DOUBLE and BINARY_FLOAT are other data types, so they never match here.
  const bool an = a.dt == DataType::Number || !a.known(), bn = b.dt == DataType::Number || !b.known();
  // ORA_NCMP is needed only when both sides are numeric, at least one is the exact wide form, and
  // at least one type is known. Two untyped binds therefore still compare plainly. A wide NUMBER
  // against a bind gives true; a wide NUMBER against text gives false.
  return an && bn && (a.wide || b.wide) && (a.known() || b.known());
}

} // namespace

// Wraps x in an SQL conversion when the target is a date or a number and x is text, or has no
// known type. In every other case x comes back unchanged, so callers may apply it freely before
// comparing or combining values.
Translator::X Translator::coerceTo(const X &x, const XType &target) const {
  // The literal NULL is never wrapped, so it stays an untyped NULL. The second argument of
  // ORA_IMP_DATE is 1 for timestamp targets and 0 for DATE.
  if (target.isDate() && (x.t.isText() || !x.t.known()) && x.sql != QLatin1String("NULL"))
    return {QStringLiteral("ORA_IMP_DATE(%1,%2)").arg(x.sql).arg(target.isTimestamp() ? 1 : 0), target};
  // A value of unknown type is converted only when its SQL is a bind placeholder starting with
  // '?'. An untyped NULL or another expression passes through unconverted.
  if (target.isNumber() && (x.t.isText() || (!x.t.known() && x.sql.startsWith(QLatin1Char('?'))))) {
    // text and binds may carry any number, also one only the exact form holds
    XType t = XType::number();
    // Marking the result wide makes later range comparisons and arithmetic treat it as possibly
    // exact-form, routing them through ORA_NCMP and the ORA_ADD family.
    t.wide = true;
    return {QStringLiteral("ORA_IMP_NUM(%1)").arg(x.sql), t};
  }
  return x;
}

// Translates one parsed expression into SQL text plus an inferred XType. Leaves are handled
// inline, composite kinds recurse on their children, and the larger kinds delegate to the exprX
// helpers below. Every error path goes through fail with an Oracle error number and the
// expression's position.
Translator::X Translator::expr(Expr &e, Scope &s) {
  // In the select list, HAVING and ORDER BY of a grouped block, an expression whose exprKey
  // matches a GROUP BY item is replaced by that item's stored SQL and type. This way it reads the
  // grouped value instead of being translated again.
  if (!s.groupSubst.isEmpty() && (s.clause == Clause::Select || s.clause == Clause::Having || s.clause == Clause::OrderBy)) {
    auto it = s.groupSubst.constFind(exprKey(text_, e));
    if (it != s.groupSubst.constEnd()) return {it->first, it->second};
  }
  switch (e.k) {
  // Numeric literals are normalised for SQL: ".5" becomes "0.5", "-.5" becomes "-0.5", and "5."
  // becomes "5".
  case EK::Number: {
    QString t = e.op;
    if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
    if (t.startsWith(QLatin1String("-."))) t.insert(1, QLatin1Char('0'));
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    // a literal that neither a 64-bit integer nor a double holds exactly
    // goes in as an exact number BLOB
    std::optional<OraNumber> n = OraNumber::parse(e.op);
    if (n && !n->toOracle()) fail(1426, QStringLiteral("numeric overflow"), e.pos);
    qint64 iv = 0;
    double dv = 0;
    // Only a literal that fits neither form becomes a hex BLOB literal typed wide NUMBER. An odd
    // 30-digit integer, for example, exceeds the 64-bit range and lies above the doubles' exact
    // integer range.
    if (n && !n->toInt64(&iv) && !n->toExactDouble(&dv)) {
      XType xt = XType::number();
      xt.wide = true;
      return {QStringLiteral("X'%1'").arg(QString::fromLatin1(exactNumberBlob(*n).toHex().toUpper())), xt};
    }
    // Every other literal keeps its normalised text and a plain, non-wide NUMBER type.
    return {t, XType::number()};
  }
  case EK::String:
    // An empty text literal is NULL, typed as text of size 0 rather than left untyped.
    if (e.op.isEmpty()) return {QStringLiteral("NULL"), XType::text(0)};
    { XType t = XType::text(int(e.op.toUtf8().size())); t.dt = DataType::Char; return {sqlString(e.op), t}; }
  // A NULL literal carries no known type, so COALESCE, CASE and NVL take their result type from
  // other operands.
  case EK::Null: return {QStringLiteral("NULL"), XType()};
  case EK::Bind: {
    // The bind's type is unknown until context coerces it. The placeholder text after its first
    // character is read as the slot number, so "?3" gives slot 3.
    X b{bind(e.op), XType()};
    b.t.bindSlot = b.sql.mid(1).toInt();
    return b;
  }
  case EK::Column: return exprColumn(e, s);
  // A bare '*' reaches here only outside COUNT(*), which aggregateOrAnalytic intercepts, so it is
  // an error.
  case EK::Star: fail(936, QStringLiteral("missing expression"), e.pos);
  case EK::Neg: {
    X a = expr(*e.args[0], s);
    // Text is negated as a number. A wide NUMBER goes through ORA_NEG so the exact form is kept,
    // and an untyped operand is assumed to be a NUMBER.
    if (a.t.isText()) a = coerceTo(a, XType::number());
    if (a.t.dt == DataType::Number && a.t.wide) return {QStringLiteral("ORA_NEG(%1)").arg(a.sql), a.t};
    return {QStringLiteral("(-%1)").arg(a.sql), a.t.known() ? a.t : XType::number()};
  }
  // Unary plus translates to its operand unchanged.
  case EK::Plus: return expr(*e.args[0], s);
  case EK::Not: {
    X a = expr(*e.args[0], s);
    // NOT, like every other predicate here, is typed NUMBER.
    return {QStringLiteral("(NOT %1)").arg(a.sql), XType::number()};
  }
  // PRIOR is allowed in the CONNECT BY clause of a hierarchical block. It is also allowed in that
  // block's select list, but only when a hierarchy relation exists.
  case EK::Prior: {
    BlockCtx *ctx = s.block;
    const bool inSelect = s.clause == Clause::Select && ctx && ctx->hier && ctx->hierRel;
    if (!inSelect && s.clause != Clause::ConnectBy) fail(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."), e.pos);
    if (!ctx || !ctx->hierRel) fail(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."), e.pos);
    // the parent row: the hierarchy's relation and, over a join, every table
    // of the block reading from it
    auto priorMode = [&](bool on) {
      ctx->hierRel->priorMode = on;
      for (Rel *r : s.rels)
        if (r->sqlAlias == ctx->hierRel->sqlAlias) r->priorMode = on;
    };
    priorMode(true);
    X a;
    // Prior mode is cleared on failure as well, so an error does not leave the relations reading
    // the parent row for later expressions.
    try {
      a = expr(*e.args[0], s);
    } catch (...) {
      priorMode(false);
      throw;
    }
    priorMode(false);
    // Inside CONNECT BY, the parent-row SQL is used directly in the join condition.
    if (!inSelect) return a;
    // in the select list: the parent row's value, carried beside each row of
    // the hierarchy (NULL on the roots)
    const QString col = QStringLiteral("__PR%1").arg(ctx->extras.size());
    ctx->extras.push_back({col, QStringLiteral("NULL"), a.sql});
    return {ctx->hierRel->sqlAlias + QLatin1Char('.') + sqlQuote(col), a.t};
  }
  case EK::ConnectByRoot: {
    // CONNECT_BY_ROOT needs a hierarchical block. Its extra column starts as the root row's own
    // value, and the recursive step copies the parent's column "p.<col>", so every descendant
    // carries its root's value.
    BlockCtx *ctx = s.block;
    if (!ctx || !ctx->hier) fail(1788, QStringLiteral("CONNECT BY clause required in this query block"), e.pos);
    X a = expr(*e.args[0], s);
    const QString col = QStringLiteral("__RT%1").arg(ctx->extras.size());
    ctx->extras.push_back({col, a.sql, QStringLiteral("p.") + sqlQuote(col)});
    return {ctx->hierRel->sqlAlias + QLatin1Char('.') + sqlQuote(col), a.t};
  }
  // Arithmetic and concatenation are handled in exprArith, comparisons in exprCompare.
  case EK::Arith: return exprArith(e, s);
  case EK::And:
  case EK::Or: {
    // Both operands are translated as given; their types are not checked.
    X a = expr(*e.args[0], s);
    X b = expr(*e.args[1], s);
    return {QStringLiteral("(%1 %2 %3)").arg(a.sql, e.k == EK::And ? QStringLiteral("AND") : QStringLiteral("OR"), b.sql),
            XType::number()};
  }
  case EK::Cmp: return exprCompare(e, s);
  case EK::Like: {
    X a = expr(*e.args[0], s);
    X p = expr(*e.args[1], s);
    // Both sides pass through textDate, so a date is matched in its text form. NOT goes between
    // the operand and LIKE, and an ESCAPE expression follows when a third argument exists.
    QString sql = QStringLiteral("(%1 %2LIKE %3").arg(textDate(a), e.neg ? QStringLiteral("NOT ") : QString(), textDate(p));
    if (e.args.size() > 2) sql += QStringLiteral(" ESCAPE ") + expr(*e.args[2], s).sql;
    return {sql + QLatin1Char(')'), XType::number()};
  }
  case EK::In: return exprIn(e, s);
  case EK::Between: {
    X a = expr(*e.args[0], s);
    X lo = expr(*e.args[1], s);
    X hi = expr(*e.args[2], s);
    // The bounds take the tested value's type when it is a date or a number. Text tested against a
    // numeric bound is itself read as a number instead.
    if (a.t.isDate()) { lo = coerceTo(lo, a.t); hi = coerceTo(hi, a.t); }
    else if (a.t.isNumber()) { lo = coerceTo(lo, a.t); hi = coerceTo(hi, a.t); }
    else if (a.t.isText() && (lo.t.isNumber() || hi.t.isNumber())) a = coerceTo(a, XType::number());
    // If either bound pairs the value with the wide exact form, BETWEEN becomes two ORA_NCMP
    // tests. NOT then negates the whole pair.
    if (wideOrder(a.t, lo.t) || wideOrder(a.t, hi.t))
      return {QStringLiteral("(%1(ORA_NCMP(%2, %3) >= 0 AND ORA_NCMP(%2, %4) <= 0))").arg(e.neg ? QStringLiteral("NOT ") : QString(), a.sql, lo.sql, hi.sql),
              XType::number()};
    return {QStringLiteral("(%1 %2BETWEEN %3 AND %4)").arg(a.sql, e.neg ? QStringLiteral("NOT ") : QString(), lo.sql, hi.sql),
            XType::number()};
  }
  case EK::IsNull: {
    X a = expr(*e.args[0], s);
    return {QStringLiteral("(%1 IS %2NULL)").arg(a.sql, e.neg ? QStringLiteral("NOT ") : QString()), XType::number()};
  }
  case EK::Exists: {
    // The subquery is translated with this scope as its parent, so correlated references to outer
    // columns resolve.
    QueryResult r = query(*e.sub, &s);
    return {QStringLiteral("EXISTS (%1)").arg(r.sql), XType::number()};
  }
  case EK::Case: return exprCase(e, s);
  case EK::Func: return exprFunc(e, s);
  case EK::Cast: return exprCast(e, s);
  case EK::Subquery: return exprScalarSubquery(e, s);
  // A parenthesised list keeps its items' SQL but has no single type; exprIn and row comparisons
  // consume it.
  case EK::List: {
    QStringList parts;
    for (auto &a : e.args) parts << expr(*a, s).sql;
    return {QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')'), XType()};
  }
  case EK::DateLit: {
    try {
      // A DATE literal becomes its day number written as decimal text. A parse error 1839, a day
      // the month lacks, is reported as 1847 instead.
      const double jd = parseDate(e.op, QStringLiteral("YYYY-MM-DD"), false);
      return {num(jd), XType::date()};
    } catch (const DbException &ex) {
      // a date literal names a day the month lacks as a day out of range
      if (ex.code() == 1839) fail(1847, QStringLiteral("day of month must be between 1 and last day of month"), e.pos);
      fail(ex.code(), ex.message().mid(11), e.pos);
    }
  }
  case EK::TimestampLit: {
    try {
      // A fraction in the literal selects the format with FF. Seventeen significant digits let the
      // double day number be read back exactly.
      const double jd = parseDate(e.op.trimmed(), e.op.contains(QLatin1Char('.')) ? QStringLiteral("YYYY-MM-DD HH24:MI:SS.FF") : QStringLiteral("YYYY-MM-DD HH24:MI:SS"), true);
      return {QString::number(jd, 'g', 17), XType::timestamp()};
    } catch (const DbException &ex) {
      // When the plain formats fail, the literal may carry a zone. Such a literal is emitted as
      // the canonical zoned text, typed TIMESTAMP WITH TIME ZONE with size 13. Otherwise the parse
      // error is reported.
      if (const auto zoned = tzParseLiteral(e.op)) {
        XType t = XType::timestamp();
        t.dt = DataType::TimestampTZ;
        t.size = 13;
        t.typeName = QStringLiteral("TIMESTAMP WITH TIME ZONE");
        return {sqlString(tzCanonical(*zoned)), t};
      }
      fail(ex.code(), ex.message().mid(11), e.pos);
    }
  }
  case EK::IntervalLit: {
    // leading precision: "YEAR(3)" -> unit "YEAR", precision 3 (2 when not given)
    QString u = e.unit;
    int leading = 2;
    // Example: "DAY(3) TO SECOND" yields leading 3 and unit "DAY TO SECOND". Only the first
    // parenthesis is stripped, so "TO SECOND(n)" keeps its own and is read further down.
    if (const int open = int(u.indexOf(QLatin1Char('('))); open > 0) {
      const int close = int(u.indexOf(QLatin1Char(')'), open));
      leading = u.mid(open + 1, close - open - 1).toInt();
      u = u.left(open) + u.mid(close + 1);
    }
    if (leading < 0 || leading > 9) fail(30088, QStringLiteral("datetime/interval precision is out of range"), e.pos);
    double days = 0;
    bool ok = true;
    const QString v = e.op.trimmed();
    // Year-month intervals are counted as whole months and emitted as an integer typed IntervalYM
    // with the leading precision.
    if (u == QLatin1String("YEAR") || u == QLatin1String("MONTH") || u == QLatin1String("YEAR TO MONTH")) {
      // INTERVAL YEAR TO MONTH: a whole number of months
      static const QRegularExpression ym(QStringLiteral("^([+-]?)(\\d+)(?:-(\\d+))?$"));
      const auto m = ym.match(v);
      const bool both = u == QLatin1String("YEAR TO MONTH");
      // The month part must be present exactly when the unit is YEAR TO MONTH. A bare '1-6' with
      // YEAR alone is invalid.
      if (!m.hasMatch() || both != m.hasCaptured(3)) fail(1867, QStringLiteral("the interval is invalid"), e.pos);
      const qint64 lead = m.captured(2).toLongLong(&ok);
      // The leading field may have at most 'leading' digits, so '123' under the default precision
      // of 2 fails.
      if (!ok || m.captured(2).size() > leading) fail(1873, QStringLiteral("the leading precision of the interval is too small"), e.pos);
      // Example: '1-6' YEAR TO MONTH gives 12 + 6 = 18, and '-1-6' gives -18. A month part above
      // 11 fails with 1843.
      qint64 months = u == QLatin1String("MONTH") ? lead : lead * 12;
      if (both) {
        const qint64 mm = m.captured(3).toLongLong();
        if (mm > 11) fail(1843, QStringLiteral("not a valid month"), e.pos);
        months += mm;
      }
      if (m.captured(1) == QLatin1String("-")) months = -months;
      XType t;
      t.dt = DataType::IntervalYM;
      t.prec = leading;
      return {QString::number(months), t};
    }
    // Day-to-second intervals become fractional days. For example, '36' HOUR gives 1.5 and '90'
    // MINUTE gives 0.0625.
    if (u == QLatin1String("DAY")) days = v.toDouble(&ok);
    else if (u == QLatin1String("HOUR")) days = v.toDouble(&ok) / 24;
    else if (u == QLatin1String("MINUTE")) days = v.toDouble(&ok) / 1440;
    else if (u == QLatin1String("SECOND")) days = v.toDouble(&ok) / 86400;
    else if (u.startsWith(QLatin1String("DAY TO")) || u.startsWith(QLatin1String("HOUR TO")) || u.startsWith(QLatin1String("MINUTE TO"))) {
      // 'D HH:MI:SS' / 'HH:MI' / 'MI:SS'; a sign applies to the whole interval
      QString rest = v;
      // The sign is taken off once and applied to the total, so '-1 12:00:00' is -1.5 days, not -1
      // + 0.5.
      const bool negative = rest.startsWith(QLatin1Char('-'));
      if (negative || rest.startsWith(QLatin1Char('+'))) rest = rest.mid(1);
      double d = 0;
      // Only DAY-led units start with a day count separated by a space. HOUR and MINUTE forms go
      // straight to the colon fields.
      if (u.startsWith(QLatin1String("DAY"))) {
        const int sp = int(rest.indexOf(QLatin1Char(' ')));
        d = (sp < 0 ? rest : rest.left(sp)).toDouble(&ok);
        rest = sp < 0 ? QString() : rest.mid(sp + 1);
      }
      const QStringList hms = rest.split(QLatin1Char(':'), Qt::SkipEmptyParts);
      double secs = 0;
      if (u.startsWith(QLatin1String("MINUTE"))) {
        // MINUTE TO SECOND reads 'MI:SS', so '1:30' is 90 seconds. The other forms read
        // 'HH:MI:SS', and missing fields count as 0.
        secs = hms.value(0).toDouble() * 60 + hms.value(1).toDouble();
      } else {
        secs = hms.value(0).toDouble() * 3600 + hms.value(1).toDouble() * 60 + hms.value(2).toDouble();
      }
      // Example: '2 12:00:00' DAY TO SECOND gives d = 2 and secs = 43200, so days = 2.5.
      days = (d + secs / 86400) * (negative ? -1 : 1);
    } else {
      fail(3001, QStringLiteral("unimplemented feature: INTERVAL %1 literal").arg(u), e.pos);
    }
    if (!ok) fail(1867, QStringLiteral("the interval is invalid"), e.pos);
    // fractional seconds are shown when SECOND closes the literal: 6 digits
    // unless "... TO SECOND(n)" says otherwise
    XType t = XType::intervalDS(leading, u.endsWith(QLatin1String("SECOND")) || u.contains(QLatin1String("SECOND(")) ? 6 : 0);
    static const QRegularExpression frac(QStringLiteral("TO\\s+SECOND\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"));
    // The explicit fractional precision is read from the unit text as written, before its
    // parentheses were stripped.
    if (const auto fm = frac.match(e.unit); fm.hasMatch()) t.scale = fm.captured(1).toInt();
    if (t.scale > 9) fail(30088, QStringLiteral("datetime/interval precision is out of range"), e.pos);
    return {QString::number(days, 'g', 17), t};
  }
  case EK::Extract: {
    X a = expr(*e.args[0], s);
    // Zone fields require a TIMESTAMP WITH TIME ZONE source. REGION and ABBR are returned as text;
    // HOUR and MINUTE as numbers.
    if (e.op.startsWith(QLatin1String("TIMEZONE_"))) {
      if (a.t.dt != DataType::TimestampTZ) fail(30076, QStringLiteral("invalid extract field for extract source"), e.pos);
      const bool text = e.op == QLatin1String("TIMEZONE_REGION") || e.op == QLatin1String("TIMEZONE_ABBR");
      if (!text && e.op != QLatin1String("TIMEZONE_HOUR") && e.op != QLatin1String("TIMEZONE_MINUTE"))
        fail(30076, QStringLiteral("invalid extract field for extract source"), e.pos);
      return {QStringLiteral("ORA_TZ_FIELD('%1', %2)").arg(e.op, a.sql), text ? XType::text(64) : XType::number()};
    }
    // Year-month intervals are month counts, so YEAR and MONTH come from integer division and
    // remainder. For example, 18 months gives 1 and 6.
    if (a.t.dt == DataType::IntervalYM) {
      if (e.op == QLatin1String("YEAR")) return {QStringLiteral("(%1 / 12)").arg(a.sql), XType::number()};
      if (e.op == QLatin1String("MONTH")) return {QStringLiteral("(%1 % 12)").arg(a.sql), XType::number()};
      fail(30076, QStringLiteral("invalid extract field for extract source"), e.pos);
    }
    return {QStringLiteral("ORA_EXTRACT('%1', %2)").arg(e.op, a.sql), XType::number()};
  }
  case EK::Trim: {
    X src = expr(*e.args[0], s);
    // Modes are 1 for LEADING, 2 for TRAILING, and 0 for BOTH or none. The call is ORA_TRIM(mode,
    // source[, trim characters]), and the source is read as text.
    const int mode = e.op == QLatin1String("LEADING") ? 1 : e.op == QLatin1String("TRAILING") ? 2 : 0;
    QString sql = QStringLiteral("ORA_TRIM(%1, %2").arg(mode).arg(textDate(src));
    if (e.args.size() > 1) sql += QStringLiteral(", ") + expr(*e.args[1], s).sql;
    return {sql + QLatin1Char(')'), XType::text(src.t.size > 0 ? src.t.size : 4000)};
  }
  }
  // Reached for any kind the switch does not return on.
  fail(936, QStringLiteral("missing expression"), e.pos);
}

// Maps a pseudo-column name to SQL. *found is set first and cleared only at the end, so a caller
// sees false only when no name matched and the returned X is empty.
Translator::X Translator::pseudoColumn(const QString &n, Expr &e, Scope &s, bool *found) {
  *found = true;
  // the session's clock: its time zone's wall time now
  if (n == QLatin1String("CURRENT_DATE")) return {QStringLiteral("CAST(ORA_LOCALTS() * 86400 AS INTEGER) / 86400.0"), XType::date()};
  if (n == QLatin1String("LOCALTIMESTAMP")) return {QStringLiteral("ORA_LOCALTS()"), XType::timestamp()};
  if (n == QLatin1String("CURRENT_TIMESTAMP")) {
    XType t = XType::timestamp();
    t.dt = DataType::TimestampTZ;
    t.typeName = QStringLiteral("TIMESTAMP WITH TIME ZONE");
    // CURRENT_TIMESTAMP is the session's local wall time tagged with the session zone through
    // ORA_TSTZ.
    return {QStringLiteral("ORA_TSTZ(ORA_LOCALTS())"), t};
  }
  // SYSDATE reads ORA_SYSDATE. SYSTIMESTAMP reads ORA_SYSTIMESTAMP and is typed TIMESTAMP WITH
  // TIME ZONE.
  if (n == QLatin1String("SYSDATE") || n == QLatin1String("CURRENT_DATE")) return {QStringLiteral("ORA_SYSDATE()"), XType::date()};
  if (n == QLatin1String("SYSTIMESTAMP") || n == QLatin1String("CURRENT_TIMESTAMP") || n == QLatin1String("LOCALTIMESTAMP")) {
    XType t = XType::timestamp();
    if (n != QLatin1String("LOCALTIMESTAMP")) { t.dt = DataType::TimestampTZ; t.typeName = QStringLiteral("TIMESTAMP WITH TIME ZONE"); }
    return {QStringLiteral("ORA_SYSTIMESTAMP()"), t};
  }
  if (n == QLatin1String("USER")) return {QStringLiteral("ORA_USER()"), XType::text(128)};
  if (n == QLatin1String("UID")) return {QStringLiteral("ORA_UID()"), XType::number()};
  if (n == QLatin1String("SESSIONTIMEZONE")) return {QStringLiteral("ORA_SESSIONTZ()"), XType::text(6)};
  // The database time zone is reported as a fixed '+00:00'.
  if (n == QLatin1String("DBTIMEZONE")) return {QStringLiteral("'+00:00'"), XType::text(6)};
  if (n == QLatin1String("ROWNUM")) {
    // ROWNUM is supported only in the select list and ORDER BY, where it numbers the output rows
    // with an empty window.
    if (s.clause == Clause::Select || s.clause == Clause::OrderBy) return {QStringLiteral("row_number() OVER ()"), XType::number()};
    fail(3001, QStringLiteral("unimplemented feature: ROWNUM in this clause"), e.pos);
  }
  if (n == QLatin1String("LEVEL") || n == QLatin1String("CONNECT_BY_ISLEAF")) {
    Scope *hs = &s;
    while (hs && !(hs->block && hs->block->hier)) hs = hs->parent;
    if (!hs) fail(1788, QStringLiteral("CONNECT BY clause required in this query block"), e.pos);
    BlockCtx *ctx = hs->block;
    Rel *r = ctx->hierRel;
    if (n == QLatin1String("LEVEL")) {
      // In that block's own START WITH a row is a root, so LEVEL is 1. In its CONNECT BY, LEVEL is
      // the parent's level plus one; everywhere else it is the stored __LVL column.
      if (hs == &s && s.clause == Clause::StartWith) return {QStringLiteral("1"), XType::number()};
      if (hs == &s && s.clause == Clause::ConnectBy) return {QStringLiteral("(p.\"__LVL\" + 1)"), XType::number()};
      return {r->sqlAlias + QStringLiteral(".\"__LVL\""), XType::number()};
    }
    // a row is a leaf when no row of the source connects to it
    const QString probe = newAlias("lf");
    // the relations read from the hierarchy's rows: itself, or the tables of a join
    std::vector<Rel *> probed{r};
    // The probe renames the hierarchy relation and any relation sharing its alias, the tables of a
    // joined source, so all of them read the candidate child row.
    for (Rel *x : hs->rels)
      if (x != r && x->sqlAlias == r->sqlAlias) probed.push_back(x);
    const QString hierAlias = r->sqlAlias;
    // While probing, these relations read the probe alias. PRIOR references point at the current
    // row's alias instead of "p", so the CONNECT BY condition asks whether some source row has the
    // current row as its parent. Switching off restores "p".
    auto probing = [&](bool on) {
      for (Rel *x : probed) {
        if (on) x->aliasOverride = probe;
        else x->aliasOverride.clear();
        x->priorAlias = on ? hierAlias : QStringLiteral("p");
      }
    };
    probing(true);
    const Clause saved = hs->clause;
    // The clause is switched to ConnectBy so PRIOR and LEVEL translate as in the real condition.
    // Both the clause and the aliases are restored whether the translation succeeds or throws.
    hs->clause = Clause::ConnectBy;
    X c;
    try {
      c = expr(*ctx->connectBy, *hs);
    } catch (...) {
      probing(false);
      hs->clause = saved;
      throw;
    }
    probing(false);
    hs->clause = saved;
    QString cond = c.sql;
    // LEVEL inside the condition was translated as the parent's level plus one. In the probe the
    // current row is the parent, so its own __LVL is used.
    cond.replace(QLatin1String("(p.\"__LVL\" + 1)"), r->sqlAlias + QStringLiteral(".\"__LVL\" + 1"));
    // The leaf test is built once per block and stored in leafSql. Every later CONNECT_BY_ISLEAF
    // reference only reads the __LF column.
    if (ctx->leafSql.isEmpty())
      ctx->leafSql = QStringLiteral("(CASE WHEN EXISTS (SELECT 1 FROM %1 AS %2 WHERE %3) THEN 0 ELSE 1 END)").arg(ctx->srcName, probe, cond);
    return {r->sqlAlias + QStringLiteral(".\"__LF\""), XType::number()};
  }
  *found = false;
  return {};
}

// Resolves a possibly dotted name in a fixed order: reserved pseudo columns, table columns and
// ROWID, other pseudo columns, sequence NEXTVAL/CURRVAL, workload functions, then PL/SQL functions
// called without parentheses. If none of these applies, it fails with invalid identifier.
Translator::X Translator::exprColumn(Expr &e, Scope &s) {
  const QStringList &p = e.parts;
  const QString last = p.last();
  // DEFAULT is not an expression outside the contexts that handle it before reaching here.
  if (p.size() == 1 && p[0] == QLatin1String("DEFAULT")) fail(936, QStringLiteral("missing expression"), e.pos);
  // reserved pseudo columns win over column names
  if (p.size() == 1) {
    static const QSet<QString> reserved = {QStringLiteral("SYSDATE"), QStringLiteral("USER"), QStringLiteral("UID"),
                                           QStringLiteral("ROWNUM"), QStringLiteral("LEVEL")};
    // For these five names the pseudo column is tried before any table column, so a column with
    // one of these names is never what they resolve to.
    if (reserved.contains(last)) {
      bool found = false;
      X x = pseudoColumn(last, e, s, &found);
      if (found) return x;
    }
  }
  Resolved r;
  // resolveColumn is called here with its last flag false, so the lookup can report no match and
  // let the later branches try.
  if (resolveColumn(p, s, r, e.pos, false)) {
    // A column index of -2 marks a name held in the scope's merged map, whose stored SQL and type
    // are returned as they are.
    if (r.col == -2) {
      auto m = r.scope->merged.value(last);
      return {m.first, m.second};
    }
    // ROWID becomes ORA_ROWID of the relation's object id and row reference, typed RowId with size
    // 18.
    if (r.rowid) {
      XType t;
      t.dt = DataType::RowId;
      t.size = 18;
      return {QStringLiteral("ORA_ROWID(%1, %2)").arg(r.rel->objId).arg(r.rel->rowidRef()), t};
    }
    return {r.rel->colRef(r.col), r.rel->cols[size_t(r.col)].t};
  }
  if (p.size() == 1) {
    bool found = false;
    X x = pseudoColumn(last, e, s, &found);
    if (found) return x;
  }
  // sequence.NEXTVAL / CURRVAL
  if (p.size() >= 2 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL"))) {
    // Every part but the last names the sequence. Any catalog error, and any object that is not a
    // SEQUENCE, becomes ORA-02289.
    QStringList seqName = p.mid(0, p.size() - 1);
    CatObjectPtr o;
    try {
      o = cat_.resolve(seqName, schema_, e.pos);
    } catch (const DbException &) {
      fail(2289, QStringLiteral("sequence does not exist"), e.pos);
    }
    if (o->type != QLatin1String("SEQUENCE")) fail(2289, QStringLiteral("sequence does not exist"), e.pos);
    // Sequence values are refused in WHERE, GROUP BY, HAVING and ORDER BY.
    if (s.clause == Clause::Where || s.clause == Clause::GroupBy || s.clause == Clause::Having || s.clause == Clause::OrderBy)
      fail(2287, QStringLiteral("sequence number not allowed here"), e.pos);
    // usesNextval_ records that the statement advances a sequence. CURRVAL does not set it.
    if (last == QLatin1String("NEXTVAL")) usesNextval_ = true;
    return {QStringLiteral("ORA_%1(%2, %3)").arg(last, sqlString(o->owner), sqlString(o->name)), XType::number()};
  }
  // a stored function called without parentheses
  if (X w; p.size() >= 2 && !resolveColumn(p, s, r, e.pos, false) &&
           workloadFunction(QStringList(p.size() == 3 && p[0] == QLatin1String("SYS") ? p.mid(1) : p).join(QLatin1Char('.')), nullptr, e, s, &w))
    return w;
  if (!resolveColumn(p, s, r, e.pos, false)) {
    QString fnKey;
    DataType fnType = DataType::Unknown;
    // A PL/SQL function called without parentheses becomes a "Q$PLFN" call with the handler's key
    // and no arguments. Text results are given size 4000.
    if (auto h = plsqlHandler(); h && h->resolveFunction(cat_.db(), schema_, p, &fnKey, &fnType)) {
      XType ft;
      ft.dt = fnType;
      if (ft.isText()) ft.size = 4000;
      return {QStringLiteral("\"Q$PLFN\"(%1)").arg(sqlString(fnKey)), ft};
    }
  }
  // A final lookup runs with the last flag set before the generic invalid identifier error.
  resolveColumn(p, s, r, e.pos, true);
  fail(904, QStringLiteral("invalid identifier"), e.pos);
}

// Translates binary arithmetic and concatenation. The order of checks matters: concatenation
// first, then the date and interval forms of + and -, then NUMBER arithmetic, where exact and
// binary types differ.
Translator::X Translator::exprArith(Expr &e, Scope &s) {
  if (e.op == QLatin1String("||")) {
    // flatten a || b || c into one call
    std::vector<Expr *> parts;
    // Walks the nested || tree left to right so that a || b || c becomes ORA_CONCAT(a, b, c) with
    // the operands in order.
    std::function<void(Expr *)> walk = [&](Expr *x) {
      if (x->k == EK::Arith && x->op == QLatin1String("||")) {
        walk(x->args[0].get());
        walk(x->args[1].get());
      } else {
        parts.push_back(x);
      }
    };
    walk(&e);
    QStringList sqls;
    int size = 0;
    for (Expr *x : parts) {
      X a = expr(*x, s);
      sqls << textDate(a);
      // The size estimate counts 40 for a sized number, the size for sized text, and 20 for an
      // unsized date. For example, text(10) || DATE || text(5) gives 35. The total is kept between
      // 1 and 32767.
      size += a.t.size > 0 ? (a.t.isNumber() ? 40 : a.t.size) : (a.t.isDate() ? 20 : 0);
    }
    return {QStringLiteral("ORA_CONCAT(%1)").arg(sqls.join(QStringLiteral(", "))), XType::text(std::min(std::max(size, 1), 32767))};
  }
  X a = expr(*e.args[0], s);
  X b = expr(*e.args[1], s);
  const QString &op = e.op;
  // date arithmetic: day numbers add and subtract directly
  if (op == QLatin1String("+") || op == QLatin1String("-")) {
    // zoned values: two of them differ by their instants, with a day count the wall time moves
    if (a.t.dt == DataType::TimestampTZ && b.t.dt == DataType::TimestampTZ) {
      a = {QStringLiteral("ORA_TZ_UTC(%1)").arg(a.sql), XType::timestamp()};
      b = {QStringLiteral("ORA_TZ_UTC(%1)").arg(b.sql), XType::timestamp()};
    }
    // Any zoned operand left is turned into a plain timestamp of its wall time before the date
    // rules below.
    if (a.t.dt == DataType::TimestampTZ) a = {QStringLiteral("ORA_CDATE(%1, 1)").arg(a.sql), XType::timestamp()};
    if (b.t.dt == DataType::TimestampTZ) b = {QStringLiteral("ORA_CDATE(%1, 1)").arg(b.sql), XType::timestamp()};
    // day numbers are doubles: a day count in the exact form joins as its nearest double
    if (a.t.isDate() && !b.t.isDate() && (b.t.wide || !b.t.known())) b.sql = QStringLiteral("ORA_NREAL(%1)").arg(b.sql);
    if (b.t.isDate() && !a.t.isDate() && (a.t.wide || !a.t.known())) a.sql = QStringLiteral("ORA_NREAL(%1)").arg(a.sql);
    // year-month intervals move the calendar month and keep the day (ORA-01839 when it does not exist)
    if (a.t.isDate() && b.t.dt == DataType::IntervalYM)
      return {QStringLiteral("ORA_ADD_YM(%1, %2%3)").arg(a.sql, op == QLatin1String("-") ? QStringLiteral("-") : QString(), b.sql), a.t};
    if (b.t.isDate() && a.t.dt == DataType::IntervalYM) {
      // An interval minus a date is refused, while interval plus date adds the months to the date.
      if (op == QLatin1String("-")) fail(932, QStringLiteral("inconsistent datatypes: expected INTERVAL got DATE"), e.pos);
      return {QStringLiteral("ORA_ADD_YM(%1, %2)").arg(b.sql, a.sql), b.t};
    }
    // Year-month intervals add and subtract as month counts. The result's leading precision is
    // widened to 9.
    if (a.t.dt == DataType::IntervalYM && b.t.dt == DataType::IntervalYM) {
      XType t = a.t;
      t.prec = 9;
      return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), t};
    }
    if ((a.t.dt == DataType::IntervalYM && b.t.dt == DataType::IntervalDS) || (a.t.dt == DataType::IntervalDS && b.t.dt == DataType::IntervalYM))
      fail(932, QStringLiteral("inconsistent datatypes: expected INTERVAL YEAR TO MONTH got INTERVAL DAY TO SECOND"), e.pos);
    // Two dates cannot be added. Their difference is a plain day count for two DATEs.
    if (a.t.isDate() && b.t.isDate()) {
      if (op == QLatin1String("+")) fail(975, QStringLiteral("date + date not allowed"), e.pos);
      // DATE - DATE is a day count; with a timestamp on either side, an INTERVAL DAY(9) TO SECOND(9)
      // (timestamps are day numbers kept to the millisecond: so is their difference)
      if (a.t.isTimestamp() || b.t.isTimestamp())
        return {QStringLiteral("(round((%1 - %2) * 86400000.0) / 86400000.0)").arg(a.sql, b.sql), XType::intervalDS(9, 9)};
      return {QStringLiteral("(%1 - %2)").arg(a.sql, b.sql), XType::number()};
    }
    // a day-to-second interval moves a timestamp and keeps its type
    if (a.t.isDate()) {
      if (b.t.isText()) b = coerceTo(b, XType::number());
      // The date's type is kept when it is a DATE or the other side is a day-to-second interval.
      // TIMESTAMP + 1 becomes DATE, while TIMESTAMP + INTERVAL '1' HOUR stays TIMESTAMP.
      const bool keep = !a.t.isTimestamp() || b.t.dt == DataType::IntervalDS;
      return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), keep ? a.t : XType::date()};
    }
    if (b.t.isDate()) {
      // A date can follow only '+': number - date is refused, number + date keeps the date's type
      // by the same rule.
      if (op == QLatin1String("-")) fail(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"), e.pos);
      if (a.t.isText()) a = coerceTo(a, XType::number());
      const bool keep = !b.t.isTimestamp() || a.t.dt == DataType::IntervalDS;
      return {QStringLiteral("(%1 + %2)").arg(a.sql, b.sql), keep ? b.t : XType::date()};
    }
  }
  // a bind of unknown type is read as a number here, as Oracle converts it
  if (a.t.isText() || !a.t.known()) a = coerceTo(a, XType::number());
  if (b.t.isText() || !b.t.known()) b = coerceTo(b, XType::number());
  // Two day-to-second intervals combine as day counts and keep the left one's type.
  if (a.t.dt == DataType::IntervalDS && b.t.dt == DataType::IntervalDS) return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), a.t};
  // NUMBER arithmetic is exact: 64-bit integers while they fit, decimals beyond
  if (a.t.dt == DataType::BinaryDouble || a.t.dt == DataType::BinaryFloat || b.t.dt == DataType::BinaryDouble ||
      b.t.dt == DataType::BinaryFloat)
    return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), XType::number()};
  XType rt = XType::number();
  rt.wide = true;
  // The four operators map to ORA_DIV, ORA_ADD, ORA_SUB and ORA_MUL, whose result is typed wide.
  // Any other operator text is emitted as a plain infix operator, not wide.
  const char *fn = op == QLatin1String("/") ? "ORA_DIV" : op == QLatin1String("+") ? "ORA_ADD" : op == QLatin1String("-") ? "ORA_SUB" : op == QLatin1String("*") ? "ORA_MUL" : nullptr;
  if (!fn) return {QStringLiteral("(%1 %2 %3)").arg(a.sql, op, b.sql), XType::number()};
  return {QStringLiteral("%1(%2, %3)").arg(QLatin1String(fn), a.sql, b.sql), rt};
}

namespace {

bool isFixedChar(const XType &t) { return t.dt == DataType::Char || t.dt == DataType::NChar; }

// Oracle compares CHAR values and text literals blank-padded: a literal
// against a CHAR(n) column is padded to n (which keeps the column's index
// usable), two such values of other lengths compare without trailing blanks.
bool blankPadded(const Expr &le, const XType &lt, const Expr &re, const XType &rt) {
  // True when each side is a CHAR/NCHAR value or a text literal, for example a CHAR column against
  // a literal, two literals, or two CHAR values.
  return (isFixedChar(lt) || le.k == EK::String) && (isFixedChar(rt) || re.k == EK::String) && (isFixedChar(lt) || isFixedChar(rt) || le.k == EK::String);
}

// Trailing blanks are removed, then the text is padded with blanks to the width. 'AB ' at width 5
// becomes 'AB   ', and a longer literal keeps its trimmed length.
QString paddedLiteral(const Expr &lit, int width) {
  QString v = lit.op;
  while (v.endsWith(QLatin1Char(' '))) v.chop(1);
  if (v.size() < width) v += QString(width - v.size(), QLatin1Char(' '));
  return sqlString(v);
}

} // namespace

// Translates comparisons. It tries the ROWID shortcut first, then quantified ANY/ALL over a list
// or subquery, then plain comparisons with zone, date, number and blank-padded text rules.
Translator::X Translator::exprCompare(Expr &e, Scope &s) {
  Expr &le = *e.args[0];
  Expr &re = *e.args[1];
  // ROWID = value compares row ids directly, so the row is found by key
  if (e.quant.isEmpty() && (e.op == QLatin1String("=") || e.op == QLatin1String("<>"))) {
    for (int side = 0; side < 2; ++side) {
      Expr &c = side == 0 ? le : re;
      Expr &o = side == 0 ? re : le;
      if (c.k == EK::Column && c.parts.last() == QLatin1String("ROWID")) {
        Resolved r;
        // Only a name that truly resolves to a row id takes this path. The other side is converted
        // with ORA_ROWID_NUM and compared with the relation's row reference directly.
        if (resolveColumn(c.parts, s, r, c.pos, false) && r.rowid) {
          X ov = expr(o, s);
          return {QStringLiteral("(%1 %2 ORA_ROWID_NUM(%3))").arg(r.rel->rowidRef(), e.op, ov.sql), XType::number()};
        }
      }
    }
  }
  X a = expr(le, s);
  if (!e.quant.isEmpty()) {
    if (re.k == EK::List) {
      QStringList parts;
      // Each list item is coerced to a date or numeric left side. The left SQL is repeated for
      // every item.
      for (auto &item : re.args) {
        X b = expr(*item, s);
        X aa = a;
        if (a.t.isDate() || a.t.isNumber()) b = coerceTo(b, a.t);
        // Range comparisons against the wide exact form use ORA_NCMP; equality and inequality stay
        // plain.
        if (wideOrder(a.t, b.t) && e.op != QLatin1String("=") && e.op != QLatin1String("<>") && e.op != QLatin1String("!="))
          parts << QStringLiteral("ORA_NCMP(%1, %2) %3 0").arg(aa.sql, b.sql, e.op);
        else
          parts << QStringLiteral("%1 %2 %3").arg(aa.sql, e.op, b.sql);
      }
      if (parts.isEmpty()) fail(936, QStringLiteral("missing expression"), re.pos);
      // ALL joins the item tests with AND, ANY or SOME with OR. For example, x > ALL (1, 2)
      // becomes (x > 1 AND x > 2).
      return {QLatin1Char('(') + parts.join(e.quant == QLatin1String("ALL") ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
                  QLatin1Char(')'),
              XType::number()};
    }
    QueryResult r = query(*re.sub, &s);
    // The subquery must return exactly one column.
    if (r.columns.size() != 1) fail(913, QStringLiteral("too many values"), re.pos);
    const QString q = newAlias("q");
    const QString col = q + QLatin1Char('.') + sqlQuote(r.columns[0].sqlName);
    QString lhs = a.sql, rhs = col, op = e.op;
    if (wideOrder(a.t, r.columns[0].type) && e.op != QLatin1String("=") && e.op != QLatin1String("<>") && e.op != QLatin1String("!=")) {
      lhs = QStringLiteral("ORA_NCMP(%1, %2)").arg(a.sql, col);
      rhs = QStringLiteral("0");
    }
    // ANY holds when some subquery row satisfies the comparison.
    if (e.quant == QLatin1String("ANY"))
      return {QStringLiteral("EXISTS (SELECT 1 FROM (%1) AS %2 WHERE %3 %4 %5)").arg(r.sql, q, lhs, op, rhs), XType::number()};
    // ALL holds when no row fails. A row whose comparison is false or NULL defeats it, and an
    // empty subquery makes it true.
    return {QStringLiteral("NOT EXISTS (SELECT 1 FROM (%1) AS %2 WHERE (%3 %4 %5) IS NOT 1)").arg(r.sql, q, lhs, op, rhs),
            XType::number()};
  }
  X b = expr(re, s);
  // zoned values compare by their instant, whatever their offsets
  if (a.t.dt == DataType::TimestampTZ || b.t.dt == DataType::TimestampTZ) {
    a = {QStringLiteral("ORA_TZ_UTC(%1)").arg(a.sql), XType::timestamp()};
    b = {QStringLiteral("ORA_TZ_UTC(%1)").arg(b.sql), XType::timestamp()};
  }
  // Only the first matching rule applies. A date side converts the other side, then a number side
  // converts text or untyped values. Only when neither applies do the blank-padding rules run.
  if (a.t.isDate() && !b.t.isDate()) b = coerceTo(b, a.t);
  else if (b.t.isDate() && !a.t.isDate()) a = coerceTo(a, b.t);
  else if (a.t.isNumber() && (b.t.isText() || !b.t.known())) b = coerceTo(b, a.t);
  else if (b.t.isNumber() && (a.t.isText() || !a.t.known())) a = coerceTo(a, b.t);
  else if (blankPadded(le, a.t, re, b.t)) {
    // A literal against a sized CHAR is padded to the CHAR's width, leaving the column itself
    // unwrapped. Any other blank-padded pair has trailing blanks removed from both sides.
    if (isFixedChar(a.t) && re.k == EK::String && a.t.size > 0) b.sql = paddedLiteral(re, a.t.size);
    else if (isFixedChar(b.t) && le.k == EK::String && b.t.size > 0) a.sql = paddedLiteral(le, b.t.size);
    else {
      a.sql = QStringLiteral("rtrim(%1, ' ')").arg(a.sql);
      b.sql = QStringLiteral("rtrim(%1, ' ')").arg(b.sql);
    }
  }
  // SQLite orders every BLOB after every number: a range comparison that can
  // meet an exact number BLOB compares through ORA_NCMP (equality needs not:
  // each value has one form)
  if (wideOrder(a.t, b.t) && e.op != QLatin1String("=") && e.op != QLatin1String("<>") && e.op != QLatin1String("!=") &&
      e.op != QLatin1String("^="))
    return {QStringLiteral("(ORA_NCMP(%1, %2) %3 0)").arg(a.sql, b.sql, e.op), XType::number()};
  // Equality and inequality, including '^=', compare directly even on wide values.
  return {QStringLiteral("(%1 %2 %3)").arg(a.sql, e.op, b.sql), XType::number()};
}

// Translates [NOT] IN over a subquery or a list of values. The number of columns a subquery
// returns is checked against the number of items on the left.
Translator::X Translator::exprIn(Expr &e, Scope &s) {
  X a = expr(*e.args[0], s);
  Expr &rhs = *e.args[1];
  const QString notSql = e.neg ? QStringLiteral("NOT ") : QString();
  if (rhs.k == EK::Subquery) {
    QueryResult r = query(*rhs.sub, &s);
    // A parenthesised left side counts its items; a single expression counts as one.
    const int lhsCount = e.args[0]->k == EK::List ? int(e.args[0]->args.size()) : 1;
    if (int(r.columns.size()) != lhsCount)
      fail(int(r.columns.size()) > lhsCount ? 913 : 947, int(r.columns.size()) > lhsCount ? QStringLiteral("too many values") : QStringLiteral("not enough values"), rhs.pos);
    return {QStringLiteral("(%1 %2IN (%3))").arg(a.sql, notSql, r.sql), XType::number()};
  }
  QStringList items;
  bool rowValues = false;
  for (auto &item : rhs.args) {
    X b = expr(*item, s);
    // Row items are not coerced. One row item turns the whole list into a VALUES list, e.g. (a, b)
    // IN ((1, 2), (3, 4)) becomes (a, b) IN (VALUES (1, 2), (3, 4)).
    if (item->k == EK::List) rowValues = true;
    else if (a.t.isDate() || a.t.isNumber()) b = coerceTo(b, a.t);
    else if (isFixedChar(a.t) && item->k == EK::String && a.t.size > 0) b.sql = paddedLiteral(*item, a.t.size);
    items << b.sql;
  }
  if (rowValues) return {QStringLiteral("(%1 %2IN (VALUES %3))").arg(a.sql, notSql, items.join(QStringLiteral(", "))), XType::number()};
  return {QStringLiteral("(%1 %2IN (%3))").arg(a.sql, notSql, items.join(QStringLiteral(", "))), XType::number()};
}

// Builds a CASE expression. WHEN and THEN alternate in args; the result type comes from the first
// branch, or the first known type, and each result is converted to it.
Translator::X Translator::exprCase(Expr &e, Scope &s) {
  QString sql = QStringLiteral("CASE");
  X op;
  if (e.operand) {
    op = expr(*e.operand, s);
    sql += QLatin1Char(' ') + op.sql;
  }
  XType rt;
  bool first = true;
  std::vector<X> results;
  QStringList whens;
  // A trailing unpaired argument is never read here; the ELSE expression comes from elseExpr.
  for (size_t i = 0; i + 1 < e.args.size(); i += 2) {
    X w = expr(*e.args[i], s);
    // In a simple CASE, WHEN values take a date or numeric operand's type.
    if (e.operand && (op.t.isDate() || op.t.isNumber())) w = coerceTo(w, op.t);
    X t = expr(*e.args[i + 1], s);
    // The first THEN sets the result type. A later branch overrides it only while that type is
    // unknown, e.g. after THEN NULL.
    if (first || !rt.known()) rt = t.t;
    first = false;
    whens << w.sql;
    results.push_back(t);
  }
  X el;
  bool hasElse = false;
  if (e.elseExpr) {
    el = expr(*e.elseExpr, s);
    // ELSE sets the type only when every THEN was untyped.
    if (!rt.known()) rt = el.t;
    hasElse = true;
  }
  // Under a text result type, numbers go through ORA_TEXT and dates through textDate. Under a date
  // result type, text is converted to a date. Example: CASE WHEN c THEN 'a' ELSE 1 END emits ELSE
  // ORA_TEXT(1).
  auto conform = [&](X x) {
    if (rt.isText() && x.t.isNumber()) return QStringLiteral("ORA_TEXT(%1)").arg(x.sql);
    if (rt.isText() && x.t.isDate()) return textDate(x);
    if (rt.isDate() && x.t.isText()) return coerceTo(x, rt).sql;
    return x.sql;
  };
  for (size_t i = 0; i < results.size(); ++i) sql += QStringLiteral(" WHEN ") + whens[qsizetype(i)] + QStringLiteral(" THEN ") + conform(results[i]);
  if (hasElse) sql += QStringLiteral(" ELSE ") + conform(el);
  sql += QStringLiteral(" END");
  return {sql, rt};
}

// A dotted or ODCI type name, or a $MULTISET argument, makes this a collection cast. Every other
// CAST converts a single translated value.
Translator::X Translator::exprCast(Expr &e, Scope &s) {
  if (e.type->name.contains(QLatin1Char('.')) || e.type->name.startsWith(QLatin1String("ODCI")) ||
      e.args[0]->parts.value(0) == QLatin1String("$MULTISET"))
    return castCollection(e, s);
  return castValue(expr(*e.args[0], s), *e.type, e.pos);
}

// Converts a translated value to a named SQL type and returns the converting SQL with the target
// XType. An unknown type name fails as unimplemented.
Translator::X Translator::castValue(const X &a, const TypeSpec &t, int pos) {
  const QString n = t.name;
  if (n == QLatin1String("NUMBER") || n == QLatin1String("INTEGER") || n == QLatin1String("INT") || n == QLatin1String("DECIMAL") ||
      n == QLatin1String("NUMERIC") || n == QLatin1String("FLOAT") || n == QLatin1String("SMALLINT") ||
      n == QLatin1String("BINARY_DOUBLE") || n == QLatin1String("BINARY_FLOAT")) {
    int p = t.precision, sc = t.scale;
    // INTEGER, INT and SMALLINT are treated as NUMBER(38,0).
    if (n == QLatin1String("INTEGER") || n == QLatin1String("INT") || n == QLatin1String("SMALLINT")) { p = 38; sc = 0; }
    // A date source becomes an ORA_RAISE call, so a date cast to a number fails with 932 when
    // executed. Non-numeric sources go through ORA_TO_NUMBER.
    QString inner = a.t.isDate() ? QStringLiteral("ORA_RAISE(932, 'inconsistent datatypes: expected NUMBER got DATE')") : a.sql;
    if (!a.t.isNumber()) inner = QStringLiteral("ORA_TO_NUMBER(%1)").arg(inner);
    // Binary casts only convert to a number and set the data type; no precision is applied.
    if (n == QLatin1String("BINARY_DOUBLE") || n == QLatin1String("BINARY_FLOAT")) {
      XType bt = XType::number();
      bt.dt = n == QLatin1String("BINARY_DOUBLE") ? DataType::BinaryDouble : DataType::BinaryFloat;
      return {inner, bt};
    }
    // NUMBER(5,2) becomes ORA_CNUM(x, 5, 2, ''), and a precision without scale uses scale 0. With
    // neither a positive precision nor a non-negative scale, there is no ORA_CNUM call and the
    // type records scale -127.
    if (p > 0 || sc >= 0) inner = QStringLiteral("ORA_CNUM(%1, %2, %3, '')").arg(inner).arg(p > 0 ? p : 0).arg(sc >= 0 ? sc : (p > 0 ? 0 : -127));
    return {inner, XType::number(p > 0 ? p : 0, sc >= 0 ? sc : (p > 0 ? 0 : -127))};
  }
  if (n == QLatin1String("VARCHAR2") || n == QLatin1String("CHAR") || n == QLatin1String("NVARCHAR2") || n == QLatin1String("NCHAR") ||
      n == QLatin1String("CLOB") || n == QLatin1String("NCLOB") || n == QLatin1String("LONG")) {
    // Dates are cast through their text form, all other values through ORA_TEXT. A missing length
    // gives size 4000.
    QString inner = a.t.isDate() ? textDate(a) : QStringLiteral("ORA_TEXT(%1)").arg(a.sql);
    XType rt = XType::text(t.length > 0 ? t.length : 4000);
    if (n == QLatin1String("CHAR") || n == QLatin1String("NCHAR")) rt.dt = DataType::Char;
    if (n == QLatin1String("CLOB") || n == QLatin1String("NCLOB")) rt.dt = DataType::Clob;
    // With an explicit length, a longer value raises 25137 when executed instead of being cut.
    if (t.length > 0)
      inner = QStringLiteral("CASE WHEN ORA_LENGTH(%1) > %2 THEN ORA_RAISE(25137, 'Data value out of range') ELSE %1 END").arg(inner).arg(t.length);
    return {inner, rt};
  }
  if (n == QLatin1String("DATE")) {
    // Both dates and other values go through ORA_CDATE with flag 0, giving a DATE.
    if (a.t.isDate()) return {QStringLiteral("ORA_CDATE(%1, 0)").arg(a.sql), XType::date()};
    return {QStringLiteral("ORA_CDATE(%1, 0)").arg(a.sql), XType::date()};
  }
  // Zoned casts use ORA_LTZ for LOCAL TIME ZONE, typed size 11, and ORA_TSTZ otherwise, typed size
  // 13.
  if (n.startsWith(QLatin1String("TIMESTAMP")) && n.endsWith(QLatin1String("TIME ZONE"))) {
    XType zt = XType::timestamp();
    const bool local = n.contains(QLatin1String("LOCAL"));
    zt.dt = local ? DataType::TimestampLTZ : DataType::TimestampTZ;
    zt.size = local ? 11 : 13;
    zt.typeName = local ? QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE") : QStringLiteral("TIMESTAMP WITH TIME ZONE");
    return {QStringLiteral("%1(%2)").arg(local ? QStringLiteral("ORA_LTZ") : QStringLiteral("ORA_TSTZ"), a.sql), zt};
  }
  if (n.startsWith(QLatin1String("TIMESTAMP"))) return {QStringLiteral("ORA_CDATE(%1, 1)").arg(a.sql), XType::timestamp()};
  // RAW goes through ORA_CRAW with the length, 0 when none is given.
  if (n == QLatin1String("RAW")) return {QStringLiteral("ORA_CRAW(%1, %2, '')").arg(a.sql).arg(t.length > 0 ? t.length : 0), XType::raw(t.length)};
  fail(3001, QStringLiteral("unimplemented feature: CAST AS %1").arg(n), pos);
}

// Translates a scalar subquery as a one-column subselect that reads at most two rows.
Translator::X Translator::exprScalarSubquery(Expr &e, Scope &s) {
  QueryResult r = query(*e.sub, &s);
  if (r.columns.size() != 1) fail(913, QStringLiteral("too many values"), e.pos);
  const QString q = newAlias("q");
  // more than one row is an error in Oracle, never a silent first row
  return {QStringLiteral("(SELECT CASE WHEN count(*) > 1 THEN ORA_RAISE(1427, 'single-row subquery returns more than one row') "
                         "ELSE max(%1.%2) END FROM (SELECT * FROM (%3) LIMIT 2) AS %1)")
              .arg(q, sqlQuote(r.columns[0].sqlName), r.sql),
          r.columns[0].type};
}

// Builds OVER (...) from the partition expressions, the ORDER BY items and the frame text. The
// frame is appended verbatim, and an empty spec gives OVER ().
QString Translator::windowSql(WindowSpec &w, Scope &s) {
  QStringList parts;
  if (!w.partition.empty()) {
    QStringList p;
    for (auto &e : w.partition) p << expr(*e, s).sql;
    parts << QStringLiteral("PARTITION BY ") + p.join(QStringLiteral(", "));
  }
  if (!w.order.empty()) {
    QStringList o;
    for (auto &item : w.order) o << orderItemSql(item, s, false, 0);
    parts << QStringLiteral("ORDER BY ") + o.join(QStringLiteral(", "));
  }
  if (!w.frame.isEmpty()) parts << w.frame;
  return QStringLiteral("OVER (") + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Translates aggregates and their analytic forms. A function with OVER is analytic and allowed
// only in the select list and ORDER BY. Without OVER it is refused in WHERE, ON, GROUP BY, START
// WITH and CONNECT BY, and marks the block as aggregating.
Translator::X Translator::aggregateOrAnalytic(Expr &e, Scope &s, const QString &n) {
  const bool analytic = e.over != nullptr;
  if (!analytic) {
    if (s.clause == Clause::Where || s.clause == Clause::On || s.clause == Clause::GroupBy || s.clause == Clause::StartWith ||
        s.clause == Clause::ConnectBy)
      fail(934, QStringLiteral("group function is not allowed here"), e.pos);
    // Setting the block's aggregate flag marks the block as a grouped query.
    if (s.block) s.block->aggregate = true;
  } else if (s.clause != Clause::Select && s.clause != Clause::OrderBy) {
    fail(30483, QStringLiteral("window  functions are not allowed here"), e.pos);
  }
  if (n.startsWith(QLatin1Char('$'))) return aggregateJsonXml(e, s, n);
  if (n == QLatin1String("COLLECT")) {
    if (analytic) fail(3001, QStringLiteral("unimplemented feature: COLLECT as an analytic function"), e.pos);
    return aggregateCollect(e, s);
  }
  const QString distinct = e.distinct ? QStringLiteral("DISTINCT ") : QString();
  QStringList args;
  std::vector<X> xs;
  for (auto &a : e.args) {
    // A '*' argument is recorded as empty SQL, which is how COUNT(*) is recognised below.
    if (a->k == EK::Star) { args << QString(); xs.push_back({QString(), XType()}); continue; }
    X x = expr(*a, s);
    xs.push_back(x);
    args << x.sql;
  }
  const QString over = analytic ? QLatin1Char(' ') + windowSql(*e.over, s) : QString();
  // Checks the argument count only; need(1, 2) accepts one or two arguments.
  auto need = [&](int lo, int hi) {
    if (int(args.size()) < lo || int(args.size()) > hi) fail(909, QStringLiteral("invalid number of arguments"), e.pos);
  };
  QString sql;
  XType t = XType::number();
  if (n == QLatin1String("COUNT")) {
    need(1, 1);
    sql = xs[0].sql.isEmpty() ? QStringLiteral("count(*)") : QStringLiteral("count(%1%2)").arg(distinct, args[0]);
  } else if (n == QLatin1String("SUM") || n == QLatin1String("AVG")) {
    need(1, 1);
    X a = xs[0];
    if (a.t.isText()) a = coerceTo(a, XType::number());
    // exact: no 64-bit overflow, no double rounding
    if (a.t.dt == DataType::Number || !a.t.known()) {
      sql = QStringLiteral("ORA_N%1(%2%3)").arg(n, distinct, a.sql);
      t.wide = true;
    } else {
      sql = QStringLiteral("%1(%2%3)").arg(n.toLower(), distinct, a.sql);
    }
  } else if (n == QLatin1String("MIN") || n == QLatin1String("MAX")) {
    need(1, 1);
    // MIN and MAX keep the argument's type. Wide NUMBERs go through ORA_NMIN and ORA_NMAX.
    t = xs[0].t;
    if (t.dt == DataType::Number && t.wide) sql = QStringLiteral("ORA_N%1(%2%3)").arg(n, distinct, args[0]);
    else sql = QStringLiteral("%1(%2%3)").arg(n.toLower(), distinct, args[0]);
  } else if (n == QLatin1String("STDDEV") || n == QLatin1String("STDDEV_SAMP")) {
    need(1, 1);
    sql = QStringLiteral("ORA_STDDEV(%1%2)").arg(distinct, args[0]);
  } else if (n == QLatin1String("STDDEV_POP")) {
    need(1, 1);
    sql = QStringLiteral("ORA_STDDEV_POP(%1%2)").arg(distinct, args[0]);
  } else if (n == QLatin1String("VARIANCE") || n == QLatin1String("VAR_SAMP")) {
    need(1, 1);
    sql = QStringLiteral("ORA_VARIANCE(%1%2)").arg(distinct, args[0]);
  } else if (n == QLatin1String("VAR_POP")) {
    need(1, 1);
    sql = QStringLiteral("ORA_VAR_POP(%1%2)").arg(distinct, args[0]);
  } else if (n == QLatin1String("MEDIAN")) {
    need(1, 1);
    if (analytic) fail(3001, QStringLiteral("unimplemented feature: MEDIAN as an analytic function"), e.pos);
    sql = QStringLiteral("ORA_MEDIAN(%1)").arg(args[0]);
  } else if (n == QLatin1String("PERCENTILE_CONT") || n == QLatin1String("PERCENTILE_DISC")) {
    need(1, 1);
    if (analytic) fail(3001, QStringLiteral("unimplemented feature: %1 as an analytic function").arg(n), e.pos);
    // PERCENTILE_CONT/DISC need exactly one WITHIN GROUP key.
    if (e.withinGroup.size() != 1) fail(30495, QStringLiteral("The argument should be of numeric or date/datetime type."), e.pos);
    OrderItem &o = e.withinGroup[0];
    X v = expr(*o.expr, s);
    if (v.t.isText()) v = coerceTo(v, XType::number());
    const bool date = v.t.isDate();
    // The arguments are, in order: 1 for DISC, 0 for CONT; the fraction; the key; 1 for a
    // descending key; and 1 for a date key.
    sql = QStringLiteral("ORA_PERCENTILE(%1, %2, %3, %4, %5)")
              .arg(n == QLatin1String("PERCENTILE_DISC") ? 1 : 0)
              .arg(args[0], v.sql)
              .arg(o.desc ? 1 : 0)
              .arg(date ? 1 : 0);
    // A date key gives a DATE or TIMESTAMP result matching the key. Other keys give a wide NUMBER.
    if (date) t = v.t.dt == DataType::Date ? XType::date() : XType::timestamp();
    else t.wide = true;
  } else if (n == QLatin1String("LISTAGG") || n == QLatin1String("WM_CONCAT")) {
    need(1, 2);
    // An analytic LISTAGG is accepted only without an ORDER BY in its window.
    if (analytic && !e.over->order.empty()) fail(3001, QStringLiteral("unimplemented feature: LISTAGG with a window ORDER BY"), e.pos);
    QStringList la;
    // The value goes in as text. The separator defaults to ',' for WM_CONCAT and to NULL for
    // LISTAGG.
    la << textDate(xs[0]) << (args.size() > 1 ? args[1] : (n == QLatin1String("WM_CONCAT") ? QStringLiteral("','") : QStringLiteral("NULL")));
    // Each WITHIN GROUP key adds a pair: the key's SQL and 1 for descending, 0 otherwise.
    for (auto &o : e.withinGroup) {
      la << expr(*o.expr, s).sql << (o.desc ? QStringLiteral("1") : QStringLiteral("0"));
    }
    sql = QStringLiteral("ORA_LISTAGG(%1)").arg(la.join(QStringLiteral(", ")));
    t = XType::text(4000);
  } else {
    fail(904, QStringLiteral("\"%1\": invalid identifier").arg(n), e.pos);
  }
  // For analytic calls the OVER clause follows the function call.
  return {sql + over, t};
}

// Translates a function call by checking in order: collections, aggregates, JSON/XML, workload
// functions, tuning reports, analytic-only functions, built-in scalar functions, and stored PL/SQL
// functions. A name none of them takes fails as invalid identifier.
Translator::X Translator::exprFunc(Expr &e, Scope &s) {
  QStringList nameParts = e.parts;
  // A two-part name qualified by SYS or STANDARD is looked up by its bare name.
  if (nameParts.size() == 2 && (nameParts[0] == QLatin1String("SYS") || nameParts[0] == QLatin1String("STANDARD"))) nameParts.removeFirst();
  const QString n = nameParts.join(QLatin1Char('.'));
  if (n.startsWith(QLatin1String("ODCI")) || n == QLatin1String("CARDINALITY") || n == QLatin1String("$MEMBER") ||
      n == QLatin1String("$MULTISET"))
    return exprCollection(e, s, n);
  if (isAggregateName(n)) return aggregateOrAnalytic(e, s, n);
  if (n.startsWith(QLatin1String("$JSON")) || n.startsWith(QLatin1String("$XML")) || n.startsWith(QLatin1String("$IS JSON")))
    return exprJsonXml(e, s);
  if (X w; workloadFunction(n, &e, e, s, &w)) return w;
  if (n == QLatin1String("DBMS_SQLTUNE.REPORT_TUNING_TASK")) {
    // the tuning advisor's report (TuningAdvisor), a CLOB
    if (e.args.empty() || e.args.size() > 6) fail(909, QStringLiteral("invalid number of arguments"), e.pos);
    QStringList a;
    // One to six arguments are accepted, but only the first four are translated. Missing ones pass
    // NULL.
    for (size_t i = 0; i < 4; ++i) a << (i < e.args.size() && e.args[i] ? expr(*e.args[i], s).sql : QStringLiteral("NULL"));
    XType t = XType::text(4000);
    t.dt = DataType::Clob;
    return {QStringLiteral("ORA_SQLTUNE_REPORT(%1)").arg(a.join(QStringLiteral(", "))), t};
  }

  // analytic-only functions
  static const QSet<QString> analyticOnly = {QStringLiteral("ROW_NUMBER"), QStringLiteral("RANK"), QStringLiteral("DENSE_RANK"),
                                             QStringLiteral("PERCENT_RANK"), QStringLiteral("CUME_DIST"), QStringLiteral("NTILE"),
                                             QStringLiteral("LAG"), QStringLiteral("LEAD"), QStringLiteral("FIRST_VALUE"),
                                             QStringLiteral("LAST_VALUE"), QStringLiteral("NTH_VALUE"), QStringLiteral("RATIO_TO_REPORT")};
  if (analyticOnly.contains(n)) {
    // These functions require OVER, in the select list or ORDER BY only.
    if (!e.over) fail(30484, QStringLiteral("missing window specification for this function"), e.pos);
    if (s.clause != Clause::Select && s.clause != Clause::OrderBy) fail(30483, QStringLiteral("window  functions are not allowed here"), e.pos);
    QStringList args;
    std::vector<X> xs;
    for (auto &a : e.args) { X x = expr(*a, s); xs.push_back(x); args << x.sql; }
    const QString over = windowSql(*e.over, s);
    if (n == QLatin1String("RATIO_TO_REPORT")) {
      if (args.size() != 1) fail(909, QStringLiteral("invalid number of arguments"), e.pos);
      // RATIO_TO_REPORT is the value divided by its windowed sum through ORA_DIV.
      return {QStringLiteral("ORA_DIV(%1, sum(%1) %2)").arg(args[0], over), XType::number()};
    }
    XType t = XType::number();
    // Value-returning window functions take their first argument's type; ranking functions are
    // NUMBER.
    if (n == QLatin1String("LAG") || n == QLatin1String("LEAD") || n == QLatin1String("FIRST_VALUE") || n == QLatin1String("LAST_VALUE") ||
        n == QLatin1String("NTH_VALUE"))
      t = xs.empty() ? XType() : xs[0].t;
    return {QStringLiteral("%1(%2) %3").arg(n.toLower(), args.join(QStringLiteral(", ")), over), t};
  }
  // Scalar functions with an OVER clause are refused.
  if (e.over) fail(3001, QStringLiteral("unimplemented feature: %1 as an analytic function").arg(n), e.pos);

  // arguments
  std::vector<X> a;
  for (auto &arg : e.args) {
    if (arg->k == EK::Star) fail(936, QStringLiteral("missing expression"), arg->pos);
    a.push_back(expr(*arg, s));
  }
  const int argc = int(a.size());
  // argc is the argument count before any pop_back below, so later checks of argc > 1 still see
  // the original count.
  auto need = [&](int lo, int hi) {
    if (argc < lo || argc > hi) fail(909, QStringLiteral("invalid number of arguments"), e.pos);
  };
  auto call = [&](const char *fn, XType t) {
    QStringList parts;
    for (const X &x : a) parts << x.sql;
    return X{QStringLiteral("%1(%2)").arg(QLatin1String(fn), parts.join(QStringLiteral(", "))), t};
  };
  // Date arguments are rewritten to their text form for string functions.
  auto textArgs = [&]() {
    for (X &x : a) if (x.t.isDate()) x.sql = textDate(x);
  };
  // The first argument's size, or 4000 when there is none or it is unsized.
  auto sizeOf0 = [&]() { return argc > 0 && a[0].t.size > 0 ? a[0].t.size : 4000; };

  if (n == QLatin1String("NVL")) {
    need(2, 2);
    // The result type is the first argument's when known, otherwise the second's. The fallback is
    // converted to a date or number type, or to text for a text type.
    XType t = a[0].t.known() ? a[0].t : a[1].t;
    if (t.isDate() || t.isNumber()) { a[1] = coerceTo(a[1], t); }
    if (t.isText() && a[1].t.isNumber()) a[1].sql = QStringLiteral("ORA_TEXT(%1)").arg(a[1].sql);
    if (t.isText() && a[1].t.isDate()) a[1].sql = textDate(a[1]);
    return {QStringLiteral("coalesce(%1, %2)").arg(a[0].sql, a[1].sql), t};
  }
  if (n == QLatin1String("NVL2")) {
    need(3, 3);
    XType t = a[1].t.known() ? a[1].t : a[2].t;
    return {QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(a[0].sql, a[1].sql, a[2].sql), t};
  }
  if (n == QLatin1String("COALESCE")) {
    if (argc < 1) fail(909, QStringLiteral("invalid number of arguments"), e.pos);
    XType t;
    // The type is that of the first argument with a known type. A single argument is returned
    // unchanged.
    for (const X &x : a) if (!t.known()) t = x.t;
    if (argc == 1) return {a[0].sql, t};
    return call("coalesce", t);
  }
  if (n == QLatin1String("NULLIF")) { need(2, 2); return call("nullif", a[0].t); }
  if (n == QLatin1String("DECODE")) {
    if (argc < 3) fail(938, QStringLiteral("not enough arguments for function"), e.pos);
    const X &v = a[0];
    // The result type is the first result's. A NULL first result gives VARCHAR2(4000).
    XType rt = a[2].t;
    if (!rt.known()) rt = XType::text(4000); // a NULL first result makes the result VARCHAR2
    QString sql = QStringLiteral("CASE");
    auto conform = [&](const X &x) {
      if (rt.isText() && x.t.isNumber()) return QStringLiteral("ORA_TEXT(%1)").arg(x.sql);
      if (rt.isText() && x.t.isDate()) return textDate(x);
      if (rt.isNumber() && x.t.isText()) return coerceTo(x, rt).sql;
      return x.sql;
    };
    int i = 1;
    // Search and result pairs start at index 1. With an even count the last argument is the
    // default: DECODE(x, 1, 'a', 2, 'b', 'z') tests pairs at 1 and 3, and 'z' becomes the ELSE.
    for (; i + 1 < argc; i += 2) {
      X search = a[size_t(i)];
      // Search values take a numeric or date subject's type. Numbers are turned into text for a
      // text subject.
      if (v.t.isNumber() || v.t.isDate()) search = coerceTo(search, v.t);
      else if (v.t.isText() && search.t.isNumber()) search.sql = QStringLiteral("ORA_TEXT(%1)").arg(search.sql);
      // DECODE matches NULL with NULL
      sql += QStringLiteral(" WHEN %1 IS %2 THEN %3").arg(v.sql, search.sql, conform(a[size_t(i + 1)]));
    }
    if (i < argc) sql += QStringLiteral(" ELSE ") + conform(a[size_t(i)]);
    sql += QStringLiteral(" END");
    return {sql, rt};
  }
  if (n == QLatin1String("UPPER") || n == QLatin1String("NLS_UPPER")) { need(1, 2); textArgs(); return {QStringLiteral("ORA_UPPER(%1)").arg(a[0].sql), XType::text(sizeOf0())}; }
  if (n == QLatin1String("LOWER") || n == QLatin1String("NLS_LOWER")) { need(1, 2); textArgs(); return {QStringLiteral("ORA_LOWER(%1)").arg(a[0].sql), XType::text(sizeOf0())}; }
  if (n == QLatin1String("INITCAP") || n == QLatin1String("NLS_INITCAP")) { need(1, 2); textArgs(); return {QStringLiteral("ORA_INITCAP(%1)").arg(a[0].sql), XType::text(sizeOf0())}; }
  if (n == QLatin1String("LENGTH") || n == QLatin1String("LENGTHC") || n == QLatin1String("LENGTH2") || n == QLatin1String("LENGTH4")) { need(1, 1); textArgs(); return call("ORA_LENGTH", XType::number()); }
  if (n == QLatin1String("LENGTHB")) { need(1, 1); textArgs(); return call("ORA_LENGTHB", XType::number()); }
  if (n == QLatin1String("SUBSTRB")) { need(2, 3); textArgs(); return call("ORA_SUBSTRB", XType::text(sizeOf0())); }
  if (n == QLatin1String("INSTRB")) { need(2, 4); textArgs(); return call("ORA_INSTRB", XType::number()); }
  if (n == QLatin1String("SUBSTR") || n == QLatin1String("SUBSTRC")) { need(2, 3); textArgs(); return call("ORA_SUBSTR", XType::text(sizeOf0())); }
  if (n == QLatin1String("INSTR") || n == QLatin1String("INSTRC")) { need(2, 4); textArgs(); return call("ORA_INSTR", XType::number()); }
  if (n == QLatin1String("LPAD") || n == QLatin1String("RPAD")) {
    need(2, 3);
    textArgs();
    int size = 4000;
    double lit = 0;
    // A literal length sizes the result, so LPAD(x, 10) is typed text(10). Any other length gives
    // 4000.
    if (e.args[1]->k == EK::Number) { lit = e.args[1]->op.toDouble(); size = std::max(1, int(lit)); }
    return call(n == QLatin1String("LPAD") ? "ORA_LPAD" : "ORA_RPAD", XType::text(size));
  }
  if (n == QLatin1String("LTRIM")) { need(1, 2); textArgs(); return call("ORA_LTRIM", XType::text(sizeOf0())); }
  if (n == QLatin1String("RTRIM")) { need(1, 2); textArgs(); return call("ORA_RTRIM", XType::text(sizeOf0())); }
  if (n == QLatin1String("REPLACE")) { need(2, 3); textArgs(); return call("ORA_REPLACE", XType::text(4000)); }
  if (n == QLatin1String("TRANSLATE")) { need(3, 3); textArgs(); return call("ORA_TRANSLATE", XType::text(sizeOf0())); }
  // The result size is the sum of both sizes, at least 1.
  if (n == QLatin1String("CONCAT")) { need(2, 2); textArgs(); return call("ORA_CONCAT", XType::text(std::max(1, a[0].t.size + a[1].t.size))); }
  if (n == QLatin1String("CHR") || n == QLatin1String("NCHR")) { need(1, 1); return call("ORA_CHR", XType::text(1)); }
  if (n == QLatin1String("ASCII")) { need(1, 1); return call("ORA_ASCII", XType::number()); }
  if (n == QLatin1String("REVERSE")) { need(1, 1); return call("ORA_REVERSE", XType::text(sizeOf0())); }
  if (n == QLatin1String("SOUNDEX")) { need(1, 1); return call("soundex", XType::text(4)); }
  if (n == QLatin1String("TO_CHAR") || n == QLatin1String("TO_NCHAR")) {
    need(1, 3);
    // The third argument of TO_CHAR, TO_NUMBER, TO_DATE and TO_TIMESTAMP is dropped before the
    // call.
    if (argc == 3) a.pop_back(); // NLS parameters: the defaults are the only ones supported
    // Zoned values, dates and timestamps use their own formatters. Text without a format is
    // returned unchanged; all else is formatted as a number.
    if (a[0].t.dt == DataType::TimestampTZ) return call("ORA_TO_CHAR_TSTZ", XType::text(argc > 1 ? 64 : 40));
    if (a[0].t.isDate()) { XType t = XType::text(argc > 1 ? 64 : 20); return call(a[0].t.isTimestamp() ? "ORA_TO_CHAR_TS" : "ORA_TO_CHAR_DATE", t); }
    if (a[0].t.isText() && argc == 1) return {a[0].sql, a[0].t};
    return call("ORA_TO_CHAR_NUM", XType::text(argc > 1 ? 64 : 40));
  }
  if (n == QLatin1String("TO_NUMBER") || n == QLatin1String("TO_BINARY_DOUBLE") || n == QLatin1String("TO_BINARY_FLOAT")) {
    need(1, 3);
    if (argc == 3) a.pop_back();
    XType rt = XType::number();
    if (n == QLatin1String("TO_BINARY_DOUBLE")) rt.dt = DataType::BinaryDouble;
    if (n == QLatin1String("TO_BINARY_FLOAT")) rt.dt = DataType::BinaryFloat;
    return call("ORA_TO_NUMBER", rt);
  }
  if (n == QLatin1String("TO_DATE")) {
    need(1, 3);
    if (argc == 3) a.pop_back();
    // A value that is already a date is only truncated to DATE, and its format argument is not
    // used.
    if (a[0].t.isDate()) return {QStringLiteral("ORA_CDATE(%1, 0)").arg(a[0].sql), XType::date()};
    return call("ORA_TO_DATE", XType::date());
  }
  if (n == QLatin1String("FROM_TZ")) {
    need(2, 2);
    XType zt = XType::timestamp();
    zt.dt = DataType::TimestampTZ;
    zt.size = 13;
    zt.typeName = QStringLiteral("TIMESTAMP WITH TIME ZONE");
    return call("ORA_FROM_TZ", zt);
  }
  if (n == QLatin1String("TO_TIMESTAMP")) {
    need(1, 3);
    if (argc == 3) a.pop_back();
    return call("ORA_TO_TIMESTAMP", XType::timestamp());
  }
  if (n == QLatin1String("ROWIDTOCHAR") || n == QLatin1String("CHARTOROWID") || n == QLatin1String("ROWIDTONCHAR")) {
    need(1, 1);
    XType t = XType::text(18);
    if (n == QLatin1String("CHARTOROWID")) t.dt = DataType::RowId;
    // Each of these gives the value's text; CHARTOROWID types it as RowId.
    return {QStringLiteral("ORA_TEXT(%1)").arg(a[0].sql), t};
  }
  if (n == QLatin1String("TO_CLOB") || n == QLatin1String("TO_NCLOB") || n == QLatin1String("TO_MULTI_BYTE") ||
      n == QLatin1String("TO_SINGLE_BYTE")) {
    need(1, 1);
    XType t = XType::text(4000);
    if (n.endsWith(QLatin1String("CLOB"))) t.dt = DataType::Clob;
    return {a[0].t.isDate() ? textDate(a[0]) : QStringLiteral("ORA_TEXT(%1)").arg(a[0].sql), t};
  }
  if (n == QLatin1String("TRUNC") || n == QLatin1String("ROUND")) {
    need(1, 2);
    const bool trunc = n == QLatin1String("TRUNC");
    // A date argument uses the date variants. Text is read as a number before numeric rounding.
    if (a[0].t.isDate()) return call(trunc ? "ORA_TRUNC_DATE" : "ORA_ROUND_DATE", XType::date());
    if (a[0].t.isText()) a[0] = coerceTo(a[0], XType::number());
    return call(trunc ? "ORA_TRUNC_NUM" : "ORA_ROUND_NUM", XType::number());
  }
  static const QHash<QString, QPair<const char *, int>> numeric = {
      {QStringLiteral("MOD"), {"ORA_MOD", 2}},       {QStringLiteral("REMAINDER"), {"ORA_REMAINDER", 2}},
      {QStringLiteral("ABS"), {"ORA_ABS", 1}},       {QStringLiteral("SIGN"), {"ORA_SIGN", 1}},
      {QStringLiteral("CEIL"), {"ORA_CEIL", 1}},     {QStringLiteral("FLOOR"), {"ORA_FLOOR", 1}},
      {QStringLiteral("BITAND"), {"ORA_BITAND", 2}},
  };
  // Transcendental functions: NUMBER arguments are computed to NUMBER
  // precision, a BINARY_DOUBLE / BINARY_FLOAT argument makes them double.
  static const QHash<QString, QPair<const char *, int>> transcendental = {
      {QStringLiteral("POWER"), {"POWER", 2}}, {QStringLiteral("SQRT"), {"SQRT", 1}}, {QStringLiteral("EXP"), {"EXP", 1}},
      {QStringLiteral("LN"), {"LN", 1}},       {QStringLiteral("LOG"), {"LOG", 2}},   {QStringLiteral("SIN"), {"SIN", 1}},
      {QStringLiteral("COS"), {"COS", 1}},     {QStringLiteral("TAN"), {"TAN", 1}},   {QStringLiteral("ASIN"), {"ASIN", 1}},
      {QStringLiteral("ACOS"), {"ACOS", 1}},   {QStringLiteral("ATAN"), {"ATAN", 1}}, {QStringLiteral("ATAN2"), {"ATAN2", 2}},
      {QStringLiteral("SINH"), {"SINH", 1}},   {QStringLiteral("COSH"), {"COSH", 1}}, {QStringLiteral("TANH"), {"TANH", 1}},
  };
  if (transcendental.contains(n)) {
    auto f = transcendental.value(n);
    need(f.second, f.second);
    bool binary = false;
    for (const X &x : a) binary = binary || x.t.dt == DataType::BinaryDouble || x.t.dt == DataType::BinaryFloat;
    // NUMBER arguments use ORA_ plus the name. Any binary argument switches to ORA_D plus the name
    // with a BINARY_DOUBLE result, so SQRT(x) becomes ORA_SQRT(x) or ORA_DSQRT(x).
    if (!binary) return call(QByteArray(QByteArray("ORA_") + f.first).constData(), XType::number());
    XType t = XType::number();
    t.dt = DataType::BinaryDouble;
    return call(QByteArray(QByteArray("ORA_D") + f.first).constData(), t);
  }
  if (numeric.contains(n)) {
    auto f = numeric.value(n);
    // Each listed function takes exactly the argument count stored with it.
    need(f.second, f.second);
    return call(f.first, XType::number());
  }
  if (n == QLatin1String("GREATEST") || n == QLatin1String("LEAST")) {
    if (argc < 1) fail(909, QStringLiteral("invalid number of arguments"), e.pos);
    // When the first argument is a date, the others are converted to its type. The result takes
    // the first argument's type.
    for (int i = 1; i < argc; ++i)
      if (a[0].t.isDate()) a[size_t(i)] = coerceTo(a[size_t(i)], a[0].t);
    return call(n == QLatin1String("GREATEST") ? "ORA_GREATEST" : "ORA_LEAST", a[0].t);
  }
  // The first argument of these month functions is converted to a date.
  if (n == QLatin1String("ADD_MONTHS")) { need(2, 2); a[0] = coerceTo(a[0], XType::date()); return call("ORA_ADD_MONTHS", XType::date()); }
  if (n == QLatin1String("MONTHS_BETWEEN")) {
    need(2, 2);
    a[0] = coerceTo(a[0], XType::date());
    a[1] = coerceTo(a[1], XType::date());
    return call("ORA_MONTHS_BETWEEN", XType::number());
  }
  if (n == QLatin1String("LAST_DAY")) { need(1, 1); a[0] = coerceTo(a[0], XType::date()); return call("ORA_LAST_DAY", XType::date()); }
  if (n == QLatin1String("NEXT_DAY")) { need(2, 2); a[0] = coerceTo(a[0], XType::date()); return call("ORA_NEXT_DAY", XType::date()); }
  if (n == QLatin1String("SYSDATE") || n == QLatin1String("CURRENT_DATE")) { need(0, 0); return {QStringLiteral("ORA_SYSDATE()"), XType::date()}; }
  if (n == QLatin1String("SYSTIMESTAMP") || n == QLatin1String("CURRENT_TIMESTAMP") || n == QLatin1String("LOCALTIMESTAMP")) {
    // Called with parentheses, these accept an optional precision, which is ignored, and are typed
    // plain TIMESTAMP.
    need(0, 1);
    return {QStringLiteral("ORA_SYSTIMESTAMP()"), XType::timestamp()};
  }
  if (n == QLatin1String("USERENV")) { need(1, 1); return call("ORA_USERENV", XType::text(256)); }
  if (n == QLatin1String("SYS_CONTEXT")) { need(2, 3); if (argc == 3) a.pop_back(); return call("ORA_SYS_CONTEXT", XType::text(256)); }
  if (n == QLatin1String("SYS_GUID")) { need(0, 0); return {QStringLiteral("ORA_SYS_GUID()"), XType::raw(16)}; }
  // HEXTORAW halves the text size, and RAWTOHEX doubles the byte count.
  if (n == QLatin1String("HEXTORAW")) { need(1, 1); return call("ORA_HEXTORAW", XType::raw(std::max(1, sizeOf0() / 2))); }
  if (n == QLatin1String("RAWTOHEX")) { need(1, 1); return call("ORA_RAWTOHEX", XType::text(std::max(1, sizeOf0() * 2))); }
  if (n == QLatin1String("VSIZE")) { need(1, 1); return call("ORA_VSIZE", XType::number()); }
  if (n == QLatin1String("REGEXP_LIKE")) { need(2, 3); textArgs(); return call("ORA_REGEXP_LIKE", XType::number()); }
  if (n == QLatin1String("REGEXP_SUBSTR")) { need(2, 6); textArgs(); return call("ORA_REGEXP_SUBSTR", XType::text(sizeOf0())); }
  // A seventh REGEXP_INSTR argument is dropped before the call.
  if (n == QLatin1String("REGEXP_INSTR")) { need(2, 7); textArgs(); if (argc == 7) a.pop_back(); return call("ORA_REGEXP_INSTR", XType::number()); }
  if (n == QLatin1String("REGEXP_REPLACE")) { need(2, 6); textArgs(); return call("ORA_REGEXP_REPLACE", XType::text(4000)); }
  if (n == QLatin1String("REGEXP_COUNT")) { need(2, 4); textArgs(); return call("ORA_REGEXP_COUNT", XType::number()); }
  // A NULL or false condition falls to ELSE, so LNNVL gives 1 for both.
  if (n == QLatin1String("LNNVL")) { need(1, 1); return {QStringLiteral("(CASE WHEN %1 THEN 0 ELSE 1 END)").arg(a[0].sql), XType::number()}; }
  // EMPTY_CLOB is NULL typed CLOB. EMPTY_BLOB is an empty byte string typed BLOB.
  if (n == QLatin1String("EMPTY_CLOB")) { need(0, 0); XType t = XType::text(4000); t.dt = DataType::Clob; return {QStringLiteral("NULL"), t}; }
  if (n == QLatin1String("EMPTY_BLOB")) { need(0, 0); XType t = XType::raw(4000); t.dt = DataType::Blob; return {QStringLiteral("x''"), t}; }
  if (n == QLatin1String("NUMTOYMINTERVAL")) {
    need(2, 2);
    // The unit must be a text literal, YEAR or MONTH, trimmed and compared in upper case.
    const QString unit = e.args[1]->k == EK::String ? e.args[1]->op.trimmed().toUpper() : QString();
    const int mul = unit == QLatin1String("YEAR") ? 12 : unit == QLatin1String("MONTH") ? 1 : 0;
    if (mul == 0) fail(3001, QStringLiteral("unimplemented feature: NUMTOYMINTERVAL unit"), e.pos);
    XType t;
    t.dt = DataType::IntervalYM;
    t.prec = 9;
    // fractions of a month are dropped, as Oracle rounds to whole months
    return {QStringLiteral("CAST(round(ORA_NREAL(%1) * %2) AS INTEGER)").arg(a[0].sql).arg(mul), t};
  }
  if (n == QLatin1String("TO_YMINTERVAL")) {
    need(1, 1);
    XType t;
    t.dt = DataType::IntervalYM;
    t.prec = 9;
    return {QStringLiteral("ORA_TO_YM(%1)").arg(a[0].sql), t};
  }
  if (n == QLatin1String("NUMTODSINTERVAL")) {
    need(2, 2);
    // The unit must be a text literal; 36 HOUR divides by 24 to give 1.5 days.
    const QString unit = e.args[1]->k == EK::String ? e.args[1]->op.toUpper() : QString();
    double div = unit == QLatin1String("DAY") ? 1 : unit == QLatin1String("HOUR") ? 24 : unit == QLatin1String("MINUTE") ? 1440 : unit == QLatin1String("SECOND") ? 86400 : 0;
    if (div == 0) fail(3001, QStringLiteral("unimplemented feature: NUMTODSINTERVAL unit"), e.pos);
    return {QStringLiteral("(%1 / %2.0)").arg(a[0].sql).arg(div), XType::intervalDS(9, 9)};
  }
  if (n == QLatin1String("DBMS_RANDOM.VALUE")) {
    need(0, 2);
    // SQLite's random() is a signed 64-bit integer. Dividing by 2^64 and adding 0.5 places it in
    // [0, 1), and two arguments scale that to low + (high - low) * r.
    const QString r = QStringLiteral("((random() / 18446744073709551616.0) + 0.5)");
    if (argc == 2) return {QStringLiteral("(%1 + (%2 - %1) * %3)").arg(a[0].sql, a[1].sql, r), XType::number()};
    return {r, XType::number()};
  }
  // Shifting right by 32 keeps the upper bits of the signed random value.
  if (n == QLatin1String("DBMS_RANDOM.RANDOM")) { need(0, 0); return {QStringLiteral("(random() >> 32)"), XType::number()}; }
  // LOB pieces: lengths and offsets count characters for CLOBs and bytes for
  // BLOBs; SUBSTR takes (lob, amount, offset), unlike the SQL function.
  if (n == QLatin1String("DBMS_LOB.GETLENGTH")) {
    need(1, 1);
    // BLOBs count bytes with length(); other values count characters after conversion to text.
    if (a[0].t.isRaw()) return {QStringLiteral("length(%1)").arg(a[0].sql), XType::number()};
    textArgs();
    return {QStringLiteral("ORA_LENGTH(%1)").arg(a[0].sql), XType::number()};
  }
  if (n == QLatin1String("DBMS_LOB.SUBSTR")) {
    need(1, 3);
    // DBMS_LOB.SUBSTR(lob, amount, offset) becomes substr(lob, offset, amount). The amount
    // defaults to 32767 and the offset to 1, and an empty binary result becomes NULL.
    const QString amount = argc > 1 ? a[1].sql : QStringLiteral("32767");
    const QString offset = argc > 2 ? a[2].sql : QStringLiteral("1");
    if (a[0].t.isRaw())
      return {QStringLiteral("nullif(substr(%1, %3, %2), x'')").arg(a[0].sql, amount, offset), XType::raw(2000)};
    textArgs();
    return {QStringLiteral("ORA_SUBSTR(%1, %3, %2)").arg(a[0].sql, amount, offset), XType::text(4000)};
  }
  if (n == QLatin1String("DBMS_LOB.INSTR")) {
    need(2, 4);
    const QString offset = argc > 2 ? a[2].sql : QStringLiteral("1");
    if (a[0].t.isRaw()) {
      if (argc > 3) fail(3001, QStringLiteral("unimplemented feature: DBMS_LOB.INSTR occurrence on a BLOB"), e.pos);
      // A text pattern searched in a BLOB is first converted with ORA_HEXTORAW.
      const QString pattern = a[1].t.isRaw() ? a[1].sql : QStringLiteral("ORA_HEXTORAW(%1)").arg(a[1].sql);
      // The search runs on the tail from the offset, and a hit is mapped back to an absolute
      // position. Offset 3 with a hit at 2 in the tail gives 4, and no hit gives 0.
      return {QStringLiteral("(CASE WHEN instr(substr(%1, %3), %2) > 0 THEN instr(substr(%1, %3), %2) + %3 - 1 ELSE 0 END)")
                  .arg(a[0].sql, pattern, offset),
              XType::number()};
    }
    textArgs();
    return {QStringLiteral("ORA_INSTR(%1, %2, %3, %4)").arg(a[0].sql, a[1].sql, offset, argc > 3 ? a[3].sql : QStringLiteral("1")),
            XType::number()};
  }
  if (n == QLatin1String("SYS_CONNECT_BY_PATH")) {
    need(2, 2);
    BlockCtx *ctx = s.block;
    if (!ctx || !ctx->hier) fail(1788, QStringLiteral("CONNECT BY clause required in this query block"), e.pos);
    const QString col = QStringLiteral("__PT%1").arg(ctx->extras.size());
    const QString v = textDate(a[0]);
    // The path column starts on root rows as separator plus value. The recursive step appends
    // separator plus value to the parent's path: with '/' and names A then B, '/A' and then
    // '/A/B'.
    ctx->extras.push_back({col, QStringLiteral("ORA_CONCAT(%1, %2)").arg(a[1].sql, v),
                           QStringLiteral("ORA_CONCAT(p.%1, %2, %3)").arg(sqlQuote(col), a[1].sql, v)});
    return {ctx->hierRel->sqlAlias + QLatin1Char('.') + sqlQuote(col), XType::text(4000)};
  }
  // USER and UID are pseudo columns; written with parentheses they are invalid identifiers.
  if (n == QLatin1String("USER") || n == QLatin1String("UID")) fail(904, QStringLiteral("\"%1\": invalid identifier").arg(n), e.pos);
  if (n == QLatin1String("GROUPING") && e.args.size() == 1) {
    const QString key = exprKey(text_, *e.args[0]);
    // The grouping flag for the argument's exprKey is looked up from this scope outward. An
    // expression found in no scope's map gives 0.
    for (Scope *sc = &s; sc; sc = sc->parent) {
      auto it = sc->groupingBit.constFind(key);
      if (it != sc->groupingBit.constEnd()) return {*it, XType::number(1, 0)};
    }
    return {QStringLiteral("0"), XType::number(1, 0)};
  }
  if (n == QLatin1String("GROUPING_ID") && !e.args.empty()) {
    // GROUPING() of each argument as one binary number, the first argument the highest bit
    QStringList bits;
    const int k = int(e.args.size());
    for (int i = 0; i < k; ++i) {
      const QString key = exprKey(text_, *e.args[size_t(i)]);
      QString bit = QStringLiteral("0");
      for (Scope *sc = &s; sc; sc = sc->parent) {
        auto it = sc->groupingBit.constFind(key);
        if (it != sc->groupingBit.constEnd()) { bit = *it; break; }
      }
      // The first argument's flag becomes the highest bit. Three arguments with flags 1, 0, 1 give
      // (1 << 2) | (0 << 1) | (1 << 0) = 5.
      bits << QStringLiteral("(%1 << %2)").arg(bit).arg(k - 1 - i);
    }
    return {QStringLiteral("(%1)").arg(bits.join(QStringLiteral(" | "))), XType::number()};
  }
  if (n == QLatin1String("GROUP_ID") && e.args.empty()) {
    // GROUP_ID uses the nearest scope that has grouping SQL for it, otherwise 0.
    for (Scope *sc = &s; sc; sc = sc->parent)
      if (!sc->groupIdSql.isEmpty()) return {sc->groupIdSql, XType::number()};
    return {QStringLiteral("0"), XType::number()};
  }
  if (n == QLatin1String("$AT TIME ZONE")) {
    XType t = XType::timestamp();
    t.dt = DataType::TimestampTZ;
    t.typeName = QStringLiteral("TIMESTAMP WITH TIME ZONE");
    // Only date-like or untyped values may be placed in a time zone.
    if (!a[0].t.isDate() && a[0].t.known()) fail(932, QStringLiteral("inconsistent datatypes: expected TIMESTAMP got NUMBER"), e.pos);
    return call("ORA_AT_TZ", t);
  }
  if (n == QLatin1String("TZ_OFFSET")) { need(1, 1); return call("ORA_TZ_OFFSET", XType::text(6)); }
  if (n == QLatin1String("WIDTH_BUCKET")) {
    need(4, 4);
    // Text arguments are read as numbers.
    for (X &x : a) if (x.t.isText()) x = coerceTo(x, XType::number());
    return call("ORA_WIDTH_BUCKET", XType::number());
  }
  if (n == QLatin1String("UNISTR")) { need(1, 1); textArgs(); return call("ORA_UNISTR", XType::text(4000)); }
  if (n == QLatin1String("DUMP")) {
    need(1, 4);
    // the type code Oracle shows: a DATE column and a computed DATE differ
    const Expr &arg = *e.args[0];
    // The type code depends on the data type, and a DATE column is told apart from a computed
    // DATE. Text literals are coded 96.
    int typ = 1;
    switch (a[0].t.dt) {
    case DataType::Number: typ = 2; break;
    case DataType::Char: typ = 96; break;
    case DataType::Date: typ = arg.k == EK::Column ? 12 : 13; break;
    case DataType::Raw: typ = 23; break;
    default: typ = a[0].t.isText() ? 1 : (a[0].t.isNumber() ? 2 : 1); break;
    }
    if (arg.k == EK::String) typ = 96; // a text literal is CHAR
    if (a[0].t.isTimestamp()) fail(3001, QStringLiteral("unimplemented feature: DUMP of a TIMESTAMP"), e.pos);
    QStringList parts{a[0].sql, QString::number(typ)};
    // Any format, position and length arguments follow the value and its type code.
    for (int i = 1; i < argc; ++i) parts << a[size_t(i)].sql;
    return {QStringLiteral("ORA_DUMP(%1)").arg(parts.join(QStringLiteral(", "))), XType::text(4000)};
  }
  if (n == QLatin1String("ORA_HASH")) {
    need(1, 3);
    // the value's text as Oracle shows it, so that equal values hash alike
    // whatever their storage (10 and 10.0, a date and its time)
    const QString v = a[0].t.isDate() ? textDate(a[0]) : a[0].t.isNumber() ? QStringLiteral("ORA_TEXT(%1)").arg(a[0].sql) : a[0].sql;
    return {QStringLiteral("ORA_HASH_VALUE(%1, %2, %3)")
                .arg(v, argc > 1 ? a[1].sql : QStringLiteral("4294967295"), argc > 2 ? a[2].sql : QStringLiteral("0")),
            XType::number()};
  }
  // These names reach this point only with argument counts or forms the branches above did not
  // take, and are reported as unimplemented.
  if (n == QLatin1String("GROUPING") || n == QLatin1String("GROUPING_ID") || n == QLatin1String("DUMP") ||
      n == QLatin1String("XMLAGG") || n == QLatin1String("XMLELEMENT") || n == QLatin1String("JSON_VALUE") || n == QLatin1String("TREAT"))
    fail(3001, QStringLiteral("unimplemented feature: %1").arg(n), e.pos);
  QString fnKey;
  DataType fnType = DataType::Unknown;
  // A stored PL/SQL function becomes a "Q$PLFN" call with the handler's key first, followed by the
  // translated arguments.
  if (auto h = plsqlHandler(); h && h->resolveFunction(cat_.db(), schema_, e.parts, &fnKey, &fnType)) {
    QStringList fa{sqlString(fnKey)};
    for (auto &x : e.args) fa << expr(*x, s).sql;
    XType ft;
    ft.dt = fnType;
    if (ft.isText()) ft.size = 4000;
    return {QStringLiteral("\"Q$PLFN\"(%1)").arg(fa.join(QStringLiteral(", "))), ft};
  }
  QStringList quoted;
  // The error names the call with each part quoted, e.g. "PKG"."FN".
  for (const QString &p : e.parts) quoted << QLatin1Char('"') + p + QLatin1Char('"');
  fail(904, QStringLiteral("%1: invalid identifier").arg(quoted.join(QLatin1Char('.'))), e.pos);
}

} // namespace quarn::embedded
