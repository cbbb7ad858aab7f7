// The prefab loader, parse and build: any text gives a prefab or error lines, and a prefab that
// loads builds (or fails cleanly) and runs a few physics steps without tripping anything.
// Placed prefabs resolve to one small fixed prefab, so nesting is exercised too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/prefab.h"
#include "engine/assets/prefab_def.h"
#include "engine/assets/prefab_parser.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_registration.h"

namespace {

using engine::prefab_detail::ParsePrefab;

std::shared_ptr<const engine::Prefab> Parse(const std::string& text, const std::string& file,
                                            const engine::prefab_detail::NestedLoader& nested,
                                            std::vector<std::string>& errors) {
  size_t before = errors.size();
  auto def = ParsePrefab(text, file, "Fuzz", nested, errors);
  if (!def || errors.size() != before) return nullptr;
  return std::make_shared<const engine::Prefab>(file, file, std::move(def));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::log::SetEcho(false);
  std::vector<std::string> errors;
  static const auto kPart = [] {
    std::vector<std::string> e;
    return Parse(R"({"name": "Part", "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}],
                     "children": [{"name": "Tip", "position": [0, 1]}]})",
                 "Parts/Part.json", [](const std::string&, const std::string&) { return nullptr; }, e);
  }();
  auto nested = [](const std::string&, const std::string&) { return kPart; };
  auto prefab = Parse(std::string(reinterpret_cast<const char*>(data), size), "Fuzz.json", nested, errors);
  for (const std::string& e : errors)
    if (e.find('\n') != std::string::npos) __builtin_trap();
  if (!prefab) return 0;
  engine::World world;
  engine::Physics2D::Of(world);
  engine::RegisterPhysicsComponents(world.types());
  if (prefab->Instantiate(world, nullptr, &errors))
    for (int i = 0; i < 3; ++i) world.Step(0.02);
  return 0;
}
