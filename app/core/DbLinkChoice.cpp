#include "app/core/DbLinkChoice.h"

namespace quarn {

QString DbLinkChoice::itemText(const DbLinkRow &row) {
  QString host = row.host;
  host.remove(QLatin1Char('\r'));
  host.remove(QLatin1Char('\n'));
  return row.dbLink + QStringLiteral("  [Username:") + row.userName + QStringLiteral("]") +
         QStringLiteral("  [HOST:") + host + QStringLiteral("]");
}

QString DbLinkChoice::linkNameOf(const QString &itemText) {
  int cut = itemText.indexOf(QStringLiteral("  ["));
  return cut < 0 ? itemText : itemText.left(cut);
}

void DbLinkChoice::setRows(std::vector<DbLinkRow> rows) {
  rows_ = std::move(rows);
  shown_ = myDatabase();
}

void DbLinkChoice::clear() {
  rows_.clear();
  shown_ = myDatabase();
}

QStringList DbLinkChoice::items() const {
  QStringList out{myDatabase()};
  for (const auto &r : rows_)
    out << itemText(r);
  return out;
}

const DbLinkRow *DbLinkChoice::findLink(const QString &name) const {
  if (name.isEmpty())
    return nullptr;
  for (const auto &r : rows_)
    if (r.dbLink.compare(name, Qt::CaseInsensitive) == 0)
      return &r;
  return nullptr;
}

DbLinkChoice::Outcome DbLinkChoice::choose(const QString &text, const QString &sessionUser) {
  Outcome out;
  if (text == myDatabase()) {
    suffix_.clear();
    user_ = sessionUser;
    out.text = text;
  } else if (const DbLinkRow *link = findLink(linkNameOf(text))) {
    suffix_ = QLatin1Char('@') + link->dbLink;
    // A link without a fixed user connects as the session's own user.
    user_ = link->userName.isEmpty() ? sessionUser : link->userName;
    out.text = text;
  } else {
    out.text = remembered_;
    out.restored = true;
  }
  shown_ = out.text;
  remembered_ = out.text;
  return out;
}

std::optional<DbLinkChoice::Outcome> DbLinkChoice::closeUp(const QString &text,
                                                           const QString &sessionUser) {
  if (items().contains(text))
    return std::nullopt;
  QString back = remembered_.isEmpty() ? myDatabase() : remembered_;
  Outcome out = choose(back, sessionUser);
  out.restored = true;
  return out;
}

void DbLinkChoice::reset(const QString &sessionUser) {
  suffix_.clear();
  user_ = sessionUser;
  shown_ = myDatabase();
  remembered_ = shown_;
}

} // namespace quarn
