#include "app/ToolWindowFactory.h"

#include "app/PlaceholderToolWindow.h"

#include <QHash>

namespace quarn {

namespace {
QHash<int, ToolWindowCreator> &creators() {
  static QHash<int, ToolWindowCreator> c;
  return c;
}
} // namespace

void ToolWindowFactory::add(ToolKind kind, ToolWindowCreator creator) {
  creators().insert(int(kind), std::move(creator));
}

void ToolWindowFactory::remove(ToolKind kind) { creators().remove(int(kind)); }

bool ToolWindowFactory::hasRealWindow(ToolKind kind) { return creators().contains(int(kind)); }

QWidget *ToolWindowFactory::create(const ToolWindowContext &ctx, QWidget *parent) {
  auto it = creators().constFind(int(ctx.kind));
  if (it != creators().constEnd())
    return (*it)(ctx, parent);
  return new PlaceholderToolWindow(ctx, parent);
}

} // namespace quarn
