/*
 * Helpers the DBA windows use to read a small result whole, look values up by column name, bind
 * text values and turn a typed link name into a "@NAME" suffix.
 */
#include "dba/core/DbaResult.h"

#include <QRegularExpression>

namespace quarn::dba {

int DbaResult::column(const QString &name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

Value DbaResult::value(int row, const QString &name) const {
  const int c = column(name);
  // A missing column, a row out of range or a row shorter than the column index all give a null
  // Value instead of throwing.
  if (c < 0 || row < 0 || row >= int(rows.size()) || c >= int(rows[size_t(row)].size())) return Value();
  return rows[size_t(row)][size_t(c)];
}

void DbaResult::applyCaptions(const QList<QPair<QString, QString>> &captions) {
  for (const auto &[name, caption] : captions) {
    const int c = column(name);
    // Renaming is in place, so once a pair has renamed a column, a later pair finds that column
    // only by its new caption.
    if (c >= 0) columns[c].name = caption;
  }
}

DbaResult fetchResult(DriverConnection &c, const QString &sql, QList<Param> params) {
  ExecResult r = c.execute(sql, params);
  DbaResult out;
  if (!r.cursor) return out;
  out.columns = r.cursor->columns();
  // Reads in batches of 500 until fetch reports no more rows; a statement without a cursor gives
  // an empty result.
  while (r.cursor->fetch(500, out.rows)) {}
  r.cursor->close();
  return out;
}

Param textBind(const QString &name, const QString &value) {
  Param p;
  p.name = name;
  p.type = DataType::Varchar2;
  p.value = Value::text(value);
  return p;
}

QString linkSuffix(const QString &link, bool *ok) {
  static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z][A-Za-z0-9_$#]*)*$"));
  QString name = link.trimmed();
  if (name.startsWith(QLatin1Char('@'))) name = name.mid(1);
  if (ok) *ok = true;
  if (name.isEmpty()) return QString();
  if (!valid.match(name).hasMatch()) {
    if (ok) *ok = false;
    return QString();
  }
  // Example: " @remote.db " is trimmed and stripped to "remote.db", which matches and gives
  // "@remote.db"; "a b" fails and gives "" with ok false.
  return QLatin1Char('@') + name;
}

} // namespace quarn::dba
