#include "app/core/SessionRegistry.h"

#include "app/core/ToolWindowKind.h"

namespace quarn {

QString SessionRegistry::Entry::statusText() const {
  int bar = hint.indexOf(QLatin1Char('|'));
  return (bar < 0 ? QString() : hint.mid(bar + 1)).left(100);
}

QString SessionRegistry::Entry::buttonHint() const {
  bool unicode = link ? link->useUnicode() : true;
  return hint + (unicode ? QStringLiteral(" / UseUnicode") : QStringLiteral(" / No Unicode"));
}

QString SessionRegistry::Entry::buttonCaption() const { return caption + QStringLiteral("▼ "); }

SessionRegistry::SessionRegistry(QObject *parent) : QObject(parent) {}

SessionRegistry::~SessionRegistry() = default;

QString SessionRegistry::beginAttempt() {
  if (limitReached())
    return {};
  ++counter_;
  return QStringLiteral("S") + QString::number(counter_);
}

void SessionRegistry::failAttempt() {
  if (counter_ > kFirstCounter)
    --counter_;
}

QString SessionRegistry::buildCaption(const QString &user, const QString &server,
                                      const QString &description) {
  QString c = user + QLatin1Char('@') + server;
  if (!description.isEmpty())
    c += QStringLiteral(" (") + description + QStringLiteral(") ");
  else
    c += QLatin1Char(' ');
  return c;
}

SessionRegistry::Entry &SessionRegistry::add(const QString &name, std::unique_ptr<SessionLink> link,
                                             const QString &description) {
  auto e = std::make_unique<Entry>();
  e->name = name;
  e->description = description;
  QString user = link->userName();
  if (user.isEmpty())
    user = link->params().user;
  e->caption = buildCaption(user, link->server(), description);
  e->hint = name + QStringLiteral("|V ") + link->serverVersion();
  e->link = std::move(link);
  entries_.push_back(std::move(e));
  Entry &ref = *entries_.back();
  Q_EMIT sessionAdded(name);
  select(name);
  return ref;
}

int SessionRegistry::indexOf(const QString &name) const {
  QString key = name.left(kSessionNameLength);
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->name == key)
      return int(i);
  return -1;
}

std::unique_ptr<SessionLink> SessionRegistry::take(const QString &name, QString *newCurrent) {
  int i = indexOf(name);
  if (i < 0)
    return nullptr;
  auto link = std::move(entries_[size_t(i)]->link);
  QString removed = entries_[size_t(i)]->name;
  entries_.erase(entries_.begin() + i);
  Q_EMIT sessionRemoved(removed);
  QString next;
  if (i < int(entries_.size()))
    next = entries_[size_t(i)]->name;
  else if (i > 0)
    next = entries_[size_t(i) - 1]->name;
  if (current_ == removed || next.isEmpty()) {
    current_.clear();
    if (!next.isEmpty())
      select(next);
    else
      Q_EMIT currentChanged(QString());
  } else {
    select(next);
  }
  if (newCurrent)
    *newCurrent = current_;
  return link;
}

QString SessionRegistry::remove(const QString &name) {
  QString next;
  take(name, &next);
  return next;
}

bool SessionRegistry::select(const QString &name) {
  int i = indexOf(name);
  if (i < 0)
    return false;
  current_ = entries_[size_t(i)]->name;
  Q_EMIT currentChanged(current_);
  return true;
}

SessionRegistry::Entry *SessionRegistry::current() { return find(current_); }

SessionRegistry::Entry *SessionRegistry::find(const QString &nameOrPrefixed) {
  if (nameOrPrefixed.size() < kSessionNameLength)
    return nullptr;
  int i = indexOf(nameOrPrefixed);
  return i < 0 ? nullptr : entries_[size_t(i)].get();
}

QString SessionRegistry::commitModeText() {
  Entry *e = current();
  if (entries_.empty() || !e || !e->link)
    return QStringLiteral("CommitMode");
  return e->link->autoCommit() ? QStringLiteral("AutoCommit") : QStringLiteral("No AutoCommit");
}

} // namespace quarn
