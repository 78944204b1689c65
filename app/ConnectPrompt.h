#pragma once
// The seam between the connect command and the connection dialog. The main
// window creates the session under its new name and hands it over; the
// dialog opens it (and may fill a description of the stored connection). On
// success the main window registers the session, adds its menu entry and
// makes it current.

#include <QString>

class QWidget;

namespace quarn {

class SessionLink;

class ConnectPrompt {
public:
  virtual ~ConnectPrompt() = default;
  // Returns true when session is open. Errors are shown by the dialog itself;
  // a DbException that escapes is shown by the main window.
  virtual bool connectSession(QWidget *parent, const QString &sessionName, SessionLink &session,
                              QString *description) = 0;
  // The start-up connection was made without this prompt (a database named
  // on the command line): what it does only at start-up no longer applies.
  virtual void startupDoneElsewhere() {}
};

// Opens the embedded sample database as SCOTT/tiger without asking.
class EmbeddedSampleConnect : public ConnectPrompt {
public:
  bool connectSession(QWidget *parent, const QString &sessionName, SessionLink &session,
                      QString *description) override;
};

} // namespace quarn
