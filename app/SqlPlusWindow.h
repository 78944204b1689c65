#pragma once
// The SQL*Plus window ("Oracle SQL*Plus 1"): the Oracle home's sqlplus
// running in tabs, each on a pseudo-terminal inside a console of ours. It
// starts with /nolog, so no credentials are ever on a command line where
// other users could read them; the connect goes through its input, and the
// password only as the answer to sqlplus's own password prompt, which it
// reads with echo off.

#include "app/core/ShellApi.h"
#include "db/Driver.h"

#include <QProcessEnvironment>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QTabWidget;

namespace quarn {

class ConsoleWidget;
class OracleHomes;
struct OracleHome;
struct ToolWindowContext;

struct SqlPlusLogin {
  QString user;
  QString password;
  QString connectIdentifier;   // "//host:port/service" or a descriptor
  ConnectMode mode = ConnectMode::Normal;

  // The CONNECT line sent to sqlplus (no password in it).
  QString connectCommand() const;
  // From a session's parameters; nullopt for a session without a server
  // sqlplus could reach (the embedded sample).
  static std::optional<SqlPlusLogin> fromParams(const ConnectParams &p);
};

class SqlPlusWindow : public QWidget, public IToolWindow {
  Q_OBJECT
public:
  static constexpr int MaxTabs = 100;

  SqlPlusWindow(const QString &program, const QProcessEnvironment &env, QWidget *parent = nullptr);
  ~SqlPlusWindow() override;

  // Who to log in as when a tab opens (the current session); may be unset.
  using LoginProvider = std::function<std::optional<SqlPlusLogin>()>;
  void setLoginProvider(LoginProvider provider) { login_ = std::move(provider); }

  QString program() const { return program_; }
  int tabCount() const;
  int counter() const { return counter_; }
  ConsoleWidget *console(int number) const;   // by tab number, nullptr when closed
  ConsoleWidget *currentConsole() const;

  // The environment sqlplus of a home needs (ORACLE_HOME, library path).
  static QProcessEnvironment environmentFor(const OracleHomes &homes, const OracleHome &home,
                                            QProcessEnvironment base = QProcessEnvironment::systemEnvironment());
  // The tool window creator: finds the current session's home and its
  // sqlplus, refuses with the message box when there is none.
  static QWidget *create(const ToolWindowContext &ctx, QWidget *parent);

public Q_SLOTS:
  int openTab();     // "SQL*Plus 열기": the new tab's number, -1 when refused
  void closeTab();   // "SQL*Plus 닫기"
  void closeAll();   // "Exit"

Q_SIGNALS:
  void message(const QString &title, const QString &text);

private:
  QString program_;
  QProcessEnvironment env_;
  LoginProvider login_;
  QTabWidget *tabs_ = nullptr;
  QAction *openAction_ = nullptr;
  QAction *closeAction_ = nullptr;
  int counter_ = 0;
};

} // namespace quarn
