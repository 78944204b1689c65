/*
 * Provides the create/alter user dialog and the change-password dialog, both of which build DDL
 * with the security statement builders and run it on the session through runStatementWaiting.
 * UserDialog fills its profile and tablespace lists and, when altering, the current user's
 * settings with synchronous queries, then tracks which sections the user edits in changes_ so an
 * ALTER covers only those. The Show SQL tab builds the statement and enables the run button only
 * for a valid statement; leaving the tab disables it again. Errors from the builders move focus to
 * the offending field; database errors go to the status bar and a message box.
 */
#include "dba/UserDialog.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "dba/StatementWait.h"
#include "dba/core/SecurityQueries.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarn {

using namespace security;

namespace {

// The list starts with an empty entry, so each combo can be left blank; a failed query gives just
// that entry.
QStringList names(Session *s, SecurityQuery q, const QString &link) {
  QStringList out{QString()};
  try {
    const QueryRows r = s->run([&](DriverConnection &c) { return readQuery(c, q, link); });
    for (const QStringList &row : r.rows) out << row.value(0);
  } catch (const DbException &) {
    // a user without the dictionary views still types the names
  }
  return out;
}

void runStatement(QWidget *parent, Session *s, QString sql) {
  // Trims and drops one trailing semicolon, e.g. "DROP USER X; " becomes "DROP USER X", before the
  // statement goes to the driver.
  sql = sql.trimmed();
  if (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
  dba::runStatementWaiting(parent, s, sql);
}

} // namespace

// An empty user opens the dialog for creating a user, any other name for altering that user.
UserDialog::UserDialog(Session *session, const QString &linkSuffix, const QString &user, QWidget *parent)
    : QDialog(parent), session_(session), link_(linkSuffix), user_(user) {
  setWindowTitle(QStringLiteral("User Management"));
  auto *top = new QVBoxLayout(this);
  auto *heading = new QLabel(user.isEmpty() ? QStringLiteral("Create User") : QStringLiteral("Alter User ") + user, this);
  QFont hf = heading->font();
  hf.setBold(true);
  heading->setFont(hf);
  top->addWidget(heading);
  top->addWidget(new QLabel(tr("항목 입력하고 \"Show SQL\" 탭에서 확인 후 처리"), this));
  tabs_ = new QTabWidget(this);
  top->addWidget(tabs_);

  auto *general = new QWidget;
  auto *gf = new QFormLayout(general);
  name_ = new QLineEdit(user, general);
  // The name can only be typed when creating; when altering it stays the name passed in.
  name_->setReadOnly(!user.isEmpty());
  name_->setObjectName(QStringLiteral("userName"));
  gf->addRow(QStringLiteral("User Name"), name_);
  created_ = new QLabel(general);
  gf->addRow(QStringLiteral("Created on "), created_);
  dbAuth_ = new QRadioButton(QStringLiteral("Use Database Authentication"), general);
  osAuth_ = new QRadioButton(QStringLiteral("Use Operating System Authentication"), general);
  globalAuth_ = new QRadioButton(QStringLiteral("Use Enterprise Authentication"), general);
  dbAuth_->setChecked(true);
  password_ = new QLineEdit(general);
  verify_ = new QLineEdit(general);
  password_->setEchoMode(QLineEdit::Password);
  password_->setObjectName(QStringLiteral("newPassword"));
  verify_->setObjectName(QStringLiteral("verifyPassword"));
  verify_->setEchoMode(QLineEdit::Password);
  expire_ = new QCheckBox(QStringLiteral("Change password on the next login"), general);
  externalName_ = new QLineEdit(general);
  gf->addRow(dbAuth_);
  gf->addRow(QStringLiteral("New Password"), password_);
  gf->addRow(QStringLiteral("Verify Password"), verify_);
  gf->addRow(expire_);
  gf->addRow(osAuth_);
  gf->addRow(globalAuth_);
  gf->addRow(QStringLiteral("External Name"), externalName_);
  profile_ = new QComboBox(general);
  profile_->setEditable(true);
  gf->addRow(QStringLiteral("Resource Profile"), profile_);
  locked_ = new QCheckBox(QStringLiteral("Account is Locked"), general);
  gf->addRow(locked_);
  tabs_->addTab(general, QStringLiteral(" General "));

  auto *space = new QWidget;
  auto *sf = new QFormLayout(space);
  defaultTs_ = new QComboBox(space);
  defaultTs_->setEditable(true);
  sf->addRow(QStringLiteral("Default Tablespace"), defaultTs_);
  auto *quotaBox = new QGroupBox(QStringLiteral("Quota on default tablespace"), space);
  auto *ql = new QHBoxLayout(quotaBox);
  unlimited_ = new QCheckBox(QStringLiteral("Unlimited"), quotaBox);
  quota_ = new QLineEdit(quotaBox);
  mega_ = new QRadioButton(QStringLiteral("Megabyte"), quotaBox);
  kilo_ = new QRadioButton(QStringLiteral("Kilobyte"), quotaBox);
  kilo_->setChecked(true);
  ql->addWidget(unlimited_);
  ql->addWidget(quota_);
  ql->addWidget(mega_);
  ql->addWidget(kilo_);
  sf->addRow(quotaBox);
  tempTs_ = new QComboBox(space);
  tempTs_->setEditable(true);
  sf->addRow(QStringLiteral("Temporary Tablespace"), tempTs_);
  tabs_->addTab(space, QStringLiteral(" Tablespace "));

  sql_ = new QPlainTextEdit;
  sql_->setReadOnly(true);
  tabs_->addTab(sql_, QStringLiteral(" Show SQL "));

  auto *buttons = new QHBoxLayout;
  run_ = new QPushButton(tr("처  리"), this);
  auto *close = new QPushButton(tr("닫  기"), this);
  // Run stays off until the Show SQL tab has built a valid statement.
  run_->setEnabled(false);
  buttons->addStretch();
  buttons->addWidget(run_);
  buttons->addWidget(close);
  top->addLayout(buttons);
  status_ = new QStatusBar(this);
  status_->setSizeGripEnabled(false);
  top->addWidget(status_);

  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
    // Index 2 is the Show SQL tab; leaving it disables Run, so only SQL that was just shown can
    // run.
    if (i == 2) showSql();
    else run_->setEnabled(false);
  });
  connect(run_, &QPushButton::clicked, this, [this] { execute(); });
  connect(close, &QPushButton::clicked, this, &UserDialog::closeAsked);

  // The lists are filled and the user loaded before the change marks are connected, so the signals
  // from addItems and load() set no flags.
  profile_->addItems(names(session_, SecurityQuery::Profiles, link_));
  defaultTs_->addItems(names(session_, SecurityQuery::Tablespaces, link_));
  tempTs_->addItems(names(session_, SecurityQuery::TemporaryTablespaces, link_));
  if (!user_.isEmpty()) load();

  // Any password, external-name, expiry, lock or authentication edit marks the authentication
  // section changed; edits while loading_ are ignored.
  auto authMark = [this] {
    if (!loading_) changes_.authentication = true;
  };
  for (QLineEdit *e : {password_, verify_, externalName_}) connect(e, &QLineEdit::textEdited, this, authMark);
  for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{expire_, locked_, dbAuth_, osAuth_, globalAuth_})
    connect(b, &QAbstractButton::toggled, this, authMark);
  connect(profile_, &QComboBox::currentTextChanged, this, [this] { if (!loading_) changes_.profile = true; });
  // The default tablespace, the quota amount and its unit or unlimited setting all count as one
  // default-tablespace change.
  auto tsMark = [this] { if (!loading_) changes_.defaultTablespace = true; };
  connect(defaultTs_, &QComboBox::currentTextChanged, this, tsMark);
  connect(quota_, &QLineEdit::textEdited, this, tsMark);
  for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{unlimited_, mega_, kilo_}) connect(b, &QAbstractButton::toggled, this, tsMark);
  connect(tempTs_, &QComboBox::currentTextChanged, this, [this] { if (!loading_) changes_.temporaryTablespace = true; });
}

