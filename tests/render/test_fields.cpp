// Prefab fields of the render components, read from JSON the way the prefab loader reads them,
// and carried over by Instantiate.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"

namespace {

using nlohmann::json;

// Presents one JSON value through the engine's field reader interface, so component fields can be
// read here without the prefab loader. Each reader owns its value; elements and members come back
// as new readers holding their own copies, which stay valid after the parent is gone.
class JsonReader final : public engine::FieldReader {
 public:
  explicit JsonReader(json v) : v_(std::move(v)) {}
  bool IsNull() const override { return v_.is_null(); }
  bool IsBool() const override { return v_.is_boolean(); }
  bool IsNumber() const override { return v_.is_number(); }
  bool IsString() const override { return v_.is_string(); }
  bool IsArray() const override { return v_.is_array(); }
  bool IsObject() const override { return v_.is_object(); }
  // The library throws a type error when the value is of another kind, so a caller must ask the
  // matching Is method first. The same holds for GetNumber() and GetString(); whole numbers do
  // convert to double.
  bool GetBool() const override { return v_.get<bool>(); }
  double GetNumber() const override { return v_.get<double>(); }
  std::string GetString() const override { return v_.get<std::string>(); }
  // For a scalar the library answers 1 and for null 0, so this is an element count only once
  // IsArray() or IsObject() is true.
  size_t Size() const override { return v_.size(); }
  std::unique_ptr<engine::FieldReader> At(size_t i) const override { return std::make_unique<JsonReader>(v_.at(i)); }
  std::unique_ptr<engine::FieldReader> Member(const std::string& key) const override {
    // contains() is false for a missing key and for a value that isn't an object, so both give a
    // null reader instead of an exception.
    return v_.contains(key) ? std::make_unique<JsonReader>(v_.at(key)) : nullptr;
  }

 private:
  json v_;
};

class Errors final : public engine::LoadContext {
 public:
  void Error(const std::string& what) override { errors.push_back(what); }
  // No prefab is being built here, so an object reference is answered at once with null rather
  // than left waiting.
  void Defer(std::string, std::function<void(engine::GameObject*)> done) override { done(nullptr); }
  std::vector<std::string> errors;
};

class RenderFields : public ::testing::Test {
 protected:
  // Types are looked up by name in this world's registry, so they have to be registered before
  // Fill() or Find() is used.
  RenderFields() { engine::RegisterRenderComponents(world_.types()); }
  // Sets every field of the JSON object on `c`; returns the errors.
  std::vector<std::string> Fill(engine::Component& c, const std::string& type, const char* text) {
    const engine::TypeInfo* info = world_.types().Find(type);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used here.
    // With an unknown type the loop still runs and reports every key as a missing field.
    EXPECT_TRUE(info) << type;
    Errors ctx;
    // Kept in a variable because items() only refers to the object it walks. Malformed text throws
    // here.
    const json fields = json::parse(text);
    // The library's default object type sorts its keys, so fields are set in alphabetical order,
    // not as written.
    for (auto& [key, value] : fields.items()) {
      const engine::FieldInfo* f = info ? info->FindField(key) : nullptr;
      if (!f) {
        ctx.errors.push_back("no field " + key);
        continue;
      }
      f->read(c, JsonReader(value), ctx);
    }
    return ctx.errors;
  }
  engine::World world_;
};

TEST_F(RenderFields, ParticleSystemReadsRangesBurstsAndNamedChoices) {
  auto* ps = world_.CreateGameObject("Fx")->AddComponent<engine::ParticleSystem>();
  // startSpeed is a single number, which must fill both ends of the range: 3 becomes {3, 3}.
  auto errors = Fill(*ps, "ParticleSystem", R"({
      "startLifetime": [0.5, 1.25], "startSpeed": 3, "bursts": [{"time": 0, "count": 30}, {"time": 0.5, "count": 4}],
      "shape": "circle", "simulationSpace": "world", "looping": false, "sortingOrder": 7, "picture": "Fx/Star"})");
  // errors.front() is evaluated only on failure, when there is at least one message.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(ps->startLifetime, (engine::MinMax{0.5f, 1.25f}));
  EXPECT_EQ(ps->startSpeed, (engine::MinMax{3, 3}));
  // Stops the test on a wrong count, as the next check indexes the second burst.
  ASSERT_EQ(ps->bursts.size(), 2u);
  EXPECT_EQ(ps->bursts[1], (engine::ParticleBurst{0.5f, 4}));
  EXPECT_EQ(ps->shape, engine::ParticleShape::Circle);
  EXPECT_EQ(ps->simulationSpace, engine::SimulationSpace::World);
  EXPECT_FALSE(ps->looping);
  EXPECT_EQ(ps->sortingOrder, 7);
  EXPECT_EQ(ps->picture, "Fx/Star");
}

