// Prefab fields of the UI's enumerations: given by name ("Radial360") or by number (2).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/reflect.h"

namespace engine::ui {

// The position in `names` is the enumerator's value, so the list must follow the enum's order from
// 0 without gaps.
template <class E>
bool ReadEnumField(const FieldReader& r, LoadContext& ctx, E& out, std::initializer_list<std::string_view> names) {
  const int count = static_cast<int>(names.size());
  if (r.IsNumber()) {
    const double v = r.GetNumber();
    // The range is checked before the result is cast to E; 1.5 fails because it differs from its
    // whole part.
    if (v >= 0 && v < count && v == static_cast<int>(v)) {
      out = static_cast<E>(static_cast<int>(v));
      return true;
    }
  } else if (r.IsString()) {
    const std::string text = r.GetString();
    int i = 0;
    for (std::string_view n : names) {
      if (n == text) {
        out = static_cast<E>(i);
        return true;
      }
      ++i;
    }
  }
  // Anything unmatched ends here, other field kinds included; `out` keeps its previous value.
  std::string expected;
  for (std::string_view n : names) expected += (expected.empty() ? "" : ", ") + std::string(n);
  ctx.Error("expected one of " + expected + " (or 0.." + std::to_string(count - 1) + ")");
  return false;
}

}  // namespace engine::ui
