#include "db/MemoryTable.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace quarn {

namespace {

DataType columnType(FieldType t) {
  switch (t) {
  case FieldType::String: return DataType::Varchar2;
  case FieldType::Integer: return DataType::Number;
  case FieldType::Float: return DataType::BinaryDouble;
  case FieldType::Boolean: return DataType::Boolean;
  case FieldType::DateTime: return DataType::Date;
  case FieldType::Memo: return DataType::Clob;
  case FieldType::Blob: return DataType::Blob;
  }
  return DataType::Unknown;
}

bool validFieldType(quint8 t) { return t >= quint8(FieldType::String) && t <= quint8(FieldType::Blob); }

// Orders values of one column: NULL first, then numbers by value, dates by
// time, everything else by text.
int compareValues(const Value &a, const Value &b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
  auto numeric = [](const Value &v) {
    return v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Double || v.kind() == Value::Kind::Number;
  };
  if (numeric(a) && numeric(b)) {
    if (a.kind() == Value::Kind::Integer && b.kind() == Value::Kind::Integer)
      return a.toInt() < b.toInt() ? -1 : (a.toInt() > b.toInt() ? 1 : 0);
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.kind() == Value::Kind::DateTime && b.kind() == Value::Kind::DateTime) {
    const QDateTime x = a.toDateTime(), y = b.toDateTime();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// ---- file format -----------------------------------------------------------
//
// A local store file (version 1). Integers are little-endian.
//
//   offset  size  content
//   0       8     magic "QRNVTBL" followed by 0x1A
//   8       2     format version (1)
//   10      2     flags (0)
//   12      8     payload length P
//   20      P     payload
//   20+P    32    SHA-256 of the payload
//
// Payload:
//   u32 field count F, then per field:
//     u16 name length, name (UTF-8), u8 type (FieldType), i32 size, u8 required
//   u32 row count R, then R rows of F cells, each cell a tag byte and payload:
//     0 NULL
//     1 integer: i64
//     2 float: f64 (IEEE bits as u64)
//     3 text: u32 length, UTF-8
//     4 date-time: i64 wall-clock msecs since Julian day 0, u8 zone (0 local,
//       1 UTC, 2 fixed offset), i32 offset seconds
//     5 bytes: u32 length, bytes
//     6 decimal number: u32 length, ASCII
//
// The file ends exactly after the checksum. A reader rejects a wrong magic,
// a newer version, a length that does not match the file, a checksum
// mismatch, and any count or length that runs past the payload.

const char kMagic[8] = {'Q', 'R', 'N', 'V', 'T', 'B', 'L', 0x1A};
constexpr quint16 kVersion = 1;
constexpr int kHeader = 20;
constexpr int kDigest = 32;
constexpr qint64 kMaxFile = qint64(1) << 31;   // store files are small; refuse absurd ones

class Writer {
public:
  QByteArray buf;
  template <class T> void num(T v) {
    v = qToLittleEndian(v);
    buf.append(reinterpret_cast<const char *>(&v), sizeof v);
  }
  void bytes(const QByteArray &b) {
    num<quint32>(quint32(b.size()));
    buf.append(b);
  }
};

class Reader {
public:
  Reader(const char *p, qint64 n) : p_(p), end_(p + n) {}
  bool ok() const { return ok_; }
  template <class T> T num() {
    T v{};
    if (end_ - p_ < qint64(sizeof v)) {
      ok_ = false;
      return v;
    }
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    return qFromLittleEndian(v);
  }
  QByteArray bytes(quint32 n) {
    if (quint64(end_ - p_) < n) {
      ok_ = false;
      return QByteArray();
    }
    QByteArray b(p_, qsizetype(n));
    p_ += n;
    return b;
  }
  qint64 left() const { return end_ - p_; }
  bool atEnd() const { return p_ == end_; }

private:
  const char *p_;
  const char *end_;
  bool ok_ = true;
};

void writeCell(Writer &w, const Value &v) {
  switch (v.kind()) {
  case Value::Kind::Null: w.num<quint8>(0); break;
  case Value::Kind::Integer: w.num<quint8>(1); w.num<qint64>(v.toInt()); break;
  case Value::Kind::Double: {
    w.num<quint8>(2);
    const double d = v.toDouble();
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    w.num<quint64>(bits);
    break;
  }
  case Value::Kind::Text: w.num<quint8>(3); w.bytes(v.toString().toUtf8()); break;
  case Value::Kind::DateTime: {
    const QDateTime dt = v.toDateTime();
    w.num<quint8>(4);
    w.num<qint64>(dt.date().toJulianDay() * 86400000LL + dt.time().msecsSinceStartOfDay());
    const Qt::TimeSpec timeSpec = dt.timeSpec();
    w.num<quint8>(timeSpec == Qt::UTC ? 1 : (timeSpec == Qt::LocalTime ? 0 : 2));
    w.num<qint32>(timeSpec == Qt::UTC || timeSpec == Qt::LocalTime ? 0 : dt.offsetFromUtc());
    break;
  }
  case Value::Kind::Bytes: w.num<quint8>(5); w.bytes(v.toBytes()); break;
  case Value::Kind::Number: w.num<quint8>(6); w.bytes(v.toString().toLatin1()); break;
  }
}

bool readCell(Reader &r, Value &out) {
  const quint8 tag = r.num<quint8>();
  if (!r.ok()) return false;
  switch (tag) {
  case 0: out = Value(); return true;
  case 1: out = Value::integer(r.num<qint64>()); return r.ok();
  case 2: {
    const quint64 bits = r.num<quint64>();
    double d;
    std::memcpy(&d, &bits, 8);
    out = Value::real(d);
    return r.ok();
  }
  case 3: {
    const quint32 n = r.num<quint32>();
    const QByteArray b = r.bytes(n);
    out = Value::text(QString::fromUtf8(b));
    return r.ok();
  }
  case 4: {
    const qint64 ms = r.num<qint64>();
    const quint8 zone = r.num<quint8>();
    const qint32 off = r.num<qint32>();
    if (!r.ok() || zone > 2 || ms < 0) return false;
    const QDate d = QDate::fromJulianDay(ms / 86400000LL);
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(ms % 86400000LL));
    if (!d.isValid() || !t.isValid()) return false;
    if (off < -24 * 3600 || off > 24 * 3600) return false;
    out = Value::dateTime(zone == 1   ? QDateTime(d, t, Qt::UTC)
                          : zone == 2 ? QDateTime(d, t, Qt::OffsetFromUTC, off)
                                      : QDateTime(d, t));
    return true;
  }
  case 5: {
    const quint32 n = r.num<quint32>();
    out = Value::bytes(r.bytes(n));
    return r.ok();
  }
  case 6: {
    const quint32 n = r.num<quint32>();
    out = Value::number(QString::fromLatin1(r.bytes(n)));
    return r.ok();
  }
  default: return false;
  }
}

} // namespace

MemoryTable::MemoryTable(QObject *parent) : DataSet(parent) {}
MemoryTable::~MemoryTable() = default;

// ---------------------------------------------------------------- definitions

void MemoryTable::rebuildColumns() {
  columns_.clear();
  for (const FieldDef &d : defs_) {
    Column c;
    c.name = d.name;
    c.type = columnType(d.type);
    c.typeName = dataTypeName(c.type);
    c.size = d.size;
    c.nullable = !d.required;
    columns_.append(c);
  }
}

void MemoryTable::addField(const QString &name, FieldType type, int size, bool required) {
  if (active_) throw DbException::local(QStringLiteral("Cannot add field '%1' to an open table").arg(name));
  if (name.trimmed().isEmpty()) throw DbException::local(QStringLiteral("A field needs a name"));
  for (const FieldDef &d : defs_)
    if (d.name.compare(name, Qt::CaseInsensitive) == 0) throw DbException::local(QStringLiteral("Duplicate field name '%1'").arg(name));
  defs_.append(FieldDef{name, type, size, required});
  for (Row &r : data_) r.push_back(Value());
  rebuildColumns();
}

void MemoryTable::clearFields() {
  if (active_) throw DbException::local(QStringLiteral("Cannot change the fields of an open table"));
  defs_.clear();
  data_.clear();
  view_.clear();
  indexCols_.clear();
  terms_.clear();
  rebuildColumns();
}

// ---------------------------------------------------------------- open/close

void MemoryTable::open() {
  if (active_) return;
  if (defs_.isEmpty()) throw DbException::local(QStringLiteral("The table has no field definitions"));
  active_ = true;
  state_ = State::Browse;
  // Names in index and filter are resolved against the present fields.
  setIndexFieldNames(indexFields_);
  if (!filter_.isEmpty()) setFilter(filter_);
  rebuildView();
  resetCursor();
  Q_EMIT opened();
}

void MemoryTable::close() {
  if (!active_) return;
  if (state_ == State::Edit || state_ == State::Insert) leaveEditState();
  active_ = false;
  state_ = State::Inactive;
  cur_ = -1;
  eof_ = bof_ = true;
  Q_EMIT closed();
}

void MemoryTable::clear() {
  if (state_ == State::Edit || state_ == State::Insert) leaveEditState();
  data_.clear();
  view_.clear();
  cur_ = -1;
  eof_ = bof_ = true;
  Q_EMIT layoutReset();
}

// ---------------------------------------------------------------- rows

Value MemoryTable::valueAt(int row, int col) const {
  if (row < 0 || row >= int(view_.size()) || col < 0 || col >= defs_.size()) return Value();
  return data_[size_t(view_[size_t(row)])][size_t(col)];
}

Value MemoryTable::coerce(int col, const Value &v) const {
  if (v.isNull()) return v;
  switch (defs_[col].type) {
  case FieldType::String:
  case FieldType::Memo: {
    const QString s = v.toString();
    return s.isEmpty() ? Value() : Value::text(s);
  }
  case FieldType::Integer: {
    bool ok = false;
    const qint64 i = v.toInt(&ok);
    if (!ok) throw DbException::local(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(v.toString(), defs_[col].name));
    return Value::integer(i);
  }
  case FieldType::Float: {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) throw DbException::local(QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(v.toString(), defs_[col].name));
    return Value::real(d);
  }
  case FieldType::Boolean: return Value::integer(v.toBool() ? 1 : 0);
  case FieldType::DateTime: {
    const QDateTime dt = v.toDateTime();
    if (!dt.isValid()) throw DbException::local(QStringLiteral("'%1' is not a valid date and time for field '%2'").arg(v.toString(), defs_[col].name));
    return Value::dateTime(dt);
  }
  case FieldType::Blob: return Value::bytes(v.toBytes());
  }
  return v;
}

