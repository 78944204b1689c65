#include "db/embedded/EmbeddedDriver.h"

#include "db/Driver.h"
#include "db/embedded/EmbeddedDatabase.h"

namespace quarn {

void registerEmbeddedDriver() {
  DriverRegistry::add(QStringLiteral("embedded"), [](const ConnectParams &params) -> std::unique_ptr<DriverConnection> {
    auto db = embedded::EmbeddedDatabase::open(embedded::EmbeddedDatabase::pathForServer(params.server));
    return db->connect(params);
  });
}

} // namespace quarn
