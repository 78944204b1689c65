#include "dba/ModelExport.h"

#include "dba/DbaGrid.h"
#include "dba/core/ModelRows.h"
#include "grid/ResultGrid.h"
#include "transfer/ExportDialog.h"

namespace quarn::dba {

bool saveModelRows(QWidget *parent, const QAbstractItemModel &model, const QString &title, const QString &subtitle, int valueRole,
                   const std::function<int(QDialog *)> &run) {
  DbaResult rows = resultFromModel(model, valueRole);
  if (rows.rows.empty()) return false;
  const qint64 count = qint64(rows.rows.size());
  // the export reads a result grid: one that is never shown holds the rows
  DbaGrid holder;
  holder.showResult(std::move(rows));
  transfer::ExportDialog d(parent);
  d.setGrid(holder.grid(), title, subtitle, count);
  if (run) run(&d);
  else d.exec();
  return true;
}

} // namespace quarn::dba
