/*
 * Runs an import: run() opens a reader for each file, and importPart() takes each sheet or table
 * through target lookup, optional CREATE TABLE from a sample of up to 1000 records, column
 * mapping, conversion of each value to its bind type, and batched array INSERTs under a savepoint
 * for that part. Batches go out through std::async while the next batch is read, and collect()
 * takes the single batch in flight before another is sent and before the savepoint is rolled back.
 * Values that fail conversion and rows the database refuses become ImportRejectedRow entries,
 * sorted back into source order for each part. cancel() sets an atomic flag that the loops poll
 * between files, parts and rows.
 */
#include "transfer/core/ImportJob.h"

#include "db/Session.h"
#include "db/SqlText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <future>

namespace quarn::transfer {

std::unique_ptr<Session> openImportSession(const Session &current) {
  auto s = std::make_unique<Session>();
  // Only the connect parameters are taken from `current`; auto-commit is switched off before
  // open(), so every statement on the new session stays in one transaction for the caller to end.
  s->setConnectParams(current.connectParams());
  s->setAutoCommit(false);
  s->open();
  return s;
}

namespace {

struct ImportJobText {
  // Lets the code here call ImportJobText::tr() in the ImportJob translation context.
  Q_DECLARE_TR_FUNCTIONS(ImportJob)
};

// Every owner, table and column name in the generated SQL goes through this quoting.
QString q(const QString &name) { return SqlText::quoteIdentifier(name); }

// Key for name matching: trimmed, upper-cased, with runs of blanks or underscores folded to one
// underscore, so "Order  date" and "order__date" both give ORDER_DATE.
QString normalized(const QString &name) {
  QString s = name.trimmed().toUpper();
  s.replace(QRegularExpression(QStringLiteral("[\\s_]+")), QStringLiteral("_"));
  return s;
}

// A decimal literal: [+-] digits [. digits] [e [+-] digits], with at least
// one digit before or after the point. Checked by hand: this runs for every
// numeric value of an import. *exponent tells whether an exponent was seen.
bool isNumberText(QStringView s, bool *exponent = nullptr) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  auto digit = [&](qsizetype k) { return k < n && s[k].unicode() >= u'0' && s[k].unicode() <= u'9'; };
  if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
  // mantissa counts digits on both sides of the point, so "5." and ".5" pass while "." or "-"
  // alone fail at the next check.
  qsizetype mantissa = 0;
  while (digit(i)) ++i, ++mantissa;
  if (i < n && s[i] == u'.') {
    ++i;
    while (digit(i)) ++i, ++mantissa;
  }
  if (mantissa == 0) return false;
  bool e = false;
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
    // An 'e' must be followed by at least one digit, so "1e" and "1e+" are rejected.
    if (!digit(i)) return false;
    while (digit(i)) ++i;
    e = true;
  }
  // Set before the final check, so it can be true for a text that is still rejected, such as
  // "1e5x".
  if (exponent) *exponent = e;
  // Any character left over, a space included, rejects the text; callers trim first.
  return i == n;
}

// A numeric text that may become NUMBER without losing what people see in it:
// no leading zeros (codes like "00123") and no more than 15 significant digits
// (card and account numbers keep their digits as text).
bool numberWithoutLoss(const QString &s) {
  if (!isNumberText(s)) return false;
  QStringView digits = s;
  if (digits.startsWith(u'-') || digits.startsWith(u'+')) digits = digits.mid(1);
  // "0" and "0.5" pass; "007" and "-01" fail and stay text.
  if (digits.size() > 1 && digits.startsWith(u'0') && digits.at(1) != u'.') return false;
  // Counts every mantissa digit, leading zeros included: "0.000123" counts 7; exponent digits stop
  // the count at the break.
  int significant = 0;
  for (QChar c : digits) {
    if (c == u'e' || c == u'E') break;
    if (c.isDigit()) ++significant;
  }
  return significant <= 15;
}

} // namespace

