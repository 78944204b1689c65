#include "app/MainStatusBar.h"

#include "app/core/ShellText.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QIconEngine>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QToolTip>

namespace quarn {

namespace {
// A panel at least its standard width and as wide as its text needs, so a
// long server version or message is shown whole.
class StatusPanel : public QLabel {
public:
  StatusPanel(int leastWidth, QWidget *parent) : QLabel(parent), least_(leastWidth) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  }
  QSize sizeHint() const override {
    QSize s = QLabel::sizeHint();
    s.setWidth(qMax(least_, s.width()));
    return s;
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

private:
  int least_;
};
} // namespace

MainStatusBar::MainStatusBar(QWidget *parent) : QStatusBar(parent) {
  setSizeGripEnabled(true);
  setMouseTracking(true);
  for (int i = 0; i < 6; ++i) {
    QLabel *l = i > 0 && i < 5 ? new StatusPanel(kStatusPanelWidths[i], this) : new QLabel(this);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMouseTracking(true);
    l->installEventFilter(this);
    if (i == 0)
      l->setFixedWidth(kStatusPanelWidths[i]);
    else if (i == 5)
      l->setMinimumWidth(kStatusPanelWidths[i]);
    l->setTextFormat(Qt::PlainText);
    panels_[i] = l;
    addWidget(l, i == 5 ? 1 : 0);
  }
  panels_[0]->setAlignment(Qt::AlignCenter);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->setFixedWidth(140);
  progress_->setMaximumHeight(16);
  progress_->setTextVisible(false);
  progress_->hide();
  addPermanentWidget(progress_);
  setConnected(false);
}

void MainStatusBar::setConnected(bool connected) {
  panels_[0]->setPixmap(connectionIcon(connected).pixmap(14, 14));
}

QString MainStatusBar::hintAt(int x) const {
  std::array<int, 5> edges;
  for (int i = 0; i < 5; ++i)
    edges[size_t(i)] = panels_[i]->geometry().right();
  return statusBarHintAt(x, edges);
}

void MainStatusBar::mouseMoveEvent(QMouseEvent *e) {
  setToolTip(hintAt(int(e->position().x())));
  QStatusBar::mouseMoveEvent(e);
}

bool MainStatusBar::eventFilter(QObject *watched, QEvent *e) {
  if (auto *w = qobject_cast<QWidget *>(watched)) {
    if (e->type() == QEvent::MouseMove) {
      int x = w->mapTo(this, static_cast<QMouseEvent *>(e)->position().toPoint()).x();
      QString hint = hintAt(x);
      w->setToolTip(hint);
      setToolTip(hint);
    } else if (e->type() == QEvent::MouseButtonDblClick) {
      Q_EMIT doubleClicked();
      return true;
    }
  }
  return QStatusBar::eventFilter(watched, e);
}

void MainStatusBar::mouseDoubleClickEvent(QMouseEvent *e) {
  Q_EMIT doubleClicked();
  e->accept();
}

namespace {
// Badges are painted when a button or menu first shows them, not when the
// action is created: most of them sit in menus that may never open.
class BadgeEngine : public QIconEngine {
public:
  BadgeEngine(QColor fill, QString letters, bool round) : fill_(fill), letters_(std::move(letters)), round_(round) {}
  void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QColor fill = mode == QIcon::Disabled ? QColor(0xb8, 0xb8, 0xb8) : fill_;
    QRectF r = QRectF(rect).adjusted(1, 1, -1, -1);
    p->setPen(QPen(fill.darker(140), qMax(1.0, rect.width() / 16.0)));
    p->setBrush(fill);
    if (round_)
      p->drawEllipse(r.adjusted(1, 1, -1, -1));
    else
      p->drawRoundedRect(r, rect.width() / 5.0, rect.width() / 5.0);
    if (!letters_.isEmpty()) {
      QFont f = p->font();
      f.setPixelSize(qMax(6, int(rect.height() * (letters_.size() > 1 ? 0.42 : 0.58))));
      f.setBold(true);
      p->setFont(f);
      p->setPen(Qt::white);
      p->drawText(rect, Qt::AlignCenter, letters_);
    }
    p->restore();
  }
  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }
  QIconEngine *clone() const override { return new BadgeEngine(fill_, letters_, round_); }

private:
  QColor fill_;
  QString letters_;
  bool round_;
};

QIcon badge(const QColor &fill, const QString &letters, bool round = false) {
  return QIcon(new BadgeEngine(fill, letters, round));
}
} // namespace

QIcon kindIcon(int index) {
  static const struct { QRgb color; const char *letter; } kinds[] = {
      {0xff607d8b, ""},   {0xff2e7d32, "T"}, {0xff6a1b9a, "O"}, {0xff1565c0, "S"},
      {0xff00838f, "?"},  {0xff4e342e, "P"}, {0xffc62828, "SM"}, {0xffef6c00, "ST"},
      {0xff283593, "SE"}, {0xff5d4037, "AW"}, {0xffad1457, "M"}, {0xff00695c, "DB"},
      {0xff37474f, "AU"},
  };
  if (index < 0 || index >= int(std::size(kinds)))
    index = 0;
  return QIcon(badge(QColor::fromRgba(kinds[index].color), QString::fromLatin1(kinds[index].letter)));
}

QIcon badgeIcon(const QString &letters, QRgb color) {
  return QIcon(badge(QColor::fromRgba(color), letters));
}

QIcon connectionIcon(bool connected) {
  return QIcon(badge(connected ? QColor(0x2e, 0xa0, 0x43) : QColor(0xb0, 0xb0, 0xb0), {}, true));
}

} // namespace quarn
