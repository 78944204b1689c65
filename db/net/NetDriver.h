#pragma once
// The Oracle Net client driver ("net") behind the access layer.

namespace quarn {
// Registers the "net" driver with the DriverRegistry when it is built in.
void registerNetDriver();
} // namespace quarn
