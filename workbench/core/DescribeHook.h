#pragma once
// Where the SQL window's describe command (F4) hands a table, view or
// synonym to the window that describes it. The schema area sets it when its
// windows are registered; unset (tests, tools without that area), the SQL
// window lists the columns itself with DESC.

#include <QString>
#include <functional>

class QWidget;

namespace quarn {

class Session;

// Returns false when it did not open anything.
using DescribeHandler =
    std::function<bool(Session *session, const QString &owner, const QString &name, const QString &type, QWidget *from)>;

inline DescribeHandler &describeHandler() {
  static DescribeHandler handler;
  return handler;
}

} // namespace quarn
