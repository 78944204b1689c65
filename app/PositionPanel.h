#pragma once
// The small panel at the top right of the tool window area: the caret
// position of the focused editor or the record position of the focused grid,
// and the record navigator of that grid.

#include <QFrame>

class QLabel;
class QToolButton;

namespace quarn {

class PositionPanel : public QFrame {
  Q_OBJECT
public:
  explicit PositionPanel(QWidget *parent = nullptr);
  void setText(const QString &text);
  QString text() const;
  // Shows the navigator (grids only); Insert and Delete only when allowed.
  void setNavigator(bool shown, bool insertDelete);
  bool navigatorShown() const;

Q_SIGNALS:
  void navigate(const QString &command);   // "First", "Prior", "Next", "Last", "Insert", "Delete"

private:
  QLabel *label_;
  QWidget *navigator_;
  QToolButton *insert_, *delete_;
};

} // namespace quarn
