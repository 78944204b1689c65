#pragma once
// One chart of metric points over time, as the monitor's wall and the
// full-size chart window show it: line series that break at gaps, a
// cross-hair with the values under the mouse, zoom with the left mouse
// button, moving with the middle one, and the chart's own commands (print,
// copy as image or as SVG drawing, the points as a table for saving).

#include "monitor/core/MetricSeries.h"

#include <QChartView>
#include <QPageLayout>

class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

namespace quarn::monitor {

class MetricChart : public QChartView {
  Q_OBJECT
public:
  explicit MetricChart(QWidget *parent = nullptr);

  void setTitleText(const QString &title);
  QString titleText() const { return title_; }
  void setUnit(const QString &unit);
  QString unit() const { return unit_; }
  // The series' names and colours; one or three (with a legend).
  void setSeriesLook(const QStringList &names, const QList<QColor> &colours, bool legend);
  int seriesCount() const { return int(data_.size()); }
  QStringList seriesNames() const { return names_; }
  QList<QColor> seriesColours() const; // as drawn
  bool hasLegend() const;
  // The points of each series; neighbours more than maxGapMs apart are not joined.
  void setPoints(const std::vector<Points> &series, qint64 maxGapMs);
  const std::vector<Points> &points() const { return data_; }
  qint64 maxGap() const { return maxGapMs_; }
  void setHighlighted(bool on);
  bool isHighlighted() const { return highlighted_; }

  QImage toImage(const QSize &size = QSize()) const;
  void print(QPageLayout::Orientation orientation);
  void copyImage();
  // The chart as SVG drawing (the series as vector paths), at its size on screen.
  QByteArray toSvg(const QSize &size = QSize()) const;
  // Puts the chart on the clipboard as SVG (image/svg+xml and as text) and
  // as a bitmap for programs that take no vector drawing.
  void copyVector();

  // Texts of the cross-hair's position as the axes show them.
  static QString timeText(qint64 ms);
  static QString valueText(double v);

Q_SIGNALS:
  void coordinates(const QString &x, const QString &y); // empty outside the plot
  void activated();        // clicked
  void openFull();         // double clicked
  void entered();
  void menuRequested(const QPoint &globalPos);

protected:
  void resizeEvent(QResizeEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void enterEvent(QEnterEvent *e) override;
  void leaveEvent(QEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

private:
  void rebuild();
  // A refresh that dropped old points and added newer ones to unbroken
  // lines changes the lines in place instead of drawing them anew.
  bool shiftInPlace(const std::vector<Points> &next);
  void setRanges(qint64 tMin, qint64 tMax, double vMin, double vMax);
  void applyBackground();

  QString title_, unit_;
  QStringList names_;
  QList<QColor> colours_;
  std::vector<Points> data_;
  std::vector<std::vector<QLineSeries *>> lines_;
  qint64 maxGapMs_ = 0;
  QDateTimeAxis *axisX_ = nullptr;
  QValueAxis *axisY_ = nullptr;
  bool highlighted_ = false;
  double range_[4] = {0, 0, 0, 0}; // the axes' last ranges, to leave them alone when unchanged
  QPointF cross_{-1, -1};
  QPoint panFrom_;
  bool panning_ = false;
};

} // namespace quarn::monitor
