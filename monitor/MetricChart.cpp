/*
 * Draws metric series on a QChart with a date-time x axis and a value y axis, and handles the
 * chart's mouse work and its exports. setSeriesLook fixes how many series there are and empties
 * them. setPoints then either moves the existing lines in place or hands the points to rebuild,
 * which splits each series into unbroken runs and gives each run its own QLineSeries. Both paths
 * end in setRanges, which pads the value range and touches an axis only when its range differs
 * from range_. Mouse moves set cross_, which paintEvent draws as a cross-hair over the plot area.
 */
#include "monitor/MetricChart.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>

namespace quarn::monitor {

namespace {
const QColor kGradientStart(0xF7, 0xF9, 0xFF);
const QColor kGradientEnd(0xDD, 0xE8, 0xFF);
const QColor kGradientHighlight(0xF9, 0xE0, 0xB0);
} // namespace

MetricChart::MetricChart(QWidget *parent) : QChartView(parent) {
  auto *c = new QChart;
  c->setMargins(QMargins(4, 4, 4, 4));
  c->legend()->setAlignment(Qt::AlignBottom);
  c->legend()->hide();
  axisX_ = new QDateTimeAxis;
  axisX_->setFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  axisX_->setTickCount(3);
  axisX_->setGridLinePen(QPen(Qt::lightGray, 1, Qt::DotLine));
  axisY_ = new QValueAxis;
  axisY_->setGridLinePen(QPen(QColor(192, 192, 192), 1, Qt::DotLine));
  axisY_->setLabelFormat(QStringLiteral("%.6g"));
  c->addAxis(axisX_, Qt::AlignBottom);
  c->addAxis(axisY_, Qt::AlignLeft);
  QFont small = c->titleFont();
  // Axis labels are 85% of the title font but never below 7 points; a 12-point title gives
  // 10.2-point labels.
  small.setPointSizeF(std::max(7.0, small.pointSizeF() * 0.85));
  axisX_->setLabelsFont(small);
  axisY_->setLabelsFont(small);
  setChart(c);
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::RectangleRubberBand);
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
  // One unnamed series with no colour and no legend, so the chart has a line and axis ranges (from
  // the empty-data fallback in setRanges) before any points arrive.
  setSeriesLook({QString()}, {QColor()}, false);
  applyBackground();
}

void MetricChart::applyBackground() {
  QLinearGradient g(0, 0, 0, 1);
  // In bounding-box mode 0..1 spans the chart background at any size; highlighting changes only
  // the bottom colour.
  g.setCoordinateMode(QGradient::ObjectBoundingMode);
  g.setColorAt(0, kGradientStart);
  g.setColorAt(0.5, Qt::white);
  g.setColorAt(1, highlighted_ ? kGradientHighlight : kGradientEnd);
  chart()->setBackgroundBrush(g);
}

void MetricChart::setTitleText(const QString &title) {
  title_ = title;
  chart()->setTitle(title);
  setToolTip(title);
}

void MetricChart::setUnit(const QString &unit) {
  unit_ = unit;
  axisY_->setTitleText(unit);
}

void MetricChart::setSeriesLook(const QStringList &names, const QList<QColor> &colours, bool legend) {
  names_ = names;
  colours_ = colours;
  // Every line of every series is removed from the chart and deleted, then the pools and the
  // points are reset to one empty entry per name; rebuild then creates one empty line per series.
  for (auto &runs : lines_)
    for (QLineSeries *s : runs) {
      chart()->removeSeries(s);
      delete s;
    }
  lines_.assign(size_t(names.size()), {});
  data_.assign(size_t(names.size()), {});
  chart()->legend()->setVisible(legend);
  rebuild();
}

QList<QColor> MetricChart::seriesColours() const {
  QList<QColor> out;
  // A series' colour is read from its first line, whose colour the later run lines copy when no
  // colour was given; an empty pool gives an invalid QColor.
  for (const auto &pool : lines_) out << (pool.empty() ? QColor() : pool.front()->color());
  return out;
}

bool MetricChart::hasLegend() const { return chart()->legend()->isVisible(); }

void MetricChart::setPoints(const std::vector<Points> &series, qint64 maxGapMs) {
  // Series beyond the number of names are dropped and missing ones get empty point lists, so data_
  // keeps one entry per name.
  std::vector<Points> next = series;
  next.resize(size_t(names_.size()));
  // The in-place path is tried only when the gap limit is unchanged, since a new limit can split
  // the same points into different runs.
  if (maxGapMs == maxGapMs_ && shiftInPlace(next)) return;
  data_ = std::move(next);
  maxGapMs_ = maxGapMs;
  rebuild();
}

