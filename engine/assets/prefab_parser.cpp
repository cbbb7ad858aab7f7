/*
 * Turns prefab text into a tree of object definitions in two steps. TrackingSax builds the JSON
 * document while remembering the path to the value being read, so a number the JSON parser itself
 * rejects can still be reported by object and field. Parser then walks the document from the root
 * entry, recursing through children, asking the loader for placed prefabs and collecting error
 * lines rather than stopping at the first. The stored field readers point into the document, so
 * the definition shares ownership of it. Object counts and depth build up during the walk and are
 * copied out last.
 */
#include "engine/assets/prefab_parser.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets/prefab.h"
#include "engine/assets/prefab_limits.h"
#include "engine/core/log.h"

namespace engine::prefab_detail {

namespace {

// Keeps the file's key order, so errors and overrides follow the order they were written in.
using Json = nlohmann::ordered_json;

// FieldReader over one value of the parsed document (which outlives every reader).
class JsonReader final : public FieldReader {
 public:
  explicit JsonReader(const Json* value) : v_(value) {}
  bool IsNull() const override { return v_->is_null(); }
  bool IsBool() const override { return v_->is_boolean(); }
  bool IsNumber() const override { return v_->is_number(); }
  bool IsString() const override { return v_->is_string(); }
  bool IsArray() const override { return v_->is_array(); }
  bool IsObject() const override { return v_->is_object(); }
  // The getters test the type first because nlohmann's get throws on a mismatch; here a wrong type
  // reads as false, 0 or an empty string.
  bool GetBool() const override { return v_->is_boolean() && v_->get<bool>(); }
  double GetNumber() const override { return v_->is_number() ? v_->get<double>() : 0.0; }
  std::string GetString() const override { return v_->is_string() ? v_->get<std::string>() : std::string(); }
  // Counts an object's members too, though At indexes arrays alone and gives a null value for
  // anything else.
  size_t Size() const override { return v_->is_array() || v_->is_object() ? v_->size() : 0; }
  std::unique_ptr<FieldReader> At(size_t i) const override {
    // One shared null stands in for a bad index or a non-array, so callers get a usable reader.
    // Being static, it outlives the readers that point to it.
    static const Json kNull;
    return std::make_unique<JsonReader>(v_->is_array() && i < v_->size() ? &(*v_)[i] : &kNull);
  }
  // Unlike At, this returns no reader at all for an absent key, which keeps "not given" apart from
  // a member written as null.
  std::unique_ptr<FieldReader> Member(const std::string& key) const override {
    if (!v_->is_object()) return nullptr;
    auto it = v_->find(key);
    return it == v_->end() ? nullptr : std::make_unique<JsonReader>(&*it);
  }

 private:
  const Json* v_;
};

// In an override, a key that is neither an object property nor one of these is taken as a
// component type name, so these have to be ruled out first.
bool IsReservedInOverride(const std::string& key) {
  return key == "components" || key == "children" || key == "prefab" || key == "overrides";
}

// The name an instance of a prefab gets when the placing entry gives none.
std::string RootName(const ObjectDef& root) {
  // A plain root is given a name by Parser::Object, so the recursion passes through roots that
  // place another prefab without renaming it, down to the first one that has a name.
  if (root.props.name) return *root.props.name;
  return root.nested ? RootName(root.nested->def().root) : std::string("GameObject");
}

// "Characters/Player" or "Characters/Player.json" -> "Player".
std::string LastName(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The length test leaves a file called just ".json" with its name instead of an empty one.
  if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
  return name;
}

// "line 3, column 7: <what went wrong>" from a parse error over `text`.
std::string DescribeSyntaxError(const nlohmann::json::parse_error& e, std::string_view text) {
  size_t at = e.byte > 0 ? std::min<size_t>(e.byte - 1, text.size()) : 0;
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < at; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  std::string what = e.what();
  // nlohmann's text starts "[json.exception.parse_error.101] parse error at line L, column C: ".
  size_t cut = what.find(": ", what.find("parse error"));
  if (cut != std::string::npos) what = what.substr(cut + 2);
  return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) + ": " + what;
}

// Builds the document like nlohmann's own parser, keeping the path to the value being read so a
// number beyond the double range (which stops the parse) is reported at its object and field.
class TrackingSax : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  // With exceptions off, a failure makes sax_parse return false and the cause is picked up from
  // parse_error below.
  TrackingSax(Json& doc, std::string rootName) : Base(doc, /*allow_exceptions=*/false), rootName_(std::move(rootName)) {}

