#pragma once
// Creates the tool windows of each kind. registerToolWindows()
// (ToolWindowRegistrations.cpp) adds the windows every area offers
// (appWindows(), workbenchWindows(), ...); a kind no area offers yet gets a
// placeholder that says so. Tests replace a kind's creator with add().

#include "app/core/ToolWindowContext.h"

namespace quarn {

class ToolWindowFactory {
public:
  static void add(ToolKind kind, ToolWindowCreator creator);
  static void remove(ToolKind kind);   // back to the placeholder
  static bool hasRealWindow(ToolKind kind);
  // The window, or nullptr when the creator refuses (it has told the user why).
  static QWidget *create(const ToolWindowContext &ctx, QWidget *parent);
};

// Registers every tool window class linked into the program.
void registerToolWindows();

} // namespace quarn
