#pragma once
// "SQL 문장 실행이력 불러오기 (Ctrl+R)": the history list in a modal dialog;
// "선택" (or a double-click) puts the statement into the SQL window's
// editor, "추가" appends it, Esc or "닫기" closes.

#include <QDialog>
#include <functional>

namespace quarn {

class SqlHistoryStore;
class SqlHistoryView;

class SqlHistoryDialog : public QDialog {
  Q_OBJECT
public:
  explicit SqlHistoryDialog(std::function<SqlHistoryStore *()> store, QWidget *parent = nullptr);
  SqlHistoryView *view() const { return view_; }

Q_SIGNALS:
  void replaceRequested(const QString &sql);
  void appendRequested(const QString &sql);

private:
  SqlHistoryView *view_ = nullptr;
};

} // namespace quarn