Value ImportJob::numberValue(const QString &text, bool *ok) {
  const QString s = text.trimmed();
  bool exponent = false;
  *ok = isNumberText(s, &exponent);
  if (!*ok) return {};
  // Exponent text becomes a double, so digits beyond double precision are lost.
  if (exponent) return Value::real(s.toDouble());
  // Most values are already in the form NUMBER text takes: shared, not copied.
  const QChar first = s.front(), last = s.back();
  if (first != u'+' && first != u'.' && last != u'.' && !s.startsWith(QLatin1String("-."))) return Value::number(s);
  // Rewritten to plain decimal text: "+.5" gives "0.5", "-.5" gives "-0.5", "12." gives "12",
  // "+3." gives "3".
  QString t = first == u'+' ? s.mid(1) : s;
  if (t.startsWith(u'.')) t.prepend(u'0');
  else if (t.startsWith(QLatin1String("-."))) t.insert(1, u'0');
  if (t.endsWith(u'.')) t.chop(1);
  return Value::number(t);
}

namespace {

// The bind type importPart converts each value to: float columns are bound as Number, all
// timestamp kinds as Timestamp, and any other type, unknown ones included, as Varchar2 text.
DataType bindType(DataType t) {
  switch (t) {
  case DataType::Number: case DataType::BinaryFloat: case DataType::BinaryDouble: return DataType::Number;
  case DataType::Date: return DataType::Date;
  case DataType::Timestamp: case DataType::TimestampTZ: case DataType::TimestampLTZ: return DataType::Timestamp;
  case DataType::Clob: case DataType::NClob: return DataType::Clob;
  case DataType::Blob: return DataType::Blob;
  case DataType::Raw: case DataType::LongRaw: return DataType::Raw;
  default: return DataType::Varchar2;
  }
}

} // namespace

ImportJob::ImportJob(Session *session, QList<ImportFile> files, QObject *parent)
    : QObject(parent), session_(session), files_(std::move(files)) {}

ImportJob::~ImportJob() = default;

void ImportJob::cancel() {
  cancel_.storeRelaxed(1);
  // current_ is read once into r so the null test and the call see the same pointer; it is set
  // only while a part is being read.
  if (ImportReader *r = current_) r->cancel();
}

qint64 ImportJob::rowsInserted() const {
  qint64 n = 0;
  // Rolled back or cancelled parts count zero, even though their rows reached the database before
  // the rollback.
  for (const ImportFileResult &r : results_)
    if (!r.rolledBack && !r.cancelled) n += r.rowsInserted;
  return n;
}

// Counts every rejected row, including those of parts that were rolled back.
qint64 ImportJob::rowsRejected() const { return rejected_.size(); }

void ImportJob::note(const QString &text) {
  log_ << text;
  Q_EMIT message(text);
}

QList<int> ImportJob::defaultMapping(const QList<ImportColumn> &source, const QList<ImportTargetColumn> &target,
                                     ImportMapping mode, bool *byName) {
  // Every source column starts as -1, meaning not imported.
  QList<int> map(source.size(), -1);
  bool named = false;
  if (mode == ImportMapping::ByName) {
    QHash<QString, int> index;
    // If two target names give the same key, the later index is kept.
    for (int i = 0; i < target.size(); ++i) index.insert(normalized(target[i].name), i);
    QSet<int> taken;
    for (int i = 0; i < source.size(); ++i) {
      const int t = index.value(normalized(source[i].name), -1);
      // taken lets each target column receive at most one source column; a later source with the
      // same key stays -1.
      if (t >= 0 && !taken.contains(t)) {
        map[i] = t;
        taken.insert(t);
        named = true;
      }
    }
  }
  // Used when ByPosition is asked or ByName matched nothing: 3 source and 2 target columns give
  // [0, 1, -1]. One name match is enough to keep the by-name map, leaving the other columns at -1.
  if (!named)
    for (int i = 0; i < source.size(); ++i) map[i] = i < target.size() ? i : -1;
  if (byName) *byName = named;
  return map;
}

