#pragma once
// The executing window: stays on top, centred, shows the seconds a statement
// has been running and offers "Cancel  (Esc)", which sets CancelRequested and
// interrupts the session. One for the whole program, shown and hidden.

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <functional>

class QLabel;
class QTimer;

namespace quarn {

class ExecutingDialog : public QDialog {
  Q_OBJECT
public:
  static ExecutingDialog *instance();

  // Shows the window; cancel runs (besides setting CancelRequested) when the
  // user cancels, e.g. to break the running statement.
  void start(std::function<void()> cancel);
  void stop();
  QString labelText() const;
  void cancelRun();       // what the button and Esc do

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  explicit ExecutingDialog(QWidget *parent = nullptr);
  void tick();
  QLabel *label_;
  QTimer *timer_;
  QElapsedTimer clock_;
  std::function<void()> cancel_;
};

} // namespace quarn
