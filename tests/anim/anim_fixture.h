// A World with a temporary asset root that tests write skeleton JSON into, and the log captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/anim/skeleton_library.h"
#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace anim_test {

// Three bones (root -> body -> head), three slots, a default and a "girl" skin, and animations for
// every kind of timeline. Times are chosen to land on whole 1/60 s frames.
inline const char* kRig = R"({
  "bones": [
    {"name": "root", "x": 1},
    {"name": "body", "parent": "root", "y": 2, "rotation": 90, "length": 2},
    {"name": "head", "parent": "body", "x": 1, "scaleX": 2}
  ],
  "slots": [
    {"name": "torso", "bone": "body", "attachment": "torso"},
    {"name": "eye", "bone": "head", "attachment": "eye_open", "color": "#ff000080"},
    {"name": "hair-item", "bone": "head"}
  ],
  "skins": {
    "default": {
      "torso": {"torso": {"picture": "Parts/torso", "width": 2, "height": 3}},
      "eye": {"eye_open": {"picture": "Parts/eye_open", "x": 0.5},
              "eye_closed": {"picture": "Parts/eye_closed"}},
      "hair-item": {"hair/shop/1": {"picture": "Hats/1"}}
    },
    "girl": {
      "eye": {"eye_open": {"picture": "Parts/girl_eye"}},
      "hair-item": {"hair/shop/2": {"picture": "Hats/2"}}
    }
  },
  "animations": {
    "idle": {"duration": 1, "bones": {"body": {"translate": [{"time": 0, "value": [0, 0]}]}}},
    "jump": {"duration": 0.5, "events": [{"time": 0.25, "name": "apex", "int": 3, "float": 0.5, "string": "up"}]},
    "walk": {"duration": 1, "events": [{"time": 0, "name": "step"}, {"time": 0.9, "name": "late"}]},
    "pose": {"duration": 0},
    "left": {"duration": 1, "bones": {"root": {"translate": [{"time": 0, "value": [0, 0]}]}}},
    "right": {"duration": 1, "bones": {"root": {"translate": [{"time": 0, "value": [10, 0]}]}}},
    "blink": {"duration": 1, "slots": {"eye": {"attachment": [
      {"time": 0, "name": "eye_open"}, {"time": 0.5, "name": "eye_closed"}, {"time": 0.75, "name": null}]}}},
    "fade": {"duration": 1, "slots": {
      "eye": {"color": [{"time": 0, "value": "#ffffffff"}, {"time": 1, "value": [0, 0, 0, 0]}]},
      "torso": {"alpha": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}}},
    "curves": {"duration": 2, "bones": {
      "root": {"rotate": [{"time": 0, "value": 0, "curve": "linear"}, {"time": 1, "value": 100, "curve": "stepped"},
                          {"time": 1.5, "value": 200, "curve": "ease"}, {"time": 2, "value": 300}]},
      "head": {"translate": [{"time": 0.5, "value": [4, 0]}]},
      "body": {"scale": [{"time": 0, "value": [1, 1]}, {"time": 1, "value": [3, 1]}]}}}
  }
})";

// Each test gets its own directory, world and log capture. SetUp builds them in the order they
// depend on each other, and the rig is on disk before a test body can call Spawn.
class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    engine::log::SetEcho(false);
    // Two of the animation state tests each expect exactly one line naming z-99, so the memory of
    // lines already logged once has to be cleared between tests of one process.
    engine::log::ResetOnce();
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for tests within one process: the first directory ends in -1, the next in -2.
    root_ = std::filesystem::temp_directory_path() /
            ("lr-anim-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(root_);
    world.AddService<engine::AssetDatabase>(std::vector<std::filesystem::path>{root_});
    sink_ = engine::log::AddSink([this](engine::log::Level, std::string_view text) { logLines.emplace_back(text); });
    WriteAsset("Characters/Rig.json", kRig);
  }
  void TearDown() override {
    // The sink writes into logLines, which is destroyed before world because it is declared after
    // it. A line logged that late would reach a dead vector, so the sink goes first.
    engine::log::RemoveSink(sink_);
    // With an error code, a directory that cannot be removed does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::filesystem::path WriteAsset(const std::string& relative, const std::string& text) {
    auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before a caller can load it. An existing file is replaced.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  // A SkeletonAnimation on a new root object, set up the way a prefab would fill it in.
  template <class T = engine::SkeletonAnimation>
  T* Spawn(const std::string& name = "Rig", const std::string& animation = "", bool loop = false,
           const std::string& skeleton = "Characters/Rig") {
    auto* go = world.CreateGameObject(name);
    // The fields are filled in before EndLoading, so the component comes up knowing its skeleton
    // and animation. An initial animation has already started when Spawn returns: listeners added
    // afterwards get no start for it.
    world.BeginLoading(go);
    auto* s = go->AddComponent<T>();
    s->skeletonData = skeleton;
    s->AnimationName = animation;
    s->loop = loop;
    world.EndLoading(go);
    return s;
  }

  void Frames(int n) {
    // After n frames n/60 s have passed, so a key at 0.25 s is due on frame 15.
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60);
  }
  // Between steps currentFrame() names the frame to come: a callback raised right after Frames(10)
  // is recorded on frame 11.
  int framesRun() const { return static_cast<int>(world.time().frameCount); }
  // Inside World::Step: the 1-based number of the frame being run.
  int currentFrame() const { return static_cast<int>(world.time().frameCount) + 1; }

  int LogLinesContaining(const std::string& text) const {
    int n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one.
    for (auto& l : logLines) n += l.find(text) != std::string::npos;
    return n;
  }

  engine::World world;
  std::vector<std::string> logLines;

 private:
  std::filesystem::path root_;
  int sink_ = 0;
};

}  // namespace anim_test
