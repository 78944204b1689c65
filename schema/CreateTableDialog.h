#pragma once
// Creates a table from the add-column dialog's fields: each column is typed
// in the same fields and added to the column list (with a check for the
// primary key); the "SQL" page shows the exact statements and "실행" hands
// them to the window to run.

#include "schema/core/StructureStatements.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace quarn {

class ColumnFields;

class CreateTableDialog : public QDialog {
  Q_OBJECT
public:
  using Runner = std::function<bool(const QStringList &)>;
  CreateTableDialog(const QString &owner, QWidget *parent = nullptr);

  void setRunner(Runner r) { runner_ = std::move(r); }
  QLineEdit *nameEdit() const { return name_; }
  QLineEdit *commentEdit() const { return comment_; }
  ColumnFields *fields() const { return fields_; }
  QTableWidget *columnList() const { return list_; }
  QTabWidget *pages() const { return pages_; }
  QPlainTextEdit *sqlEditor() const { return sql_; }

  // The fields as a new column of the list; false (message shown) when they
  // do not make a column.
  bool addColumn(bool primaryKey = false);
  void removeColumn();
  bool buildStatements();
  QStringList statements() const { return statements_; }
  QString tableName() const;
  void execute();

  using MessageFn = std::function<void(const QString &caption, const QString &text)>;
  void setMessageFn(MessageFn fn) { message_ = std::move(fn); }

private:
  void message(const QString &caption, const QString &text);

  QString owner_;
  QLineEdit *name_;
  QLineEdit *comment_;
  ColumnFields *fields_;
  QTableWidget *list_;
  QTabWidget *pages_;
  QPlainTextEdit *sql_;
  QPushButton *run_;
  QList<ColumnChange> columns_;
  QStringList statements_;
  Runner runner_;
  MessageFn message_;
};

} // namespace quarn
