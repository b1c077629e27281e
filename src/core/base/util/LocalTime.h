#pragma once

#include <cstdint>
#include <optional>

// The offset of the computer's civil time from UT, in seconds, at a moment
// given in seconds since 1970-01-01 00:00 UT: before 1970 as well as after,
// on every system. Empty when the system cannot tell (a moment outside its
// calendar).
std::optional<std::int64_t> LocalOffsetSeconds(std::int64_t unixSeconds);
