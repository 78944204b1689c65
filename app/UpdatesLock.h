#pragma once
// Locks repainting of a widget for the length of a multi-step update.

#include <QWidget>

namespace quarn {

class UpdatesLock {
public:
  explicit UpdatesLock(QWidget *w) : w_(w), was_(w->updatesEnabled()) { w_->setUpdatesEnabled(false); }
  ~UpdatesLock() { w_->setUpdatesEnabled(was_); }
  UpdatesLock(const UpdatesLock &) = delete;
  UpdatesLock &operator=(const UpdatesLock &) = delete;

private:
  QWidget *w_;
  bool was_;
};

} // namespace quarn
