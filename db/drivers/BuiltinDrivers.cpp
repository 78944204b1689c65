#include "db/drivers/BuiltinDrivers.h"

#include "db/Driver.h"

#ifdef QUARN_HAVE_EMBEDDED
#include "db/embedded/EmbeddedDriver.h"
#define QUARN_EMBEDDED_READY 1
#endif
#ifdef QUARN_HAVE_NET
#include "db/net/NetDriver.h"
#define QUARN_NET_READY 1
#endif

namespace quarn {

void registerBuiltinDrivers() {
#ifdef QUARN_EMBEDDED_READY
  registerEmbeddedDriver();
#endif
#ifdef QUARN_NET_READY
  registerNetDriver();
#endif
}

} // namespace quarn
