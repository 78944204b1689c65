#pragma once
// The DB-link tool bar's state: the combo items built from ALL_DB_LINKS, the
// chosen link as DbLinkSuffix ("" or "@LINK") and DbLinkUser, and the last
// text shown, used to put back a choice that names no known link.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quarn {

struct DbLinkRow {
  QString dbLink;
  QString userName;   // empty for a link that connects as the current user
  QString host;
};

class DbLinkChoice {
public:
  static QString myDatabase() { return QStringLiteral("My DataBase"); }
  static QString itemText(const DbLinkRow &row);
  // The link name of an item: the text before "  [".
  static QString linkNameOf(const QString &itemText);

  // Fills the items from the rows (the first item is always "My DataBase")
  // and shows "My DataBase".
  void setRows(std::vector<DbLinkRow> rows);
  void clear();
  QStringList items() const;
  const std::vector<DbLinkRow> &rows() const { return rows_; }

  // Entering the combo remembers its text.
  void enter(const QString &text) { remembered_ = text; }
  QString remembered() const { return remembered_; }

  struct Outcome {
    QString text;        // what the combo shows afterwards
    bool restored = false;
  };
  // Applies the choice of text. A link name that is not (or no longer) in
  // the rows leaves suffix and user as they were and restores the
  // remembered text. sessionUser is the current session's user name.
  Outcome choose(const QString &text, const QString &sessionUser);
  // The drop-down closed on text: a text that is not a known item restores
  // the remembered text and applies it.
  std::optional<Outcome> closeUp(const QString &text, const QString &sessionUser);

  QString suffix() const { return suffix_; }
  QString user() const { return user_; }
  QString shownText() const { return shown_; }
  // Back to "My DataBase" for the given session user (a new current session).
  void reset(const QString &sessionUser);

private:
  const DbLinkRow *findLink(const QString &name) const;

  std::vector<DbLinkRow> rows_;
  QString suffix_;
  QString user_;
  QString remembered_;
  QString shown_ = myDatabase();
};

} // namespace quarn