bool MetricChart::shiftInPlace(const std::vector<Points> &next) {
  if (next.size() != data_.size()) return false;
  struct Change {
    int drop;
    size_t keep;
  };
  std::vector<Change> changes;
  for (size_t i = 0; i < next.size(); ++i) {
    const Points &o = data_[i], &n = next[i];
    // Only a series drawn as one unbroken line, with old and new points both present, can be
    // shifted; anything else goes to rebuild.
    if (lines_[i].size() != 1 || o.empty() || n.empty()) return false;
    // Binary search for the new first time among the old points, which relies on points sorted by
    // time. Example: old times 10,20,30,40 and new 30,40,50 give it at 30, drop 2, keep 2, and a
    // tail of one point at 50.
    const auto it = std::lower_bound(o.begin(), o.end(), n.front().t, [](const SeriesPoint &a, qint64 t) { return a.t < t; });
    if (it == o.end() || it->t != n.front().t) return false;
    const size_t keep = size_t(o.end() - it);
    // The new points must begin with the old points from it onward; only the first and last points
    // of that overlap are compared, not those between them.
    if (n.size() < keep || !(n[keep - 1] == o.back()) || !(n.front() == *it)) return false;
    for (size_t j = keep; j < n.size(); ++j)
      if (std::isnan(n[j].v) || (maxGapMs_ > 0 && n[j].t - n[j - 1].t > maxGapMs_)) return false;
    // No line is touched until every series has passed, so a failed check leaves the chart as it
    // was.
    changes.push_back({int(it - o.begin()), keep});
  }
  qint64 tMin = std::numeric_limits<qint64>::max(), tMax = std::numeric_limits<qint64>::min();
  double vMin = std::numeric_limits<double>::max(), vMax = std::numeric_limits<double>::lowest();
  for (size_t i = 0; i < next.size(); ++i) {
    QLineSeries *s = lines_[i].front();
    if (changes[i].drop > 0) s->removePoints(0, changes[i].drop);
    QList<QPointF> tail;
    for (size_t j = changes[i].keep; j < next[i].size(); ++j) tail.append(QPointF(double(next[i][j].t), next[i][j].v));
    if (!tail.isEmpty()) s->append(tail);
    // The value range is scanned over all new points, since a dropped point may have held the old
    // minimum or maximum.
    for (const SeriesPoint &p : next[i]) {
      vMin = std::min(vMin, p.v);
      vMax = std::max(vMax, p.v);
    }
    tMin = std::min(tMin, next[i].front().t);
    tMax = std::max(tMax, next[i].back().t);
  }
  data_ = next;
  setRanges(tMin, tMax, vMin, vMax);
  return true;
}

void MetricChart::rebuild() {
  qint64 tMin = std::numeric_limits<qint64>::max(), tMax = std::numeric_limits<qint64>::min();
  double vMin = std::numeric_limits<double>::max(), vMax = std::numeric_limits<double>::lowest();
  for (size_t i = 0; i < data_.size(); ++i) {
    // One point list per unbroken run of the series; a series with no points gives no runs yet
    // still keeps one line below.
    const std::vector<Points> runs = seriesRuns(data_[i], maxGapMs_);
    std::vector<QLineSeries *> &pool = lines_[i];
    // one line per run; the first run carries the legend entry, even when empty
    const size_t need = std::max<size_t>(1, runs.size());
    while (pool.size() < need) {
      auto *s = new QLineSeries;
      s->setName(names_.value(int(i)));
      const QColor colour = colours_.value(int(i));
      if (colour.isValid()) s->setColor(colour);
      else if (!pool.empty()) s->setColor(pool.front()->color());
      chart()->addSeries(s);
      s->attachAxis(axisX_);
      s->attachAxis(axisY_);
      if (!pool.empty())
        for (QLegendMarker *m : chart()->legend()->markers(s)) m->setVisible(false);
      pool.push_back(s);
    }
    // Lines left over from an earlier, more broken version of the series are removed and deleted.
    while (pool.size() > need) {
      chart()->removeSeries(pool.back());
      delete pool.back();
      pool.pop_back();
    }
    for (size_t r = 0; r < need; ++r) {
      QList<QPointF> pts;
      // Past the last run (only when there are no runs at all) the line is emptied rather than
      // removed.
      if (r < runs.size()) {
        pts.reserve(qsizetype(runs[r].size()));
        for (const SeriesPoint &p : runs[r]) {
          pts.append(QPointF(double(p.t), p.v));
          tMin = std::min(tMin, p.t);
          tMax = std::max(tMax, p.t);
          vMin = std::min(vMin, p.v);
          vMax = std::max(vMax, p.v);
        }
      }
      pool[r]->replace(pts);
      // a run of one point has no line to draw: its point is shown
      pool[r]->setPointsVisible(pts.size() == 1);
      pool[r]->setMarkerSize(7);
    }
  }
  setRanges(tMin, tMax, vMin, vMax);
}

