#include "db/drivers/BuiltinDrivers.h"

#include "db/Driver.h"

#ifdef QUARN_HAVE_EMBEDDED
#include "db/embedded/EmbeddedDriver.h"
#endif
#ifdef QUARN_HAVE_NET
#include "db/net/NetDriver.h"
#endif

namespace quarn {

void registerBuiltinDrivers() {
#ifdef QUARN_HAVE_EMBEDDED
  registerEmbeddedDriver();
#endif
#ifdef QUARN_HAVE_NET
  registerNetDriver();
#endif
}

} // namespace quarn
