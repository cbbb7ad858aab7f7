// Reads a skeleton asset from its JSON text (the format is described in docs/SKELETONS.md).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/skeleton_data.h"

namespace engine {

// The parsed skeleton named `name`, or null with `error` set to one line "file: where: what".
std::shared_ptr<const SkeletonData> ParseSkeletonJson(std::string_view text, std::string name,
                                                      std::string_view file, std::string& error);

}  // namespace engine