  bool null() { return Value() && Base::null(); }
  bool boolean(bool b) { return Value() && Base::boolean(b); }
  bool number_integer(Json::number_integer_t n) { return Value() && Base::number_integer(n); }
  bool number_unsigned(Json::number_unsigned_t n) { return Value() && Base::number_unsigned(n); }
  bool number_float(Json::number_float_t n, const Json::string_t& s) { return Value() && Base::number_float(n, s); }
  bool binary(Json::binary_t& b) { return Value() && Base::binary(b); }
  bool string(Json::string_t& s) {
    // Counts the element, then notes the strings that can label an object in an error. They are
    // known from the moment they are read, so an object whose "name" comes after the bad number is
    // reported under its fallback name.
    Value();
    if (!frames_.empty() && !frames_.back().array) {
      Frame& f = frames_.back();
      if (f.key == "name") f.name = s;
      else if (f.key == "type") f.type = s;
      else if (f.key == "prefab") f.prefab = s;
    }
    return Base::string(s);
  }
  bool start_object(std::size_t n) {
    // Must come before the push: the new object is an element of the enclosing array, and counting
    // after the push would look at the new frame instead.
    Value();
    frames_.push_back({});
    return Base::start_object(n);
  }
  bool key(Json::string_t& k) {
    // The frame exists because keys are read only inside an object, whose start_object pushed it.
    frames_.back().key = k;
    return Base::key(k);
  }
  bool end_object() {
    frames_.pop_back();
    return Base::end_object();
  }
  bool start_array(std::size_t n) {
    Value();
    frames_.push_back({true});
    return Base::start_array(n);
  }
  bool end_array() {
    frames_.pop_back();
    return Base::end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
    // Syntax errors arrive as Json::parse_error and are copied whole for DescribeSyntaxError. A
    // number too large for a double arrives as another exception type with id 406; Where() can
    // still describe it because the frames stay as they were when parsing stopped.
    if constexpr (std::is_same_v<Exception, Json::parse_error>) syntax_.emplace(ex);
    else if (ex.id == 406) outOfRange_ = Where() + ": number out of range";
    return Base::parse_error(position, token, ex);
  }

  const std::optional<Json::parse_error>& syntaxError() const { return syntax_; }
  // "object path: field: number out of range", when that stopped the parse.
  const std::string& outOfRange() const { return outOfRange_; }

 private:
  struct Frame {
    bool array = false;
    std::string key;   // objects: the member being read
    size_t count = 0;  // arrays: elements begun
    std::string name, type, prefab;
  };

  // Called before a value is handed to the base class. It returns true so the one-line callbacks
  // can chain it with &&.
  bool Value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
    return true;
  }

  static std::string Named(const Frame& f, const std::string& fallback) {
    if (!f.name.empty()) return f.name;
    return f.prefab.empty() ? fallback : LastName(f.prefab);
  }

  // The same object path and field label the parser's own error lines use.
  std::string Where() const {
    // Follows the open frames from the root down. With frames for the root (key "children"), its
    // array, a child named "Arm" (key "components"), that array and a component of type "Sprite"
    // (key "size"), the result is "Root/Arm: Sprite.size" for a root named "Root".
    if (frames_.empty() || frames_[0].array) return "(root)";
    std::string where = Named(frames_[0], rootName_);
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      // True when the number lies inside an object that is an element of this member's array, not
      // directly in the array.
      const bool element = i + 2 < frames_.size() && frames_[i + 1].array && !frames_[i + 2].array;
      if (f.key == "children" && element) {
        // Steps over the array frame; the loop's own increment then lands on the child object,
        // which is handled like the root.
        i += 1;
        where += "/" + Named(frames_[i + 1], "GameObject");
        continue;
      }
      if (f.key == "components" && element && !frames_[i + 2].type.empty())
        return where + ": " + frames_[i + 2].type + "." + frames_[i + 2].key;
      if (f.key == "components" && i + 1 < frames_.size())
        return where + ": components[" + std::to_string(frames_[i + 1].count - 1) + "]";
      return where + ": " + f.key;
    }
    return where;
  }

  std::string rootName_;
  std::vector<Frame> frames_;
  std::optional<Json::parse_error> syntax_;
  std::string outOfRange_;
};

