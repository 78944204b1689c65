#pragma once
// The executing window: stays on top, centred, shows the seconds a statement
// has been running and offers "Cancel  (Esc)", which hands the cancel to the
// run that showed it. One for the whole program, shown while any run is
// going; a run started while another waits (a second SQL window) is shown
// and cancelled first, and the earlier one comes back when it ends. When the
// last run ends, the window that was active before gets the keyboard back.

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <vector>

class QLabel;
class QTimer;

namespace quarn {

class ExecutingDialog : public QDialog {
  Q_OBJECT
public:
  static ExecutingDialog *instance();

  // Shows the window for a run; cancel runs when the user cancels it (it
  // requests the run's cancel and breaks the running statement). Returns
  // the ticket that stop() takes.
  int start(std::function<void()> cancel);
  // The run ended; the window hides when no run is left.
  void stop(int ticket);
  QString labelText() const;
  void cancelRun();       // what the button and Esc do: cancels the latest run

protected:
  void keyPressEvent(QKeyEvent *e) override;
  void closeEvent(QCloseEvent *e) override;

private:
  explicit ExecutingDialog(QWidget *parent = nullptr);
  void tick();

  struct Run {
    int ticket;
    std::function<void()> cancel;
    QElapsedTimer clock;
  };
  QLabel *label_;
  QTimer *timer_;
  std::vector<Run> runs_;
  int lastTicket_ = 0;
  QPointer<QWidget> returnTo_;   // active before the first run showed this window
};

} // namespace quarn
