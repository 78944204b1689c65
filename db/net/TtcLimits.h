#pragma once
// Upper bounds the TTC message readers put on counts a peer announces, so
// that a garbled or hostile message fails with a protocol error instead of
// a huge allocation.

#include <QtGlobal>

namespace quarn::net::ttclimit {

inline constexpr quint32 kMaxPairs = 1024;
inline constexpr quint32 kMaxColumns = 4096;
inline constexpr quint32 kMaxBinds = 65535;
inline constexpr quint32 kMaxCursors = 65535;
inline constexpr quint32 kMaxBatchErrors = 65535;
inline constexpr quint32 kMaxAl8i4 = 64;

} // namespace quarn::net::ttclimit
