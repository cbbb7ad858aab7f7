/*
 * Turns the JSON text of a skeleton asset into SkeletonData, or into one error line that names the
 * spot. ParseSkeletonJson parses the text, then Parser reads bones, slots, skins and animations in
 * that order, because the later parts refer to earlier ones by name. The small readers above it
 * check a value's type and range and carry its path along for the message. The first problem found
 * throws ParseError up to ParseSkeletonJson, which writes the error text and drops the half-filled
 * data.
 */
#include "engine/anim/skeleton_json.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Thrown inside the parser only; becomes the one error line.
struct ParseError {
  // Path of the offending value, such as "slots[2].color".
  std::string where;
  std::string what;
};

[[noreturn]] void Fail(const std::string& where, std::string what) { throw ParseError{where, std::move(what)}; }

// An empty path stands for the top level, so a key there is named without a leading dot: "bonez",
// but "slots[0].colour" further down.
std::string Member(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Unknown keys are typos in hand-written assets: name them instead of ignoring them.
void CheckKeys(const json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
    if (!known) Fail(Member(path, it.key()), "unknown key");
  }
}

// Hands the value back so that a check can wrap the expression that uses it.
const json& ExpectObject(const json& v, const std::string& path) {
  if (!v.is_object()) Fail(path, "expected an object");
  return v;
}

const json& ExpectArray(const json& v, const std::string& path) {
  if (!v.is_array()) Fail(path, "expected an array");
  return v;
}

float ToFloat(const json& v, const std::string& path) {
  if (!v.is_number()) Fail(path, "expected a number");
  // Compared as double, before the narrowing: 1e39 fits a double but not a float, whose limit is
  // about 3.4e38.
  if (std::fabs(v.get<double>()) > FLT_MAX) Fail(path, "number out of range");
  return v.get<float>();
}

// Places, lengths and scales: huge ones only overflow the pose and the drawing downstream.
constexpr float kMaxCoordinate = 1e4f;

float ToCoordinate(const json& v, const std::string& path) {
  float f = ToFloat(v, path);
  if (std::fabs(f) > kMaxCoordinate) Fail(path, "expected a number from -10000 to 10000");
  return f;
}

// A missing key gives the default. A key that is present must hold a number, so null is an error
// here.
float OptCoordinate(const json& obj, const char* key, const std::string& path, float def) {
  auto it = obj.find(key);
  return it == obj.end() ? def : ToCoordinate(*it, Member(path, key));
}

// Sizes of pictures: a zero or negative one draws nothing sensible.
float OptSize(const json& obj, const char* key, const std::string& path, float def) {
  float f = OptCoordinate(obj, key, path, def);
  if (!(f > 0)) Fail(Member(path, key), "expected a size above 0");
  return f;
}

std::string ToString(const json& v, const std::string& path) {
  if (!v.is_string()) Fail(path, "expected a string");
  return v.get<std::string>();
}

float OptFloat(const json& obj, const char* key, const std::string& path, float def) {
  auto it = obj.find(key);
  return it == obj.end() ? def : ToFloat(*it, Member(path, key));
}

std::string RequiredName(const json& obj, const char* key, const std::string& path) {
  auto it = obj.find(key);
  if (it == obj.end()) Fail(Member(path, key), "missing");
  std::string s = ToString(*it, Member(path, key));
  if (s.empty()) Fail(Member(path, key), "must not be empty");
  return s;
}

Vec2 ToVec2(const json& v, const std::string& path) {
  // Shape and types are checked together, so [1] or [1, "a"] gets the one message about the form;
  // a number that is too large is then reported by its own index.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) Fail(path, "expected [x, y]");
  return {ToCoordinate(v[0], Index(path, 0)), ToCoordinate(v[1], Index(path, 1))};
}