int MemoryTable::doPost(int row, const Row &values, bool inserting) {
  Row r(size_t(defs_.size()));
  for (int c = 0; c < defs_.size() && c < int(values.size()); ++c) {
    r[size_t(c)] = coerce(c, values[size_t(c)]);
    if (defs_[c].required && r[size_t(c)].isNull())
      throw DbException::local(QStringLiteral("Field '%1' must have a value").arg(defs_[c].name));
  }
  int dataIndex;
  if (inserting) {
    dataIndex = row >= 0 && row < int(view_.size()) ? view_[size_t(row)] : int(data_.size());
    data_.insert(data_.begin() + dataIndex, std::move(r));
  } else {
    dataIndex = view_[size_t(row)];
    data_[size_t(dataIndex)] = std::move(r);
  }
  rebuildView();
  Q_EMIT layoutReset();
  const auto it = std::find(view_.begin(), view_.end(), dataIndex);
  return it == view_.end() ? qMin(row, int(view_.size()) - 1) : int(it - view_.begin());
}

void MemoryTable::doDelete(int row) {
  data_.erase(data_.begin() + view_[size_t(row)]);
  rebuildView();
  Q_EMIT layoutReset();
}

// ---------------------------------------------------------------- order and filter

void MemoryTable::setIndexFieldNames(const QString &names) {
  std::vector<int> cols;
  for (const QString &n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString name = n.trimmed();
    int idx = -1;
    for (int i = 0; i < defs_.size(); ++i)
      if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0) idx = i;
    if (idx < 0) throw DbException::local(QStringLiteral("Field '%1' not found").arg(name));
    cols.push_back(idx);
  }
  indexFields_ = names;
  indexCols_ = cols;
  if (active_) {
    rebuildView();
    resetCursor();
    Q_EMIT layoutReset();
  }
}

