// The table manager's hand-offs to the transfer windows: export of the
// current table, import into it, the table definition document for the
// selected tables, the duplicate-row check whose query the data tab reads,
// and the printed report of the data grid.
#include "schema/TableManager.h"

#include "db/Query.h"
#include "db/Session.h"
#include "grid/ReportPainter.h"
#include "grid/ResultGrid.h"
#include "grid/TableDataGrid.h"
#include "transfer/DuplicateCheckDialog.h"
#include "transfer/ExportDialog.h"
#include "transfer/ImportWizard.h"
#include "transfer/TableDefinitionDialog.h"
#include "workbench/core/ResultPrintLayout.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTabWidget>

namespace quarn {

namespace {
bool isTableLike(const QString &type) {
  return type == QLatin1String("TABLE") || type == QLatin1String("VIEW");
}
} // namespace

void TableManager::exportTable() {
  if (!session_ || current_.name.isEmpty()) return;
  transfer::ExportDialog d(this);
  d.setTable(session_, current_.owner, current_.name);
  execDialog(&d);
}

void TableManager::importIntoTable() {
  if (!session_ || current_.name.isEmpty()) return;
  if (current_.type != QLatin1String("TABLE") || !link_.isEmpty()) {
    message(tr("파일 읽기"), tr("가져오기는 이 데이터베이스의 테이블에만 할 수 있습니다."));
    return;
  }
  transfer::ImportWizard w(session_, this);
  w.setTarget(current_.owner, current_.name);
  execDialog(&w);
  // What the import committed shows in the data tab.
  rereadData();
}

void TableManager::tableDefinition() {
  if (!session_) return;
  transfer::TableDefinitionDialog d(session_, session_->server(), session_->userName(), this);
  const QString owner = current_.owner.isEmpty() ? schema_ : current_.owner;
  d.setOwner(owner);
  QStringList chosen;
  for (const ObjectRef &o : selectedObjects())
    if (o.owner == owner && isTableLike(o.type)) chosen << o.name;
  if (chosen.isEmpty() && !current_.name.isEmpty()) chosen << current_.name;
  d.chooseTables(chosen);
  execDialog(&d);
}

void TableManager::duplicateCheck() {
  if (!session_ || current_.name.isEmpty() || !isTableLike(current_.type)) return;
  transfer::DuplicateCheckDialog d(session_, current_.owner, current_.name, this);
  if (execDialog(&d) != QDialog::Accepted || d.statement().trimmed().isEmpty()) return;
  // The query replaces the data tab's statement for this object until another one is chosen.
  read_.overrideStatement = d.statement();
  lastRead_[DataTab].clear();
  if (tabs_->currentIndex() == DataTab) readCurrentTab();
  else tabs_->setCurrentIndex(DataTab);
}

void TableManager::printData() {
  Query *q = dataTable_->query();
  if (!q || !q->isActive() || q->rowCount() == 0) {
    message(tr("작업오류"), tr("출력할 자료가 없습니다."));
    return;
  }
  // The same fixed-width report the SQL window prints its results with.
  QList<PrintColumn> cols;
  QList<QStringList> rows;
  rows.reserve(q->rowCount());
  QString cell;
  for (int r = 0; r < q->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < q->fieldCount(); ++c) {
      q->textAt(r, c, cell);
      row << cell;
    }
    rows << row;
  }
  for (int c = 0; c < q->fieldCount(); ++c) {
    const Column &col = q->columns()[c];
    PrintColumn pc;
    pc.label = col.name;
    pc.numeric = col.type == DataType::Number || col.type == DataType::BinaryFloat || col.type == DataType::BinaryDouble;
    int w = 1;
    for (const QStringList &r : std::as_const(rows)) w = qMax(w, ResultPrintLayout::columnsOf(r[c]));
    pc.displayWidth = qMin(40, w) + (pc.numeric ? 1 : 0);
    cols << pc;
  }
  ResultPrintOptions o;
  o.title = q->resultTitle();
  o.subtitle = lastDataSql_.simplified().left(200);
  const QStringList lines = ResultPrintLayout::build(cols, rows, o);
  int width = 0;
  for (const QString &l : lines) width = qMax(width, ResultPrintLayout::columnsOf(l));
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(width >= ResultPrintLayout::LandscapeWidth ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setDocName(q->resultTitle());
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle(tr("프린트로 출력"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [&lines, width](QPrinter *p) { paintReportLines(p, lines, width); });
  execDialog(&preview);
}

} // namespace quarn
