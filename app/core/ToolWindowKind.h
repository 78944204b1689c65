#pragma once
// The kinds of tool window the main window opens, with their window-name
// suffixes and AutoOpen codes. A per-session window is named after its
// session (four characters, "S101") followed by the suffix, so every part of
// the program finds a session's windows by the first four characters.

#include <QString>
#include <optional>

namespace quarn {

enum class ToolKind : int {
  TableManager = 1,
  AllObjects = 2,
  SQLScript = 3,
  SQLHelp = 4,
  SQLPlus = 5,
  SessionManager = 6,
  StorageManager = 7,
  SecurityManager = 8,
  AWRADDM = 9,
  DatabaseMonitor = 10,
  DatabaseInfo = 11,
  AuditorTool = 12,
};

struct ToolKindInfo {
  ToolKind kind;
  const char *actionName;   // action of the main window ("TableManager")
  const char *className;    // window class ("TableManager")
  const char *suffix;       // name suffix, or the whole name for program-wide windows
  bool programWide;         // one per program instead of one per session
  const char *title;        // caption part after the session text ("Table Manager")
  int icon;                 // index into the kind icons
};

constexpr int kToolKindCount = 12;
constexpr int kSessionNameLength = 4;

const ToolKindInfo &toolKindInfo(ToolKind kind);
const ToolKindInfo *allToolKinds();   // kToolKindCount entries in AutoOpen order

// AutoOpen code (1..12) to kind; 0 and unknown codes open nothing.
std::optional<ToolKind> toolKindFromAutoOpen(int code);
std::optional<ToolKind> toolKindFromActionName(const QString &actionName);

// "S101" + "RunTable"; program-wide kinds ignore the session.
QString toolWindowName(ToolKind kind, const QString &sessionName);
// The kind a window name denotes ("S101RunQuery" -> SQLScript), if any.
std::optional<ToolKind> toolKindFromWindowName(const QString &windowName);
// The session prefix of a window name ("S101RunQuery" -> "S101"); empty for
// program-wide windows.
QString sessionOfWindowName(const QString &windowName);

} // namespace quarn
