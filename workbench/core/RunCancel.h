#pragma once
// The cancel request of one run of an SQL window (a statement, a script, a
// row count). The window makes a fresh one for every run and hands it to the
// loops of that run, which poll it; the window's cancel button and the
// executing window's cancel set it. A cancel therefore reaches only the run
// it was meant for, never a run of another window.

#include <atomic>
#include <memory>

namespace quarn {

class RunCancel {
public:
  void request() { requested_.store(true); }
  bool isRequested() const { return requested_.load(); }

private:
  std::atomic_bool requested_{false};
};

using RunCancelPtr = std::shared_ptr<RunCancel>;

} // namespace quarn