void UserDialog::load() {
  // loading_ stays set through the whole load so programmatic changes are not taken as user edits.
  loading_ = true;
  try {
    const QueryRows r = session_->run([&](DriverConnection &c) {
      return readQuery(c, SecurityQuery::UserInfo, link_, {{QStringLiteral("NAME"), user_}});
    });
    if (!r.rows.empty()) {
      // Looks a column up by name in the first row; a missing column gives index -1 and
      // QStringList::value then returns an empty string.
      auto value = [&](const char *col) { return r.rows[0].value(int(r.columns.indexOf(QLatin1String(col)))); };
      created_->setText(value("CREATED"));
      const QString status = value("ACCOUNT_STATUS");
      const QString auth = value("AUTHENTICATION_TYPE");
      // A non-empty external name or GLOBAL selects enterprise authentication, EXTERNAL the
      // operating system, anything else the database; expiry is taken from the status only for
      // database users.
      if (!value("EXTERNAL_NAME").isEmpty() || auth == QLatin1String("GLOBAL")) {
        globalAuth_->setChecked(true);
        externalName_->setText(value("EXTERNAL_NAME"));
      } else if (auth == QLatin1String("EXTERNAL")) {
        osAuth_->setChecked(true);
      } else {
        dbAuth_->setChecked(true);
        expire_->setChecked(status.contains(QLatin1String("EXPIRED")));
      }
      profile_->setCurrentText(value("PROFILE"));
      locked_->setChecked(status.contains(QLatin1String("LOCKED")));
      defaultTs_->setCurrentText(value("DEFAULT_TABLESPACE"));
      tempTs_->setCurrentText(value("TEMPORARY_TABLESPACE"));
      // The quota is read for the default tablespace just set from the user's row.
      const QueryRows q = session_->run([&](DriverConnection &c) {
        return readQuery(c, SecurityQuery::Quota, link_, {{QStringLiteral("NAME"), user_}, {QStringLiteral("TS"), defaultTs_->currentText()}});
      });
      if (!q.rows.empty()) {
        const qint64 bytes = q.rows[0].value(0).toLongLong();
        // A negative byte count is shown as unlimited; otherwise the bytes are shown in kilobytes,
        // e.g. 5242880 becomes 5120, and the unit is set to kilobytes either way.
        if (bytes < 0) unlimited_->setChecked(true);
        else quota_->setText(QString::number(bytes / 1024));
        kilo_->setChecked(true);
      }
    }
  } catch (const DbException &e) {
    // A failed load leaves the fields as far as they were filled and shows the error in the status
    // bar.
    status_->showMessage(e.message());
  }
  // Clearing changes_ here makes the loaded values the baseline the ALTER is measured against.
  changes_ = {};
  loading_ = false;
}

