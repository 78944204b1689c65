#include "db/drivers/BuiltinDrivers.h"

#include "db/Driver.h"

#if defined(QUARN_HAVE_EMBEDDED) && __has_include("db/embedded/EmbeddedDriver.h")
#include "db/embedded/EmbeddedDriver.h"
#define QUARN_EMBEDDED_READY 1
#endif
#if defined(QUARN_HAVE_NET) && __has_include("db/net/NetDriver.h")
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
