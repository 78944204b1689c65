#pragma once
// A database-less row source for measuring the listener: the "SYNTHETIC"
// service answers
//   select * from synthetic_rows(N)      N rows of ten mixed-type columns
//   select * from synthetic_sleep(S)     one row after S seconds (cancellable)
// and nothing else, so that client benchmarks measure the wire path only.

#include "db/Driver.h"

#include <memory>

namespace quarn::net {

constexpr const char *kSyntheticService = "SYNTHETIC";
constexpr const char *kSyntheticUser = "BENCH";
constexpr const char *kSyntheticPassword = "bench";

std::unique_ptr<DriverConnection> openSyntheticConnection();

} // namespace quarn::net