// Field and property names whose numbers are places or extents in the world: kept within
// +-kMaxCoordinate, so nothing downstream (physics, the picture cache) meets an absurd size.
bool IsGeometric(const std::string& key) {
  // Matched anywhere in the lower-cased name, so "startPos" and "boxSize" both count. A new word
  // here also puts the limit on existing fields that happen to contain it.
  static const char* const kWords[] = {"pos", "size", "scale", "amplitude", "offset", "width",
                                       "height", "radius", "anchor", "point", "length", "distance"};
  std::string lower;
  for (char c : key) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* w : kWords)
    if (lower.find(w) != std::string::npos) return true;
  return false;
}

// Sizes of shapes: a zero or negative one has no inside.
bool IsExtent(const std::string& key) { return key == "size" || key == "radius" || key == "width" || key == "height"; }

// What is wrong with the numbers of `v` (read as field or property `key`), or "".
std::string NumberProblem(const Json& v, const std::string& key, bool geometric, bool extent, int depth = 0) {
  // Field values can nest freely, so the recursion has its own stop to protect the stack.
  if (depth > kMaxPrefabDepth) return "nested more than " + std::to_string(kMaxPrefabDepth) + " deep";
  if (v.is_number()) {
    double d = v.get<double>();
    // Tested against float, not just double: 1e39 is a valid double but does not fit in a float.
    // It comes first, so such a value is "out of range" whatever its field.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return "number out of range";
    if (geometric && std::fabs(d) > kMaxCoordinate)
      return "expected a number from -" + std::to_string(static_cast<int>(kMaxCoordinate)) + " to " +
             std::to_string(static_cast<int>(kMaxCoordinate));
    if (extent && d <= 0) return "expected a size above 0";
    return {};
  }
  if (v.is_array()) {
    // Elements keep the array's key and flags, so "size": [2, 0] fails on its second number.
    for (const Json& e : v)
      if (auto p = NumberProblem(e, key, geometric, extent, depth + 1); !p.empty()) return p;
  } else if (v.is_object()) {
    // Being geometric is inherited by everything inside, so in "offset": {"x": 20000} the x is
    // refused. Being an extent is decided again by each member's own key.
    for (auto it = v.begin(); it != v.end(); ++it)
      if (auto p = NumberProblem(it.value(), it.key(), geometric || IsGeometric(it.key()), IsExtent(it.key()), depth + 1);
          !p.empty())
        return p;
  }
  return {};
}

std::string NumberProblem(const Json& v, const std::string& key) {
  return NumberProblem(v, key, IsGeometric(key), IsExtent(key));
}

// Serves one file: the object count, depth and limit flag run on across the whole walk. It keeps
// references to the file name, loader and error list, which must outlive it.
class Parser {
 public:
  Parser(const std::string& file, const NestedLoader& loadNested, std::vector<std::string>& errors)
      : file_(file), loadNested_(loadNested), errors_(errors) {}

