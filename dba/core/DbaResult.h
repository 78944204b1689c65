#pragma once
// A small dictionary result read whole: what the DBA windows show in their
// grids. fetchResult runs on the session's worker thread.

#include "db/Driver.h"

#include <QList>
#include <QString>
#include <vector>

namespace quarn::dba {

struct DbaResult {
  QList<Column> columns;
  std::vector<Row> rows;

  int column(const QString &name) const; // case-insensitive, -1 when absent
  Value value(int row, const QString &column) const;
  // Columns renamed to the captions the windows show ("TOTALBYTES" -> "Total Byte").
  void applyCaptions(const QList<QPair<QString, QString>> &captions);
};

// Runs sql with params and reads every row. Throws DbException.
DbaResult fetchResult(DriverConnection &c, const QString &sql, QList<Param> params = {});

// A bind of a text value by name.
Param textBind(const QString &name, const QString &value);

// "" or "@" + a database link name; anything else (a name that is not one
// identifier, possibly dotted) gives "" and ok = false, so that no text the
// user typed reaches the statement.
QString linkSuffix(const QString &link, bool *ok = nullptr);

} // namespace quarn::dba
