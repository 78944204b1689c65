#include "app/core/WindowRegistry.h"

#include "app/core/ToolWindowKind.h"

#include <QCoreApplication>

namespace quarn {

void WindowRegistry::add(const QString &name, const QString &caption, int icon) {
  entries_.push_back({name, caption, icon});
  selected_ = int(entries_.size()) - 1;
}

int WindowRegistry::indexOf(const QString &name) const {
  for (int i = int(entries_.size()) - 1; i >= 0; --i)
    if (entries_[size_t(i)].name == name)
      return i;
  return -1;
}

int WindowRegistry::remove(const QString &name) {
  int i = indexOf(name);
  if (i < 0)
    return selected_;
  entries_.erase(entries_.begin() + i);
  if (i < int(entries_.size()))
    selected_ = i;
  else
    selected_ = i - 1;   // -1: nothing left before it, the template
  return selected_;
}

bool WindowRegistry::select(const QString &name) {
  int i = indexOf(name);
  if (i < 0)
    return false;
  selected_ = i;
  return true;
}

void WindowRegistry::setCaption(const QString &name, const QString &caption) {
  int i = indexOf(name);
  if (i >= 0)
    entries_[size_t(i)].caption = caption;
}

const WindowRegistry::Entry *WindowRegistry::selected() const {
  if (selected_ < 0 || selected_ >= int(entries_.size()))
    return nullptr;
  return &entries_[size_t(selected_)];
}

QStringList WindowRegistry::windowsOfSession(const QString &sessionName) const {
  QStringList out;
  QString key = sessionName.left(kSessionNameLength);
  if (key.size() < kSessionNameLength)
    return out;
  for (const auto &e : entries_)
    if (e.name.startsWith(key))
      out << e.name;
  return out;
}

int WindowRegistry::lastOfSession(const QString &sessionName) const {
  QString key = sessionName.left(kSessionNameLength);
  if (key.size() < kSessionNameLength)
    return -1;
  for (int i = int(entries_.size()) - 1; i >= 0; --i)
    if (entries_[size_t(i)].name.startsWith(key))
      return i;
  return -1;
}

QString WindowRegistry::buttonCaption() const {
  const Entry *e = selected();
  return e ? e->caption + QStringLiteral(" ▼ ") : templateCaption();
}

QString WindowRegistry::buttonHint() const {
  const Entry *e = selected();
  return (e ? e->name : QString()) + QLatin1Char('|') +
         QCoreApplication::translate("WindowRegistry", "기능화면 선택");
}

} // namespace quarn
