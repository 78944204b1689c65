#pragma once
// The busy indicator every tool window uses for long work: the progress bar
// goes 10 at the start, 40 midway, 90 and 100 at the end and then hides;
// status panel 4 carries the message meanwhile. Nested uses (a reload that
// calls another busy step) keep the bar until the outermost one ends.

#include <QObject>
#include <QString>

namespace quarn {

class BusyState : public QObject {
  Q_OBJECT
public:
  explicit BusyState(QObject *parent = nullptr) : QObject(parent) {}

  void start(const QString &message);
  void midway();
  void end();

  bool isBusy() const { return depth_ > 0; }
  int position() const { return position_; }
  QString message() const { return message_; }

Q_SIGNALS:
  void positionChanged(int position);    // 10, 40, 90, 100
  void visibleChanged(bool visible);
  void messageChanged(const QString &message);
  // Pending window messages should run now (the window side processes events).
  void processEventsRequested();

private:
  void setPosition(int p);
  int depth_ = 0;
  int position_ = 0;
  QString message_;
};

// Runs start() on construction and end() on every exit path.
class BusyScope {
public:
  BusyScope(BusyState *state, const QString &message) : state_(state) {
    if (state_)
      state_->start(message);
  }
  ~BusyScope() {
    if (state_)
      state_->end();
  }
  void midway() {
    if (state_)
      state_->midway();
  }
  BusyScope(const BusyScope &) = delete;
  BusyScope &operator=(const BusyScope &) = delete;

private:
  BusyState *state_;
};

} // namespace quarn