  // `depth` counts the levels above this entry (0 for the root).
  void Object(const Json& v, ObjectDef& out, const std::string& parentWhere, const std::string& defaultName,
              int depth) {
    // The name comes first: every error line of the entry names the object.
    std::string name = defaultName;
    auto nameIt = v.find("name");
    bool named = nameIt != v.end() && nameIt->is_string();
    if (named) name = nameIt->get<std::string>();
    auto prefabIt = v.find("prefab");
    bool placesPrefab = prefabIt != v.end() && prefabIt->is_string() && !prefabIt->get<std::string>().empty();
    if (placesPrefab && !named) name = LastName(prefabIt->get<std::string>());
    // Run a second time below if the name changes once the placed prefab is loaded.
    auto setWhere = [&] { out.where = parentWhere.empty() ? name : parentWhere + "/" + name; };
    setWhere();

    if (prefabIt != v.end()) {
      if (!placesPrefab) {
        Error(out.where, "prefab", "expected the path of a prefab");
      } else {
        // The loader's error lines need a path before the inner root's name can be known, so they
        // carry the name taken from the file path.
        out.nested = loadNested_(prefabIt->get<std::string>(), file_ + ": " + out.where + ": prefab");
        if (out.nested && !named) {
          // From here on the entry goes by the name its instance will really have: an unnamed
          // entry placing "Characters/Player" changes from "Player" to "Hero" if that prefab's
          // root is called "Hero".
          name = RootName(out.nested->def().root);
          setWhere();
        }
        if (out.nested) {
          const PrefabDef& inner = out.nested->def();
          // An instance brings all its objects at once. Placed with 2 levels above it and 3 levels
          // of its own, it reaches level 5.
          Count(out.where, "prefab", inner.objects, depth + inner.depth);
        }
      }
    } else {
      // Set before the members are read, so a "name" of the wrong type is reported but leaves the
      // default in place.
      out.props.name = name;  // a plain object always gets a name; an instance keeps its own
      Count(out.where, "children", 1, depth + 1);
    }

    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string& key = it.key();
      const Json& value = it.value();
      if (key == "prefab") continue;
      // Also true for a property with a bad value, which has then been reported and must not end
      // up as "unknown property" as well.
      if (Property(key, value, out.props, out.where)) continue;
      if (key == "components") {
        Components(value, out.components, out.where);
      } else if (key == "children") {
        Children(value, out.children, out.where, depth);
      } else if (key == "overrides") {
        // Tests for the key, not for a loaded prefab, so overrides are still checked when the
        // prefab itself could not be loaded.
        if (prefabIt == v.end())
          Error(out.where, "overrides", "only an entry that places a prefab can have overrides");
        else
          Overrides(value, out.overrides, out.where);
      } else {
        Error(out.where, key, "unknown property");
      }
    }
  }

 private:
  // Names and keys are quoted from the file: escaped, so the line stays one line.
  void Error(const std::string& where, const std::string& key, const std::string& what) {
    errors_.push_back(log::OneLine(file_ + ": " + where + ": " + key + ": " + what));
  }

  // Adds `objects` at tree level `levels`; the first entry past a limit is reported, once.
  void Count(const std::string& where, const std::string& key, size_t objects, int levels) {
    // Totals are updated even after a limit was reported. Exactly kMaxPrefabObjects objects pass;
    // one more is an error.
    objects_ += objects;
    depth_ = std::max(depth_, levels);
    if (tooMany_) return;
    if (objects_ > kMaxPrefabObjects) {
      Error(where, key, "more than " + std::to_string(kMaxPrefabObjects) + " objects in one load");
      tooMany_ = true;
    } else if (levels > kMaxPrefabDepth) {
      Error(where, key, "objects nested more than " + std::to_string(kMaxPrefabDepth) + " deep");
      tooMany_ = true;
    }
  }

  // Reads [x, y] or [x, y, z] (z defaults to `z`); false when the value has another shape.
  static bool ReadVec(const Json& v, float z, Vec3& out) {
    // The default z differs by caller: [2, 3] becomes (2, 3, 0) as a position and (2, 3, 1) as a
    // scale. `out` is untouched on failure.
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
    for (auto& e : v)
      if (!e.is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : z};
    return true;
  }

  // True when `key` is an object property (whether or not its value was good).
  bool Property(const std::string& key, const Json& v, ObjectProps& p, const std::string& where) {
    if (key == "position" || key == "rotation" || key == "scale") {
      // Runs before the conversions to float below, which would be undefined for values beyond
      // float's range. By their names, position and scale also get the coordinate limit and
      // rotation does not; a scale may be zero or negative, as it is not an extent.
      if (auto problem = NumberProblem(v, key); !problem.empty()) {
        Error(where, key, problem);
        return true;
      }
    }
    if (key == "name") {
      if (v.is_string()) p.name = v.get<std::string>();
      else Error(where, key, "expected a string");
    } else if (key == "tag") {
      if (v.is_string()) p.tag = v.get<std::string>();
      else Error(where, key, "expected a string");
    } else if (key == "layer") {
      if (v.is_string()) {
        // Kept as text, since layer names belong to a world and none is at hand while parsing.
        p.layerName = v.get<std::string>();
      } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 31) {
        p.layer = v.get<int>();
      } else {
        Error(where, key, "expected a layer number 0-31 or a layer name");
      }
    } else if (key == "active") {
      if (v.is_boolean()) p.active = v.get<bool>();
      else Error(where, key, "expected true or false");
    } else if (key == "position") {
      Vec3 pos;
      if (ReadVec(v, 0, pos)) p.position = pos;
      else Error(where, key, "expected [x, y] or [x, y, z]");
    } else if (key == "rotation") {
      if (v.is_number()) p.rotation = v.get<float>();
      else Error(where, key, "expected a number (degrees)");
    } else if (key == "scale") {
      Vec3 s;
      // A single number scales z too: 2 gives (2, 2, 2), while [2, 2] leaves z at 1.
      if (v.is_number()) p.scale = Vec3{v.get<float>(), v.get<float>(), v.get<float>()};
      else if (ReadVec(v, 1, s)) p.scale = s;
      else Error(where, key, "expected a number, [x, y] or [x, y, z]");
    } else {
      return false;
    }
    return true;
  }

  // `skipType` is true for an entry of "components", where "type" names the component. In an
  // override the type is the key itself, so a member called "type" is an ordinary field.
  // `out.type` must be set beforehand because the error lines use it.
  void Fields(const Json& v, ComponentDef& out, const std::string& where, bool skipType) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (skipType && it.key() == "type") continue;
      if (it.key() == "enabled") {
        if (it->is_boolean()) out.enabled = it->get<bool>();
        else Error(where, out.type + ".enabled", "expected true or false");
        continue;
      }
      if (auto problem = NumberProblem(it.value(), it.key()); !problem.empty()) {
        Error(where, out.type + "." + it.key(), problem);
        continue;
      }
      // Stores the address of the value inside the document, which therefore must not be changed
      // after parsing.
      out.fields.push_back({it.key(), std::make_shared<JsonReader>(&it.value())});
    }
  }

  void Components(const Json& v, std::vector<ComponentDef>& out, const std::string& where) {
    if (!v.is_array()) {
      Error(where, "components", "expected an array of components");
      return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
      const Json& c = v[i];
      // Uses the position in the file, so skipped entries do not shift the numbers of later ones.
      std::string label = "components[" + std::to_string(i) + "]";
      if (!c.is_object()) {
        Error(where, label, "expected an object with a \"type\"");
        continue;
      }
      auto type = c.find("type");
      if (type == c.end() || !type->is_string() || type->get<std::string>().empty()) {
        Error(where, label, "expected \"type\": the component type name");
        continue;
      }
      ComponentDef def;
      def.type = type->get<std::string>();
      Fields(c, def, where, true);
      out.push_back(std::move(def));
    }
  }

  void Children(const Json& v, std::vector<ObjectDef>& out, const std::string& where, int depth) {
    if (!v.is_array()) {
      Error(where, "children", "expected an array of objects");
      return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_object()) {
        Error(where, "children[" + std::to_string(i) + "]", "expected an object");
        continue;
      }
      // A child would sit at level depth + 2. An entry with 63 levels above it is itself at level
      // 64 and is accepted, but its children are refused here, before the recursion goes deeper.
      if (depth + 1 >= kMaxPrefabDepth) {
        Error(where, "children", "objects nested more than " + std::to_string(kMaxPrefabDepth) + " deep");
        return;
      }
      if (tooMany_) return;
      // Filled in place. The recursion appends to this child's own `children`, not to `out`, so
      // the reference stays valid during the call.
      out.emplace_back();
      Object(v[i], out.back(), where, "GameObject", depth + 1);
    }
  }

  void Overrides(const Json& v, std::vector<OverrideDef>& out, const std::string& where) {
    if (!v.is_object()) {
      Error(where, "overrides", "expected an object of paths inside the instance");
      return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
      // "." and an empty key both mean the instance's root. Whether a target exists in the placed
      // prefab is not checked here.
      std::string target = it.key() == "." ? std::string() : it.key();
      if (!target.empty() && target.front() == '/') {
        Error(where, "overrides", "\"" + target + "\": a path inside the instance cannot start with \"/\"");
        continue;
      }
      if (!it->is_object()) {
        Error(where, "overrides", "\"" + target + "\": expected an object of properties and components");
        continue;
      }
      OverrideDef def;
      def.target = target;
      def.where = target.empty() ? where : where + "/" + target;
      for (auto f = it->begin(); f != it->end(); ++f) {
        // The order decides what a key means: object property, then reserved word, then component
        // type.
        if (Property(f.key(), f.value(), def.props, def.where)) continue;
        if (IsReservedInOverride(f.key())) {
          Error(def.where, f.key(), "cannot be overridden");
        } else if (!f->is_object()) {
          Error(def.where, f.key(), "expected an object of fields");
        } else {
          ComponentDef c;
          c.type = f.key();
          Fields(f.value(), c, def.where, false);
          def.components.push_back(std::move(c));
        }
      }
      out.push_back(std::move(def));
    }
  }

  const std::string& file_;
  const NestedLoader& loadNested_;
  std::vector<std::string>& errors_;
  size_t objects_ = 0;
  int depth_ = 0;
  bool tooMany_ = false;  // a limit was passed: nothing more is read

 public:
  size_t objects() const { return objects_; }
  int depth() const { return depth_; }
};

}  // namespace

