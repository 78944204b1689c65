#pragma once
// The open tool windows as the window menu lists them, in opening order, and
// the entry shown on the window tool button. Removing an entry selects the
// one that moved into its place, or the one before it when it was the last;
// with no entry left the menu's template entry is "selected" (index -1).

#include <QString>
#include <QStringList>
#include <vector>

namespace quarn {

class WindowRegistry {
public:
  struct Entry {
    QString name;      // component name and hint: "S101RunQuery", "SqlHelp"
    QString caption;   // the window's caption
    int icon = 0;
  };

  void add(const QString &name, const QString &caption, int icon); // appends and selects
  // Removes the entry named name; returns the index now selected (-1: template).
  int remove(const QString &name);
  bool select(const QString &name);
  void setCaption(const QString &name, const QString &caption);

  // Searches from the last entry to the first, as windows are opened at the end.
  int indexOf(const QString &name) const;
  bool contains(const QString &name) const { return indexOf(name) >= 0; }
  const Entry *selected() const;
  int selectedIndex() const { return selected_; }
  const std::vector<Entry> &entries() const { return entries_; }
  int count() const { return int(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }

  // Names of the windows whose name begins with sessionName, in menu order.
  QStringList windowsOfSession(const QString &sessionName) const;
  // The last entry (searched from the end) belonging to the session, or -1.
  int lastOfSession(const QString &sessionName) const;

  // Window button texts for the selected entry (template texts with none).
  QString buttonCaption() const;
  QString buttonHint() const;
  static QString templateCaption() { return QStringLiteral("Execute Window "); }

private:
  std::vector<Entry> entries_;
  int selected_ = -1;
};

} // namespace quarn
