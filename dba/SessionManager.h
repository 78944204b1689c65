#pragma once
// The session manager: sessions, locks and transactions, one session's open
// cursors and the SQL monitor of the window's own database session, each tab
// re-read on its own timer off the user-interface thread; kill of a session.

#include "app/core/ShellApi.h"
#include "dba/core/SessionQueries.h"
#include "dba/core/SessionRules.h"
#include "db/Value.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QStandardItemModel;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class QTimer;
class QVBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace quarn {

class Session;
class DriverConnection;

class SessionManager : public QWidget, public IToolWindow {
  Q_OBJECT
public:
  SessionManager(Session *session, const QString &caption, QWidget *parent = nullptr);
  ~SessionManager() override;

  // The rows a read brought back: column names and values.
  struct Rowset {
    QStringList columns;
    QList<bool> numeric; // per column: integer or float values
    std::vector<Row> rows;
  };

  QTabWidget *tabs() const { return tabs_; }
  QTableView *sessionsView() const { return sessionsView_; }
  QTableView *locksView() const { return locksView_; }
  QTableView *transactionsView() const { return txnsView_; }
  QTableView *monitorView() const { return monitorView_; }
  QStandardItemModel *sessionsModel() const { return sessions_; }
  QStandardItemModel *locksModel() const { return locks_; }
  QStandardItemModel *transactionsModel() const { return txns_; }
  QCheckBox *excludeSystem() const { return excludeSystem_; }
  QComboBox *statusFilter() const { return statusFilter_; }
  QLineEdit *valueFilter() const { return valueFilter_; }
  // The "Filter" group: no value condition, or the focused column = the edit box.
  QRadioButton *filterAll() const { return filterAll_; }
  QRadioButton *filterByColumn() const { return filterColumn_; }
  // The open cursors of one session: its fields, the statement panels and their controls.
  QLineEdit *cursorSessionField(const QString &field) const;
  QSpinBox *cursorRowCount() const { return cursorRows_; }
  QCheckBox *cursorWordWrap() const { return cursorWrap_; }
  QPushButton *cursorPrevious() const { return cursorPrev_; }
  QPushButton *cursorNext() const { return cursorNext_; }
  QScrollArea *cursorArea() const { return cursorArea_; }
  QList<QWidget *> cursorPanels() const;
  QCheckBox *pollingBox(int tab) const;
  QSpinBox *pollingSeconds(int tab) const;
  // The statement the chosen session ran last: under the sessions (tab 0), beside the locks (tab 1).
  QPlainTextEdit *lastStatementView(int tab) const { return tab == 0 ? sessionSql_ : lockSql_; }
  // The line above a tab's grid that says why its last read failed.
  QLabel *errorLine(int tab) const;
  bool isReading(int tab) const;
  // Under a tab's grid: how many rows its last read brought.
  QString countText(int tab) const;
  // Shows a modal dialog of the window (the export dialog); default exec().
  void setDialogFn(std::function<int(QDialog *)> f) { dialogFn_ = std::move(f); }

Q_SIGNALS:
  // A read of the tab came back, with rows or with an error.
  void readFinished(int tab);

public Q_SLOTS:
  void refresh();
  void killSelected();
  // "화일저장": the rows of the grid that last had the focus, as it shows them.
  void saveFocusedGrid();

private:
  struct Tab;
  void buildSessionsTab();
  void buildLocksTab();
  void buildCursorsTab();
  void addErrorLine(Tab &t, QWidget *page, QVBoxLayout *layout);
  void showCount(int index);
  dba::SessionGrid gridOf(const QStandardItemModel *model) const;
  void pollTab(int index, std::function<bool()> due);
  void buildMonitorTab();
  void readTab(int index, bool userStarted);
  // Runs work on the session's worker; done runs here with the outcome.
  void runRead(Tab &tab, std::function<void(DriverConnection &)> work, std::function<void()> done, bool userStarted);
  void showRowset(QStandardItemModel *model, const Rowset &rs, const QStringList &wanted);
  void colourSessions();
  void colourLocks();
  void applySessionFilter();
  void sessionCellChanged(const QModelIndex &current);
  void showCursorPanels();
  void layoutCursorPanels();
  void wrapCursorTexts();
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showLastStatement(QTableView *view, QPlainTextEdit *editor);
  void writeLockLog(const Rowset &locks, const Rowset &txns, const QMap<qint64, QString> &statements);
  void blink();
  void applyPolling(int index);
  QTableView *makeGrid(QStandardItemModel *&model, QSortFilterProxyModel **proxy = nullptr);
  qint64 cell(QStandardItemModel *m, int row, const QString &column) const;
  QString cellText(QStandardItemModel *m, int row, const QString &column) const;

  QTableView *focusedGrid() const;

  QPointer<Session> session_;
  std::function<int(QDialog *)> dialogFn_;
  QPointer<QTableView> lastGrid_;
  int serverMajor_ = 0;
  QTabWidget *tabs_ = nullptr;
  std::vector<std::unique_ptr<Tab>> tabState_;
  dba::AgeLimits limits_;
  dba::BeepTracker beeps_;
  bool blinkOn_ = false;
  QTimer *blinkTimer_ = nullptr;
  QString logFile_;

  // tab 1
  QCheckBox *excludeSystem_ = nullptr;
  QComboBox *statusFilter_ = nullptr;
  QLineEdit *valueFilter_ = nullptr;
  QRadioButton *filterAll_ = nullptr;
  QRadioButton *filterColumn_ = nullptr;
  QString filterField_; // the field of the focused column
  QStandardItemModel *sessions_ = nullptr;
  QSortFilterProxyModel *sessionsProxy_ = nullptr;
  QTableView *sessionsView_ = nullptr;
  QPlainTextEdit *sessionSql_ = nullptr;
  // tab 2
  QStandardItemModel *locks_ = nullptr;
  QStandardItemModel *txns_ = nullptr;
  QTableView *locksView_ = nullptr;
  QTableView *txnsView_ = nullptr;
  QPlainTextEdit *lockSql_ = nullptr;
  QCheckBox *logging_ = nullptr;
  QPushButton *logName_ = nullptr;
  dba::ChainMarks chains_;
  // tab 3
  QLabel *cursorSession_ = nullptr;
  QMap<QString, QLineEdit *> cursorFields_; // SID, SERIAL#, USERNAME, MACHINE
  QStandardItemModel *cursors_ = nullptr;    // the statements, also what "화일저장" writes
  QSpinBox *cursorRows_ = nullptr;
  QCheckBox *cursorWrap_ = nullptr;
  QPushButton *cursorPrev_ = nullptr;
  QPushButton *cursorNext_ = nullptr;
  QScrollArea *cursorArea_ = nullptr;
  QWidget *cursorList_ = nullptr;
  QList<QWidget *> cursorPanels_;
  // tab 4
  QComboBox *monitorScope_ = nullptr;
  QStandardItemModel *monitor_ = nullptr;
  QTableView *monitorView_ = nullptr;
  QPlainTextEdit *monitorSql_ = nullptr;
};

} // namespace quarn
