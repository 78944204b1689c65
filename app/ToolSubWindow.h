#pragma once
// The MDI frame of a tool window. It reports an accepted close at once, so
// the window registry does not depend on when the deferred deletion runs.

#include <QCloseEvent>
#include <QMdiSubWindow>

namespace quarn {

class ToolSubWindow : public QMdiSubWindow {
  Q_OBJECT
public:
  using QMdiSubWindow::QMdiSubWindow;

Q_SIGNALS:
  void closed();

protected:
  void closeEvent(QCloseEvent *e) override {
    QMdiSubWindow::closeEvent(e);
    if (e->isAccepted())
      Q_EMIT closed();
  }
};

} // namespace quarn
