#pragma once
// Printing the table definition document: portrait, one page per table, or
// landscape, one list of every column; to any QPrinter (a PDF file in tests)
// or through the print preview.

#include "transfer/core/TableDefinition.h"

class QPrinter;
class QWidget;

namespace quarn::transfer {

void printTableDefinition(const QList<TableDefinition> &tables, const QString &server, const QString &user, bool landscape,
                          QPrinter *printer);
// The preview dialog; printing from it goes where the user chooses.
void previewTableDefinition(const QList<TableDefinition> &tables, const QString &server, const QString &user, bool landscape,
                            QWidget *parent);

} // namespace quarn::transfer