UserForm UserDialog::form() const {
  UserForm f;
  f.name = name_->text().trimmed();
  // When neither database nor operating-system authentication is checked, the form reports
  // enterprise authentication.
  f.auth = dbAuth_->isChecked() ? Authentication::Database : osAuth_->isChecked() ? Authentication::External : Authentication::Global;
  f.password = password_->text();
  f.verify = verify_->text();
  f.expire = expire_->isChecked();
  f.externalName = externalName_->text();
  f.profile = profile_->currentText().trimmed();
  f.locked = locked_->isChecked();
  f.defaultTablespace = defaultTs_->currentText().trimmed();
  f.quotaUnlimited = unlimited_->isChecked();
  f.quotaAmount = quota_->text().trimmed();
  f.quotaUnit = mega_->isChecked() ? QuotaUnit::Megabyte : QuotaUnit::Kilobyte;
  f.temporaryTablespace = tempTs_->currentText().trimmed();
  return f;
}

UserStatement UserDialog::statement() const {
  // Creating builds a full CREATE USER from the form; altering passes changes_ so only the edited
  // sections appear.
  return user_.isEmpty() ? createUserStatement(form()) : alterUserStatement(form(), changes_);
}

void UserDialog::focusField(UserField f, const QString &message) {
  // Only the quota field lives on the Tablespace tab; every other field is on the General tab.
  tabs_->setCurrentIndex(f == UserField::Quota ? 1 : 0);
  QWidget *w = f == UserField::Name ? static_cast<QWidget *>(name_) : f == UserField::Password ? password_ : f == UserField::Verify ? verify_
               : f == UserField::ExternalName ? externalName_ : quota_;
  w->setFocus();
  status_->showMessage(message);
  QApplication::beep();
}

