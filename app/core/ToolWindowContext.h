#pragma once
// What a tool window is created with, and the creators each area offers for
// its kinds of window. Header only and free of widget code, so an area names
// them without depending on the main window:
//
//   std::vector<ToolWindowRegistration> workbenchWindows() {
//     return {{ToolKind::SQLScript, [](const ToolWindowContext &c, QWidget *p) -> QWidget * { ... }}};
//   }

#include "app/core/ToolWindowKind.h"

#include <QString>
#include <functional>
#include <vector>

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
  // The window a start straight onto a database opens: it shows a first
  // example (the SQL window: a commented query ready to run).
  bool example = false;
};

// The window, or nullptr when the creator refuses (it has told the user why).
using ToolWindowCreator = std::function<QWidget *(const ToolWindowContext &, QWidget *parent)>;

struct ToolWindowRegistration {
  ToolKind kind;
  ToolWindowCreator create;
};

} // namespace quarn
