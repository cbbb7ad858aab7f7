// The last steps from a raw mix to a clip: loop folding, edge fades, soft limiting, peak level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

// Adds everything past `length` back onto the start, so a looping clip's end flows into its
// beginning; the buffer ends up exactly `length` samples long.
void FoldLoopTail(std::vector<float>& mix, size_t length);

// Turns a loop (a circle of samples) so it starts at the quietest seam within the last
// `maxShift` samples: the first playback then starts without a click, and the loop stays
// seamless because only its starting point moves. Returns how many samples it starts earlier.
size_t RotateLoopToQuietSeam(std::vector<float>& mix, size_t maxShift);

// Linear fades over the first `in` and last `out` samples; the first and last samples become 0.
void ApplyEdgeFades(std::vector<float>& mix, size_t in, size_t out);

// Leaves quiet material alone and bends everything above the knee smoothly towards full scale,
// so dense passages can be made loud without hard clipping.
float SoftLimit(float x);

// Scales the buffer so its largest magnitude is `peak` (linear); silence stays silence.
void NormalizePeak(std::vector<float>& mix, double peak);

double PeakOf(const std::vector<float>& mix);

// Full scale 32767; values are rounded to the nearest step.
std::vector<int16_t> ToPcm16(const std::vector<float>& mix);

}  // namespace synth
