#include "db/drivers/BuiltinDrivers.h"

#include "db/Driver.h"
#include "db/embedded/EmbeddedDriver.h"
#include "db/net/NetDriver.h"

namespace quarn {

void registerBuiltinDrivers() {
  registerEmbeddedDriver();
  registerNetDriver();
}

} // namespace quarn
