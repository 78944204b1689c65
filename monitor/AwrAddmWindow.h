#pragma once
// The workload window: snapshot settings and management, ADDM and AWR
// reports, the comparison of two periods, the SQL report of one statement
// and the ASH report. Every read and report runs off the user-interface
// thread and can be cancelled; history is read for the chosen database,
// instance and time range only.

#include "app/core/ShellApi.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QComboBox;
class QGridLayout;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace quarn {

class AwrReportView;
class DriverConnection;
struct AwrOutcome;
class MemoryTable;
class ResultGrid;
class RowReader;
class Session;

namespace monitor {
class ChartWindow;
class MetricChart;
} // namespace monitor

class AwrAddmWindow : public QWidget, public IToolWindow {
  Q_OBJECT
public:
  AwrAddmWindow(const QString &sessionName, Session *session, const QString &sessionText, QWidget *parent = nullptr);
  ~AwrAddmWindow() override;

  // Questions and notices go through these (default: message boxes).
  void setAsk(std::function<bool(const QString &title, const QString &text)> ask) { ask_ = std::move(ask); }
  void setInform(std::function<void(const QString &title, const QString &text)> inform) { inform_ = std::move(inform); }

  // ---- the pages' commands (what the buttons run)
  void refreshPage();
  void saveSettings();
  void createSnapshot();
  void dropSnapshots();
  void runAwrReport();
  void runAddmReport();
  void runDiffReport();
  void runAshReport();
  void runSqlReport(qint64 beginSnap, qint64 endSnap, const QString &sqlId);
  // The charts page: the metric intervals kept after the begin snapshot up to the end one.
  void readCharts();
  monitor::ChartWindow *openChart(int index);
  void cancel();
  bool isBusy() const;

  // ---- what tests look at
  QTabWidget *pages() const { return pages_; }
  qint64 databaseId() const { return dbid_; }
  int instanceNumber() const;
  ResultGrid *snapshotGrid() const { return snapGrid_; }
  QSpinBox *beginBox() const { return begin_; }
  QSpinBox *endBox() const { return end_; }
  QSpinBox *retentionBox() const { return retention_; }
  QSpinBox *intervalBox() const { return interval_; }
  AwrReportView *awrView() const { return awrView_; }
  AwrReportView *addmView() const { return addmView_; }
  AwrReportView *diffView() const { return diffView_; }
  AwrReportView *ashView() const { return ashView_; }
  AwrReportView *sqlView() const { return sqlView_; }
  void setRange(const QDate &from, const QDate &to);
  void setDiffRange(qint64 begin1, qint64 end1, qint64 begin2, qint64 end2);
  void setAshRange(const QDateTime &from, const QDateTime &to);
  void setChartRange(qint64 beginSnap, qint64 endSnap);
  const QList<monitor::MetricChart *> &charts() const { return charts_; }

Q_SIGNALS:
  void finished(bool ok);

protected:
  void showEvent(QShowEvent *e) override;

private:
  QWidget *buildManagementPage();
  QWidget *buildReportPage();
  QWidget *buildDiffPage();
  QWidget *buildSqlPage();
  QWidget *buildAshPage();
  QWidget *buildChartsPage();
  void layOutCharts();
  void start(const QString &status, std::function<void(DriverConnection &, AwrOutcome &)> work,
             std::function<void(const AwrOutcome &)> done);
  void readDatabase();
  void readManagement();
  void readSqlStatements(qint64 snap);
  void licenceNoteOnce();
  bool ask(const QString &title, const QString &text);
  void inform(const QString &title, const QString &text);
  QPair<QDateTime, QDateTime> range() const;

  QString sessionName_;
  QPointer<Session> session_;
  RowReader *reader_ = nullptr;
  qint64 dbid_ = 0;
  bool licenceNoted_ = false;
  bool shown_ = false;

  QComboBox *instance_ = nullptr;
  QDateEdit *from_ = nullptr, *to_ = nullptr;
  QLabel *status_ = nullptr;
  QToolButton *cancel_ = nullptr;
  QTabWidget *pages_ = nullptr;

  // management
  QSpinBox *retention_ = nullptr, *interval_ = nullptr, *topN_ = nullptr;
  QComboBox *topNKind_ = nullptr;
  QLabel *info_ = nullptr;
  ResultGrid *snapGrid_ = nullptr;
  MemoryTable *snapTable_ = nullptr;
  QSpinBox *begin_ = nullptr, *end_ = nullptr;
  // reports
  AwrReportView *awrView_ = nullptr, *addmView_ = nullptr, *diffView_ = nullptr, *sqlView_ = nullptr, *ashView_ = nullptr;
  QSpinBox *begin1_ = nullptr, *end1_ = nullptr, *begin2_ = nullptr, *end2_ = nullptr;
  QDateTimeEdit *ashFrom_ = nullptr, *ashTo_ = nullptr;
  ResultGrid *sqlSnapGrid_ = nullptr, *sqlGrid_ = nullptr;
  MemoryTable *sqlSnapTable_ = nullptr, *sqlTable_ = nullptr;
  QPlainTextEdit *sqlText_ = nullptr;
  // charts
  QSpinBox *chartBegin_ = nullptr, *chartEnd_ = nullptr, *chartColumns_ = nullptr;
  QGridLayout *chartGrid_ = nullptr;
  QList<monitor::MetricChart *> charts_;

  std::function<bool(const QString &, const QString &)> ask_;
  std::function<void(const QString &, const QString &)> inform_;
};

} // namespace quarn
