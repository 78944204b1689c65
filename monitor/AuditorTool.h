#pragma once
// The auditor tool: a tree of the four naming checks and a result grid per
// check. Checks read off the user-interface thread; comment corrections are
// shown as their COMMENT statement and sent only when the user agrees, and
// are read-only while the dictionary is read through a database link.

#include "app/core/ShellApi.h"
#include "monitor/core/AuditorChecks.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <optional>
#include <functional>

class QComboBox;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QToolButton;
class QLabel;

namespace quarn {

class MemoryTable;
class ResultGrid;
class RowReader;
class Session;

class AuditorTool : public QWidget, public IToolWindow {
  Q_OBJECT
public:
  AuditorTool(const QString &sessionName, Session *session, const QString &sessionText, QWidget *parent = nullptr);
  ~AuditorTool() override;

  // ---- what tests drive
  QComboBox *userBox() const { return userBox_; }
  QTreeWidget *tree() const { return tree_; }
  ResultGrid *grid(AuditorCheck c) const { return grids_[size_t(c)]; }
  bool hasCurrentCheck() const { return current_.has_value(); }
  AuditorCheck currentCheck() const { return *current_; }
  void chooseCheck(AuditorCheck c);
  void chooseRoot();
  void refresh();
  bool isReading() const;
  // Answers the question shown before a COMMENT statement runs (default: a box).
  void setConfirmHandler(std::function<bool(const QString &statement)> h) { confirm_ = std::move(h); }
  // Applies an edited comment cell as the grid would on leaving it.
  bool editCell(AuditorCheck c, int row, const QString &field, const QString &text);
  QString lastStatement() const { return lastStatement_; }
  void setDbLink(const QString &suffix);

  // ---- IToolWindow
  void dbLinkChanged(const QString &suffix, const QString &user) override;
  void sessionReconnected() override { readUsers(); }

Q_SIGNALS:
  void readFinished(bool ok);

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  void buildTree();
  void readUsers();
  void runCurrent();
  void applyEdit(AuditorCheck c, int row, int column);
  void saveToFile();
  bool connected() const;

  QString sessionName_;
  QPointer<Session> session_;
  QString dbLink_;
  QComboBox *userBox_ = nullptr;
  QTreeWidget *tree_ = nullptr;
  QStackedWidget *pages_ = nullptr;
  QLabel *status_ = nullptr;
  QToolButton *cancelButton_ = nullptr;
  std::array<ResultGrid *, 4> grids_{};
  std::array<MemoryTable *, 4> tables_{};
  std::optional<AuditorCheck> current_;
  RowReader *reader_ = nullptr;
  QTimer *typing_ = nullptr;
  bool shownOnce_ = false;
  bool applying_ = false;
  QString lastStatement_;
  std::function<bool(const QString &)> confirm_;
};

} // namespace quarn
