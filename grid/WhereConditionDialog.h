#pragma once
// "데이터 필터(Where 조건 입력)": the statement behind the grid in an editor,
// with the fields and operators a double click inserts. The text is the
// user's own SQL and runs as typed.

#include <QDialog>
#include <functional>

class QListWidget;
class QPlainTextEdit;

namespace quarn {

class WhereConditionDialog : public QDialog {
  Q_OBJECT
public:
  WhereConditionDialog(const QStringList &fields, const QString &statement, QWidget *parent = nullptr);
  using ApplyHandler = std::function<bool(const QString &statement)>;   // false: keep the dialog open
  void setApplyHandler(ApplyHandler h) { apply_ = std::move(h); }
  QString statement() const;
  void insertText(const QString &text);
  static QStringList operators();

private:
  bool apply();
  QPlainTextEdit *editor_;
  ApplyHandler apply_;
};

} // namespace quarn
