// CREATE SEQUENCE and ALTER SEQUENCE.

#include "db/embedded/DdlInternal.h"

namespace quarn::embedded {

using namespace ddl;

namespace {

// Sequence bounds are exact integers up to 28 digits: kept as text beyond qint64.
QVariant seqValue(const QString &digits) {
  // Digits that fit qint64 become an integer QVariant; longer text such as the 28-digit default
  // MAXVALUE fails toLongLong and is kept as the digit string, so Q$SEQUENCES may hold either
  // form.
  bool ok = false;
  const qint64 v = digits.toLongLong(&ok);
  return ok ? QVariant(v) : QVariant(digits);
}

// Reads an optional sign and one number token and returns canonical decimal text: leading zeros
// are stripped and negative zero loses its sign, so '-007' gives '-7', '+0012' gives '12' and '-0'
// gives '0'. Decimal points, exponents and more than 28 digits after stripping all fail with 4001.
QString signedInt(Parser &p) {
  const bool neg = p.acceptOp("-");
  if (!neg) p.acceptOp("+");
  const Token &t = p.next();
  if (t.kind != Tok::Number || t.text.contains(QLatin1Char('.')) || t.text.contains(QLatin1Char('E'), Qt::CaseInsensitive))
    p.failAt(4001, QStringLiteral("sequence parameter must be an integer"), t.pos);
  QString s = t.text;
  while (s.size() > 1 && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
  if (s.size() > 28) p.failAt(4001, QStringLiteral("sequence parameter must be an integer"), t.pos);
  // Dropping the sign of zero matters because callers test INCREMENT against the literal text '0'.
  return neg && s != QLatin1String("0") ? QLatin1Char('-') + s : s;
}

long double asLd(const QString &s) { return s.toDouble(); }

} // namespace

void DdlExecutor::createSequence(Parser &p) {
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  // Only NAME or OWNER.NAME is accepted.
  if (n.size() > 2) p.failAt(2277, QStringLiteral("invalid sequence name"), npos);
  const QString owner = ownerFor(n, npos);
  const QString name = n.last();
  requireCreate(owner, QStringLiteral("SEQUENCE"), npos);
  checkNameFree(owner, name, NsTable, npos);
  // Empty start, minV and maxV mean not given; their defaults are filled in after parsing, once
  // the sign of INCREMENT is known, so option order does not affect them.
  QString inc = QStringLiteral("1"), start, minV, maxV, cycle = QStringLiteral("N"), order = QStringLiteral("N");
  // The default cache is 20 values; NOCACHE stores 0.
  qint64 cache = 20;
  // Options may repeat and the last one wins. KEEP, NOKEEP, NOSCALE, GLOBAL and NOSHARD are
  // accepted with no effect; SCALE, SESSION and SHARD raise 3001 naming the keyword just consumed;
  // any other token fails with 933.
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
  // A text comparison is enough because signedInt turns '000' and '-0' into '0'.
  if (inc == QLatin1String("0")) ora(4002, QStringLiteral("INCREMENT must be a non-zero integer"), npos);
  const bool asc = !inc.startsWith(QLatin1Char('-'));
  // Ascending sequences default to 1 up to 28 nines, descending ones to 27 nines negative up to
  // -1, and START defaults to the end the sequence begins from. Example: INCREMENT BY -5 alone
  // gives MAXVALUE -1 and START WITH -1.
  if (minV.isEmpty()) minV = asc ? QStringLiteral("1") : QStringLiteral("-999999999999999999999999999");
  if (maxV.isEmpty()) maxV = asc ? QStringLiteral("9999999999999999999999999999") : QStringLiteral("-1");
  if (start.isEmpty()) start = asc ? minV : maxV;
  if (asLd(minV) >= asLd(maxV)) ora(4004, QStringLiteral("MINVALUE must be less than MAXVALUE"), npos);
  if (asLd(start) < asLd(minV)) ora(4006, QStringLiteral("START WITH cannot be less than MINVALUE"), npos);
  if (asLd(start) > asLd(maxV)) ora(4008, QStringLiteral("START WITH cannot be more than MAXVALUE"), npos);
  // A cache of exactly 1 is refused; 0 means no cache.
  if (cache == 1) ora(4010, QStringLiteral("the number of values to CACHE must be greater than 1"), npos);
  // With CYCLE one cycle must hold at least as many values as the cache. Example: MINVALUE 1
  // MAXVALUE 10 INCREMENT BY 1 CYCLE with the default cache gives (10-1)/1 = 9 < 20 and fails;
  // adding CACHE 5 passes.
  if (cycle == QLatin1String("Y") && cache > 0 && (asLd(maxV) - asLd(minV)) / qAbs(asLd(inc)) < cache)
    ora(4013, QStringLiteral("number to CACHE must be less than one cycle"), npos);
  // The sequence enters the table namespace, so checkNameFree above rejects a name already used
  // there.
  const qint64 id = insertObject(owner, name, QStringLiteral("SEQUENCE"), NsTable, QString());
  // The last value is START; seqValue stores bounds that fit qint64 as integers and larger ones as
  // text.
  sqlRun(db_, QStringLiteral("INSERT INTO \"Q$SEQUENCES\" VALUES (?,?,?,?,?,?,?,?)"),
         {id, seqValue(minV), seqValue(maxV), seqValue(inc), cycle, order, cache, seqValue(start)});
}

void DdlExecutor::alterSequence(Parser &p) {
  const int npos = p.pos();
  const QStringList n = p.parseDottedName();
  // A missing object and an object of another type both report 2289.
  CatObjectPtr s = cat_.find(ownerFor(n, npos), n.last());
  if (!s || s->type != QLatin1String("SEQUENCE")) ora(2289, QStringLiteral("sequence does not exist"), npos);
  requireOwnerOrDba(s->owner, npos);
  checkNotIdentitySequence(*s, false, npos);
  // Current settings are loaded so that only the options named in the statement change;
  // LAST_NUMBER is carried as last and written back unchanged unless RESTART is given.
  auto rows = sqlRows(db_, QStringLiteral("SELECT MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE, LAST_NUMBER "
                                          "FROM \"Q$SEQUENCES\" WHERE OBJ_ID = ?"),
                      {s->id});
  if (rows.empty()) ora(2289, QStringLiteral("sequence does not exist"), npos);
  // Values are read back as text whether stored as integers or digit strings, so the same string
  // checks as CREATE SEQUENCE apply.
  QString minV = rows[0][0].toString(), maxV = rows[0][1].toString(), inc = rows[0][2].toString();
  QString cycle = rows[0][3].toString(), order = rows[0][4].toString(), last = rows[0][6].toString();
  qint64 cache = rows[0][5].toLongLong();
  bool any = false;
  // Clauses apply in order, so NOMAXVALUE, NOMINVALUE and bare RESTART use the increment's sign as
  // it stands at that point: INCREMENT BY -1 NOMAXVALUE gives -1, while NOMAXVALUE INCREMENT BY -1
  // keeps 28 nines. START WITH is refused; RESTART START WITH n sets last directly.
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
  // An ALTER with nothing after the name fails here before the row is rewritten.
  if (!any) p.fail(2286, QStringLiteral("no options specified for ALTER SEQUENCE"));
  if (inc == QLatin1String("0")) ora(4002, QStringLiteral("INCREMENT must be a non-zero integer"), npos);
  if (asLd(minV) >= asLd(maxV)) ora(4004, QStringLiteral("MINVALUE must be less than MAXVALUE"), npos);
  // Checked only for ascending sequences, against LAST_NUMBER less one increment. Example:
  // LAST_NUMBER 50, INCREMENT BY 10 and MAXVALUE 30 gives 30 < 40 and fails, while MAXVALUE 45
  // passes.
  if (asLd(maxV) < asLd(last) - asLd(inc) && !inc.startsWith(QLatin1Char('-')))
    ora(4009, QStringLiteral("MAXVALUE cannot be made to be less than the current value"), npos);
  if (cache == 1) ora(4010, QStringLiteral("the number of values to CACHE must be greater than 1"), npos);
  // Every setting column is rewritten together, LAST_NUMBER included.
  sqlRun(db_, QStringLiteral("UPDATE \"Q$SEQUENCES\" SET MIN_VALUE = ?, MAX_VALUE = ?, INCREMENT_BY = ?, CYCLE_FLAG = ?, ORDER_FLAG = ?, "
                             "CACHE_SIZE = ?, LAST_NUMBER = ? WHERE OBJ_ID = ?"),
         {seqValue(minV), seqValue(maxV), seqValue(inc), cycle, order, cache, seqValue(last), s->id});
  touch(s->id);
}

} // namespace quarn::embedded
