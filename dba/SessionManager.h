#pragma once
// The session manager: sessions, locks and transactions, one session's open
// cursors and the SQL monitor of the window's own database session, each tab
// re-read on its own timer off the user-interface thread; kill of a session.

#include "app/core/ShellApi.h"
#include "dba/core/SessionQueries.h"
#include "dba/core/SessionRules.h"
#include "db/Value.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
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
    std::vector<Row> rows;
  };

public Q_SLOTS:
  void refresh();
  void killSelected();

private:
  struct Tab;
  void buildSessionsTab();
  void buildLocksTab();
  void buildCursorsTab();
  void addErrorLine(Tab &t, QWidget *page, QVBoxLayout *layout);
  void pollTab(int index, std::function<bool()> due);
  void buildMonitorTab();
  void readTab(int index, bool userStarted);
  // Runs work on the session's worker; done runs here with the outcome.
  void runRead(Tab &tab, std::function<void(DriverConnection &)> work, std::function<void()> done, bool userStarted);
  void showRowset(QStandardItemModel *model, const Rowset &rs, const QStringList &wanted);
  void colourSessions();
  void colourLocks();
  void showLastStatement(QTableView *view, QPlainTextEdit *editor);
  void writeLockLog(const Rowset &locks, const Rowset &txns, const QMap<qint64, QString> &statements);
  void blink();
  void applyPolling(int index);
  QTableView *makeGrid(QStandardItemModel *&model, QSortFilterProxyModel **proxy = nullptr);
  qint64 cell(QStandardItemModel *m, int row, const QString &column) const;
  QString cellText(QStandardItemModel *m, int row, const QString &column) const;

  QPointer<Session> session_;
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
  QStandardItemModel *cursors_ = nullptr;
  // tab 4
  QComboBox *monitorScope_ = nullptr;
  QStandardItemModel *monitor_ = nullptr;
  QTableView *monitorView_ = nullptr;
  QPlainTextEdit *monitorSql_ = nullptr;
};

} // namespace quarn
