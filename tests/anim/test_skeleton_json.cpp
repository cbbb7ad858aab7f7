/*
 * Checks how skeleton files are read: a good file becomes bones, slots, skins and animations, and
 * a bad one becomes null plus a single log line that names the place of the error. Tests write
 * small JSON assets through the fixture, load them by path through the world's SkeletonLibrary,
 * and inspect the data or logLines. The library remembers results by path, failures included,
 * until Clear is called, so a test that rewrites an asset must clear it to see the new text. The
 * malformed cases are assembled from a few shared JSON fragments, so that each differs from a
 * valid skeleton in one place.
 */
#include <gtest/gtest.h>

#include "anim_fixture.h"
#include "engine/anim/skeleton_json.h"

using namespace engine;
using anim_test::AnimTest;

namespace {

TEST_F(AnimTest, RigLoadsWithBonesSlotsSkinsAndAnimations) {
  auto data = SkeletonLibrary::Of(world).Load("Characters/Rig");
  // Streams the loader's own message on failure, since a null result alone would not say what was
  // wrong with the rig.
  ASSERT_TRUE(data) << (logLines.empty() ? "" : logLines.front());
  EXPECT_EQ(data->name, "Characters/Rig");
  ASSERT_EQ(data->bones.size(), 3u);
  // Parents are stored as indexes into the bones array, so the third bone hangs on the second.
  EXPECT_EQ(data->bones[2].parent, 1);
  EXPECT_FLOAT_EQ(data->bones[1].rotation, 90);
  EXPECT_FLOAT_EQ(data->bones[2].scaleX, 2);
  EXPECT_FLOAT_EQ(data->bones[2].scaleY, 1);  // default
  ASSERT_EQ(data->slots.size(), 3u);
  EXPECT_EQ(data->slots[1].attachment, "eye_open");
  // Colours are written as hex digits and stored as floats, so the last pair, 80, becomes 128 /
  // 255.
  EXPECT_NEAR(data->slots[1].color.a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(data->slots[2].attachment, "");
  // Attachments are looked up by slot index and name: 0 is the torso slot, 1 the eye and 2 the
  // hair.
  ASSERT_TRUE(data->defaultSkin.Find(0, "torso"));
  EXPECT_FLOAT_EQ(data->defaultSkin.Find(0, "torso")->height, 3);
  EXPECT_FLOAT_EQ(data->defaultSkin.Find(1, "eye_closed")->width, 1);  // default size
  ASSERT_TRUE(data->FindSkin("girl"));
  EXPECT_EQ(data->FindSkin("girl")->Find(2, "hair/shop/2")->picture, "Hats/2");
  const AnimationData* jump = data->FindAnimation("jump");
  ASSERT_TRUE(jump);
  ASSERT_EQ(jump->events.size(), 1u);
  EXPECT_EQ(jump->events[0].intValue, 3);
  EXPECT_EQ(jump->events[0].stringValue, "up");
  EXPECT_TRUE(logLines.empty());
}

TEST_F(AnimTest, DurationDefaultsToTheLastKey) {
  // No duration is given. The bone keys end at 0.75 and the event lies at 0.25, so the later of
  // the two, 0.75, becomes the length.
  WriteAsset("Short.json", R"({"bones": [{"name": "root"}], "animations": {
    "a": {"bones": {"root": {"rotate": [{"time": 0, "value": 0}, {"time": 0.75, "value": 10}]}},
          "events": [{"time": 0.25, "name": "e"}]}}})");
  auto data = SkeletonLibrary::Of(world).Load("Short");
  ASSERT_TRUE(data);
  EXPECT_FLOAT_EQ(data->FindAnimation("a")->duration, 0.75f);
}

TEST_F(AnimTest, ParsedDataIsCachedPerPath) {
  auto& lib = SkeletonLibrary::Of(world);
  auto a = lib.Load("Characters/Rig");
  // Breaks the file on disk behind the cache. Getting the same pointer back shows that the second
  // Load did not read it again.
  WriteAsset("Characters/Rig.json", "{ broken");
  EXPECT_EQ(lib.Load("Characters/Rig"), a);
  // After clearing, the broken text is finally read and the load fails. The test's own pointer
  // keeps the old data alive.
  lib.Clear();
  EXPECT_EQ(lib.Load("Characters/Rig"), nullptr);
}