void UserDialog::showSql() {
  const UserStatement s = statement();
  if (!s.error.isEmpty()) {
    focusField(s.field, s.error);
    return;
  }
  // Carriage returns in the shown text become newlines for the text view.
  sql_->setPlainText(QString(s.shown).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  // The SQL is shown even when Run stays disabled, as long as the builder reported no error.
  run_->setEnabled(s.ok());
}

bool UserDialog::execute() {
  // The statement is built again from the current fields rather than taken from the Show SQL text.
  const UserStatement s = statement();
  if (!s.ok()) {
    if (!s.error.isEmpty()) focusField(s.field, s.error);
    return false;
  }
  const QString heading = user_.isEmpty() ? QStringLiteral("Create User") : QStringLiteral("Alter User ") + user_;
  try {
    // s.sql is the statement that runs; s.shown is only what the Show SQL tab displays.
    runStatement(this, session_, s.sql);
  } catch (const DbException &e) {
    status_->showMessage(e.message());
    // quiet_ suppresses the message boxes; the status bar still gets the message.
    if (!quiet_) QMessageBox::critical(this, heading, e.message());
    return false;
  }
  status_->showMessage(heading + tr("을 실행하였습니다. "));
  if (!quiet_) QMessageBox::information(this, heading, heading + tr("을 실행하였습니다. "));
  // After a successful run the edits become the new baseline, Run is disabled until the SQL is
  // shown again, and both password fields are cleared.
  changes_ = {};
  run_->setEnabled(false);
  password_->clear();
  verify_->clear();
  return true;
}

void UserDialog::closeAsked() {
  // Closing asks for confirmation only when some section was edited, and stays open unless Yes is
  // chosen.
  if (changes_.any() && QMessageBox::question(this, windowTitle(), tr("입력한 데이터를 취소 하시겠습니까 ? ")) != QMessageBox::Yes) return;
  reject();
}

ChangePasswordDialog::ChangePasswordDialog(Session *session, QWidget *parent) : QDialog(parent), session_(session) {
  setWindowTitle(QStringLiteral("Change Password"));
  auto *top = new QVBoxLayout(this);
  auto *f = new QFormLayout;
  // Shows the session's user and server read-only; the password is always changed for the
  // connected user.
  auto *who = new QLineEdit(session->connectedUser() + QLatin1Char('@') + session->server(), this);
  who->setReadOnly(true);
  f->addRow(QStringLiteral("User ID"), who);
  old_ = new QLineEdit(this);
  new_ = new QLineEdit(this);
  verify_ = new QLineEdit(this);
  for (QLineEdit *e : {old_, new_, verify_}) e->setEchoMode(QLineEdit::Password);
  f->addRow(QStringLiteral("Old Password"), old_);
  f->addRow(QStringLiteral("New password"), new_);
  f->addRow(QStringLiteral("Verify password"), verify_);
  top->addLayout(f);
  auto *buttons = new QHBoxLayout;
  auto *ok = new QPushButton(tr("확인"), this);
  auto *cancel = new QPushButton(tr("취소"), this);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  top->addLayout(buttons);
  status_ = new QStatusBar(this);
  status_->setSizeGripEnabled(false);
  top->addWidget(status_);
  connect(ok, &QPushButton::clicked, this, [this] {
    // The dialog closes only when the change succeeded; a failure leaves it open with the message
    // shown.
    if (execute()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString ChangePasswordDialog::check() const {
  // Checks in order: old password, new password, matching verify, then whether the builder
  // produced a statement at all.
  if (old_->text().isEmpty()) return tr("Old Password 입력");
  if (new_->text().isEmpty()) return tr("New Password 입력");
  if (new_->text() != verify_->text()) return tr("New Password가 다름");
  // An empty statement from changePasswordStatement means the builder refused the password text.
  if (statement().isEmpty()) return tr("Password에 큰따옴표나 제어 문자를 쓸 수 없습니다");
  return {};
}

QString ChangePasswordDialog::statement() const {
  // Passes the connected user, the new password and the old password to the statement builder.
  return changePasswordStatement(session_->connectedUser(), new_->text(), old_->text());
}

bool ChangePasswordDialog::execute() {
  const QString complaint = check();
  if (!complaint.isEmpty()) {
    (old_->text().isEmpty() ? old_ : new_->text().isEmpty() ? new_ : verify_)->setFocus();
    status_->showMessage(complaint);
    QApplication::beep();
    return false;
  }
  try {
    // the server checks the old password (REPLACE); the text never goes to a log
    runStatement(this, session_, statement());
  } catch (const DbException &e) {
    status_->showMessage(e.message());
    QMessageBox::critical(this, QStringLiteral("Change password"), e.message());
    return false;
  }
  // Success is reported in a message box only; the caller then accepts the dialog.
  QMessageBox::information(this, QStringLiteral("Change password"), tr("Password을 변경였습니다. "));
  return true;
}

} // namespace quarn
