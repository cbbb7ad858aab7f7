/*
 * Builds a prefab's object tree in a World in two passes per prefab: objects and fields first,
 * then the references those fields deferred, once the whole tree exists. Instance opens a Scope
 * for a prefab, Object walks its definitions and re-enters Instance for nested prefabs, and
 * Resolve runs before that Scope closes. Field readers report and defer through the Builder, which
 * knows the current field from members that Fill sets. The top root is held in a loading state
 * throughout, and BuildPrefab either releases it or, if errors were added, destroys the tree.
 */
#include "engine/assets/prefab_builder.h"

#include <functional>

#include "engine/assets/prefab.h"
#include "engine/assets/prefab_def.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine::prefab_detail {

namespace {

// Where a value was written: the start of its error lines.
struct Location {
  // Points at the file name inside a Prefab, so that Prefab must outlive the build.
  const std::string* file = nullptr;
  std::string where;  // object path
  std::string field;  // "Type.field" or a property name
};

class Builder final : public LoadContext {
 public:
  Builder(World& world, std::vector<std::string>& errors) : world_(world), errors_(errors) {}

  void Error(const std::string& what) override { Report(loc_, what); }

  void Defer(std::string path, std::function<void(GameObject*)> done) override {
    // Goes to the innermost open scope and keeps a copy of the location, since `loc_` will have
    // moved on by the time the reference is resolved.
    scopes_.back()->pending.push_back({std::move(path), std::move(done), loc_, reading_, readingField_});
  }

  // Builds one prefab's tree; its own references are resolved before the placing prefab applies
  // its overrides, so they always mean what the prefab's own file says.
  GameObject* Instance(const Prefab& prefab, GameObject* parent) {
    Scope scope{&prefab};
    scopes_.push_back(&scope);
    GameObject* root = Object(prefab.def().root, parent, &scope);
    Resolve(scope);
    scopes_.pop_back();
    return root;
  }

 private:
  struct Pending {
    std::string path;
    std::function<void(GameObject*)> done;
    Location loc;
    const Component* owner = nullptr;  // the field this reference belongs to
    std::string field;
    bool dropped = false;  // the field was read again: this reference points into replaced storage
  };
  struct Scope {
    const Prefab* prefab;
    GameObject* root = nullptr;
    std::vector<Pending> pending;
  };

  const std::string& File() const { return scopes_.back()->prefab->file(); }

  void Report(const Location& loc, const std::string& what) {
    std::string line = *loc.file + ": " + loc.where + ": ";
    if (!loc.field.empty()) line += loc.field + ": ";
    errors_.push_back(log::OneLine(line + what));  // names are quoted from the file
  }
  void Report(const std::string& where, const std::string& field, const std::string& what) {
    Report(Location{&File(), where, field}, what);
  }

  GameObject* Create(const std::string& name, GameObject* parent) {
    GameObject* go = world_.CreateGameObject(name, parent);
    // A nested prefab used as the root passes the null parent down, so one object per build takes
    // this branch.
    if (!parent) world_.BeginLoading(go);  // children of a loading root wait with it
    return go;
  }

  // `scope` is set when `def` is the root of that scope's prefab.
  GameObject* Object(const ObjectDef& def, GameObject* parent, Scope* scope) {
    // A nested instance comes back finished with its own values; the lines below then lay this
    // definition's properties, components, children and overrides over it, in that order.
    GameObject* go = def.nested ? Instance(*def.nested, parent) : Create(def.props.name.value_or("GameObject"), parent);
    if (scope) scope->root = go;
    Props(go, def.props, def.where);
    for (const auto& c : def.components) AddComponent(go, c, def.where);
    for (const auto& child : def.children) Object(child, go, nullptr);
    // Overrides run after the nested scope has closed, so references they read are resolved from
    // the placing prefab's root.
    for (const auto& o : def.overrides) Override(go, o, def.where);
    return go;
  }

  void Props(GameObject* go, const ObjectProps& p, const std::string& where) {
    if (p.name) go->SetName(*p.name);
    if (p.tag) go->SetTag(*p.tag);
    if (p.layer) go->SetLayer(*p.layer);
    // A known layer name wins when a number is given too; an unknown one leaves the number in
    // place.
    if (p.layerName) {
      int layer = world_.NameToLayer(*p.layerName);
      if (layer < 0) Report(where, "layer", "unknown layer name \"" + *p.layerName + "\"");
      else go->SetLayer(layer);
    }
    if (p.active) go->SetActive(*p.active);
    Transform& t = go->transform();
    if (p.position) t.SetLocalPosition(*p.position);
    if (p.rotation) t.SetLocalRotation(*p.rotation);
    if (p.scale) t.SetLocalScale(*p.scale);
  }

