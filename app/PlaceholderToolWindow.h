#pragma once
// Stands in for a tool window whose contents are not built yet: a real MDI
// child with the proper name and caption that shows its kind, its session
// and the server version, and nothing that pretends to work.

#include "app/core/ToolWindowContext.h"
#include "app/core/ShellApi.h"

#include <QWidget>

namespace quarn {

class PlaceholderToolWindow : public QWidget, public IToolWindow {
  Q_OBJECT
public:
  PlaceholderToolWindow(const ToolWindowContext &ctx, QWidget *parent = nullptr);
  ToolKind kind() const { return kind_; }

private:
  ToolKind kind_;
};

} // namespace quarn
