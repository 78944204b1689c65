#include "grid/core/EditOverlay.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace quarn {

void EditOverlay::clear() {
  edits_.clear();
  inserted_.clear();
}

int EditOverlay::insertRow(int columnCount) {
  inserted_.insert(inserted_.begin(), Row(size_t(qMax(0, columnCount))));
  return 0;
}

void EditOverlay::setInsertedValue(int i, int column, const Value &v) {
  if (i < 0 || size_t(i) >= inserted_.size())
    return;
  Row &r = inserted_[size_t(i)];
  if (size_t(column) >= r.size())
    r.resize(size_t(column) + 1);
  r[size_t(column)] = v;
}

void EditOverlay::removeInserted(int i) {
  if (i >= 0 && size_t(i) < inserted_.size())
    inserted_.erase(inserted_.begin() + i);
}

bool EditOverlay::isEdited(int sourceRow) const { return edits_.count(sourceRow) != 0; }

bool EditOverlay::isDeleted(int sourceRow) const {
  auto it = edits_.find(sourceRow);
  return it != edits_.end() && it->second.deleted;
}

const Row *EditOverlay::editedRow(int sourceRow) const {
  auto it = edits_.find(sourceRow);
  return it == edits_.end() ? nullptr : &it->second.values;
}

void EditOverlay::setValue(int sourceRow, int column, const Value &v, const Row &fetched) {
  auto it = edits_.find(sourceRow);
  if (it == edits_.end())
    it = edits_.emplace(sourceRow, Edit{fetched, false}).first;
  Row &r = it->second.values;
  if (size_t(column) >= r.size())
    r.resize(size_t(column) + 1);
  r[size_t(column)] = v;
  // Typing the fetched value back leaves nothing to write.
  if (!it->second.deleted && r == fetched)
    edits_.erase(it);
}

void EditOverlay::markDeleted(int sourceRow, const Row &fetched) {
  auto it = edits_.find(sourceRow);
  if (it == edits_.end())
    it = edits_.emplace(sourceRow, Edit{fetched, false}).first;
  it->second.deleted = true;
}

void EditOverlay::revert(int sourceRow) { edits_.erase(sourceRow); }

QList<RowChange> EditOverlay::changes(const RowReader &reader) const {
  QList<RowChange> out;
  for (const auto &[row, e] : edits_) {
    RowChange c;
    c.row = row;
    c.original = reader(row);
    c.kind = e.deleted ? RowChange::Kind::Delete : RowChange::Kind::Update;
    if (!e.deleted)
      c.current = e.values;
    out << c;
  }
  for (auto it = inserted_.rbegin(); it != inserted_.rend(); ++it) {
    RowChange c;
    c.kind = RowChange::Kind::Insert;
    c.current = *it;
    c.row = -1;
    out << c;
  }
  return out;
}

bool valueFromText(const QString &text, const Column &column, Value &out, QString *error) {
  auto fail = [&] {
    if (error)
      *error = QCoreApplication::translate("ResultGrid", "'%1'은(는) %2 칼럼 %3에 맞지 않는 값입니다.")
                   .arg(text, column.typeName.isEmpty() ? dataTypeName(column.type) : column.typeName,
                        column.name);
    return false;
  };
  if (text.isEmpty()) {
    out = Value();
    return true;
  }
  switch (column.type) {
  case DataType::Number: {
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][-+]?\\d+)?\\s*$"));
    QString t = text;
    t.remove(QLatin1Char(','));
    if (!re.match(t).hasMatch())
      return fail();
    out = Value::number(t.trimmed());
    return true;
  }
  case DataType::BinaryFloat:
  case DataType::BinaryDouble: {
    bool ok = false;
    QString t = text;
    t.remove(QLatin1Char(','));
    const double d = QLocale::c().toDouble(t.trimmed(), &ok);
    if (!ok)
      return fail();
    out = Value::real(d);
    return true;
  }
  case DataType::Date:
  case DataType::Timestamp:
  case DataType::TimestampTZ:
  case DataType::TimestampLTZ: {
    const QString t = text.trimmed();
    static const char *const formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                                          "yyyy-MM-dd", "yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd", "yyyyMMdd"};
    for (const char *f : formats) {
      const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
      if (dt.isValid()) {
        out = Value::dateTime(dt);
        return true;
      }
    }
    return fail();
  }
  case DataType::Raw:
  case DataType::LongRaw:
  case DataType::Blob: {
    const QByteArray b = QByteArray::fromHex(text.toLatin1());
    if (b.isEmpty())
      return fail();
    out = Value::bytes(b);
    return true;
  }
  default:
    out = Value::text(text);
    return true;
  }
}

} // namespace quarn
