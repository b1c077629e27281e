#pragma once

#include <cstdint>

// A rectangle (Left, Top, Right, Bottom), y growing downward. The page layout
// engine uses it for lengths in hundredths of a millimetre and for device
// pixels alike; Right and Bottom may lie left of (above) Left and Top, which
// is how a line box keeps its direction.
struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect &) const = default;
};

struct TSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool operator==(const TSize &) const = default;
};
