#pragma once
// The security manager: users, roles and system privileges with what each
// holds and who holds it; grants and revokes, the user dialog, the password
// change and DROP USER, all on the window's own session.

#include "app/core/ShellApi.h"
#include "dba/core/GrantTree.h"
#include "dba/core/SecurityQueries.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QDialog;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QLabel;

namespace quarn {

class Session;

// One detail tab that lists holdings with its grant and revoke buttons.
class GrantPane : public QWidget {
  Q_OBJECT
public:
  enum class Kind {
    HeldRoles,        // roles the focused user or role holds (a tree)
    HeldPrivileges,   // privileges and roles it holds (a tree)
    RoleHolders,      // who holds the focused role
    PrivilegeRoles,   // roles holding the focused privilege
    PrivilegeUsers,   // users holding the focused privilege
  };
  GrantPane(Kind kind, QWidget *parent = nullptr);

  Kind kind() const { return kind_; }
  void setSubject(const QString &subject) { subject_ = subject; }
  QString subject() const { return subject_; }
  void setTree(std::vector<std::unique_ptr<security::GrantNode>> roots);
  void setChoices(const QStringList &names);   // the "ALL ..." list
  bool hasChoices() const;

  QString grantHint() const;
  QString revokeHint() const;
  QTreeWidget *holdings() const { return tree_; }
  QTreeWidget *choices() const { return all_; }

Q_SIGNALS:
  void runRequested(const QString &statement);

private:
  void updateHints();
  void addNode(QTreeWidgetItem *parent, const security::GrantNode &n);
  Kind kind_;
  QString subject_;
  QTreeWidget *tree_;
  QTreeWidget *all_;
  QPushButton *grant_;
  QPushButton *revoke_;
  std::vector<std::unique_ptr<security::GrantNode>> roots_;
  QHash<QTreeWidgetItem *, const security::GrantNode *> nodes_;
};

class SecurityManager : public QWidget, public IToolWindow {
  Q_OBJECT
public:
  SecurityManager(const QString &sessionName, Session *session, const QString &sessionText, QWidget *parent = nullptr);
  ~SecurityManager() override;

  void refresh(bool userAsked = false);
  // Runs one of the window's statements on its own session; false when refused or failed.
  bool runStatement(const QString &sql, bool quiet = false);
  void dbLinkChanged(const QString &suffix, const QString &user) override;
  void setLinkSuffix(const QString &suffix) { link_ = suffix; }

  QTabWidget *leftTabs() const { return left_; }
  QTreeWidget *list(int page) const;
  QTabWidget *details(int page) const;
  GrantPane *pane(int page, int tab) const;
  QString focusedName(int page) const;
  QPlainTextEdit *script() const { return script_; }
  // True once every read started so far has come back.
  bool idle() const { return pending_ == 0; }

  // "화일저장": the list or tree that last had the focus, as it shows it.
  void saveFocusedGrid();
  // Shows a modal dialog of the window (the export dialog); default exec().
  void setDialogFn(std::function<int(QDialog *)> f) { dialogFn_ = std::move(f); }

  void createUser();
  void alterUser();
  void dropUser(const std::function<bool(const QString &question)> &confirm = {});
  void changePassword();

private:
  struct Page;
  void readList(int page, bool userAsked);
  void readDetail();
  // Reads on the session's worker; apply runs back here unless a newer read of the same slot started.
  void read(int slot, std::function<void(DriverConnection &)> work, std::function<void()> apply);
  void showInfo(QTreeWidget *info, const security::QueryRows &rows);
  void fillChoices(GrantPane *p);

  QTreeWidget *focusedTree() const;

  QString sessionName_;
  Session *session_;
  std::function<int(QDialog *)> dialogFn_;
  QPointer<QTreeWidget> lastTree_;
  QString link_;
  QTabWidget *left_;
  QStackedWidget *right_;
  std::vector<std::unique_ptr<Page>> pages_;
  QPlainTextEdit *script_ = nullptr;
  QTreeWidget *objects_ = nullptr;
  QLabel *status_;
  QHash<int, int> generation_;
  int pending_ = 0;
  QStringList roles_, privileges_, users_;
};

} // namespace quarn