// Owner and table are bound as given, so they must match the dictionary's stored case; an empty
// result is what importPart takes as "no such table".
QList<ImportTargetColumn> ImportJob::readTargetColumns(DriverConnection &c, const QString &owner, const QString &table) {
  QList<Param> params(2);
  params[0].name = QStringLiteral("OWNER");
  params[0].value = Value::text(owner);
  params[1].name = QStringLiteral("TABLE_NAME");
  params[1].value = Value::text(table);
  ExecResult r = c.execute(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, NULLABLE FROM ALL_TAB_COLUMNS"
                                          " WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME ORDER BY COLUMN_ID"),
                           params);
  QList<ImportTargetColumn> out;
  if (!r.cursor) return out;
  std::vector<Row> rows;
  // fetch is called in steps of 500 until it reports no more rows; the cursor is closed before the
  // rows become columns.
  while (r.cursor->fetch(500, rows)) {}
  r.cursor->close();
  for (const Row &row : rows) {
    ImportTargetColumn col;
    col.name = row[0].toString();
    col.typeName = row[1].toString();
    col.type = dataTypeFromName(col.typeName);
    col.size = int(row[2].toInt());
    // Any value but "N" counts as nullable.
    col.nullable = row[3].toString() != u"N";
    out << col;
  }
  return out;
}

int ImportJob::identifierLimit(const QString &serverVersion) {
  static const QRegularExpression re(QStringLiteral("Release (\\d+)\\.(\\d+)"));
  const auto m = re.match(serverVersion);
  // "Release 19.0" gives 128, "Release 12.1" gives 30, and a text without a release number gives
  // 30.
  if (!m.hasMatch()) return 30;
  const int major = m.captured(1).toInt(), minor = m.captured(2).toInt();
  return major > 12 || (major == 12 && minor >= 2) ? 128 : 30;
}

QString ImportJob::newName(const QString &sourceName, int limit) {
  QString s = sourceName.trimmed().toUpper();
  s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral("_"));
  // Double quotes are removed because names are later quoted with them.
  s.remove(u'"');
  // The limit counts bytes of the database character set; UTF-8 is the widest we meet.
  while (s.toUtf8().size() > limit) s.chop(1);
  return s;
}

