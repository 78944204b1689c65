#pragma once
// The connection dialog ("연결하기..."): two lists of known connections -
// direct logins (host, port, SID or service) and logins through a
// names-file alias - with their fields, and the buttons that create, save,
// delete, test and connect them. It opens the session the main window hands
// over; the main window registers it when the dialog reports success.
//
// Kept passwords live in the password vault (the desktop keychain), never in
// the store files or the INI. Where no keychain runs, the "저장" boxes are
// disabled with the reason as their hint and the password is typed each
// time.

#include "app/ConnectPrompt.h"
#include "app/core/ConnectionStore.h"
#include "app/core/OracleHome.h"
#include "db/TnsNames.h"
#include "db/Driver.h"

#include <QDialog>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace quarn {

class PasswordVault;
class Prompter;
class SessionLink;
class Settings;

struct ConnectFormOptions {
  QString storeDir;                              // empty: ProgramDir's data folder
  Settings *settings = nullptr;                  // empty: Settings::instance()
  PasswordVault *vault = nullptr;                // empty: passwordVault()
  Prompter *prompter = nullptr;                  // empty: message boxes
  std::optional<OracleHomes::Context> homes;     // empty: this machine
  bool allowAutoConnect = false;                 // the start-up showing
};

class ConnectDialog : public QDialog {
  Q_OBJECT
public:
  using Options = ConnectFormOptions;

  explicit ConnectDialog(SessionLink &session, Options options = {}, QWidget *parent = nullptr);
  ~ConnectDialog() override;

  bool isConnected() const { return connected_; }
  QString description() const { return description_; }   // comment of the entry used

  enum Tab { DirectTab = 0, ClientTab = 1 };
  int currentTab() const;
  void setCurrentTab(int tab);
  const ConnectionStore &store(int tab) const;
  int currentEntry(int tab) const;                // store index, -1 when none
  void setCurrentEntry(int tab, int index);
  bool vaultAvailable() const { return vaultAvailable_; }
  QString vaultHint() const { return vaultHint_; }
  QStringList recoveryMessages() const { return recoveryMessages_; }

  // The session statement that sets the language of messages and dates.
  static QString languageStatement(bool english);
  // What a direct or alias connection will be opened with; false with
  // *error when the fields do not name a target.
  bool buildParams(int tab, ConnectParams *params, QString *error);

public Q_SLOTS:
  void connectCurrent();   // " 새로 연결", double-click, Enter
  void newEntry();
  void saveEntry();
  void deleteEntry();
  void testConnection();   // direct tab
  void showConnectInfo();  // client tab
  void openNamesFile();
  void startNetConfiguration();

Q_SIGNALS:
  // Text for the main window's hint line (errors of connect attempts).
  void hint(const QString &text);

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  struct Page;
  Page &page(int tab) const;
  void buildUi();
  QWidget *buildPage(Page &p);
  void loadStores();
  void fillList(Page &p);
  void updateListRow(Page &p, int index);
  QTreeWidgetItem *itemFor(Page &p, int index) const;
  void onCurrentItemChanged(Page &p);
  void showEntry(Page &p);
  void takeFields(Page &p);
  void fillHomes();
  void loadAliases();
  void setBusy(bool busy);
  void chooseInitialTab();
  void showPasswordOf(Page &p);
  void applyVaultState();
  bool flushVault(Page &p, const ConnectionEntry &e, const QString &password, QString *error);
  void inform(const QString &title, const QString &text);
  void error(const QString &title, const QString &text);

  SessionLink &session_;
  Options opt_;
  Settings *settings_;
  PasswordVault *vault_;
  Prompter *prompter_;
  std::unique_ptr<Prompter> ownPrompter_;
  std::unique_ptr<OracleHomes> homes_;
  std::unique_ptr<Page> pages_[2];
  TnsNames names_;
  QString namesPath_;

  QTabWidget *tabs_ = nullptr;
  QComboBox *homeBox_ = nullptr;
  QLabel *namesLabel_ = nullptr;
  QLabel *messageLabel_ = nullptr;
  QPushButton *connectButton_ = nullptr;
  QPushButton *closeButton_ = nullptr;

  bool vaultAvailable_ = false;
  QString vaultHint_;
  QStringList recoveryMessages_;
  bool connected_ = false;
  bool shownOnce_ = false;
  bool filling_ = false;
  QString description_;
};

// The connect command's dialog: shows ConnectDialog for every new session.
// Automatic connection (General/DatabaseAutoConnect) applies only to the
// first showing of a run, so later connections can still choose an entry.
class ConnectFormPrompt : public ConnectPrompt {
public:
  explicit ConnectFormPrompt(ConnectFormOptions options = {}) : options_(std::move(options)) {}
  bool connectSession(QWidget *parent, const QString &sessionName, SessionLink &session,
                      QString *description) override;
  void startupDoneElsewhere() override { first_ = false; }

private:
  ConnectFormOptions options_;
  bool first_ = true;
};

} // namespace quarn