void MemoryTable::setFilter(const QString &expr) {
  // field = 'text' [AND field = 'text']...
  std::vector<FilterTerm> terms;
  const QString s = expr;
  int i = 0;
  const int n = int(s.size());
  auto skipSpace = [&] {
    while (i < n && s[i].isSpace()) ++i;
  };
  auto fail = [&](const QString &why) {
    return DbException::local(QStringLiteral("Invalid filter \"%1\": %2").arg(expr, why));
  };
  skipSpace();
  while (i < n) {
    QString name;
    if (s[i] == QLatin1Char('[') || s[i] == QLatin1Char('"')) {
      const QChar close = s[i] == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
      const int e = int(s.indexOf(close, i + 1));
      if (e < 0) throw fail(QStringLiteral("unterminated field name"));
      name = s.mid(i + 1, e - i - 1);
      i = e + 1;
    } else {
      const int b = i;
      while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_'))) ++i;
      name = s.mid(b, i - b);
    }
    if (name.isEmpty()) throw fail(QStringLiteral("field name expected at %1").arg(i + 1));
    int col = -1;
    for (int k = 0; k < defs_.size(); ++k)
      if (defs_[k].name.compare(name, Qt::CaseInsensitive) == 0) col = k;
    if (col < 0) throw fail(QStringLiteral("field '%1' not found").arg(name));
    skipSpace();
    if (i >= n || s[i] != QLatin1Char('=')) throw fail(QStringLiteral("'=' expected at %1").arg(i + 1));
    ++i;
    skipSpace();
    if (i >= n || s[i] != QLatin1Char('\'')) throw fail(QStringLiteral("quoted text expected at %1").arg(i + 1));
    ++i;
    QString text;
    bool closed = false;
    while (i < n) {
      if (s[i] == QLatin1Char('\'')) {
        if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
          text += QLatin1Char('\'');
          i += 2;
          continue;
        }
        ++i;
        closed = true;
        break;
      }
      text += s[i++];
    }
    if (!closed) throw fail(QStringLiteral("unterminated text"));
    terms.push_back(FilterTerm{col, text});
    skipSpace();
    if (i >= n) break;
    if (s.mid(i, 3).compare(QLatin1String("AND"), Qt::CaseInsensitive) != 0 || (i + 3 < n && !s[i + 3].isSpace()))
      throw fail(QStringLiteral("AND expected at %1").arg(i + 1));
    i += 3;
    skipSpace();
    if (i >= n) throw fail(QStringLiteral("a term must follow AND"));
  }
  filter_ = expr;
  terms_ = std::move(terms);
  if (active_ && filtered_) {
    rebuildView();
    resetCursor();
    Q_EMIT layoutReset();
  }
}

