#pragma once

namespace quarn {
// Registers every driver linked into this build ("embedded", "net") with the
// DriverRegistry. Safe to call more than once.
void registerBuiltinDrivers();
} // namespace quarn
