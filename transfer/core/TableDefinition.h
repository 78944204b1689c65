#pragma once
// The table definition document: what the dictionary says about chosen
// tables (header per table, one line per column), read with bind variables,
// and written as a word-processor document with two tables per page (the
// table's header and its columns) or rendered as HTML for printing.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {
class Session;
}

namespace quarn::transfer {

struct ColumnDefinition {
  int id = 0;
  QString name, comment, dataType, nullable, defaultText, indexes, constraints;
  int length = 0, precision = 0, scale = 0;
};

struct TableDefinition {
  QString owner, name, type, comment, tablespace;
  QDateTime created;
  qint64 sizeBytes = 0;
  qint64 rowCount = -1;   // -1: not counted
  QList<ColumnDefinition> columns;
};

// "VARCHAR2(10)", "NUMBER(7,2)", "NUMBER" (no precision, or 22 and more
// digits without scale), "DATE". National character types show their
// length too.
QString columnTypeText(const ColumnDefinition &c);

// Reads the tables of owner (names as given) from the dictionary; rows are
// counted when countRows. Throws DbException.
QList<TableDefinition> readTableDefinitions(Session *session, const QString &owner, const QStringList &tables, bool countRows);

// The document, saved to path (replaced only on success).
bool writeTableDefinitionDocx(const QList<TableDefinition> &tables, const QString &server, const QString &user,
                              const QString &path, QString *error);

// HTML for printing: one page per table (portrait) or one list of every
// column (landscape).
QString tableDefinitionHtml(const QList<TableDefinition> &tables, const QString &server, const QString &user, bool landscape);

} // namespace quarn::transfer
