#include "db/DataSet.h"

#include "db/DbError.h"

#include <QCoreApplication>

namespace quarn {

namespace {

// Locate's comparison: numbers by value, dates by instant, text by text.
bool matches(const Value &cell, const Value &want, LocateOptions opts) {
  if (want.isNull()) return cell.isNull();
  if (cell.isNull()) return false;
  const bool cellNum = cell.kind() == Value::Kind::Integer || cell.kind() == Value::Kind::Double ||
                       cell.kind() == Value::Kind::Number;
  const bool wantNum = want.kind() == Value::Kind::Integer || want.kind() == Value::Kind::Double ||
                       want.kind() == Value::Kind::Number;
  if (cellNum && wantNum && !opts.testFlag(LocateOption::PartialKey)) {
    if (cell.kind() == Value::Kind::Integer && want.kind() == Value::Kind::Integer)
      return cell.toInt() == want.toInt();
    if (cell.kind() == Value::Kind::Number && want.kind() == Value::Kind::Number)
      return cell.toString() == want.toString() || cell.toDouble() == want.toDouble();
    return cell.toDouble() == want.toDouble();
  }
  if (cell.kind() == Value::Kind::DateTime && want.kind() == Value::Kind::DateTime)
    return cell.toDateTime() == want.toDateTime();
  const QString a = cell.toString();
  const QString b = want.toString();
  const Qt::CaseSensitivity cs = opts.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  if (opts.testFlag(LocateOption::PartialKey)) return a.startsWith(b, cs);
  return a.compare(b, cs) == 0;
}

} // namespace

// ---------------------------------------------------------------- Field

QString Field::fieldName() const { return isValid() ? column().name : QString(); }

const Column &Field::column() const {
  static const Column none;
  if (!ds_ || index_ < 0 || index_ >= ds_->fieldCount()) return none;
  return ds_->columns().at(index_);
}

DataType Field::dataType() const { return column().type; }

Value Field::value() const { return ds_ && index_ >= 0 ? ds_->value(index_) : Value(); }
bool Field::isNull() const { return value().isNull(); }
QString Field::asString() const { return value().toString(); }
qint64 Field::asInteger() const { return value().toInt(); }
double Field::asFloat() const { return value().toDouble(); }
QDateTime Field::asDateTime() const { return value().toDateTime(); }
bool Field::asBoolean() const { return value().toBool(); }
QVariant Field::asVariant() const { return value().toVariant(); }

void Field::setValue(const Value &v) const {
  if (!ds_ || index_ < 0) throw DbException::local(QStringLiteral("Field not found"));
  const_cast<DataSet *>(ds_)->setFieldValue(index_, v);
}

void Field::setAsString(const QString &s) const { setValue(s.isEmpty() ? Value() : Value::text(s)); }
void Field::clear() const { setValue(Value()); }

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(QObject *parent) : QObject(parent) {}
DataSet::~DataSet() = default;

int DataSet::fieldIndex(const QString &name) const {
  const QList<Column> &cols = columns();
  for (int i = 0; i < cols.size(); ++i)
    if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QStringList DataSet::fieldNames() const {
  QStringList n;
  for (const Column &c : columns()) n << c.name;
  return n;
}

void DataSet::textAt(int row, int col, QString &out) const { out = valueAt(row, col).toString(); }

Field DataSet::fieldByName(const QString &name) const {
  const int i = fieldIndex(name);
  if (i < 0) throw DbException::local(QStringLiteral("Field '%1' not found").arg(name));
  return Field(this, i);
}

Value DataSet::value(int col) const {
  if ((state_ == State::Edit || state_ == State::Insert) && col >= 0 && col < int(editBuf_.size()))
    return editBuf_[size_t(col)];
  if (cur_ < 0) return Value();
  return valueAt(cur_, col);
}

void DataSet::resetCursor() {
  cur_ = rowCount() > 0 ? 0 : -1;
  editBuf_.clear();
  editRow_ = -1;
  modified_ = false;
  if (state_ == State::Edit || state_ == State::Insert) state_ = State::Browse;
  bof_ = true;
  eof_ = rowCount() == 0;
}

void DataSet::setEofBof() {
  if (rowCount() == 0) {
    cur_ = -1;
    eof_ = bof_ = true;
  }
}

void DataSet::setCurrentRow(int row) {
  const int n = rowCount();
  const int r = n == 0 ? -1 : qBound(0, row, n - 1);
  eof_ = bof_ = false;
  if (n == 0) eof_ = bof_ = true;
  if (r != cur_) {
    cur_ = r;
    Q_EMIT currentRowChanged(cur_);
  }
}

bool DataSet::setRecNo(int recNo) {
  while (recNo > rowCount() && fetchNextBatch()) {}
  if (recNo < 1 || recNo > rowCount()) return false;
  setCurrentRow(recNo - 1);
  return true;
}

void DataSet::first() {
  checkBrowse("first");
  post();   // leaving a record keeps its edits, as moving in a form does
  setCurrentRow(0);
  bof_ = true;
  eof_ = rowCount() == 0;
}

void DataSet::next() {
  checkBrowse("next");
  post();   // leaving a record keeps its edits, as moving in a form does
  if (cur_ + 1 < rowCount() || (fetchNextBatch() && cur_ + 1 < rowCount())) {
    setCurrentRow(cur_ + 1);
  } else {
    eof_ = true;
  }
  bof_ = false;
}

void DataSet::prior() {
  checkBrowse("prior");
  post();   // leaving a record keeps its edits, as moving in a form does
  if (cur_ > 0) {
    setCurrentRow(cur_ - 1);
  } else {
    bof_ = true;
  }
  eof_ = rowCount() == 0;
}

void DataSet::last() {
  checkBrowse("last");
  post();   // leaving a record keeps its edits, as moving in a form does
  fetchAllRows();
  setCurrentRow(rowCount() - 1);
  eof_ = true;
  bof_ = rowCount() == 0;
}

int DataSet::moveBy(int distance) {
  const int from = cur_;
  if (distance > 0) {
    for (int k = 0; k < distance && !eof_; ++k) next();
  } else {
    for (int k = 0; k < -distance && !bof_; ++k) prior();
  }
  return cur_ - from;
}

bool DataSet::locate(const QStringList &fieldsIn, const QList<Value> &values, LocateOptions opts) {
  checkBrowse("locate");
  post();
  QStringList fields = fieldsIn;
  if (fields.size() == 1 && fields[0].contains(QLatin1Char(';'))) fields = fields[0].split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (fields.size() != values.size()) throw DbException::local(QStringLiteral("Locate: %1 fields but %2 values").arg(fields.size()).arg(values.size()));
  std::vector<int> cols;
  for (const QString &f : fields) cols.push_back(fieldByName(f.trimmed()).index());
  for (int r = 0;; ++r) {
    if (r >= rowCount() && !(fetchNextBatch() && r < rowCount())) return false;
    bool ok = true;
    for (size_t k = 0; k < cols.size() && ok; ++k) ok = matches(valueAt(r, cols[k]), values[int(k)], opts);
    if (ok) {
      setCurrentRow(r);
      return true;
    }
  }
}

bool DataSet::locate(const QString &field, const Value &value, LocateOptions opts) {
  return locate(QStringList{field}, QList<Value>{value}, opts);
}

void DataSet::checkBrowse(const char *what) const {
  if (!isActive()) throw DbException::local(QStringLiteral("Cannot perform %1 on a closed dataset").arg(QLatin1String(what)));
}

void DataSet::edit() {
  checkBrowse("edit");
  if (state_ == State::Edit || state_ == State::Insert) return;
  if (!canModify()) throw DbException::local(QStringLiteral("Cannot modify a read-only dataset"));
  if (cur_ < 0) {
    insert();
    return;
  }
  Row r;
  r.reserve(size_t(fieldCount()));
  for (int c = 0; c < fieldCount(); ++c) r.push_back(valueAt(cur_, c));
  editBuf_ = std::move(r);
  editRow_ = cur_;
  modified_ = false;
  state_ = State::Edit;
  Q_EMIT stateChanged(state_);
}

void DataSet::insert() {
  checkBrowse("insert");
  if (state_ == State::Edit || state_ == State::Insert) post();
  if (!canModify()) throw DbException::local(QStringLiteral("Cannot modify a read-only dataset"));
  editBuf_ = newRecordValues();
  editRow_ = cur_ < 0 ? 0 : cur_;
  modified_ = false;
  state_ = State::Insert;
  Q_EMIT stateChanged(state_);
}

void DataSet::append() {
  checkBrowse("append");
  if (state_ == State::Edit || state_ == State::Insert) post();
  if (!canModify()) throw DbException::local(QStringLiteral("Cannot modify a read-only dataset"));
  fetchAllRows();
  editBuf_ = newRecordValues();
  editRow_ = rowCount();
  modified_ = false;
  state_ = State::Insert;
  Q_EMIT stateChanged(state_);
}

void DataSet::post() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  const bool inserting = state_ == State::Insert;
  const int at = doPost(editRow_, editBuf_, inserting);   // throws: stays in edit state
  leaveEditState();
  if (at >= 0) {
    cur_ = at;
    eof_ = bof_ = false;
    Q_EMIT currentRowChanged(cur_);
  }
}

void DataSet::cancel() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  leaveEditState();
}

