#include "app/PlaceholderToolWindow.h"

#include "app/core/SessionLink.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quarn {

PlaceholderToolWindow::PlaceholderToolWindow(const ToolWindowContext &ctx, QWidget *parent)
    : QWidget(parent), kind_(ctx.kind) {
  const auto &info = toolKindInfo(ctx.kind);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  auto *title = new QLabel(QString::fromLatin1(info.title), this);
  QFont f = title->font();
  f.setPointSizeF(f.pointSizeF() * 1.6);
  f.setBold(true);
  title->setFont(f);
  layout->addWidget(title);

  QString version = ctx.session ? ctx.session->serverVersion() : QString();
  auto addLine = [&](const QString &label, const QString &value) {
    auto *l = new QLabel(label + QStringLiteral(" : ") + value, this);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(l);
  };
  addLine(tr("기능"), QString::fromLatin1(info.className) + QStringLiteral(" (") + ctx.windowName +
                          QLatin1Char(')'));
  addLine(tr("세션"), ctx.sessionName.isEmpty() ? tr("연결 없음")
                                                : ctx.sessionName + QStringLiteral("  ") + ctx.sessionText);
  addLine(tr("서버 버전"), version.isEmpty() ? QStringLiteral("-") : version);
  auto *note = new QLabel(tr("이 기능 화면은 아직 준비되지 않았습니다."), this);
  note->setStyleSheet(QStringLiteral("color: #806000;"));
  layout->addSpacing(12);
  layout->addWidget(note);
  layout->addStretch(1);
}

} // namespace quarn