std::unique_ptr<PrefabDef> ParsePrefab(std::string_view text, const std::string& file, const std::string& rootName,
                                       const NestedLoader& loadNested, std::vector<std::string>& errors) {
  auto doc = std::make_shared<Json>();
  TrackingSax sax(*doc, rootName);
  // Comments in the file are accepted, but text after the root value is an error. Numbers beyond
  // double stop the parse here; those that merely exceed float get through and are caught by
  // NumberProblem.
  if (!Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, /*strict=*/true,
                       /*ignore_comments=*/true)) {
    if (sax.syntaxError()) errors.push_back(log::OneLine(file + ": " + DescribeSyntaxError(*sax.syntaxError(), text)));
    else errors.push_back(log::OneLine(file + ": " + (sax.outOfRange().empty() ? "cannot be read" : sax.outOfRange())));
    return nullptr;
  }
  // Parser::Object looks up and iterates members by key, so anything but an object has to be
  // turned away first.
  if (!doc->is_object()) {
    errors.push_back(file + ": expected a JSON object (the root object entry)");
    return nullptr;
  }
  auto def = std::make_unique<PrefabDef>();
  def->document = doc;
  Parser parser(file, loadNested, errors);
  // The empty parent path makes the root's own name the start of every object path.
  parser.Object(*doc, def->root, "", rootName, 0);
  def->objects = parser.objects();
  def->depth = parser.depth();
  return def;
}

}  // namespace engine::prefab_detail
