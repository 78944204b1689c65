#pragma once
// The SQL window's "실행 계획" and "SQL 튜닝어드바이저" pages: the plan of a
// statement as a tree and as a text report, and the tuning advisor's report.
// Both run on the window's own session, on its worker thread; the statements
// and the tree come from PlanView.

#include <QObject>
#include <QPointer>
#include <functional>

class QTabWidget;
class QTreeWidget;
class QToolButton;
class QPlainTextEdit;
class QsciScintilla;

namespace quarn {

class Session;
class SqlWindow;

class PlanPages : public QObject {
  Q_OBJECT
public:
  using MessageFn = std::function<void(const QString &caption, const QString &text)>;
  // planPage and tuningPage are the (empty) result pages to fill; pages is
  // the result page tab widget that shows them.
  PlanPages(SqlWindow *window, Session *session, QTabWidget *pages, QWidget *planPage, QWidget *tuningPage, MessageFn message);

  void explain(const QString &statement);   // F9
  void tune(const QString &statement);      // Ctrl+F9
  void createPlanTable();                   // "PLAN TABLE 생성"

private:
  void buildPlanPage();
  void buildTuningPage();
  void copySelection();

  SqlWindow *window_;
  QPointer<Session> session_;
  QTabWidget *pages_;
  QWidget *planPage_;
  QWidget *tuningPage_;
  MessageFn message_;
  QString windowTag_;
  bool busy_ = false;
  QTabWidget *planTabs_ = nullptr;
  QTreeWidget *tree_ = nullptr;
  QsciScintilla *report_ = nullptr;
  QToolButton *createButton_ = nullptr;
  QToolButton *gridButton_ = nullptr;
  QPlainTextEdit *tuning_ = nullptr;
};

} // namespace quarn
