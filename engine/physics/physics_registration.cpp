/*
 * Connects the physics components to the data that prefabs carry. RegisterPhysicsComponents binds
 * field names to members, and the ReadField overloads turn numbers, strings, lists and objects
 * into the enum and struct types some of those members have. Every reader here follows one
 * contract: it writes `out` and returns true on success, or reports one error to the LoadContext,
 * returns false and leaves `out` as it was. To keep that, values are built in a local and copied
 * at the end wherever they are made of several parts.
 */
#include "engine/physics/physics_registration.h"

#include <string>
#include <string_view>

#include "engine/physics/colliders.h"
#include "engine/physics/distance_joint2d.h"
#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

namespace {

struct ConstraintName {
  std::string_view name;
  RigidbodyConstraints2D value;
};
// Names are matched exactly, including case. Combined sets such as FreezePosition are entries of
// their own, so a single name can stand for several flags.
constexpr ConstraintName kConstraintNames[] = {
    {"None", RigidbodyConstraints2D::None},
    {"FreezePositionX", RigidbodyConstraints2D::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints2D::FreezePositionY},
    {"FreezeRotation", RigidbodyConstraints2D::FreezeRotation},
    {"FreezePosition", RigidbodyConstraints2D::FreezePosition},
    {"FreezeAll", RigidbodyConstraints2D::FreezeAll},
};

// Leaves `out` alone when the name is unknown. An empty name matches no entry, and the text parser
// below relies on that to refuse empty parts.
bool ConstraintByName(std::string_view name, RigidbodyConstraints2D& out) {
  for (const auto& c : kConstraintNames)
    if (c.name == name) {
      out = c.value;
      return true;
    }
  return false;
}

// "FreezePositionX|FreezeRotation" (spaces allowed around the bars).
bool ConstraintsFromText(std::string_view text, RigidbodyConstraints2D& out) {
  // Flags gather here rather than in `out`, so a bad name late in the text changes nothing for the
  // caller.
  RigidbodyConstraints2D all = RigidbodyConstraints2D::None;
  while (true) {
    size_t bar = text.find('|');
    // Without a bar, `bar` is npos and substr takes all the remaining text.
    std::string_view part = text.substr(0, bar);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    RigidbodyConstraints2D one;
    // Empty text, a doubled bar and a trailing bar all fail here, since each yields an empty part.
    if (!ConstraintByName(part, one)) return false;
    // "FreezePositionX | FreezeRotation" gives 1, then 1 | 4 = 5.
    all = all | one;
    if (bar == std::string_view::npos) break;
    text.remove_prefix(bar + 1);
  }
  out = all;
  return true;
}

constexpr const char* kConstraintsExpected =
    "expected constraints: 0 to 7, or names among FreezePositionX, FreezePositionY, FreezeRotation, "
    "FreezePosition, FreezeAll, None (\"A|B\" or a list)";

bool ReadNumberMember(const FieldReader& r, LoadContext& ctx, const char* key, float& out, const char* expected) {
  auto m = r.Member(key);
  // A missing member is no error: `out` keeps the value the caller put in it, which lets an object
  // name only the members it changes.
  if (!m) return true;
  if (!m->IsNumber()) {
    ctx.Error(expected);
    return false;
  }
  out = static_cast<float>(m->GetNumber());
  return true;
}

}  // namespace

bool ReadField(const FieldReader& r, LoadContext& ctx, RigidbodyType2D& out) {
  constexpr const char* expected = "expected a body type: \"Dynamic\", \"Kinematic\", \"Static\" or 0 to 2";
  if (r.IsNumber()) {
    double v = r.GetNumber();
    // Comparing before the cast refuses fractions such as 1.5 and NaN instead of truncating them.
    if (v == 0 || v == 1 || v == 2) {
      out = static_cast<RigidbodyType2D>(static_cast<int>(v));
      return true;
    }
  } else if (r.IsString()) {
    std::string s = r.GetString();
    if (s == "Dynamic") out = RigidbodyType2D::Dynamic;
    else if (s == "Kinematic") out = RigidbodyType2D::Kinematic;
    else if (s == "Static") out = RigidbodyType2D::Static;
    else {
      ctx.Error(expected);
      return false;
    }
    return true;
  }
  // Reached by numbers other than 0, 1 and 2 and by values that are neither number nor string; the
  // string branch returns by itself.
  ctx.Error(expected);
  return false;
}

bool ReadField(const FieldReader& r, LoadContext& ctx, RigidbodyConstraints2D& out) {
  if (r.IsNumber()) {
    double v = r.GetNumber();
    // The range tests run first so that the conversion to int is defined; the last test then
    // refuses fractions. 5 is accepted as FreezePositionX with FreezeRotation, 2.5 is not.
    if (v >= 0 && v <= 7 && v == static_cast<int>(v)) {
      out = static_cast<RigidbodyConstraints2D>(static_cast<int>(v));
      return true;
    }
  } else if (r.IsString()) {
    if (ConstraintsFromText(r.GetString(), out)) return true;
  } else if (r.IsArray()) {
    // An empty list is valid and gives None.
    RigidbodyConstraints2D all = RigidbodyConstraints2D::None;
    bool ok = true;
    for (size_t i = 0; i < r.Size() && ok; ++i) {
      auto e = r.At(i);
      RigidbodyConstraints2D one;
      // The IsString test guards GetString. Each element must be one plain name, as "A|B" is only
      // split when the whole value is a string.
      ok = e->IsString() && ConstraintByName(e->GetString(), one);
      if (ok) all = all | one;
    }
    if (ok) {
      out = all;
      return true;
    }
  }
  // Shared exit of every failed form above, which is why those branches fall through instead of
  // returning.
  ctx.Error(kConstraintsExpected);
  return false;
}

