#pragma once
// "Grid setup": which columns a result grid shows, in which order, and its font.

#include <QDialog>

class QListWidget;

namespace quarn {

class ResultGrid;

class ColumnSetupDialog : public QDialog {
  Q_OBJECT
public:
  explicit ColumnSetupDialog(ResultGrid *grid, QWidget *parent = nullptr);
  void apply();

private:
  void move(int delta);
  ResultGrid *grid_;
  QListWidget *list_;
  QFont font_;
};

} // namespace quarn
