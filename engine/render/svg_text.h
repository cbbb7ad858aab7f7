// What the picture library reads from an SVG's text itself, without rasterising it: the opening
// <svg> tag, its attributes and lengths, and whether the picture starts with a background over
// its whole view box. Internal to the render module.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine::svg {

// Where the opening <svg> tag starts, or npos.
size_t SvgTagAt(const std::string& svg);
// Value of attribute `name` in the opening tag text, or empty.
std::string Attribute(const std::string& tag, const std::string& name);
// A length in CSS pixels (96 per inch, as the rasteriser reads it); 0 when not absolute.
float Length(const std::string& text);
// The text of the opening <svg> tag between "<svg" and ">", or nullopt.
std::optional<std::string> SvgTag(const std::string& svg);
// The view box's size, when the tag declares one.
std::optional<Vec2> ViewBoxSize(const std::string& tag);

// The first thing the picture paints is a plain rectangle over its whole view box (a backdrop):
// the picture is meant to be opaque to its edges wherever that fill is.
bool PaintsBackgroundFirst(const std::string& svg);

}  // namespace engine::svg