void MemoryTable::setFiltered(bool on) {
  if (on == filtered_) return;
  filtered_ = on;
  if (active_) {
    rebuildView();
    resetCursor();
    Q_EMIT layoutReset();
  }
}

void MemoryTable::setFilterCaseInsensitive(bool on) {
  filterNoCase_ = on;
  if (active_ && filtered_) {
    rebuildView();
    resetCursor();
    Q_EMIT layoutReset();
  }
}

bool MemoryTable::passes(const Row &r) const {
  if (!filtered_) return true;
  for (const FilterTerm &t : terms_) {
    const Value &v = r[size_t(t.col)];
    const QString s = v.isNull() ? QString() : v.toString();
    if (s.compare(t.text, filterNoCase_ ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0) return false;
  }
  return true;
}

void MemoryTable::rebuildView() {
  view_.clear();
  view_.reserve(data_.size());
  for (int i = 0; i < int(data_.size()); ++i)
    if (passes(data_[size_t(i)])) view_.push_back(i);
  if (!indexCols_.empty()) {
    std::stable_sort(view_.begin(), view_.end(), [this](int a, int b) {
      for (int c : indexCols_) {
        const int k = compareValues(data_[size_t(a)][size_t(c)], data_[size_t(b)][size_t(c)]);
        if (k) return k < 0;
      }
      return false;
    });
  }
}

// ---------------------------------------------------------------- files

QByteArray MemoryTable::serialize(const QList<FieldDef> &defs, const std::vector<Row> &rows) {
  Writer p;
  p.num<quint32>(quint32(defs.size()));
  for (const FieldDef &d : defs) {
    const QByteArray name = d.name.toUtf8();
    p.num<quint16>(quint16(qMin<qsizetype>(name.size(), 0xFFFF)));
    p.buf.append(name.left(0xFFFF));
    p.num<quint8>(quint8(d.type));
    p.num<qint32>(d.size);
    p.num<quint8>(d.required ? 1 : 0);
  }
  p.num<quint32>(quint32(rows.size()));
  for (const Row &r : rows)
    for (int c = 0; c < defs.size(); ++c) writeCell(p, c < int(r.size()) ? r[size_t(c)] : Value());

  Writer f;
  f.buf.append(kMagic, 8);
  f.num<quint16>(kVersion);
  f.num<quint16>(0);
  f.num<quint64>(quint64(p.buf.size()));
  f.buf.append(p.buf);
  f.buf.append(QCryptographicHash::hash(p.buf, QCryptographicHash::Sha256));
  return f.buf;
}

void MemoryTable::saveToFile(const QString &path) const {
  if (state_ == State::Edit || state_ == State::Insert)
    throw DbException::local(QStringLiteral("Post or cancel the record being edited before saving '%1'").arg(path));
  const QByteArray bytes = serialize(defs_, data_);
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    throw DbException::local(QStringLiteral("Cannot write '%1': %2").arg(path, f.errorString()));
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (f.write(bytes) != bytes.size() || !f.commit())
    throw DbException::local(QStringLiteral("Cannot write '%1': %2").arg(path, f.errorString()));
}

void MemoryTable::loadFromFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw DbException::local(QStringLiteral("Cannot open '%1': %2").arg(path, f.errorString()));
  if (f.size() > kMaxFile) throw DbException::local(QStringLiteral("'%1' is too large to be a local store file").arg(path));
  const QByteArray all = f.readAll();
  auto corrupt = [&](const QString &why) {
    return DbException::local(QStringLiteral("'%1' is not a valid local store file (%2)").arg(path, why));
  };
  if (all.size() < kHeader + kDigest || std::memcmp(all.constData(), kMagic, 8) != 0)
    throw corrupt(all.size() < 8 ? QStringLiteral("too short") : QStringLiteral("unknown format"));
  Reader h(all.constData() + 8, kHeader - 8);
  const quint16 version = h.num<quint16>();
  h.num<quint16>();
  const quint64 len = h.num<quint64>();
  if (version == 0 || version > kVersion)
    throw corrupt(QStringLiteral("format version %1 is newer than this program reads").arg(version));
  if (len != quint64(all.size() - kHeader - kDigest)) throw corrupt(QStringLiteral("truncated or extended"));
  const QByteArray payload = all.mid(kHeader, qsizetype(len));
  if (QCryptographicHash::hash(payload, QCryptographicHash::Sha256) != all.right(kDigest))
    throw corrupt(QStringLiteral("checksum mismatch"));

  Reader r(payload.constData(), payload.size());
  const quint32 nf = r.num<quint32>();
  if (!r.ok() || qint64(nf) * 8 > r.left()) throw corrupt(QStringLiteral("bad field count"));
  QList<FieldDef> defs;
  for (quint32 i = 0; i < nf; ++i) {
    FieldDef d;
    const quint16 nl = r.num<quint16>();
    d.name = QString::fromUtf8(r.bytes(nl));
    const quint8 t = r.num<quint8>();
    d.size = r.num<qint32>();
    d.required = r.num<quint8>() != 0;
    if (!r.ok() || !validFieldType(t) || d.name.isEmpty()) throw corrupt(QStringLiteral("bad field definition"));
    d.type = FieldType(t);
    defs.append(d);
  }
  const quint32 nr = r.num<quint32>();
  if (!r.ok() || (nf > 0 && qint64(nr) * nf > r.left())) throw corrupt(QStringLiteral("bad row count"));
  std::vector<Row> rows;
  rows.reserve(nr);
  for (quint32 i = 0; i < nr; ++i) {
    Row row(nf);
    for (quint32 c = 0; c < nf; ++c)
      if (!readCell(r, row[c])) throw corrupt(QStringLiteral("bad value in row %1").arg(i + 1));
    rows.push_back(std::move(row));
  }
  if (!r.atEnd()) throw corrupt(QStringLiteral("unexpected data after the rows"));

  // Only a file that read completely replaces what the table holds.
  if (state_ == State::Edit || state_ == State::Insert) leaveEditState();
  defs_ = defs;
  data_ = std::move(rows);
  rebuildColumns();
  indexCols_.clear();
  try {
    setIndexFieldNames(indexFields_);
  } catch (const DbException &) {
    indexFields_.clear();
  }
  if (!terms_.empty()) {
    try {
      setFilter(filter_);
    } catch (const DbException &) {
      terms_.clear();
    }
  }
  rebuildView();
  if (active_) {
    resetCursor();
    Q_EMIT layoutReset();
  }
}

} // namespace quarn