bool ReadField(const FieldReader& r, LoadContext& ctx, JointAngleLimits2D& out) {
  constexpr const char* expected = "expected angle limits {\"min\": a, \"max\": b} or [a, b] in degrees";
  // Starts from the current limits, so {"max": 45} over limits of -10 to 20 gives -10 to 45.
  JointAngleLimits2D v = out;
  // The size is checked before the elements are read. An array of another length or with a
  // non-number ends in the error branch, not being an object either.
  if (r.IsArray() && r.Size() == 2 && r.At(0)->IsNumber() && r.At(1)->IsNumber()) {
    v.min = static_cast<float>(r.At(0)->GetNumber());
    v.max = static_cast<float>(r.At(1)->GetNumber());
  } else if (r.IsObject()) {
    if (!ReadNumberMember(r, ctx, "min", v.min, expected) || !ReadNumberMember(r, ctx, "max", v.max, expected))
      return false;
  } else {
    ctx.Error(expected);
    return false;
  }
  // Keeps min <= max whatever order the data uses: [30, -30] is stored as -30 to 30.
  if (v.min > v.max) std::swap(v.min, v.max);
  out = v;
  return true;
}

bool ReadField(const FieldReader& r, LoadContext& ctx, JointMotor2D& out) {
  constexpr const char* expected = "expected a motor {\"motorSpeed\": degrees per second, \"maxMotorTorque\": N·m}";
  if (!r.IsObject()) {
    ctx.Error(expected);
    return false;
  }
  // As with the limits, members left out keep their current values, and a failure in the second
  // member discards the first.
  JointMotor2D v = out;
  if (!ReadNumberMember(r, ctx, "motorSpeed", v.motorSpeed, expected) ||
      !ReadNumberMember(r, ctx, "maxMotorTorque", v.maxMotorTorque, expected))
    return false;
  out = v;
  return true;
}

// The strings are the keys that prefab data uses, so renaming one cuts off existing data even
// though the code still compiles.
void RegisterPhysicsComponents(TypeRegistry& types) {
  // Shared fields of the bases (lambdas here share this function's access to them).
  auto colliderFields = [](TypeInfo& t) -> TypeInfo& {
    // Returns the TypeInfo so that a collider's own fields can be chained after the shared ones.
    return t.Field("offset", &Collider2D::offset_)
        .Field("isTrigger", &Collider2D::isTrigger_)
        .Field("friction", &Collider2D::friction_)
        .Field("bounciness", &Collider2D::bounciness_)
        .Field("density", &Collider2D::density_);
  };
  // Three of these members belong to AnchoredJoint2D, so a joint registered through this helper
  // must derive from it.
  auto jointFields = [](TypeInfo& t) -> TypeInfo& {
    return t.Field("connectedBody", &Joint2D::connectedBody_)
        .Field("enableCollision", &Joint2D::enableCollision_)
        .Field("anchor", &AnchoredJoint2D::anchor_)
        .Field("connectedAnchor", &AnchoredJoint2D::connectedAnchor_)
        .Field("autoConfigureConnectedAnchor", &AnchoredJoint2D::autoConfigureConnectedAnchor_);
  };

  types.Register<Rigidbody2D>("Rigidbody2D")
      .Field("bodyType", &Rigidbody2D::bodyType_)
      .Field("simulated", &Rigidbody2D::simulated_)
      .Field("useAutoMass", &Rigidbody2D::useAutoMass_)
      .Field("mass", &Rigidbody2D::mass_)
      .Field("linearDrag", &Rigidbody2D::linearDrag_)
      .Field("angularDrag", &Rigidbody2D::angularDrag_)
      .Field("gravityScale", &Rigidbody2D::gravityScale_)
      .Field("constraints", &Rigidbody2D::constraints_);

  colliderFields(types.Register<BoxCollider2D>("BoxCollider2D"))
      .Field("size", &BoxCollider2D::size_).Field("edgeRadius", &BoxCollider2D::edgeRadius_);

  colliderFields(types.Register<CircleCollider2D>("CircleCollider2D"))
      .Field("radius", &CircleCollider2D::radius_);

  colliderFields(types.Register<PolygonCollider2D>("PolygonCollider2D"))
      .Field("points", &PolygonCollider2D::points_);

  colliderFields(types.Register<EdgeCollider2D>("EdgeCollider2D"))
      .Field("points", &EdgeCollider2D::points_).Field("edgeRadius", &EdgeCollider2D::edgeRadius_);

  // `limits` and `motor` are structs, read by the JointAngleLimits2D and JointMotor2D overloads
  // above.
  jointFields(types.Register<HingeJoint2D>("HingeJoint2D"))
      .Field("useLimits", &HingeJoint2D::useLimits_)
      .Field("limits", &HingeJoint2D::limits_)
      .Field("useMotor", &HingeJoint2D::useMotor_)
      .Field("motor", &HingeJoint2D::motor_);

  jointFields(types.Register<DistanceJoint2D>("DistanceJoint2D"))
      .Field("distance", &DistanceJoint2D::distance_)
      .Field("autoConfigureDistance", &DistanceJoint2D::autoConfigureDistance_)
      .Field("maxDistanceOnly", &DistanceJoint2D::maxDistanceOnly_);

  jointFields(types.Register<SpringJoint2D>("SpringJoint2D"))
      .Field("distance", &SpringJoint2D::distance_)
      .Field("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance_)
      .Field("frequency", &SpringJoint2D::frequency_)
      .Field("dampingRatio", &SpringJoint2D::dampingRatio_);
}

}  // namespace engine
