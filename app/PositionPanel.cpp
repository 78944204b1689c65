#include "app/PositionPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace quarn {

PositionPanel::PositionPanel(QWidget *parent) : QFrame(parent) {
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  auto *h = new QHBoxLayout(this);
  h->setContentsMargins(4, 1, 4, 1);
  h->setSpacing(2);
  navigator_ = new QWidget(this);
  auto *nh = new QHBoxLayout(navigator_);
  nh->setContentsMargins(0, 0, 0, 0);
  nh->setSpacing(0);
  auto button = [&](const QString &cmd, const QString &text, const QString &tip) {
    auto *b = new QToolButton(navigator_);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, [this, cmd] { Q_EMIT navigate(cmd); });
    nh->addWidget(b);
    return b;
  };
  button(QStringLiteral("First"), QStringLiteral("|◀"), tr("처음"));
  button(QStringLiteral("Prior"), QStringLiteral("◀"), tr("이전"));
  button(QStringLiteral("Next"), QStringLiteral("▶"), tr("다음"));
  button(QStringLiteral("Last"), QStringLiteral("▶|"), tr("마지막"));
  insert_ = button(QStringLiteral("Insert"), QStringLiteral("+"), tr("추가"));
  delete_ = button(QStringLiteral("Delete"), QStringLiteral("−"), tr("삭제"));
  h->addWidget(navigator_);
  label_ = new QLabel(this);
  label_->setMinimumWidth(120);
  label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  h->addWidget(label_);
  navigator_->hide();
}

void PositionPanel::setText(const QString &text) {
  label_->setText(text);
  adjustSize();
}

QString PositionPanel::text() const { return label_->text(); }

void PositionPanel::setNavigator(bool shown, bool insertDelete) {
  navigator_->setVisible(shown);
  insert_->setVisible(insertDelete);
  delete_->setVisible(insertDelete);
  adjustSize();
}

bool PositionPanel::navigatorShown() const { return !navigator_->isHidden(); }

} // namespace quarn