TEST_F(AnimTest, MissingSkeletonIsOneErrorLineAndNull) {
  auto& lib = SkeletonLibrary::Of(world);
  EXPECT_EQ(lib.Load("Characters/Nobody"), nullptr);
  // The failure is cached as well, so asking again returns null without a second log line.
  EXPECT_EQ(lib.Load("Characters/Nobody"), nullptr);
  ASSERT_EQ(logLines.size(), 1u);
  // Finding the text at position 0 means that the line starts with it.
  EXPECT_EQ(logLines[0].rfind("Characters/Nobody: ", 0), 0u) << logLines[0];
}

// The label becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct Malformed {
  const char* label;
  std::string text;
  const char* where;  // the part of the error line after "file: "
};

// A minimal valid skeleton with one piece replaced.
std::string With(const std::string& bones, const std::string& rest = "") {
  // The rest is appended after a comma only when there is one: With("[]") gives {"bones": []},
  // with no trailing comma to spoil the JSON.
  return R"({"bones": )" + bones + (rest.empty() ? "" : ", " + rest) + "}";
}
const std::string kOneBone = R"([{"name": "root"}])";
// The slot wears attachment "a" in its setup pose, so on its own this fragment is an error: some
// skin has to provide "a".
const std::string kSlot = R"("slots": [{"name": "s", "bone": "root", "attachment": "a"}])";
// Provides the attachment that kSlot asks for, which makes the two valid together.
const std::string kSkin = R"("skins": {"default": {"s": {"a": {"picture": "P/a"}}}})";
// Wraps one animation body with a valid slot and skin, so that the animation named "run" is the
// only possible source of an error.
std::string Anim(const std::string& body) { return kSlot + ", " + kSkin + R"(, "animations": {"run": )" + body + "}"; }

class MalformedSkeleton : public AnimTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedSkeleton, GivesOneErrorLineNamingThePlaceAndNoSkeleton) {
  const Malformed& m = GetParam();
  // Keeps the path of the written file, because the error line has to begin with it.
  auto file = WriteAsset("Bad.json", m.text);
  auto& lib = SkeletonLibrary::Of(world);
  EXPECT_EQ(lib.Load("Bad"), nullptr);
  EXPECT_EQ(lib.Load("Bad"), nullptr);  // cached: still one line
  ASSERT_EQ(logLines.size(), 1u);
  const std::string& line = logLines[0];
  // Names from the file are quoted in the message, so a line break inside one must be escaped or
  // the error would span two lines.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(line.rfind(file.string() + ": ", 0), 0u) << line;
  // The location may stand anywhere in the line, so a row can give a full path or just its end,
  // such as "rotate[1].time".
  EXPECT_NE(line.find(m.where), std::string::npos) << line;
}

