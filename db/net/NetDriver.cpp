#include "NetDriver.h"

namespace quarn {

// The client side of the protocol is not part of this library yet; until it
// is, connecting with driver "net" reports that the driver is not available
// (DriverRegistry::connect), which is the honest answer.
void registerNetDriver() {}

} // namespace quarn
