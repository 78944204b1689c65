#pragma once
// The listener's database-call thread for one client connection.

#include <QtGlobal>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quarn::net {

// Runs database calls on one thread (a DriverConnection is used by one
// thread at a time) and signals completion through an eventfd.
class CallWorker {
public:
  CallWorker();
  ~CallWorker();
  void post(std::function<void()> task);
  // Runs what is queued, then ends the thread; nothing may be posted after.
  void finish();
  int eventFd() const { return efd_; }
  void drainEvent();

private:
  void loop();
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  bool stop_ = false;
  int efd_ = -1;
  std::thread thread_;
};

} // namespace quarn::net
