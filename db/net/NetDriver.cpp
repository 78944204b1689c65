#include "NetDriver.h"

#include "NetConnection.h"

#include "db/Driver.h"

namespace quarn {

void registerNetDriver() {
  DriverRegistry::add(QStringLiteral("net"), [](const ConnectParams &params) -> std::unique_ptr<DriverConnection> {
    auto c = std::make_unique<net::NetConnection>(params);
    c->open();
    return c;
  });
}

} // namespace quarn