struct BadCase {
  const char* type;
  const char* json;
};

class RenderFieldErrors : public RenderFields, public ::testing::WithParamInterface<BadCase> {};

TEST_P(RenderFieldErrors, BadValuesAreReportedNotCrashedOn) {
  // Made straight from the registry, with no game object behind it, so reading a field must not
  // depend on one.
  std::unique_ptr<engine::Component> c = world_.types().Find(GetParam().type)->Create();
  auto errors = Fill(*c, GetParam().type, GetParam().json);
  // Each text has one field with one mistake, so exactly one message is due: none would mean the
  // value was accepted silently, two that it was reported twice.
  EXPECT_EQ(errors.size(), 1u);
}

// The mistakes differ in kind: a word for a number, three values for a range, a burst without its
// count, unknown names, a number for a name, and a plain string where material needs an object.
INSTANTIATE_TEST_SUITE_P(Cases, RenderFieldErrors,
                         ::testing::Values(BadCase{"ParticleSystem", R"({"startSize": "big"})"},
                                           BadCase{"ParticleSystem", R"({"startSize": [1, 2, 3]})"},
                                           BadCase{"ParticleSystem", R"({"bursts": [{"time": 1}]})"},
                                           BadCase{"ParticleSystem", R"({"shape": "square"})"},
                                           BadCase{"ParticleSystem", R"({"simulationSpace": 5})"},
                                           BadCase{"TextRenderer", R"({"alignment": "justify"})"},
                                           BadCase{"LineRenderer", R"({"material": "red"})"}));

TEST_F(RenderFields, LineAndTextReadTheirOwnForms) {
  auto* go = world_.CreateGameObject("Arm");
  auto* line = go->AddComponent<engine::LineRenderer>();
  auto* text = go->AddComponent<engine::TextRenderer>();
  auto lineErrors = Fill(*line, "LineRenderer", R"({
      "positions": [[0, 0, 0], [1, 2, 0]], "material": {"color": "#ff0000", "texture": "Arms/Rope"},
      "startWidth": 0.2, "numCapVertices": 4})");
  auto textErrors = Fill(*text, "TextRenderer", R"({"text": "关卡 7", "alignment": "right", "fontSize": 0.8})");
  EXPECT_TRUE(lineErrors.empty() && textErrors.empty());
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), (engine::Vec3{1, 2, 0}));
  // A six-digit colour has no alpha of its own and must come out opaque.
  EXPECT_EQ(line->material.color, engine::Color(1, 0, 0, 1));
  EXPECT_EQ(line->material.texture, "Arms/Rope");
  EXPECT_EQ(line->numCapVertices, 4);
  EXPECT_EQ(text->text, "关卡 7");
  EXPECT_EQ(text->alignment, engine::TextAlign::Right);
}

