#pragma once
// "User Management": builds CREATE USER or ALTER USER from its fields, shows
// the statement (password masked) on its " Show SQL " tab and runs it on the
// security manager's session.

#include "dba/core/SecurityStatements.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;

namespace quarn {

class Session;

class UserDialog : public QDialog {
  Q_OBJECT
public:
  // user empty: create a user; otherwise alter that user.
  UserDialog(Session *session, const QString &linkSuffix, const QString &user, QWidget *parent = nullptr);

  security::UserForm form() const;
  security::UserChanges changes() const { return changes_; }
  // The statement for the current fields (also what " Show SQL " shows).
  security::UserStatement statement() const;
  bool execute();   // runs the statement; false when it failed or was not built
  // Messages go to the status bar only (no message boxes), as in tests.
  void setQuiet(bool on) { quiet_ = on; }

private:
  void load();
  void markChanged();
  void showSql();
  void focusField(security::UserField f, const QString &message);
  void closeAsked();

  Session *session_;
  QString link_;
  QString user_;
  bool loading_ = false;
  bool quiet_ = false;
  security::UserChanges changes_;
  QLineEdit *name_;
  QLabel *created_;
  QRadioButton *dbAuth_, *osAuth_, *globalAuth_;
  QLineEdit *password_, *verify_, *externalName_;
  QCheckBox *expire_, *locked_;
  QComboBox *profile_, *defaultTs_, *tempTs_;
  QCheckBox *unlimited_;
  QLineEdit *quota_;
  QRadioButton *mega_, *kilo_;
  QTabWidget *tabs_;
  QPlainTextEdit *sql_;
  QPushButton *run_;
  QStatusBar *status_;
};

class ChangePasswordDialog : public QDialog {
  Q_OBJECT
public:
  ChangePasswordDialog(Session *session, QWidget *parent = nullptr);
  // The statement the "확인" button sends, empty while a field is missing.
  QString statement() const;
  QString check() const;   // the first complaint about the fields; empty when none
  bool execute();

private:
  Session *session_;
  QLineEdit *old_, *new_, *verify_;
  QStatusBar *status_;
};

} // namespace quarn
