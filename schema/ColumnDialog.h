#pragma once
// Adds a column to a table or changes one. The "Options" page holds the
// column's fields; turning to the "SQL" page builds the exact statements,
// which "실행" hands to the window to run on its own session.

#include "schema/core/StructureStatements.h"

#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace quarn {

class ColumnFields;

class ColumnDialog : public QDialog {
  Q_OBJECT
public:
  enum class Mode { Add, Modify };
  // runner runs the statements and reports whether all of them succeeded.
  using Runner = std::function<bool(const QStringList &)>;
  ColumnDialog(Mode mode, const TableName &table, QWidget *parent = nullptr);

  void setRunner(Runner r) { runner_ = std::move(r); }
  ColumnFields *fields() const { return fields_; }
  // Builds the statements from the fields and shows them on the SQL page;
  // false (with the message shown) when the fields are incomplete.
  bool buildStatements();
  QStringList statements() const { return statements_; }
  QPlainTextEdit *sqlEditor() const { return sql_; }
  QTabWidget *pages() const { return pages_; }
  void execute();

  using MessageFn = std::function<void(const QString &caption, const QString &text)>;
  void setMessageFn(MessageFn fn) { message_ = std::move(fn); }

private:
  void message(const QString &caption, const QString &text);

  Mode mode_;
  TableName table_;
  ColumnFields *fields_;
  QTabWidget *pages_;
  QPlainTextEdit *sql_;
  QPushButton *run_;
  QStringList statements_;
  Runner runner_;
  MessageFn message_;
};

} // namespace quarn