void MetricChart::setRanges(qint64 tMin, qint64 tMax, double vMin, double vMax) {
  // No points at all: the axes show the last minute and 0..1.
  if (tMin > tMax) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    tMin = now - 60000;
    tMax = now;
    vMin = 0;
    vMax = 1;
  }
  if (tMin == tMax) {
    // one time only: it stands in the middle
    tMin -= 30000;
    tMax += 30000;
  }
  // A flat series gets room: a flat 5 becomes 0..5.5, a flat -2 becomes -3..-1.8, a flat 0 becomes
  // 0..1.
  if (vMin == vMax) {
    vMin = vMin >= 0 ? 0 : vMin - 1;
    vMax = vMax + (vMax == 0 ? 1 : std::abs(vMax) * 0.1);
  }
  const double pad = (vMax - vMin) * 0.05;
  // A non-negative range is never padded below zero: 0..5.5 pads by 0.275 to 0..5.775.
  const double yMin = vMin >= 0 && vMin - pad < 0 ? 0 : vMin - pad, yMax = vMax + pad;
  // range_ keeps the last computed ranges, so unchanged axes are not reset; for y the stored range
  // is the one before applyNiceNumbers.
  if (range_[0] != double(tMin) || range_[1] != double(tMax)) {
    axisX_->setRange(QDateTime::fromMSecsSinceEpoch(tMin), QDateTime::fromMSecsSinceEpoch(tMax));
    // Qt Charts leaves a date axis that is already in a scene without
    // labels after a range change until a label property changes again.
    axisX_->setLabelsVisible(false);
    axisX_->setLabelsVisible(true);
    range_[0] = double(tMin);
    range_[1] = double(tMax);
  }
  if (range_[2] != yMin || range_[3] != yMax) {
    axisY_->setRange(yMin, yMax);
    // ticks at round values (0.5, 1, 2.5 ...), not at fractions of the range
    axisY_->applyNiceNumbers();
    range_[2] = yMin;
    range_[3] = yMax;
  }
}

void MetricChart::resizeEvent(QResizeEvent *e) {
  QChartView::resizeEvent(e);
  // as many time labels as fit side by side ("yyyy-MM-dd hh:mm:ss" each)
  const int label = QFontMetrics(axisX_->labelsFont()).horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 40;
  // Example: labels 160 pixels wide in a chart 500 wide give (500 - 90) / 160 + 1 = 3 ticks,
  // always kept between 2 and 6.
  const int ticks = std::clamp(std::max(0, width() - 90) / std::max(1, label) + 1, 2, 6);
  if (axisX_->tickCount() != ticks) axisX_->setTickCount(ticks);
}

void MetricChart::setHighlighted(bool on) {
  if (highlighted_ == on) return;
  highlighted_ = on;
  applyBackground();
}

QImage MetricChart::toImage(const QSize &size) const {
  const QSize s = size.isValid() ? size : this->size();
  QImage img(s, QImage::Format_ARGB32_Premultiplied);
  // The image starts with undefined contents, so it is filled white first; the chart's scene
  // rectangle is then drawn into the whole image.
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const_cast<MetricChart *>(this)->scene()->render(&p, QRectF(QPointF(0, 0), s), chart()->sceneBoundingRect());
  return img;
}

void MetricChart::print(QPageLayout::Orientation orientation) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(orientation);
  QPrintDialog dlg(&printer, this);
  // A cancelled print dialog prints nothing.
  if (dlg.exec() != QDialog::Accepted) return;
  QPainter p(&printer);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  // The chart is scaled to the printable page in device pixels, keeping its shape.
  scene()->render(&p, QRectF(0, 0, page.width(), page.height()), chart()->sceneBoundingRect(), Qt::KeepAspectRatio);
}

void MetricChart::copyImage() { QApplication::clipboard()->setImage(toImage()); }

