#pragma once
// The storage manager: tablespaces, their usage per file with the drill-down
// to owners and segments, data, log and control files, rollback segments and
// quotas. It only reads, on the session it was opened for, off the window's
// thread.

#include "app/core/ShellApi.h"
#include "dba/core/StorageUsage.h"

#include <QWidget>

class QAction;
class QLabel;
class QTabWidget;

namespace quarn {

class Session;
class ResultGrid;

namespace dba {

class DbaGrid;
class DbaReader;

class StorageManager : public QWidget, public IToolWindow {
  Q_OBJECT
public:
  enum Tab { TablespaceTab, UsageTab, FilesTab, RollbackTab, QuotaTab };

  StorageManager(Session *session, const QString &sessionText, QWidget *parent = nullptr);

  void refresh();                 // the "새로고침" button
  void readCurrentTab(bool byRefresh = false);
  bool isReading() const;
  QTabWidget *tabs() const { return tabs_; }
  DbaGrid *tablespaceGrid() const { return tablespaces_; }
  DbaGrid *usageGrid() const { return usage_; }
  DbaGrid *ownerGrid() const { return owners_; }
  DbaGrid *segmentGrid() const { return segments_; }
  DbaGrid *dataFileGrid() const { return dataFiles_; }
  DbaGrid *logFileGrid() const { return logFiles_; }
  DbaGrid *controlFileGrid() const { return controlFiles_; }
  DbaGrid *rollbackGrid() const { return rollback_; }
  DbaGrid *quotaGrid() const { return quotas_; }
  QString footerText(int which) const; // 0 total, 1 used, 2 free, 3 percent
  // Replaces the message box (tests).
  void setMessageHandler(std::function<void(const QString &caption, const QString &text)> h) { message_ = std::move(h); }

  void dbLinkChanged(const QString &suffix, const QString &user) override;

Q_SIGNALS:
  void readFinished();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void readOwners();
  void readSegments();
  void failed(bool byRefresh, const QString &error, int code);
  void saveFocusedGrid();
  ResultGrid *focusedGrid() const;

  DbaReader *reader_;
  QString link_;
  QTabWidget *tabs_;
  QAction *refreshAction_, *saveAction_;
  DbaGrid *tablespaces_, *usage_, *owners_, *segments_, *dataFiles_, *logFiles_, *controlFiles_, *rollback_, *quotas_;
  QLabel *footers_[4];
  ResultGrid *lastGrid_ = nullptr;
  bool shown_ = false;
  bool pendingOwners_ = false;
  std::function<void(const QString &, const QString &)> message_;
};

} // namespace dba
} // namespace quarn
