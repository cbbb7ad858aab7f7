// Reads the text of a prefab file into its definitions, reporting every problem it finds.
// Internal to engine/assets.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/prefab_def.h"

namespace engine::prefab_detail {

// Loads a prefab that an entry places; reports its own problems, each line starting with `where`
// ("file: object path: prefab"). Returns null when it cannot be used.
using NestedLoader =
    std::function<std::shared_ptr<const Prefab>(const std::string& path, const std::string& where)>;

// `file` names the asset in error lines; `rootName` is the root's name when the file gives none.
// Null when the text is not a JSON object; otherwise the definitions, valid when no error line
// was added.
std::unique_ptr<PrefabDef> ParsePrefab(std::string_view text, const std::string& file, const std::string& rootName,
                                       const NestedLoader& loadNested, std::vector<std::string>& errors);

}  // namespace engine::prefab_detail
