#pragma once
// A small console for line-oriented programs: the program's output in a
// read-only text view, one input line below it with a history. Terminal
// control sequences are removed rather than interpreted, which is all a
// program like SQL*Plus needs. While the program has echo off (a password
// prompt) the input line masks what is typed and keeps it out of the history.

#include <QStringDecoder>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace quarn {

class ConsolePty;

class ConsoleWidget : public QWidget {
  Q_OBJECT
public:
  explicit ConsoleWidget(QWidget *parent = nullptr);
  ~ConsoleWidget() override;

  ConsolePty *pty() const { return pty_; }
  bool isRunning() const;
  QString text() const;                 // everything shown so far
  QLineEdit *inputLine() const { return input_; }

  // Sends a line as if typed (without showing it in the input box).
  void sendLine(const QString &line);
  // Sends bytes unchanged (control characters).
  void sendRaw(const QByteArray &bytes);

  // Turns terminal output into plain text: control sequences removed, CR LF
  // as LF, backspaces applied to the pending text. Kept static for tests.
  static QString cleanOutput(const QString &raw);

Q_SIGNALS:
  void outputText(const QString &text);   // cleaned, as it arrives
  void finished(int exitCode);

protected:
  bool eventFilter(QObject *watched, QEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;
  void focusInEvent(QFocusEvent *e) override;

private:
  void onOutput(const QByteArray &bytes);
  void submit();
  void updateEcho();
  void fitTerminal();

  ConsolePty *pty_;
  QPlainTextEdit *view_;
  QLineEdit *input_;
  QStringDecoder decoder_{QStringConverter::Utf8};
  QString pendingEscape_;
  QStringList history_;
  int historyAt_ = 0;
};

} // namespace quarn
