#include "CallWorker.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace quarn::net {

CallWorker::CallWorker() : efd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { loop(); }) {}

CallWorker::~CallWorker() {
  finish();
  if (efd_ >= 0) ::close(efd_);
}

void CallWorker::finish() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> l(m_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void CallWorker::post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> l(m_);
    queue_.push_back(std::move(task));
  }
  cv_.notify_one();
}

void CallWorker::drainEvent() {
  quint64 v;
  while (::read(efd_, &v, sizeof v) > 0) {
  }
}

void CallWorker::loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> l(m_);
      cv_.wait(l, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
    const quint64 one = 1;
    [[maybe_unused]] ssize_t n = ::write(efd_, &one, sizeof one);
  }
}

} // namespace quarn::net
