#include "transfer/TableDefinitionPrint.h"

#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace quarn::transfer {

void printTableDefinition(const QList<TableDefinition> &tables, const QString &server, const QString &user, bool landscape,
                          QPrinter *printer) {
  printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer->setPageSize(QPageSize(QPageSize::A4));
  QTextDocument doc;
  doc.setHtml(tableDefinitionHtml(tables, server, user, landscape));
  doc.print(printer);
}

void previewTableDefinition(const QList<TableDefinition> &tables, const QString &server, const QString &user, bool landscape,
                            QWidget *parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPrintPreviewDialog d(&printer, parent);
  QObject::connect(&d, &QPrintPreviewDialog::paintRequested, &d,
                   [&](QPrinter *p) { printTableDefinition(tables, server, user, landscape, p); });
  d.exec();
}

} // namespace quarn::transfer
