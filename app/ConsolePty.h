#pragma once
// A program running on a pseudo-terminal: what a line-oriented console
// program such as SQL*Plus needs to behave as it does in a terminal (prompts
// without newlines, echo switched off for passwords) while its text flows
// into a widget of ours. The program's arguments go to exec directly, never
// through a shell.

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>

class QSocketNotifier;

namespace quarn {

class ConsolePty : public QObject {
  Q_OBJECT
public:
  explicit ConsolePty(QObject *parent = nullptr);
  ~ConsolePty() override;   // ends the program (hang-up, then kill)

  // Starts program with args in workDir. false with errorString() when the
  // terminal or the program could not be started.
  bool start(const QString &program, const QStringList &args,
             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
             const QString &workDir = {}, int columns = 120, int rows = 40);
  bool isRunning() const { return pid_ > 0; }
  qint64 pid() const { return pid_; }
  QString errorString() const { return error_; }

  qint64 write(const QByteArray &bytes);
  void resize(int columns, int rows);
  // Whether the program has terminal echo on (off while it reads a password).
  bool echoEnabled() const;
  // Ends the program: hang-up, and a kill when it is still there after
  // graceMs. Returns at once; finished() follows.
  void terminate(int graceMs = 2000);

Q_SIGNALS:
  void output(const QByteArray &bytes);
  void finished(int exitCode);

private:
  void onReadable();
  void reap(bool block);

  int master_ = -1;
  qint64 pid_ = -1;
  QSocketNotifier *notifier_ = nullptr;
  QString error_;
};

} // namespace quarn
