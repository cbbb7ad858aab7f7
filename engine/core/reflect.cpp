/*
 * Turns prefab values into typed component fields, and looks up the type descriptions that hold
 * those fields. A field's read function picks a ReadField overload by the field's type; on a
 * mismatch the overload reports through the context and returns false. References are only queued
 * here and get their value later, while CopyAll serves the other path, copying one component's
 * state into another.
 */
#include "engine/core/reflect.h"

#include <cmath>

namespace engine {

namespace reflect {

bool ReadField(const FieldReader& r, LoadContext& ctx, bool& out) {
  if (r.IsBool()) { out = r.GetBool(); return true; }
  // Numbers are accepted too: 0 is false, anything else is true.
  if (r.IsNumber()) { out = r.GetNumber() != 0; return true; }
  ctx.Error("expected true or false");
  return false;
}

bool ReadField(const FieldReader& r, LoadContext& ctx, int& out) {
  if (!r.IsNumber()) { ctx.Error("expected a whole number"); return false; }
  double v = r.GetNumber();
  // The range is checked before the cast because converting an out-of-range double to int is
  // undefined. NaN fails the first comparison; 3.0 passes and 3.5 does not.
  if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0) {
    ctx.Error("expected a whole number");
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool ReadField(const FieldReader& r, LoadContext& ctx, float& out) {
  if (!r.IsNumber()) { ctx.Error("expected a number"); return false; }
  out = static_cast<float>(r.GetNumber());
  return true;
}

bool ReadField(const FieldReader& r, LoadContext& ctx, double& out) {
  if (!r.IsNumber()) { ctx.Error("expected a number"); return false; }
  out = r.GetNumber();
  return true;
}

bool ReadField(const FieldReader& r, LoadContext& ctx, std::string& out) {
  if (r.IsNull()) { out.clear(); return true; }
  if (!r.IsString()) { ctx.Error("expected a string"); return false; }
  out = r.GetString();
  return true;
}

namespace {
// Entries past the end of a shorter array keep what the caller put in `out`, which is how optional
// elements get their defaults. A failure can leave `out` partly filled, so callers pass a local
// array and assign the field only on success. `out` must have room for maxN floats.
bool ReadFloats(const FieldReader& r, LoadContext& ctx, float* out, size_t minN, size_t maxN, const char* what) {
  if (!r.IsArray() || r.Size() < minN || r.Size() > maxN) {
    ctx.Error(std::string("expected ") + what);
    return false;
  }
  for (size_t i = 0; i < r.Size(); ++i) {
    auto e = r.At(i);
    if (!e->IsNumber()) {
      ctx.Error(std::string("expected ") + what);
      return false;
    }
    out[i] = static_cast<float>(e->GetNumber());
  }
  return true;
}
}  // namespace

bool ReadField(const FieldReader& r, LoadContext& ctx, Vec2& out) {
  float v[2] = {0, 0};
  if (!ReadFloats(r, ctx, v, 2, 2, "[x, y]")) return false;
  out = {v[0], v[1]};
  return true;
}

bool ReadField(const FieldReader& r, LoadContext& ctx, Vec3& out) {
  float v[3] = {0, 0, 0};
  if (!ReadFloats(r, ctx, v, 2, 3, "[x, y] or [x, y, z]")) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

bool ReadField(const FieldReader& r, LoadContext& ctx, Color& out) {
  if (r.IsString()) {
    std::string s = r.GetString();
    if (Color::FromHex(s.c_str(), out)) return true;
    ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return false;
  }
  // Presets alpha to 1, so [1, 0, 0] reads as opaque red.
  float v[4] = {1, 1, 1, 1};
  if (!ReadFloats(r, ctx, v, 3, 4, "a colour [r, g, b] or [r, g, b, a]")) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool ReadField(const FieldReader& r, LoadContext& ctx, Handle<GameObject>& out) {
  if (r.IsNull()) { out.reset(); return true; }
  if (!r.IsString()) { ctx.Error("expected a reference (path of names)"); return false; }
  // The field is captured by reference and must stay at the same address until the callback runs.
  // Returning true means only that the value was a string; the path may still match nothing.
  ctx.Defer(r.GetString(), [&out](GameObject* go) { out = go; });
  return true;
}

}  // namespace reflect

// Copies the entries as they are now, so the base type needs all its fields registered before this
// call.
TypeInfo& TypeInfo::Inherit(const TypeInfo& base) {
  for (auto& f : base.fields_) fields_.push_back(f);
  for (auto& c : base.extraCopy_) extraCopy_.push_back(c);
  return *this;
}

const FieldInfo* TypeInfo::FindField(const std::string& name) const {
  for (auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

// Both components must be of the type described here, since the field copiers cast without
// checking. Extra copiers run last and can overwrite what the fields set.
void TypeInfo::CopyAll(const Component& from, Component& to, const RemapTable& map) const {
  for (auto& f : fields_) f.copy(from, to, map);
  for (auto& c : extraCopy_) c(from, to, map);
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(const Component& c) const {
  // typeid gives the object's dynamic type, and the match is exact: an unregistered subclass of a
  // registered type yields null.
  auto it = byType_.find(std::type_index(typeid(c)));
  return it == byType_.end() ? nullptr : it->second;
}

}  // namespace engine
