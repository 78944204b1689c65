#pragma once
// The main window's status bar: six panels (connection icon, server
// version, commit mode, update mode, busy message, hint) and the busy
// progress bar. Panels 1-4 keep their standard widths and grow to a longer
// text. Its own hint follows the mouse over the panels; a double click opens
// the settings.

#include <QIcon>
#include <QStatusBar>

class QLabel;
class QProgressBar;

namespace quarn {

class MainStatusBar : public QStatusBar {
  Q_OBJECT
public:
  explicit MainStatusBar(QWidget *parent = nullptr);
  QLabel *panel(int i) const { return panels_[i]; }
  QProgressBar *progress() const { return progress_; }
  void setConnected(bool connected);
  // The hint for the mouse at x pixels from the left edge.
  QString hintAt(int x) const;

Q_SIGNALS:
  void doubleClicked();

protected:
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  QLabel *panels_[6] = {};
  QProgressBar *progress_ = nullptr;
};

// Icons drawn in code: kinds, connection state, navigator.
QIcon kindIcon(int index);
QIcon connectionIcon(bool connected);
// A rounded badge with up to two letters, for tool bar actions.
QIcon badgeIcon(const QString &letters, QRgb color);

} // namespace quarn