void DataSet::leaveEditState() {
  editBuf_.clear();
  editRow_ = -1;
  modified_ = false;
  state_ = State::Browse;
  Q_EMIT stateChanged(state_);
}

void DataSet::deleteRecord() {
  checkBrowse("delete");
  if (state_ == State::Insert) {
    cancel();
    return;
  }
  if (state_ == State::Edit) cancel();
  if (!canModify()) throw DbException::local(QStringLiteral("Cannot modify a read-only dataset"));
  if (cur_ < 0) throw DbException::local(QStringLiteral("Cannot perform this operation on an empty dataset"));
  doDelete(cur_);
  if (rowCount() == 0) {
    cur_ = -1;
    eof_ = bof_ = true;
  } else if (cur_ >= rowCount()) {
    cur_ = rowCount() - 1;
  }
  Q_EMIT currentRowChanged(cur_);
}

void DataSet::setFieldValue(int col, const Value &v) {
  if (state_ == State::Browse) edit();
  if (state_ != State::Edit && state_ != State::Insert)
    throw DbException::local(QStringLiteral("Dataset not in edit or insert mode"));
  if (col < 0 || col >= int(editBuf_.size())) throw DbException::local(QStringLiteral("Field index out of range"));
  editBuf_[size_t(col)] = v;
  modified_ = true;
}

void DataSet::setFieldValue(const QString &name, const Value &v) { setFieldValue(fieldByName(name).index(), v); }

} // namespace quarn
