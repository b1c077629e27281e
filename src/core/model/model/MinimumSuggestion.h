#pragma once

#include "analysis/MinimumAssistant.h"

#include <cstdint>
#include <optional>

// The minimum assistant's proposal on the chart page: the moments of both
// methods, shown beside the chart and as dashed lines on it. Nothing of the
// protocol changes until the observer accepts one of them.
struct TMinimumSuggestion {
  bool Shown = false;
  TMinimumAssistantResult Result;
  // The method offered first (Result.Recommended, with its reason).
  std::optional<TMinimumMethod> Highlighted;
  // Bumped whenever the proposal is made, accepted or dropped.
  std::uint64_t Revision = 0;

  const TMinimumTiming &Timing(TMinimumMethod method) const { return Result.Timing(method); }
};