Color ToColor(const json& v, const std::string& path) {
  Color c;
  if (v.is_string()) {
    if (!Color::FromHex(v.get<std::string>().c_str(), c)) Fail(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return c;
  }
  // Three or four numbers; without the fourth, alpha is 1, so [1, 0, 0] is opaque red.
  bool ok = v.is_array() && (v.size() == 3 || v.size() == 4) &&
            std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
  if (!ok) Fail(path, "expected a colour \"#rrggbbaa\" or [r, g, b, a]");
  c = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
  return c;
}

CurveType ToCurve(const json& obj, const std::string& path) {
  auto it = obj.find("curve");
  if (it == obj.end()) return CurveType::Linear;
  std::string s = ToString(*it, Member(path, "curve"));
  if (s == "linear") return CurveType::Linear;
  if (s == "stepped") return CurveType::Stepped;
  if (s == "ease") return CurveType::Ease;
  Fail(Member(path, "curve"), "expected \"linear\", \"stepped\" or \"ease\", not \"" + s + "\"");
}

// Key times: present, not negative, in order. Returns the time.
float KeyTime(const json& key, const std::string& path, float previous) {
  auto it = key.find("time");
  if (it == key.end()) Fail(Member(path, "time"), "missing");
  float t = ToFloat(*it, Member(path, "time"));
  // Tested before the order, because callers start `previous` at 0 and a negative first key would
  // otherwise be reported as out of order.
  if (t < 0) Fail(Member(path, "time"), "must not be negative");
  // Equal times pass: two keys at 0.5 make the value jump there, since sampling takes the later
  // one.
  if (t < previous) Fail(Member(path, "time"), "keys must be in time order");
  return t;
}

// `read` turns the raw value into V and is given its path. `lastTime` is raised, never lowered, so
// one variable passed through an animation's timelines ends up at its latest key.
template <class V, class ReadValue>
std::vector<Keyframe<V>> ReadCurveKeys(const json& arr, const std::string& path, float& lastTime, ReadValue read) {
  ExpectArray(arr, path);
  std::vector<Keyframe<V>> keys;
  float prev = 0;
  for (size_t i = 0; i < arr.size(); ++i) {
    std::string kp = Index(path, i);
    const json& k = ExpectObject(arr[i], kp);
    CheckKeys(k, kp, {"time", "value", "curve"});
    Keyframe<V> key;
    // `prev` moves along with the key, which gives the time order that Sample relies on in its
    // search.
    key.time = prev = KeyTime(k, kp, prev);
    auto v = k.find("value");
    if (v == k.end()) Fail(Member(kp, "value"), "missing");
    key.value = read(*v, Member(kp, "value"));
    key.curve = ToCurve(k, kp);
    keys.push_back(key);
  }
  if (!keys.empty()) lastTime = std::max(lastTime, keys.back().time);
  return keys;
}

// Fills the SkeletonData it is given, in place. A failure leaves it partly filled, so an instance
// is meant for one Run on empty data.
class Parser {
 public:
  explicit Parser(SkeletonData& d) : d_(d) {}

  void Run(const json& root) {
    ExpectObject(root, "(top)");
    CheckKeys(root, "", {"bones", "slots", "skins", "animations"});
    auto bones = root.find("bones");
    if (bones == root.end()) Fail("bones", "missing");
    ReadBones(*bones);
    if (auto it = root.find("slots"); it != root.end()) ReadSlots(*it);
    d_.defaultSkin.name = SkeletonData::kDefaultSkin;
    // Sized from the slots just read, even without skins, since ReadSkin indexes this table
    // directly by slot number.
    d_.defaultSkin.slots.resize(d_.slots.size());
    if (auto it = root.find("skins"); it != root.end()) ReadSkins(*it);
    // Has to wait for the skins, because slots name attachments that are defined there.
    CheckSetupAttachments();
    if (auto it = root.find("animations"); it != root.end()) ReadAnimations(*it);
  }

 private:
  // Each bone is added after its parent has been looked up, so the lookup sees earlier bones
  // alone. A forward reference, a bone that is its own parent and any cycle all fail, and a
  // parent's index is lower than its child's, which lets UpdateWorldTransform work in one pass.
  void ReadBones(const json& arr) {
    ExpectArray(arr, "bones");
    if (arr.empty()) Fail("bones", "expected at least one bone");
    for (size_t i = 0; i < arr.size(); ++i) {
      std::string p = Index("bones", i);
      const json& b = ExpectObject(arr[i], p);
      CheckKeys(b, p, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY", "length"});
      BoneData bone;
      bone.name = RequiredName(b, "name", p);
      if (d_.FindBone(bone.name) >= 0) Fail(Member(p, "name"), "a bone named '" + bone.name + "' already exists");
      // A null parent means the same as a missing one: the index stays -1 and the bone is a root.
      // Several roots are allowed.
      if (auto it = b.find("parent"); it != b.end() && !it->is_null()) {
        std::string parent = ToString(*it, Member(p, "parent"));
        bone.parent = d_.FindBone(parent);
        if (bone.parent < 0) Fail(Member(p, "parent"), "no bone '" + parent + "' is defined before this one");
      }
      bone.x = OptCoordinate(b, "x", p, 0);
      bone.y = OptCoordinate(b, "y", p, 0);
      bone.rotation = OptFloat(b, "rotation", p, 0);
      bone.scaleX = OptCoordinate(b, "scaleX", p, 1);
      bone.scaleY = OptCoordinate(b, "scaleY", p, 1);
      bone.length = OptCoordinate(b, "length", p, 0);
      d_.bones.push_back(std::move(bone));
    }
  }

  // The order in the array is the draw order, and a slot's position in it becomes the index that
  // skins and timelines use.
  void ReadSlots(const json& arr) {
    ExpectArray(arr, "slots");
    for (size_t i = 0; i < arr.size(); ++i) {
      std::string p = Index("slots", i);
      const json& s = ExpectObject(arr[i], p);
      CheckKeys(s, p, {"name", "bone", "attachment", "color"});
      SlotData slot;
      slot.name = RequiredName(s, "name", p);
      if (d_.FindSlot(slot.name) >= 0) Fail(Member(p, "name"), "a slot named '" + slot.name + "' already exists");
      std::string bone = RequiredName(s, "bone", p);
      slot.bone = d_.FindBone(bone);
      if (slot.bone < 0) Fail(Member(p, "bone"), "no bone '" + bone + "'");
      if (auto it = s.find("attachment"); it != s.end() && !it->is_null())
        slot.attachment = ToString(*it, Member(p, "attachment"));
      if (auto it = s.find("color"); it != s.end()) slot.color = ToColor(*it, Member(p, "color"));
      d_.slots.push_back(std::move(slot));
    }
  }

  // "default" fills the skin that Run has set up; another name gets an entry of its own with a row
  // per slot. An empty key is refused, in keeping with SetSkin, where "" selects the default skin
  // alone.
  void ReadSkins(const json& obj) {
    ExpectObject(obj, "skins");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      std::string p = Member("skins", it.key());
      if (it.key().empty()) Fail(p, "a skin needs a name");
      SkinData* skin = &d_.defaultSkin;
      if (it.key() != SkeletonData::kDefaultSkin) {
        skin = &d_.skins[it.key()];
        skin->name = it.key();
        skin->slots.resize(d_.slots.size());
      }
      ReadSkin(ExpectObject(*it, p), p, *skin);
    }
  }

  void ReadSkin(const json& obj, const std::string& path, SkinData& skin) {
    for (auto s = obj.begin(); s != obj.end(); ++s) {
      std::string sp = Member(path, s.key());
      int slot = d_.FindSlot(s.key());
      if (slot < 0) Fail(sp, "no slot '" + s.key() + "'");
      auto& atts = skin.slots[static_cast<size_t>(slot)];
      // ExpectObject returns the same object, so this begin pairs with the end taken from `s`.
      for (auto a = ExpectObject(*s, sp).begin(); a != s->end(); ++a) {
        std::string ap = Member(sp, a.key());
        // GetAttachment finds nothing for an empty name, so such an attachment could not be shown.
        if (a.key().empty()) Fail(ap, "an attachment needs a name");
        const json& o = ExpectObject(*a, ap);
        CheckKeys(o, ap, {"picture", "x", "y", "rotation", "width", "height", "scaleX", "scaleY"});
        AttachmentData att;
        att.picture = RequiredName(o, "picture", ap);
        att.x = OptCoordinate(o, "x", ap, 0);
        att.y = OptCoordinate(o, "y", ap, 0);
        att.rotation = OptFloat(o, "rotation", ap, 0);
        att.width = OptSize(o, "width", ap, 1);
        att.height = OptSize(o, "height", ap, 1);
        att.scaleX = OptCoordinate(o, "scaleX", ap, 1);
        att.scaleY = OptCoordinate(o, "scaleY", ap, 1);
        atts[a.key()] = std::move(att);
      }
    }
  }

  // One skin is enough, because the skin is chosen at run time. When neither the chosen skin nor
  // the default has the name, the slot resolves to null and draws nothing.
  bool AnySkinHas(int slot, const std::string& name) const {
    if (d_.defaultSkin.Find(slot, name)) return true;
    return std::any_of(d_.skins.begin(), d_.skins.end(), [&](const auto& s) { return s.second.Find(slot, name) != nullptr; });
  }

  void CheckSetupAttachments() const {
    for (size_t i = 0; i < d_.slots.size(); ++i) {
      const SlotData& s = d_.slots[i];
      if (!s.attachment.empty() && !AnySkinHas(static_cast<int>(i), s.attachment))
        Fail(Member(Index("slots", i), "attachment"), "no skin has an attachment '" + s.attachment + "' for slot '" + s.name + "'");
    }
  }

  void ReadAnimations(const json& obj) {
    ExpectObject(obj, "animations");
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      std::string p = Member("animations", it.key());
      if (it.key().empty()) Fail(p, "an animation needs a name");
      AnimationData anim;
      anim.name = it.key();
      ReadAnimation(ExpectObject(*it, p), p, anim);
      d_.animations.emplace(it.key(), std::move(anim));
    }
  }

  // The timelines are read before the duration, which falls back on the latest time among their
  // keys and the events. Bone and slot names become indices here, so posing needs no lookups by
  // name.
  void ReadAnimation(const json& a, const std::string& path, AnimationData& anim) {
    CheckKeys(a, path, {"duration", "bones", "slots", "events"});
    float lastTime = 0;
    if (auto it = a.find("bones"); it != a.end()) {
      std::string bp = Member(path, "bones");
      for (auto b = ExpectObject(*it, bp).begin(); b != it->end(); ++b) {
        std::string p = Member(bp, b.key());
        BoneTimelines tl;
        tl.bone = d_.FindBone(b.key());
        if (tl.bone < 0) Fail(p, "no bone '" + b.key() + "'");
        const json& t = ExpectObject(*b, p);
        CheckKeys(t, p, {"rotate", "translate", "scale"});
        if (auto r = t.find("rotate"); r != t.end())
          tl.rotate = ReadCurveKeys<float>(*r, Member(p, "rotate"), lastTime, ToFloat);
        if (auto r = t.find("translate"); r != t.end())
          tl.translate = ReadCurveKeys<Vec2>(*r, Member(p, "translate"), lastTime, ToVec2);
        if (auto r = t.find("scale"); r != t.end())
          tl.scale = ReadCurveKeys<Vec2>(*r, Member(p, "scale"), lastTime, ToVec2);
        anim.bones.push_back(std::move(tl));
      }
    }
    if (auto it = a.find("slots"); it != a.end()) {
      std::string sp = Member(path, "slots");
      for (auto s = ExpectObject(*it, sp).begin(); s != it->end(); ++s) {
        std::string p = Member(sp, s.key());
        SlotTimelines tl;
        tl.slot = d_.FindSlot(s.key());
        if (tl.slot < 0) Fail(p, "no slot '" + s.key() + "'");
        const json& t = ExpectObject(*s, p);
        CheckKeys(t, p, {"attachment", "color", "alpha"});
        if (auto r = t.find("attachment"); r != t.end()) tl.attachment = ReadAttachmentKeys(*r, Member(p, "attachment"), tl.slot, lastTime);
        if (auto r = t.find("color"); r != t.end())
          tl.color = ReadCurveKeys<Color>(*r, Member(p, "color"), lastTime, ToColor);
        if (auto r = t.find("alpha"); r != t.end())
          tl.alpha = ReadCurveKeys<float>(*r, Member(p, "alpha"), lastTime, ToFloat);
        anim.slots.push_back(std::move(tl));
      }
    }
    if (auto it = a.find("events"); it != a.end()) ReadEvents(*it, Member(path, "events"), anim, lastTime);
    // With the last bone key at 1.2 and an event at 1.5, the default is 1.5; an animation without
    // keys or events gets 0.
    anim.duration = lastTime;
    if (auto it = a.find("duration"); it != a.end()) {
      // A given duration may be shorter than the last bone or slot key, but not earlier than an
      // event; one exactly at the end passes. The check needs the events, so they are read first.
      anim.duration = ToFloat(*it, Member(path, "duration"));
      if (anim.duration < 0) Fail(Member(path, "duration"), "must not be negative");
      for (size_t i = 0; i < anim.events.size(); ++i)
        if (anim.events[i].time > anim.duration)
          Fail(Member(path, "events"), "event '" + anim.events[i].name + "' is past the animation's duration");
    }
  }

  // Null and "" both store an empty name, which hides the slot from that time on. The `name` key
  // itself has to be there, so leaving it out by mistake isn't taken for hiding.
  std::vector<AttachmentKey> ReadAttachmentKeys(const json& arr, const std::string& path, int slot, float& lastTime) {
    ExpectArray(arr, path);
    std::vector<AttachmentKey> keys;
    float prev = 0;
    for (size_t i = 0; i < arr.size(); ++i) {
      std::string kp = Index(path, i);
      const json& k = ExpectObject(arr[i], kp);
      CheckKeys(k, kp, {"time", "name"});
      AttachmentKey key;
      key.time = prev = KeyTime(k, kp, prev);
      auto n = k.find("name");
      if (n == k.end()) Fail(Member(kp, "name"), "missing (null hides the slot)");
      if (!n->is_null()) {
        key.name = ToString(*n, Member(kp, "name"));
        if (!key.name.empty() && !AnySkinHas(slot, key.name))
          Fail(Member(kp, "name"), "no skin has an attachment '" + key.name + "' for this slot");
      }
      keys.push_back(std::move(key));
    }
    if (!keys.empty()) lastTime = std::max(lastTime, keys.back().time);
    return keys;
  }

  void ReadEvents(const json& arr, const std::string& path, AnimationData& anim, float& lastTime) {
    ExpectArray(arr, path);
    float prev = 0;
    for (size_t i = 0; i < arr.size(); ++i) {
      std::string kp = Index(path, i);
      const json& k = ExpectObject(arr[i], kp);
      CheckKeys(k, kp, {"time", "name", "int", "float", "string"});
      AnimationEvent ev;
      ev.time = prev = KeyTime(k, kp, prev);
      ev.name = RequiredName(k, "name", kp);
      if (auto it = k.find("int"); it != k.end()) {
        if (!it->is_number()) Fail(Member(kp, "int"), "expected a whole number");
        // Read as a double so that 3.0 passes as 3 while 3.5 fails. The range is checked before
        // the cast, because converting a double outside int's range is undefined.
        double v = it->get<double>();
        if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) Fail(Member(kp, "int"), "expected a whole number");
        ev.intValue = static_cast<int>(v);
      }
      ev.floatValue = OptFloat(k, "float", kp, 0);
      if (auto it = k.find("string"); it != k.end()) ev.stringValue = ToString(*it, Member(kp, "string"));
      anim.events.push_back(std::move(ev));
    }
    if (!anim.events.empty()) lastTime = std::max(lastTime, anim.events.back().time);
  }

  // Borrowed from the caller, which must keep it alive while the parser runs.
  SkeletonData& d_;
};

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is what a person needs.
std::string JsonMessage(const char* what) {
  std::string s = what;
  // Searching backwards from position 0 tests the start alone. The cut falls after "] ", and a
  // message in another shape is returned as it is.
  if (s.rfind("[json.exception.", 0) == 0) {
    size_t close = s.find("] ");
    if (close != std::string::npos) s = s.substr(close + 2);
  }
  return s;
}

}  // namespace

// Returns null and writes `error` on failure; on success `error` is left as it was. `name` goes
// into the data, while `file` appears just in messages.
std::shared_ptr<const SkeletonData> ParseSkeletonJson(std::string_view text, std::string name,
                                                      std::string_view file, std::string& error) {
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    error = log::OneLine(std::string(file) + ": (json): " + JsonMessage(e.what()));
    return nullptr;
  }
  auto data = std::make_shared<SkeletonData>();
  data->name = std::move(name);
  try {
    Parser(*data).Run(root);
  } catch (const ParseError& e) {
    error = log::OneLine(std::string(file) + ": " + e.where + ": " + e.what);  // names are quoted from the file
    return nullptr;
  } catch (const json::exception& e) {  // a number out of range for its type, and the like
    error = log::OneLine(std::string(file) + ": " + JsonMessage(e.what()));
    return nullptr;
  }
  return data;
}

}  // namespace engine
