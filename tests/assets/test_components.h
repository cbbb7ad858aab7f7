// Small components the prefab tests fill from JSON: one field of every supported type, and
// ones that record what their hooks saw.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine::testing {

// JSON gives this as a whole number, so "kind": 1 becomes Finish, while the word "Finish" is
// refused.
enum class NodeKind { Normal = 0, Finish = 1 };

struct Marker : Component {
  int id = 0;
};

struct Probe : Component {
  bool flag = false;
  int count = 0;
  float speed = 0;
  double weight = 0;
  std::string title;
  NodeKind kind = NodeKind::Normal;
  Vec2 at;
  Vec3 at3;
  Color tint;
  Color shade;
  Handle<GameObject> target;
  Handle<Marker> marker;
  std::vector<int> ids;
  std::vector<Vec2> points;
  std::vector<std::string> names;
  std::vector<Handle<GameObject>> objects;
  std::vector<Handle<Marker>> markers;
};

// Records what Awake and OnEnable saw; counts hooks across all instances.
struct Watcher : Component {
  // Both counters are shared by every instance in the process and nothing in this struct resets
  // them, so a test that counts hooks must zero them first.
  static inline int awakes = 0;
  static inline int destroys = 0;
  float speed = 0;
  Handle<Marker> marker;
  float speedInAwake = -1;
  // Stays -1 while Awake has not run, and also when it ran with an empty marker; a Marker left at
  // its default id would give 0 instead.
  int markerIdInAwake = -1;
  bool markerSetInEnable = false;
  void Awake() override {
    ++awakes;
    speedInAwake = speed;
    markerIdInAwake = marker ? marker->id : -1;
  }
  void OnEnable() override { markerSetInEnable = static_cast<bool>(marker); }
  void OnDestroy() override { ++destroys; }
};

// Call this on a world's types before building a prefab that uses these components, because an
// unregistered type name fails the build. The members that Watcher's hooks write are left out, so
// a JSON file cannot fill them and a test reads only what the hooks recorded.
inline void RegisterTestComponents(TypeRegistry& types) {
  types.Register<Marker>("Marker").Field("id", &Marker::id);
  types.Register<Probe>("Probe")
      .Field("flag", &Probe::flag)
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("weight", &Probe::weight)
      .Field("title", &Probe::title)
      .Field("kind", &Probe::kind)
      .Field("at", &Probe::at)
      .Field("at3", &Probe::at3)
      .Field("tint", &Probe::tint)
      .Field("shade", &Probe::shade)
      .Field("target", &Probe::target)
      .Field("marker", &Probe::marker)
      .Field("ids", &Probe::ids)
      .Field("points", &Probe::points)
      .Field("names", &Probe::names)
      .Field("objects", &Probe::objects)
      .Field("markers", &Probe::markers);
  types.Register<Watcher>("Watcher").Field("speed", &Watcher::speed).Field("marker", &Watcher::marker);
}

}  // namespace engine::testing