// Three limits apply to numbers. 1e400 is too big for a double and fails in the JSON parser, 1e39
// fits a double but not a float, and 1e20 fits a float but breaks the scale limit of 10000. A
// parent must be defined before its child, so "a" may not name a "b" that comes later. Skins are
// checked before setup attachments: the unknown-slot row also leaves "a" without a skin, yet the
// skin is what gets reported. In the last row the file holds a real line break, and the message
// shows a backslash and an n.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSkeleton,
    ::testing::Values(
        Malformed{"truncated", R"({"bones": [)", ": (json): "},
        Malformed{"not_an_object", "[1, 2]", "(top): expected an object"},
        Malformed{"no_bones", "{}", "bones: missing"},
        Malformed{"empty_bones", With("[]"), "bones: expected at least one bone"},
        Malformed{"parent_after_child", With(R"([{"name": "a", "parent": "b"}, {"name": "b"}])"),
                  "bones[0].parent: no bone 'b' is defined before this one"},
        Malformed{"duplicate_bone", With(R"([{"name": "a"}, {"name": "a"}])"), "bones[1].name: a bone named 'a'"},
        Malformed{"bone_number_as_text", With(R"([{"name": "a", "x": "1"}])"), "bones[0].x: expected a number"},
        Malformed{"typo_key", With(R"([{"name": "a", "rotaton": 5}])"), "bones[0].rotaton: unknown key"},
        Malformed{"slot_unknown_bone", With(kOneBone, R"("slots": [{"name": "s", "bone": "arm"}])"),
                  "slots[0].bone: no bone 'arm'"},
        Malformed{"skin_unknown_slot", With(kOneBone, kSlot + R"(, "skins": {"default": {"t": {}}})"),
                  "skins.default.t: no slot 't'"},
        Malformed{"attachment_without_picture",
                  With(kOneBone, kSlot + R"(, "skins": {"default": {"s": {"a": {"width": 2}}}})"),
                  "skins.default.s.a.picture: missing"},
        Malformed{"setup_attachment_in_no_skin", With(kOneBone, kSlot), "slots[0].attachment: no skin has"},
        Malformed{"bad_colour", With(kOneBone, R"("slots": [{"name": "s", "bone": "root", "color": "red"}])"),
                  "slots[0].color: expected a colour"},
        Malformed{"key_time_text", With(kOneBone, Anim(R"({"bones": {"root": {"rotate": [{"time": "0", "value": 1}]}}})")),
                  "animations.run.bones.root.rotate[0].time: expected a number"},
        Malformed{"keys_out_of_order",
                  With(kOneBone, Anim(R"({"bones": {"root": {"rotate": [{"time": 1, "value": 1}, {"time": 0.5, "value": 2}]}}})")),
                  "rotate[1].time: keys must be in time order"},
        Malformed{"unknown_curve",
                  With(kOneBone, Anim(R"({"bones": {"root": {"rotate": [{"time": 0, "value": 1, "curve": "bounce"}]}}})")),
                  "rotate[0].curve: expected \"linear\", \"stepped\" or \"ease\""},
        Malformed{"translate_not_pair",
                  With(kOneBone, Anim(R"({"bones": {"root": {"translate": [{"time": 0, "value": 3}]}}})")),
                  "translate[0].value: expected [x, y]"},
        Malformed{"timeline_unknown_bone", With(kOneBone, Anim(R"({"bones": {"arm": {}}})")),
                  "animations.run.bones.arm: no bone 'arm'"},
        Malformed{"attachment_key_unknown_name",
                  With(kOneBone, Anim(R"({"slots": {"s": {"attachment": [{"time": 0, "name": "b"}]}}})")),
                  "animations.run.slots.s.attachment[0].name: no skin has an attachment 'b'"},
        Malformed{"event_without_name", With(kOneBone, Anim(R"({"events": [{"time": 0}]})")),
                  "animations.run.events[0].name: missing"},
        Malformed{"event_int_fraction", With(kOneBone, Anim(R"({"events": [{"time": 0, "name": "e", "int": 1.5}]})")),
                  "events[0].int: expected a whole number"},
        Malformed{"event_past_duration", With(kOneBone, Anim(R"({"duration": 0.5, "events": [{"time": 1, "name": "e"}]})")),
                  "animations.run.events: event 'e' is past the animation's duration"},
        Malformed{"negative_duration", With(kOneBone, Anim(R"({"duration": -1})")),
                  "animations.run.duration: must not be negative"},
        Malformed{"number_beyond_doubles", With(R"([{"name": "a", "x": 1e400}])"), "number overflow parsing '1e400'"},
        Malformed{"bone_scale_huge", With(R"([{"name": "a", "scaleX": 1e20}])"),
                  "bones[0].scaleX: expected a number from -10000 to 10000"},
        Malformed{"bone_beyond_floats", With(R"([{"name": "a", "rotation": 1e39}])"), "bones[0].rotation: number out of range"},
        Malformed{"scale_key_huge",
                  With(kOneBone, Anim(R"({"bones": {"root": {"scale": [{"time": 0, "value": [1, -1e20]}]}}})")),
                  "scale[0].value[1]: expected a number from -10000 to 10000"},
        Malformed{"attachment_without_area",
                  With(kOneBone, kSlot + R"(, "skins": {"default": {"s": {"a": {"picture": "P/a", "width": 0}}}})"),
                  "skins.default.s.a.width: expected a size above 0"},
        Malformed{"name_with_a_line_break", With(R"([{"name": "a", "parent": "x\ny"}])"),
                  "bones[0].parent: no bone 'x\\ny' is defined before this one"}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return std::string(info.param.label); });

}  // namespace
