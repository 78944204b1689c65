#pragma once
// Creates the tool windows of each kind. A kind whose window is not built
// yet gets a placeholder that says so; the areas register their real window
// classes in registerToolWindows() (ToolWindowRegistrations.cpp), e.g.
//
//   ToolWindowFactory::add(ToolKind::SQLScript, [](const ToolWindowContext &c, QWidget *p) {
//     return new SqlWindow(c, p);
//   });

#include "app/core/ToolWindowKind.h"

#include <QString>
#include <functional>

class QWidget;

namespace quarn {

class SessionLink;
class Session;

struct ToolWindowContext {
  ToolKind kind;
  QString windowName;     // "S101RunQuery", "SqlHelp"
  QString sessionName;    // "S101" (the current session, also for program-wide windows)
  QString sessionText;    // the session button caption up to the "▼" ("SCOTT@orcl ")
  SessionLink *session = nullptr;   // the current session; null when none is open
  Session *oraSession = nullptr; // its access-layer session, to bind queries to
};

using ToolWindowCreator = std::function<QWidget *(const ToolWindowContext &, QWidget *parent)>;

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