QByteArray MetricChart::toSvg(const QSize &size) const {
  const QSize s = size.isValid() ? size : this->size();
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QSvgGenerator gen;
  gen.setOutputDevice(&buf);
  gen.setSize(s);
  gen.setViewBox(QRect(QPoint(0, 0), s));
  gen.setTitle(title_);
  gen.setDescription(unit_);
  QPainter p(&gen);
  p.setRenderHint(QPainter::Antialiasing);
  const_cast<MetricChart *>(this)->scene()->render(&p, QRectF(QPointF(0, 0), s), chart()->sceneBoundingRect());
  // Ending the painter makes the generator finish the SVG text in out before it is returned.
  p.end();
  return out;
}

void MetricChart::copyVector() {
  const QByteArray svg = toSvg();
  auto *mime = new QMimeData;
  mime->setData(QStringLiteral("image/svg+xml"), svg);
  mime->setText(QString::fromUtf8(svg));
  mime->setImageData(toImage());
  // The clipboard takes ownership of mime, which carries the SVG as its own type, as text and as a
  // bitmap.
  QApplication::clipboard()->setMimeData(mime);
}

// Same format as the x axis labels, so the cross-hair text matches the axis.
QString MetricChart::timeText(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QString MetricChart::valueText(double v) {
  // Values of 1000 or more show no decimals, smaller ones show three: 12.3456 gives 12.346, and
  // 1234.56 shows as 1235 with the system locale's digit grouping.
  return QLocale::system().toString(v, 'f', std::abs(v) >= 1000 ? 0 : 3);
}

void MetricChart::mousePressEvent(QMouseEvent *e) {
  // The right button asks for the menu and is not passed on, so it starts no rubber band.
  if (e->button() == Qt::RightButton) {
    emit menuRequested(e->globalPosition().toPoint());
    e->accept();
    return;
  }
  if (e->button() == Qt::MiddleButton) {
    panning_ = true;
    panFrom_ = e->position().toPoint();
    e->accept();
    return;
  }
  // Any other button marks this chart as the active one and takes focus; the base class then
  // starts the rubber-band zoom.
  emit activated();
  setFocus(Qt::MouseFocusReason);
  QChartView::mousePressEvent(e);
}

void MetricChart::mouseMoveEvent(QMouseEvent *e) {
  const QPointF pos = e->position();
  if (panning_) {
    const QPoint d = e->position().toPoint() - panFrom_;
    panFrom_ = e->position().toPoint();
    // x is negated and y is not because screen y grows downward while the value axis grows upward,
    // so the plot follows the mouse.
    chart()->scroll(-d.x(), d.y());
  }
  if (chart()->plotArea().contains(pos)) {
    cross_ = pos;
    const QPointF v = chart()->mapToValue(pos);
    emit coordinates(timeText(qint64(v.x())), valueText(v.y()));
  } else if (cross_.x() >= 0) {
    cross_ = QPointF(-1, -1);
    emit coordinates(QString(), QString());
  }
  // Repaints so paintEvent redraws the cross-hair at its new place.
  viewport()->update();
  QChartView::mouseMoveEvent(e);
}

void MetricChart::mouseReleaseEvent(QMouseEvent *e) {
  if (e->button() == Qt::MiddleButton) {
    panning_ = false;
    e->accept();
    return;
  }
  QChartView::mouseReleaseEvent(e);
}

void MetricChart::mouseDoubleClickEvent(QMouseEvent *e) {
  if (e->button() == Qt::LeftButton) {
    // A left double click asks for the full-size window instead of passing the click on.
    emit openFull();
    e->accept();
    return;
  }
  QChartView::mouseDoubleClickEvent(e);
}

void MetricChart::enterEvent(QEnterEvent *e) {
  emit entered();
  QChartView::enterEvent(e);
}

void MetricChart::leaveEvent(QEvent *e) {
  // Hides the cross-hair and clears the coordinate texts when the mouse leaves the widget.
  cross_ = QPointF(-1, -1);
  emit coordinates(QString(), QString());
  viewport()->update();
  QChartView::leaveEvent(e);
}

void MetricChart::paintEvent(QPaintEvent *e) {
  QChartView::paintEvent(e);
  // The cross-hair is drawn over the finished chart, only while cross_ is set and inside the plot
  // area.
  if (cross_.x() < 0) return;
  const QRectF plot = chart()->plotArea();
  if (!plot.contains(cross_)) return;
  QPainter p(viewport());
  p.setPen(QPen(QColor(220, 180, 0), 1, Qt::SolidLine));
  p.drawLine(QPointF(cross_.x(), plot.top()), QPointF(cross_.x(), plot.bottom()));
  p.drawLine(QPointF(plot.left(), cross_.y()), QPointF(plot.right(), cross_.y()));
}

} // namespace quarn::monitor
