#pragma once
// What tool windows and their widgets exchange with the main window. Header
// only and free of widget types, so any area can implement or call it
// without linking the main window:
//
//  - a script editor implements IEditorCommands, a result grid
//    IGridCommands; the main window routes its Edit and Grid actions (named
//    as the action: "Undo", "SQLFormat", "ColumnSum" ...) to whichever of
//    them has the focus in the active tool window;
//  - the top widget of a tool window may implement IToolWindow so that the
//    main window can ask before closing it and tell it about reconnects and
//    DB-link changes;
//  - widgets call shellServices() (null when no main window runs, e.g. in
//    another area's tests) for the busy indicator, the position panel and
//    the shared settings.

#include <QString>
#include <QtGlobal>

class QObject;

namespace quarn {

class BusyState;
class SessionLink;
class Query;

// The main window's short-statement queries, bound to the current session.
enum class HelperQuery { Qexec, Qexec2, Qexec3, DBLINKCDS };

class IEditorCommands {
public:
  virtual ~IEditorCommands() = default;
  // Whether this editor implements the action; the main window greys it otherwise.
  virtual bool handlesEditorCommand(const QString &action) const = 0;
  virtual void runEditorCommand(const QString &action) = 0;
  // Check marks that follow the editor: "WordWrap", "SelectNormal", "SelectLine", "SelectColumn".
  virtual bool editorCommandChecked(const QString &action) const { return false; }
  // 1-based caret line and column, and the number of lines.
  virtual void editorPosition(qint64 *line, qint64 *column, qint64 *lineCount) const = 0;
};

class IGridCommands {
public:
  virtual ~IGridCommands() = default;
  virtual bool handlesGridCommand(const QString &action) const = 0;
  // Grid actions and the navigator's "First", "Prior", "Next", "Last",
  // "Insert", "Delete", "Post", "Cancel", "Refresh".
  virtual void runGridCommand(const QString &action) = 0;
  virtual bool isDataOpen() const = 0;
  virtual qint64 recordNumber() const = 0;   // 1-based
  virtual qint64 recordCount() const = 0;
  // Moves the current record by delta (negative: back), as wheel paging does.
  virtual void moveRecords(int delta) = 0;
  // The navigator shows Insert and Delete only for editable data.
  virtual bool allowsInsertDelete() const { return false; }
};

class IToolWindow {
public:
  virtual ~IToolWindow() = default;
  // True while a result of this window still fetches all its rows; such a
  // window refuses to close.
  virtual bool isFetchingAll() const { return false; }
  // The session was reconnected: re-read schema lists.
  virtual void sessionReconnected() {}
  // The DB-link choice changed: reload under DbLinkUser.
  virtual void dbLinkChanged(const QString &suffix, const QString &user) {}
  // The window was opened or became the active tool window: it puts the
  // keyboard focus where the user types (the SQL window: its editor).
  virtual void activated() {}
};

struct GridColors {
  quint32 cursorLine = 0x00FF6A6A;    // colour references, blue-green-red
  quint32 unCursorLine = 0x00FCF1EB;
  quint32 evenLine = 0x00E1FFF4;
  int columnMaxLength = 30;
};

class IShellServices {
public:
  virtual ~IShellServices() = default;
  virtual BusyState *busy() = 0;
  // An editor got the focus: the edit tool bar shows the editor buttons.
  virtual void editorFocused(QObject *editor) = 0;
  // A grid got the focus or the mouse: grid buttons, position panel,
  // wheel target.
  virtual void gridFocused(QObject *grid) = 0;
  // The caret or the current record moved: the position panel follows.
  virtual void positionChanged(QObject *source) = 0;

  virtual QString currentSessionName() const = 0;
  virtual SessionLink *session(const QString &sessionName) = 0;
  virtual QString dbLinkSuffix() const = 0;
  virtual QString dbLinkUser() const = 0;
  virtual int mouseLine() const = 0;
  virtual GridColors gridColors() const = 0;
  // Qexec, Qexec2, Qexec3 and DBLINKCDS: bound to the current session (or
  // to none), rebound whenever another session becomes current.
  virtual Query *helperQuery(HelperQuery which) = 0;
  // Last title-click sort expression ("ENAME DESC NULLS LAST").
  virtual QString lastSortExpression() const = 0;
  virtual void setLastSortExpression(const QString &expr) = 0;
};

inline IShellServices *&shellServicesSlot() {
  static IShellServices *services = nullptr;
  return services;
}
inline IShellServices *shellServices() { return shellServicesSlot(); }

} // namespace quarn