QString ImportJob::createTableSql(const QString &owner, const QString &table, const QList<ImportColumn> &columns,
                                  const QList<QList<Value>> &sample, const QList<ImportDateFormat> &dateFormats, int limit,
                                  QStringList *notes) {
  QStringList defs;
  QSet<QString> used;
  for (int i = 0; i < columns.size(); ++i) {
    const ImportColumn &c = columns[i];
    QString name = newName(c.name, limit);
    // A name that cuts down to nothing becomes COL plus the 1-based column position.
    if (name.isEmpty()) name = QStringLiteral("COL%1").arg(i + 1);
    // Duplicates get _2, _3 and so on, the base cut again so the suffix fits: at limit 30 a
    // colliding 30-character name becomes its first 28 characters plus "_2". The loop goes on
    // while the suffixed name is also taken.
    for (int k = 2; used.contains(name); ++k) {
      const QString suffix = QStringLiteral("_%1").arg(k);
      QString base = newName(c.name, limit - int(suffix.size()));
      if (base.isEmpty()) base = QStringLiteral("COL%1").arg(i + 1);
      name = base + suffix;
    }
    used.insert(name);
    QString type;
    switch (c.type) {
    case DataType::Number:
      // A declared precision of 1 to 38 gives NUMBER(p,s); any other gives unconstrained NUMBER.
      type = c.precision > 0 && c.precision <= 38 ? QStringLiteral("NUMBER(%1,%2)").arg(c.precision).arg(c.scale) : QStringLiteral("NUMBER");
      break;
    case DataType::Date:
      type = QStringLiteral("DATE");
      // Time-only columns still become DATE, and a note is added for the user.
      if (c.timeOnly && notes) *notes << ImportJobText::tr("%1: 시각만 담은 칼럼이어서 DATE로 만듭니다 (날짜 부분은 무시하세요).").arg(name);
      break;
    case DataType::Clob: type = QStringLiteral("CLOB"); break;
    case DataType::Blob: type = QStringLiteral("BLOB"); break;
    default: {
      int values = 0, numbers = 0, dates = 0, bytes = 0, textDates = 0, textNumbers = 0;
      qsizetype longest = 0;
      // The format for column i, or the default when fewer formats than columns are given.
      const ImportDateFormat fmt = i < dateFormats.size() ? dateFormats[i] : ImportDateFormat(ImportDateFormat::defaultFormat());
      for (const QList<Value> &row : sample) {
        // Nulls and rows too short are not counted, so a column with only nulls becomes
        // VARCHAR2(4000).
        if (i >= row.size() || row[i].isNull()) continue;
        const Value &v = row[i];
        ++values;
        switch (v.kind()) {
        case Value::Kind::Integer: case Value::Kind::Double: case Value::Kind::Number: ++numbers; break;
        case Value::Kind::DateTime: ++dates; break;
        case Value::Kind::Bytes: ++bytes; break;
        default: {
          const QString s = v.toString();
          // longest measures UTF-8 bytes, and only of text values.
          longest = qMax(longest, s.toUtf8().size());
          // The number test comes first, so a digit string that the date format would also read
          // counts as a number.
          if (numberWithoutLoss(s.trimmed())) ++textNumbers;
          else if (fmt.parse(s).isValid()) ++textDates;
        }
        }
      }
      // NUMBER needs every counted value to be numeric: 10 values with one "007" fail it.
      if (values > 0 && numbers + textNumbers == values && numbers + textNumbers > 0) type = QStringLiteral("NUMBER");
      else if (values > 0 && dates == values) type = QStringLiteral("DATE");
      else if (values > 0 && bytes == values) type = QStringLiteral("BLOB");
      // Text that reads as dates by the chosen format makes a DATE column; the
      // values that do not match are then rejected with the reason.
      else if (values > 0 && dates + textDates > values / 2 && textDates + dates > 0) type = QStringLiteral("DATE");
      else if (longest > 4000) type = QStringLiteral("CLOB");
      else type = QStringLiteral("VARCHAR2(4000)");
    }
    }
    defs << q(name) + QLatin1Char(' ') + type;
  }
  return QStringLiteral("CREATE TABLE ") + q(owner) + QLatin1Char('.') + q(table) + QStringLiteral(" (") +
         defs.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool ImportJob::run() {
  results_.clear();
  rejected_.clear();
  log_.clear();
  sourceColumns_.clear();
  cancel_.storeRelaxed(0);
  // Auto-commit is forced off so savepoints work and the caller ends the transaction.
  if (session_->autoCommit()) session_->setAutoCommit(false);
  bool ok = true;
  for (int fi = 0; fi < files_.size(); ++fi) {
    if (isCancelled()) break;
    const ImportFile &f = files_[fi];
    std::unique_ptr<ImportReader> reader = makeImportReader(f.path, f.options);
    // A file that does not open is recorded with its error and skipped; the other files still run,
    // and run() returns false.
    if (!reader->open()) {
      ImportFileResult r;
      r.file = f.path;
      r.error = reader->errorString();
      results_ << r;
      note(r.error);
      ok = false;
      continue;
    }
    const QStringList parts = reader->parts();
    QList<int> which;
    // part -1 imports every part the reader lists, each through its own importPart call.
    if (f.part < 0) for (int p = 0; p < parts.size(); ++p) which << p;
    else which << f.part;
    for (int p : which) {
      if (isCancelled()) break;
      current_ = reader.get();
      // importPart is evaluated before && so later parts still run after a failed one.
      ok = importPart(fi, *reader, p, parts.value(p)) && ok;
      current_ = nullptr;
    }
  }
  if (isCancelled()) note(ImportJobText::tr("사용자가 취소하였습니다. 나머지 파일은 처리하지 않았습니다."));
  return ok && !isCancelled();
}

bool ImportJob::importPart(int fi, ImportReader &reader, int part, const QString &partName) {
  const ImportFile &f = files_[fi];
  ImportFileResult res;
  res.file = f.path;
  // The part name is recorded only when the file has more than one part or is not a text file.
  res.part = reader.parts().size() > 1 || importKindForFileName(f.path) != ImportFileKind::Text ? partName : QString();
  const QString label = res.part.isEmpty() ? QFileInfo(f.path).fileName() : QFileInfo(f.path).fileName() + QLatin1Char('[') + res.part + QLatin1Char(']');
  auto failWith = [&](const QString &msg) {
    res.error = msg;
    note(label + QStringLiteral(": ") + msg);
    results_ << res;
    return false;
  };
  if (!reader.selectPart(part)) return failWith(reader.errorString());
  const QList<ImportColumn> src = reader.columns();
  // Keyed by the index this part's result takes in results_, since every return below appends
  // exactly one result.
  sourceColumns_.insert(int(results_.size()), src);
  res.owner = f.owner.isEmpty() ? session_->connectedUser() : f.owner;
  const int limit = identifierLimit(session_->serverVersion());
  // Without an explicit table, the name comes from the part when every part is imported or the
  // file is Access, otherwise from the file's base name.
  res.table = !f.table.isEmpty() ? f.table
              : newName(f.part < 0 || importKindForFileName(f.path) == ImportFileKind::Access ? partName : QFileInfo(f.path).completeBaseName(), limit);

  QList<ImportTargetColumn> target;
  try {
    // A lookup error ends the part; an empty list means the table does not exist.
    target = session_->run([&](DriverConnection &c) { return readTargetColumns(c, res.owner, res.table); });
  } catch (const DbException &e) {
    return failWith(e.message());
  }

  // Date formats by source column, for reading text values as dates.
  auto formatFor = [&](const QString &targetName) {
    const QString specific = f.columnDateFormats.value(targetName);
    return ImportDateFormat(!specific.isEmpty() ? specific : !f.dateFormat.isEmpty() ? f.dateFormat : ImportDateFormat::defaultFormat());
  };

  QList<ImportRecord> buffered;
  if (target.isEmpty()) {
    if (!f.createTable) return failWith(ImportJobText::tr("테이블 %1.%2이(가) 없습니다.").arg(res.owner, res.table));
    // CREATE TABLE commits, which would also commit the parts already imported in this
    // transaction.
    if (session_->inTransaction())
      return failWith(ImportJobText::tr("테이블을 만들려면 진행 중인 Import를 먼저 Commit 또는 Rollback 하세요 (CREATE TABLE은 커밋을 일으킵니다)."));
    QList<QList<Value>> sample;
    ImportRecord rec;
    // Up to 1000 records are read ahead as the type sample; they are kept in buffered and replayed
    // first by the main loop, so none are lost.
    while (buffered.size() < 1000 && reader.next(rec)) {
      buffered << rec;
      sample << rec.values;
    }
    QList<ImportDateFormat> fmts;
    // Formats are looked up by each column's new name.
    for (const ImportColumn &c : src) fmts << formatFor(newName(c.name, limit));
    QStringList notes;
    const QString ddl = createTableSql(res.owner, res.table, src, sample, fmts, limit, &notes);
    for (const QString &n : notes) note(label + QStringLiteral(": ") + n);
    try {
      // The DDL and the re-read of its columns go in one run() call.
      target = session_->run([&](DriverConnection &c) {
        QList<Param> none;
        c.execute(ddl, none);
        return readTargetColumns(c, res.owner, res.table);
      });
    } catch (const DbException &e) {
      return failWith(e.message());
    }
    res.created = true;
    note(label + QStringLiteral(": ") + ImportJobText::tr("테이블 %1.%2을(를) 만들었습니다.").arg(res.owner, res.table));
  }

  // A created table is mapped by position, since its columns were made in source order.
  res.columnMap = f.columnMap.isEmpty() ? defaultMapping(src, target, res.created ? ImportMapping::ByPosition : f.mapping, &res.mappedByName)
                                        : f.columnMap;
  if (res.created) res.mappedByName = false;
  QList<int> srcIdx, tgtIdx;
  QSet<int> taken;
  // Builds parallel source and target index lists, skipping -1, out-of-range and already-used
  // targets; entries beyond the source columns are ignored.
  for (int i = 0; i < res.columnMap.size() && i < src.size(); ++i) {
    const int t = res.columnMap[i];
    if (t < 0 || t >= target.size() || taken.contains(t)) continue;
    taken.insert(t);
    srcIdx << i;
    tgtIdx << t;
  }
  if (srcIdx.isEmpty()) return failWith(ImportJobText::tr("대상 칼럼에 연결된 칼럼이 없습니다."));
  QStringList cols, binds;
  QList<Param> shape;
  QList<ImportDateFormat> fmts;
  for (int k = 0; k < tgtIdx.size(); ++k) {
    const ImportTargetColumn &t = target[tgtIdx[k]];
    cols << q(t.name);
    // Binds are :1 to :n in target order, and shape carries each one's type for executeBatch.
    binds << QStringLiteral(":%1").arg(k + 1);
    Param p;
    p.name = QString::number(k + 1);
    p.type = bindType(t.type);
    shape << p;
    fmts << formatFor(t.name);
  }
  const QString sql = QStringLiteral("INSERT INTO ") + q(res.owner) + QLatin1Char('.') + q(res.table) + QStringLiteral(" (") +
                      cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + binds.join(QStringLiteral(", ")) + QLatin1Char(')');
  note(label + QStringLiteral(" -> ") + res.owner + QLatin1Char('.') + res.table +
       (!f.columnMap.isEmpty() ? ImportJobText::tr(" (지정한 칼럼 연결)")
        : res.mappedByName     ? ImportJobText::tr(" (칼럼 이름으로 연결)")
                               : ImportJobText::tr(" (칼럼 위치로 연결)")));

  // The counter lives in the job, so each part gets its own savepoint and rolling one back leaves
  // earlier parts in place.
  const QString savepoint = QStringLiteral("QUARN_IMPORT_%1").arg(++savepoints_);
  auto exec = [&](const QString &text) {
    session_->run([&](DriverConnection &c) {
      QList<Param> none;
      c.execute(text, none);
    });
  };
  try {
    exec(QStringLiteral("SAVEPOINT ") + savepoint);
  } catch (const DbException &e) {
    return failWith(e.message());
  }

  // For text and unknown files a record must have exactly as many values as columns; other kinds
  // may have fewer, the missing ones bound as null.
  const bool strictWidth = importKindForFileName(f.path) == ImportFileKind::Text || importKindForFileName(f.path) == ImportFileKind::Unknown;
  QList<QList<Value>> batch;
  QList<ImportRecord> batchRecs;
  // Start of this part's rejected rows, used for the sort after the loop.
  qint64 firstRejected = rejected_.size();
  auto reject = [&](const ImportRecord &r, const QString &why) {
    ImportRejectedRow x;
    x.file = f.path;
    x.part = res.part;
    x.number = r.number;
    x.values = r.values;
    x.sourceText = r.sourceText;
    x.reason = why;
    rejected_ << x;
    ++res.rowsRejected;
  };
  QString fatal;
  // A batch goes to the database on a thread of its own while the next one
  // is read and converted; at most one is in flight. Its outcome is taken
  // before the next batch is sent and before anything else runs on the session.
  struct InFlight {
    QList<QList<Value>> rows;
    QList<ImportRecord> recs;
    std::future<BatchResult> result;
  } inFlight;
  // Waiting on the session's own thread keeps its events going, as the
  // session's own calls do there (a window stays painted, Cancel clickable).
  const bool pumpEvents = QThread::currentThread() == session_->thread() && QCoreApplication::instance();
  auto collect = [&]() {
    // With nothing in flight the result is just whether a fatal error has been seen.
    if (!inFlight.result.valid()) return fatal.isEmpty();
    if (pumpEvents)
      while (inFlight.result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    try {
      // get() rethrows a DbException from the batch thread; per-row errors index into the records
      // sent with the batch.
      const BatchResult br = inFlight.result.get();
      for (const BatchError &e : br.errors)
        if (e.row >= 0 && e.row < inFlight.recs.size()) reject(inFlight.recs[e.row], e.error.message);
      // Inserted rows are the rows sent minus those the database refused.
      res.rowsInserted += inFlight.rows.size() - br.errors.size();
    } catch (const DbException &e) {
      fatal = e.message();
    }
    inFlight.rows.clear();
    inFlight.recs.clear();
    return fatal.isEmpty();
  };
  // The first batches are small so that the database has work while the
  // rest of the first full batch is read; they grow to batchRows_.
  int batchLimit = qMin(batchRows_, 250);
  auto flush = [&]() {
    // Collecting first keeps at most one batch in flight.
    if (!collect()) return false;
    if (batch.isEmpty()) return true;
    inFlight.rows = std::move(batch);
    inFlight.recs = std::move(batchRecs);
    batch.clear();
    batchRecs.clear();
    batch.reserve(batchLimit);
    batchRecs.reserve(batchLimit);
    // The pointer stays valid until collect() clears inFlight after the future is done; sql and
    // shape are referenced too, which is why collect() runs before importPart returns.
    const QList<QList<Value>> *rows = &inFlight.rows;
    inFlight.result = std::async(std::launch::async, [this, &sql, &shape, rows]() {
      return session_->run([&](DriverConnection &c) { return c.executeBatch(sql, shape, *rows, true); });
    });
    return true;
  };

  QElapsedTimer tick;
  tick.start();
  qint64 dataRow = 0;
  ImportRecord rec;
  int bi = 0;
  for (;;) {
    if (isCancelled()) break;
    if (bi < buffered.size()) rec = buffered[bi++];
    else if (!reader.next(rec)) break;
    ++dataRow;
    // Row limits count data rows from 1, rejected ones included; rows before firstRow are not
    // counted as read.
    if (f.firstRow > 0 && dataRow < f.firstRow) continue;
    if (f.lastRow > 0 && dataRow > f.lastRow) break;
    ++res.rowsRead;
    if (!rec.problem.isEmpty()) {
      reject(rec, rec.problem);
      continue;
    }
    // More values than columns is always rejected.
    if (rec.values.size() > src.size() || (strictWidth && rec.values.size() != src.size())) {
      reject(rec, ImportJobText::tr("값이 %1개입니다 (칼럼은 %2개).").arg(rec.values.size()).arg(src.size()));
      continue;
    }
    QList<Value> row;
    row.reserve(srcIdx.size());
    QString why;
    // Conversion stops at the first failing column, whose target name goes into the reason.
    for (int k = 0; k < srcIdx.size() && why.isEmpty(); ++k) {
      const Value v = srcIdx[k] < rec.values.size() ? rec.values[srcIdx[k]] : Value();
      const DataType bt = shape[k].type;
      if (v.isNull()) {
        row << v;
      } else if (bt == DataType::Date || bt == DataType::Timestamp) {
        if (v.kind() == Value::Kind::DateTime) {
          row << v;
        } else {
          const QDateTime dt = fmts[k].parse(v.toString());
          if (!dt.isValid())
            why = ImportJobText::tr("%1: '%2'이(가) 날짜 형식 %3과 맞지 않습니다.").arg(target[tgtIdx[k]].name, v.toString(), fmts[k].format());
          // The invalid value is appended only to keep positions; the row is rejected below.
          row << Value::dateTime(dt);
        }
      } else if (bt == DataType::Number) {
        if (v.kind() == Value::Kind::Text) {
          bool ok = false;
          const Value n = numberValue(v.toString(), &ok);
          if (!ok) why = ImportJobText::tr("%1: '%2'은(는) 숫자가 아닙니다.").arg(target[tgtIdx[k]].name, v.toString());
          row << n;
        } else if (v.kind() == Value::Kind::DateTime) {
          why = ImportJobText::tr("%1: 날짜 값을 숫자 칼럼에 넣을 수 없습니다.").arg(target[tgtIdx[k]].name);
          row << Value();
        } else {
          row << v;
        }
      } else if (bt == DataType::Blob || bt == DataType::Raw) {
        // Text bound to a binary column is sent as its UTF-8 bytes.
        row << (v.kind() == Value::Kind::Bytes ? v : Value::bytes(v.toString().toUtf8()));
      } else {
        // For text columns a date-time at midnight is written as the ISO date alone, without a
        // time.
        row << (v.kind() == Value::Kind::Text ? v : v.kind() == Value::Kind::DateTime && v.toDateTime().time() == QTime(0, 0)
                                                  ? Value::text(v.toDateTime().date().toString(Qt::ISODate))
                                                  : Value::text(v.toString()));
      }
    }
    if (!why.isEmpty()) {
      reject(rec, why);
      continue;
    }
    batch << row;
    batchRecs << rec;
    if (batch.size() >= batchLimit) {
      // flush fails only on a fatal batch error, which ends the reading.
      if (!flush()) break;
      batchLimit = qMin(batchLimit * 2, batchRows_);
    }
    // Progress is emitted at most every 100 ms.
    if (tick.elapsed() >= 100) {
      tick.restart();
      Q_EMIT progress(fi, reader.position(), reader.size(), res.rowsRead);
    }
  }
  // Taken before the last flush, so a read error during cancellation is not counted as a failure.
  const bool readFailed = !reader.errorString().isEmpty() && !isCancelled();
  // The last partial batch is sent only when nothing fatal happened and no cancel came; collect()
  // then always waits, so no batch thread uses the session afterwards.
  if (fatal.isEmpty() && !isCancelled()) flush();
  collect();
  // Rows rejected by the database come back a batch late: keep the list in
  // source order.
  std::stable_sort(rejected_.begin() + firstRejected, rejected_.end(),
                   [](const ImportRejectedRow &a, const ImportRejectedRow &b) { return a.number < b.number; });
  // Final progress reports position equal to size.
  Q_EMIT progress(fi, reader.size(), reader.size(), res.rowsRead);

  // With allOrNothing_, one rejected row rolls back the whole part.
  const bool undo = isCancelled() || readFailed || !fatal.isEmpty() || (allOrNothing_ && res.rowsRejected > 0);
  if (undo) {
    try {
      exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
    } catch (const DbException &e) {
      // The first error is kept when the rollback also fails.
      fatal = fatal.isEmpty() ? e.message() : fatal;
    }
    res.rolledBack = true;
  }
  res.cancelled = isCancelled();
  if (readFailed) res.error = reader.errorString();
  else if (!fatal.isEmpty()) res.error = fatal;
  if (res.cancelled)
    note(label + QStringLiteral(": ") + ImportJobText::tr("취소되어 롤백했습니다 (%1행 읽음).").arg(res.rowsRead));
  else if (undo)
    note(label + QStringLiteral(": ") + ImportJobText::tr("롤백했습니다, %1행 (거부 %2행)%3")
                                           .arg(res.rowsRead).arg(res.rowsRejected)
                                           .arg(res.error.isEmpty() ? QString() : QStringLiteral(" - ") + res.error));
  else
    note(label + QStringLiteral(": ") + ImportJobText::tr("%1행 입력, 거부 %2행").arg(res.rowsInserted).arg(res.rowsRejected));
  results_ << res;
  // false for every rolled-back part, including parts undone only for rejected rows.
  return !undo;
}

bool writeRejectedRowsCsv(const QString &path, const QList<ImportColumn> &columns, const QList<ImportRejectedRow> &rows,
                          QString *error) {
  // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
  // write leaves any existing file as it was.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) {
    if (error) *error = out.errorString();
    return false;
  }
  auto field = [](const QString &s) -> QString {
    // A field is quoted only when it holds a comma, a quote, CR or LF; quotes inside are doubled.
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r')) return s;
    QString t = s;
    t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
  };
  QStringList head;
  for (const ImportColumn &c : columns) head << field(c.name);
  head << QStringLiteral("ERROR_LINE") << QStringLiteral("ERROR_MESSAGE");
  // The UTF-8 byte order mark opens the file.
  QByteArray data("\xEF\xBB\xBF");
  data += head.join(u',').toUtf8() + "\r\n";
  for (const ImportRejectedRow &r : rows) {
    QStringList line;
    // Lines are as wide as the longer of header and values, so extra values are kept and short
    // rows padded with empty fields.
    for (int i = 0; i < qMax(int(columns.size()), int(r.values.size())); ++i)
      line << field(i < r.values.size() ? r.values[i].toString() : QString());
    // ERROR_LINE is the row's source number, followed by the reason.
    line << QString::number(r.number) << field(r.reason);
    data += line.join(u',').toUtf8() + "\r\n";
  }
  out.write(data);
  if (!out.commit()) {
    if (error) *error = out.errorString();
    return false;
  }
  return true;
}

} // namespace quarn::transfer
