// SAMPLE [BLOCK] (percent) [SEED (seed)] on a table of a query: each row is
// kept with the given probability. Without SEED every execution draws anew;
// with SEED the choice is a function of the seed and the row, so the same
// rows come back while the table is unchanged.

#include "db/DbError.h"
#include "db/embedded/SqlParser.h"
#include "db/embedded/TranslatorImpl.h"

#include <sqlite3.h>

namespace quarn::embedded {

void Parser::parseSampleClause(FromItem &f) {
  expectKw("SAMPLE");
  acceptKw("BLOCK");
  expectOp("(");
  const Token &pct = next();
  if (pct.kind != Tok::Number) failAt(933, QStringLiteral("SQL command not properly ended"), pct.pos);
  const double v = pct.text.toDouble();
  if (!(v >= 0.000001 && v < 100))
    failAt(30562, QStringLiteral("SAMPLE percentage must be in the range [0.000001,100)"), pct.pos);
  f.samplePercent = v;
  expectOp(")");
  if (acceptKw("SEED")) {
    expectOp("(");
    const Token &seed = next();
    bool ok = false;
    const qint64 s = seed.text.toLongLong(&ok);
    if (seed.kind != Tok::Number || !ok || s < 0 || s > 4294967295LL)
      failAt(30566, QStringLiteral("SAMPLE SEED value must be an integer between 0 and 4294967295"), seed.pos);
    f.sampleSeed = s;
    expectOp(")");
  }
}

// The physical source of a sampled table: the rows the draw keeps, with
// their rowid under a column of its own for ROWID.
QString Translator::sampledTable(const FromItem &f, const QString &phys, Rel &r) {
  r.rowidCol = QStringLiteral("q$rowid");
  return QStringLiteral("(SELECT rowid AS \"q$rowid\", * FROM %1 WHERE ORA_SAMPLE(%2, %3, rowid))")
      .arg(sqlQuote(phys), QString::number(f.samplePercent, 'g', 17),
           f.sampleSeed < 0 ? QStringLiteral("NULL") : QString::number(f.sampleSeed));
}

namespace {

// splitmix64: a well-mixed 64-bit value of the seed and the row
quint64 mix(quint64 x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

void fnSample(sqlite3_context *ctx, int, sqlite3_value **argv) {
  const double pct = sqlite3_value_double(argv[0]);
  quint64 draw;
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_randomness(sizeof draw, &draw);
  } else {
    draw = mix(mix(quint64(sqlite3_value_int64(argv[1]))) ^ quint64(sqlite3_value_int64(argv[2])));
  }
  // 53 random bits as a fraction in [0, 1)
  const double u = double(draw >> 11) / double(1ULL << 53);
  sqlite3_result_int(ctx, u * 100.0 < pct ? 1 : 0);
}

} // namespace

void registerSampleFunctions(sqlite3 *db) {
  sqlite3_create_function_v2(db, "ORA_SAMPLE", 3, SQLITE_UTF8, nullptr, fnSample, nullptr, nullptr, nullptr);
}

} // namespace quarn::embedded