  void AddComponent(GameObject* go, const ComponentDef& def, const std::string& where) {
    const TypeInfo* info = world_.types().Find(def.type);
    if (!info) {
      Report(where, def.type, "unknown component type");
      return;
    }
    Fill(*go->AddComponentInstance(info->Create()), *info, def, where);
  }

  void Override(GameObject* instance, const OverrideDef& o, const std::string& where) {
    GameObject* target = o.target.empty() ? instance : instance->FindChild(o.target);
    if (!target) {
      Report(where, "overrides", "no object \"" + o.target + "\" in the instance");
      return;
    }
    Props(target, o.props, o.where);
    for (const auto& c : o.components) {
      const TypeInfo* info = world_.types().Find(c.type);
      if (!info) {
        Report(o.where, c.type, "unknown component type");
        continue;
      }
      Component* existing = nullptr;
      // Takes the first component whose registered type is exactly this one; later ones of the
      // same type are untouched.
      for (const auto& comp : target->components())
        if (world_.types().Find(*comp) == info) {
          existing = comp.get();
          break;
        }
      if (!existing) Report(o.where, c.type, "the object has no such component to override");
      else Fill(*existing, *info, c, o.where);
    }
  }

  void Fill(Component& comp, const TypeInfo& info, const ComponentDef& def, const std::string& where) {
    if (def.enabled) comp.SetEnabled(*def.enabled);
    for (const auto& f : def.fields) {
      std::string label = info.name() + "." + f.name;
      const FieldInfo* field = info.FindField(f.name);
      if (!field) {
        Report(where, label, "unknown field");
        continue;
      }
      // Must come before the read, which may defer a new reference for the same component and
      // field that has to survive.
      Drop(comp, f.name);
      loc_ = Location{&File(), where, label};
      reading_ = &comp;
      readingField_ = f.name;
      size_t before = errors_.size();
      // The generic message is added only if the reader failed without reporting its own reason.
      if (!field->read(comp, *f.value, *this) && errors_.size() == before) Error("invalid value");
      reading_ = nullptr;
    }
  }

  void Drop(const Component& comp, const std::string& field) {
    for (Scope* s : scopes_)
      for (auto& p : s->pending)
        if (p.owner == &comp && p.field == field) p.dropped = true;
  }

  void Resolve(Scope& scope) {
    // The index and the live size keep the loop valid should `done` defer another reference, which
    // would land in this still open scope.
    for (size_t i = 0; i < scope.pending.size(); ++i) {
      if (scope.pending[i].dropped) continue;
      Pending p = std::move(scope.pending[i]);  // `done` may report, which may not touch the list
      // Errors raised here or inside `done` then name the field that asked for the reference.
      loc_ = p.loc;
      GameObject* target = nullptr;
      if (!p.path.empty() && p.path.front() == '/') {
        Error("reference \"" + p.path + "\" must be relative to the prefab root (no leading \"/\")");
      } else {
        target = p.path.empty() || p.path == "." ? scope.root : scope.root->FindChild(p.path);
        if (!target) Error("no object \"" + p.path + "\" in the prefab");
      }
      // Runs even when the lookup failed, and then receives null.
      p.done(target);
    }
    scope.pending.clear();
  }

  World& world_;
  std::vector<std::string>& errors_;
  std::vector<Scope*> scopes_;
  Location loc_;
  const Component* reading_ = nullptr;
  std::string readingField_;
};

}  // namespace

GameObject* BuildPrefab(const Prefab& prefab, World& world, GameObject* parent, std::vector<std::string>& errors) {
  size_t before = errors.size();
  Builder builder(world, errors);
  // Built without a parent so that Create puts the root in the loading state; `parent` is attached
  // only after success.
  GameObject* root = builder.Instance(prefab, nullptr);
  if (errors.size() != before) {
    world.DestroyImmediate(root);  // nothing has woken up yet: no hook runs
    return nullptr;
  }
  if (parent) root->SetParent(parent, false);
  world.EndLoading(root);
  return root;
}

}  // namespace engine::prefab_detail