// A copy made by Instantiate draws the same as the original.
TEST_F(RenderFields, InstantiateCopiesEveryField) {
  // A lost field shows only if its value here differs from the default, so a field added to one of
  // these components needs such a value below and a matching check on the copy.
  auto* root = world_.CreateGameObject("Fx");
  auto* ps = root->AddComponent<engine::ParticleSystem>();
  ps->duration = 2, ps->looping = false, ps->startLifetime = {1, 2}, ps->startSpeed = {3, 4};
  ps->startSize = {0.2f, 0.3f}, ps->startColor = {1, 0, 0, 1}, ps->colorOverLifetime = true;
  ps->endColor = {0, 0, 1, 0}, ps->gravityModifier = 0.5f, ps->rateOverTime = 3, ps->bursts = {{0.25f, 9}};
  ps->shape = engine::ParticleShape::Circle, ps->radius = 0.7f, ps->angle = 12;
  ps->simulationSpace = engine::SimulationSpace::World, ps->maxParticles = 77, ps->playOnAwake = false;
  ps->picture = "Fx/Spark", ps->sortingOrder = 3;
  auto* line = root->AddComponent<engine::LineRenderer>();
  line->positions = {{0, 0, 0}, {1, 1, 0}}, line->useWorldSpace = false, line->loop = true;
  line->startWidth = 0.3f, line->endWidth = 0.1f, line->widthMultiplier = 2;
  line->startColor = {1, 0, 0, 1}, line->endColor = {0, 1, 0, 1}, line->material = {{0, 0, 1, 1}, "Rope", 0.5f};
  line->textureOffset = 0.25f, line->numCapVertices = 3, line->sortingOrder = -2;
  auto* sprite = root->AddComponent<engine::SpriteRenderer>();
  sprite->picture = "Hand", sprite->size = {2, 1}, sprite->pivot = {0, 1}, sprite->color = {1, 1, 1, 0.5f};
  sprite->flipX = true, sprite->flipY = true, sprite->sortingOrder = 5;
  auto* text = root->AddComponent<engine::TextRenderer>();
  text->text = "7", text->fontSize = 2, text->color = {0, 1, 0, 1}, text->alignment = engine::TextAlign::Left;
  text->pivot = {0, 0}, text->maxWidth = 3, text->bold = true, text->sortingOrder = 9;
  auto* cam = root->AddComponent<engine::Camera>();
  cam->orthographicSize = 7, cam->backgroundColor = {1, 0.97f, 0.92f, 1}, cam->main = true;

  auto* copy = world_.Instantiate(root);
  auto* ps2 = copy->GetComponent<engine::ParticleSystem>();
  // Exact float comparison works because both sides come from the same float literals or are plain
  // copies.
  EXPECT_TRUE(ps2->duration == 2 && !ps2->looping && ps2->startLifetime == ps->startLifetime &&
              ps2->startSpeed == ps->startSpeed && ps2->startSize == ps->startSize && ps2->startColor == ps->startColor &&
              ps2->colorOverLifetime && ps2->endColor == ps->endColor && ps2->gravityModifier == 0.5f &&
              ps2->rateOverTime == 3 && ps2->bursts == ps->bursts && ps2->shape == ps->shape && ps2->radius == 0.7f &&
              ps2->angle == 12 && ps2->simulationSpace == ps->simulationSpace && ps2->maxParticles == 77 &&
              !ps2->playOnAwake && ps2->picture == "Fx/Spark" && ps2->sortingOrder == 3);
  auto* line2 = copy->GetComponent<engine::LineRenderer>();
  EXPECT_TRUE(line2->positions == line->positions && !line2->useWorldSpace && line2->loop && line2->startWidth == 0.3f &&
              line2->endWidth == 0.1f && line2->widthMultiplier == 2 && line2->startColor == line->startColor &&
              line2->endColor == line->endColor && line2->material == line->material && line2->textureOffset == 0.25f &&
              line2->numCapVertices == 3 && line2->sortingOrder == -2);
  auto* sprite2 = copy->GetComponent<engine::SpriteRenderer>();
  EXPECT_TRUE(sprite2->picture == "Hand" && sprite2->size == sprite->size && sprite2->pivot == sprite->pivot &&
              sprite2->color == sprite->color && sprite2->flipX && sprite2->flipY && sprite2->sortingOrder == 5);
  auto* text2 = copy->GetComponent<engine::TextRenderer>();
  EXPECT_TRUE(text2->text == "7" && text2->fontSize == 2 && text2->color == text->color &&
              text2->alignment == engine::TextAlign::Left && text2->pivot == text->pivot && text2->maxWidth == 3 &&
              text2->bold && text2->sortingOrder == 9);
  auto* cam2 = copy->GetComponent<engine::Camera>();
  // The main flag is copied too, leaving two flagged cameras in this world.
  EXPECT_TRUE(cam2->orthographicSize == 7 && cam2->backgroundColor == cam->backgroundColor && cam2->main);
}

}  // namespace
