// Component types by name with their fields: what prefabs fill in and what Instantiate copies.
//
//   types.Register<HandController>("HandController")
//       .Field("speed", &HandController::speed)
//       .Field("hand", &HandController::hand);   // a Handle<GameObject> inside the prefab
//
// Field values come through FieldReader (JSON lives in the asset loader, not in headers).
// Supported field types: bool, int, float, double, std::string, enums (stored as int), Vec2, Vec3,
// Color, Handle<GameObject>, Handle<SomeComponent>, std::vector of any of these, and any type with
// a ReadField(const FieldReader&, LoadContext&, T&) overload found by argument-dependent lookup.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

// A read-only view of one value of a prefab (a JSON value underneath).
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  virtual bool IsNull() const = 0;
  virtual bool IsBool() const = 0;
  virtual bool IsNumber() const = 0;
  virtual bool IsString() const = 0;
  virtual bool IsArray() const = 0;
  virtual bool IsObject() const = 0;
  virtual bool GetBool() const = 0;
  virtual double GetNumber() const = 0;
  virtual std::string GetString() const = 0;
  virtual size_t Size() const = 0;                                    // array length
  virtual std::unique_ptr<FieldReader> At(size_t i) const = 0;        // array element
  virtual std::unique_ptr<FieldReader> Member(const std::string& key) const = 0;  // or null
};

// What a field reader needs besides the value: where errors go and how references resolve.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Reports a problem with the field being read ("file: object: field: what").
  virtual void Error(const std::string& what) = 0;
  // Resolves a reference (a path of names inside the prefab being loaded) once every object of
  // the prefab exists; `done` receives null and an error is reported when nothing matches.
  virtual void Defer(std::string path, std::function<void(GameObject*)> done) = 0;
};

// Old object -> new object, for references inside a copy.
using RemapTable = std::unordered_map<const Object*, Object*>;

namespace reflect {

bool ReadField(const FieldReader& r, LoadContext& ctx, bool& out);
bool ReadField(const FieldReader& r, LoadContext& ctx, int& out);
bool ReadField(const FieldReader& r, LoadContext& ctx, float& out);
bool ReadField(const FieldReader& r, LoadContext& ctx, double& out);
bool ReadField(const FieldReader& r, LoadContext& ctx, std::string& out);
bool ReadField(const FieldReader& r, LoadContext& ctx, Vec2& out);
bool ReadField(const FieldReader& r, LoadContext& ctx, Vec3& out);
bool ReadField(const FieldReader& r, LoadContext& ctx, Color& out);
bool ReadField(const FieldReader& r, LoadContext& ctx, Handle<GameObject>& out);

template <class E>
  requires std::is_enum_v<E>
bool ReadField(const FieldReader& r, LoadContext& ctx, E& out) {
  int v = 0;
  if (!ReadField(r, ctx, v)) return false;
  out = static_cast<E>(v);
  return true;
}

// A reference to a component: the path of its object; the first component of type T there.
template <class T>
  requires std::is_base_of_v<Component, T>
bool ReadField(const FieldReader& r, LoadContext& ctx, Handle<T>& out) {
  if (r.IsNull()) { out.reset(); return true; }
  if (!r.IsString()) { ctx.Error("expected a reference (path of names)"); return false; }
  ctx.Defer(r.GetString(), [&out, &ctx](GameObject* go) {
    T* c = go ? go->GetComponent<T>() : nullptr;
    if (go && !c) ctx.Error("referenced object has no component of the expected type");
    out = c;
  });
  return true;
}

template <class T>
bool ReadField(const FieldReader& r, LoadContext& ctx, std::vector<T>& out) {
  if (!r.IsArray()) { ctx.Error("expected an array"); return false; }
  out.clear();
  out.resize(r.Size());  // sized first: deferred references point into stable storage
  bool ok = true;
  for (size_t i = 0; i < r.Size(); ++i) {
    auto e = r.At(i);
    using reflect::ReadField;
    ok = ReadField(*e, ctx, out[i]) && ok;
  }
  return ok;
}

// Copy for Instantiate: plain values are assigned, handles into the copied tree are remapped.
template <class T>
void CopyField(const T& from, T& to, const RemapTable&) { to = from; }

template <class T>
void CopyField(const Handle<T>& from, Handle<T>& to, const RemapTable& map) {
  T* old = from.get();
  if (!old) { to.reset(); return; }
  auto it = map.find(static_cast<const Object*>(old));
  to = it != map.end() ? Handle<T>(static_cast<T*>(it->second)) : from;
}

template <class T>
void CopyField(const std::vector<T>& from, std::vector<T>& to, const RemapTable& map) {
  to.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i) CopyField(from[i], to[i], map);
}

}  // namespace reflect

struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const FieldReader&, LoadContext&)> read;
  std::function<void(const Component&, Component&, const RemapTable&)> copy;
};

class TypeInfo {
 public:
  TypeInfo(std::string name, std::function<std::unique_ptr<Component>()> make)
      : name_(std::move(name)), make_(std::move(make)) {}

  template <class C, class F>
  TypeInfo& Field(std::string name, F C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.read = [member](Component& c, const FieldReader& r, LoadContext& ctx) {
      using reflect::ReadField;
      return ReadField(r, ctx, static_cast<C&>(c).*member);
    };
    f.copy = [member](const Component& from, Component& to, const RemapTable& map) {
      using reflect::CopyField;
      CopyField(static_cast<const C&>(from).*member, static_cast<C&>(to).*member, map);
    };
    fields_.push_back(std::move(f));
    return *this;
  }
  // Copies state that is not a prefab field (e.g. a base class's runtime set-up) on Instantiate.
  TypeInfo& Copier(std::function<void(const Component&, Component&, const RemapTable&)> copy) {
    extraCopy_.push_back(std::move(copy));
    return *this;
  }
  // Fields of a registered base type apply to this type too.
  TypeInfo& Inherit(const TypeInfo& base);

  const std::string& name() const { return name_; }
  std::unique_ptr<Component> Create() const { return make_(); }
  const FieldInfo* FindField(const std::string& name) const;
  const std::vector<FieldInfo>& fields() const { return fields_; }
  void CopyAll(const Component& from, Component& to, const RemapTable& map) const;

 private:
  std::string name_;
  std::function<std::unique_ptr<Component>()> make_;
  std::vector<FieldInfo> fields_;
  std::vector<std::function<void(const Component&, Component&, const RemapTable&)>> extraCopy_;
};

class TypeRegistry {
 public:
  template <class C>
  TypeInfo& Register(const std::string& name) {
    auto info = std::make_unique<TypeInfo>(name, [] { return std::make_unique<C>(); });
    TypeInfo& ref = *info;
    byType_[std::type_index(typeid(C))] = &ref;
    byName_[name] = std::move(info);
    return ref;
  }
  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(const Component& c) const;
  template <class C>
  const TypeInfo* Find() const {
    auto it = byType_.find(std::type_index(typeid(C)));
    return it == byType_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace engine
