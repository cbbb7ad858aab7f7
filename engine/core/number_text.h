// The shortest text of a double that reads back exactly, in the form std::to_chars(first, last,
// value) gives it: fixed or scientific, whichever is shorter (fixed on a tie), "1e-06" style
// exponents. Built on printf, for C++ libraries that lack floating-point std::to_chars (the
// browser build's); the trace uses it there so its lines match the native build's byte for byte.
#pragma once

#include <cstddef>

namespace engine {

// Writes at most 32 characters to out (no terminator) and returns how many. v must be finite.
size_t ShortestNumberText(double v, char* out);

}  // namespace engine
