#pragma once
// A tool bar that paints the colour theme's gradient itself. Style sheets
// would do the same but make every widget of the window pay for selector
// matching on each paint.

#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolBar>

namespace quarn {

class ThemedToolBar : public QToolBar {
public:
  using QToolBar::QToolBar;

  void setGradient(const QColor &start, const QColor &end) {
    start_ = start;
    end_ = end;
    update();
  }

protected:
  void paintEvent(QPaintEvent *e) override {
    if (!start_.isValid()) {
      QToolBar::paintEvent(e);
      return;
    }
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, start_);
    g.setColorAt(1, end_);
    p.fillRect(rect(), g);
    QStyleOptionToolBar opt;
    initStyleOption(&opt);
    if (isMovable()) {
      opt.rect = style()->subElementRect(QStyle::SE_ToolBarHandle, &opt, this);
      if (opt.rect.isValid())
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &opt, &p, this);
    }
  }

private:
  QColor start_, end_;
};

} // namespace quarn
