// Registered fields: prefab values read into the physics components, and World::Instantiate of a
// tree with bodies, colliders and hinges.
#include <variant>

#include "engine/physics/hinge_joint2d.h"
#include "engine/physics/physics_registration.h"
#include "physics_scene.h"

namespace physics_test {
namespace {

// A prefab value, as the asset loader's JSON would hand it over.
struct Value {
  // The position of each alternative is its type tag: 0 null, 1 number, 2 string, 3 array, 4
  // object. Reader tests and fetches by these numbers, so a reordering here must be repeated
  // there. Objects are pair lists, which keep the written order and do not rule out duplicate
  // keys.
  std::variant<std::monostate, double, std::string, std::vector<Value>, std::vector<std::pair<std::string, Value>>> v;
};
Value Num(double d) { return {d}; }
Value Str(const char* s) { return {std::string(s)}; }
Value Arr(std::vector<Value> items) { return {std::move(items)}; }
Value Obj(std::vector<std::pair<std::string, Value>> members) { return {std::move(members)}; }

// A view onto one Value. At and Member wrap a child of the same tree in a new Reader and copy no
// data, so the root Value has to outlive every Reader made from it.
class Reader final : public FieldReader {
 public:
  explicit Reader(const Value& v) : v_(v) {}
  bool IsNull() const override { return v_.v.index() == 0; }
  // Value has no boolean alternative, so a flag has to arrive as a number, as Num(1) does for
  // isTrigger.
  bool IsBool() const override { return false; }
  bool IsNumber() const override { return v_.v.index() == 1; }
  bool IsString() const override { return v_.v.index() == 2; }
  bool IsArray() const override { return v_.v.index() == 3; }
  bool IsObject() const override { return v_.v.index() == 4; }
  bool GetBool() const override { return false; }
  // std::get throws std::bad_variant_access on another kind, so callers test IsNumber first;
  // GetString needs IsString in the same way.
  double GetNumber() const override { return std::get<1>(v_.v); }
  std::string GetString() const override { return std::get<2>(v_.v); }
  // Zero for anything but an array, so a loop bounded by Size never calls At on the wrong kind. At
  // itself does not check its index.
  size_t Size() const override { return IsArray() ? std::get<3>(v_.v).size() : 0; }
  std::unique_ptr<FieldReader> At(size_t i) const override { return std::make_unique<Reader>(std::get<3>(v_.v)[i]); }
  // Linear search in which the first of two equal keys wins. A missing key and a non-object both
  // give nullptr, while a key holding a null Value gives a Reader whose IsNull is true.
  std::unique_ptr<FieldReader> Member(const std::string& key) const override {
    if (!IsObject()) return nullptr;
    for (auto& [k, value] : std::get<4>(v_.v))
      if (k == key) return std::make_unique<Reader>(value);
    return nullptr;
  }

 private:
  // A reference, not a copy: in the table test it points into the cases array, which lives for the
  // whole loop.
  const Value& v_;
};

// Collects error texts so that a test can tell whether a read complained. Defer drops its
// callback, so work that a field postpones until objects exist does not run under this context.
struct Errors final : LoadContext {
  std::vector<std::string> lines;
  void Error(const std::string& what) override { lines.push_back(what); }
  void Defer(std::string, std::function<void(GameObject*)>) override {}
};

struct FieldCase {
  const char* name;
  const char* type;
  const char* field;
  Value value;
  // The expected return value of read, and also whether the error list must stay empty.
  bool ok;
  std::function<bool(Component&)> check;  // the field after reading (unchanged on an error)
};

// Wraps a check on a concrete component as one on Component&. The static_cast is unchecked, so T
// must be the class that the case's type string names. T is spelled out at each use because it
// cannot be deduced from a lambda.
template <class T>
std::function<bool(Component&)> On(std::function<bool(T&)> f) {
  return [f](Component& c) { return f(static_cast<T&>(c)); };
}

TEST(PhysicsFields, PrefabValuesReadIntoTheComponentsAndBadOnesSaySo) {
  using RC = RigidbodyConstraints2D;
  TypeRegistry types;
  RegisterPhysicsComponents(types);
  // Rows with ok false expect the value a new component has: Dynamic, None, or limits 0 to 359.
  // Partial objects keep the defaults they do not mention: {min: -10} gives -10 to 359, and a
  // motor with just a speed keeps torque 10000. The pair 45, -30 is sorted to -30, 45.
  const FieldCase cases[] = {
      {"BodyTypeByName", "Rigidbody2D", "bodyType", Str("Kinematic"), true,
       On<Rigidbody2D>([](auto& rb) { return rb.bodyType() == RigidbodyType2D::Kinematic; })},
      {"BodyTypeByNumber", "Rigidbody2D", "bodyType", Num(2), true,
       On<Rigidbody2D>([](auto& rb) { return rb.bodyType() == RigidbodyType2D::Static; })},
      {"BodyTypeUnknown", "Rigidbody2D", "bodyType", Str("Flying"), false,
       On<Rigidbody2D>([](auto& rb) { return rb.bodyType() == RigidbodyType2D::Dynamic; })},
      {"ConstraintsText", "Rigidbody2D", "constraints", Str("FreezePositionX | FreezeRotation"), true,
       On<Rigidbody2D>([](auto& rb) { return rb.constraints() == (RC::FreezePositionX | RC::FreezeRotation); })},
      {"ConstraintsList", "Rigidbody2D", "constraints", Arr({Str("FreezePositionY")}), true,
       On<Rigidbody2D>([](auto& rb) { return rb.constraints() == RC::FreezePositionY; })},
      {"ConstraintsOutOfRange", "Rigidbody2D", "constraints", Num(9), false,
       On<Rigidbody2D>([](auto& rb) { return rb.constraints() == RC::None; })},
      {"ConstraintsUnknownName", "Rigidbody2D", "constraints", Str("FreezeX"), false,
       On<Rigidbody2D>([](auto& rb) { return rb.constraints() == RC::None; })},
      {"GravityScale", "Rigidbody2D", "gravityScale", Num(2.2), true,
       On<Rigidbody2D>([](auto& rb) { return std::abs(rb.gravityScale() - 2.2f) < 1e-6f; })},
      {"LimitsAsPairInAnyOrder", "HingeJoint2D", "limits", Arr({Num(45), Num(-30)}), true,
       On<HingeJoint2D>([](auto& h) { return h.limits() == JointAngleLimits2D{-30, 45}; })},
      {"LimitsAsObjectKeepMissingBound", "HingeJoint2D", "limits", Obj({{"min", Num(-10)}}), true,
       On<HingeJoint2D>([](auto& h) { return h.limits() == JointAngleLimits2D{-10, 359}; })},
      {"LimitsNotNumbers", "HingeJoint2D", "limits", Obj({{"min", Str("low")}}), false,
       On<HingeJoint2D>([](auto& h) { return h.limits() == JointAngleLimits2D{0, 359}; })},
      {"Motor", "HingeJoint2D", "motor", Obj({{"motorSpeed", Num(90)}}), true,
       On<HingeJoint2D>([](auto& h) { return h.motor().motorSpeed == 90 && h.motor().maxMotorTorque == 10000; })},
      {"EdgePoints", "EdgeCollider2D", "points", Arr({Arr({Num(0), Num(0)}), Arr({Num(1), Num(2)})}), true,
       On<EdgeCollider2D>([](auto& e) { return e.points() == std::vector<Vec2>{{0, 0}, {1, 2}}; })},
      {"TriggerOnAnyCollider", "CircleCollider2D", "isTrigger", Num(1), true,
       On<CircleCollider2D>([](auto& c) { return c.isTrigger(); })},
  };
  for (const FieldCase& c : cases) {
    const TypeInfo* info = types.Find(c.type);
    // Fatal because info is dereferenced next; it ends the whole test, so later rows do not run.
    ASSERT_NE(info, nullptr) << c.type;
    const FieldInfo* field = info->FindField(c.field);
    ASSERT_NE(field, nullptr) << c.name;
    // A new component for each row, so no row sees a value read by an earlier one and the defaults
    // can be checked.
    std::unique_ptr<Component> comp = info->Create();
    Errors errors;
    EXPECT_EQ(field->read(*comp, Reader(c.value), errors), c.ok) << c.name;
    // The return value and the error list have to agree: a refused value must leave a message, and
    // an accepted one must leave none.
    EXPECT_EQ(errors.lines.empty(), c.ok) << c.name;
    EXPECT_TRUE(c.check(*comp)) << c.name;
  }
}

TEST(PhysicsFields, EveryComponentTypeIsRegisteredWithItsName) {
  TypeRegistry types;
  RegisterPhysicsComponents(types);
  for (const char* name : {"Rigidbody2D", "BoxCollider2D", "CircleCollider2D", "PolygonCollider2D", "EdgeCollider2D",
                           "HingeJoint2D", "DistanceJoint2D", "SpringJoint2D"}) {
    const TypeInfo* info = types.Find(name);
    ASSERT_NE(info, nullptr) << name;
    // Compares the text, not the pointers, and shows that Create builds the class registered under
    // that name. The component is a temporary that lives until the comparison is done.
    EXPECT_STREQ(info->Create()->TypeName(), name);
  }
  EXPECT_NE(types.Find("HingeJoint2D")->FindField("connectedBody"), nullptr);
  EXPECT_NE(types.Find("BoxCollider2D")->FindField("offset"), nullptr);
}

// A small character: a kinematic hand holds an arm, the arm holds the torso.
class CharacterPrefab : public PhysicsScene {
 protected:
  // Builds the tree under an inactive root, so a test has to activate its copy. The mass, the
  // hand's constraints and the shoulder's limits are set here to be read back from that copy.
  CharacterPrefab() {
    RegisterPhysicsComponents(world.types());
    root = world.CreateGameObject("Character");
    root->SetActive(false);  // a template: nothing of it simulates
    hand = Part("Hand", {0, 0}, RigidbodyType2D::Kinematic);
    Circle(hand, 0.2f, true);
    hand->SetTag("Hand");
    arm = Part("Arm", {0.5f, 0}, RigidbodyType2D::Dynamic);
    Box(arm, {1, 0.2f});
    torso = Part("Torso", {1.3f, 0}, RigidbodyType2D::Dynamic);
    Box(torso, {0.6f, 0.8f});
    torso->SetTag("Player");
    torso->GetComponent<Rigidbody2D>()->SetMass(2);
    hand->GetComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
    auto* shoulder = torso->AddComponent<HingeJoint2D>();
    // The torso is 0.6 wide and centred at 1.3, so this anchor lies at x = 1.0, the right end of
    // the arm, which spans 0 to 1.
    shoulder->SetAnchor({-0.3f, 0});
    // A reference from one child to a sibling, which a copy must redirect to its own arm.
    shoulder->SetConnectedBody(arm->GetComponent<Rigidbody2D>());
    shoulder->SetUseLimits(true);
    shoulder->SetLimits({-30, 45});
    auto* wrist = arm->AddComponent<HingeJoint2D>();
    // The left end of the arm: 0.5 - 0.5 = 0, the centre of the hand.
    wrist->SetAnchor({-0.5f, 0});
    wrist->SetConnectedBody(hand->GetComponent<Rigidbody2D>());
  }
  // Creates a child of root, so local is relative to the character, and positions it before adding
  // the body.
  GameObject* Part(const char* name, Vec2 local, RigidbodyType2D type) {
    GameObject* go = world.CreateGameObject(name, root);
    go->transform().SetLocalPosition(local);
    Body(go, type);
    return go;
  }
  // Plain pointers into the world, filled in by the constructor; the fixture does not delete them.
  GameObject *root, *hand, *arm, *torso;
};

TEST_F(CharacterPrefab, InstantiatedCopiesSimulateWithTheirOwnBodiesAndJoints) {
  GameObject* copy = world.Instantiate(root);
  // Moved while still inactive, so that simulation starts with the hand at (5, 3).
  copy->transform().SetPosition({5, 3});
  copy->SetActive(true);
  GameObject* cTorso = copy->FindChild("Torso");
  GameObject* cArm = copy->FindChild("Arm");
  GameObject* cHand = copy->FindChild("Hand");
  ASSERT_TRUE(cTorso && cArm && cHand);

  auto* shoulder = cTorso->GetComponent<HingeJoint2D>();
  auto* wrist = cArm->GetComponent<HingeJoint2D>();
  EXPECT_EQ(shoulder->connectedBody(), cArm->GetComponent<Rigidbody2D>()) << "remapped into the copy";
  EXPECT_EQ(wrist->connectedBody(), cHand->GetComponent<Rigidbody2D>());
  EXPECT_TRUE(shoulder->isConnected() && wrist->isConnected());
  EXPECT_TRUE(shoulder->useLimits());
  EXPECT_EQ(shoulder->limits(), (JointAngleLimits2D{-30, 45}));
  Rigidbody2D* ctrb = cTorso->GetComponent<Rigidbody2D>();
  EXPECT_NEAR(ctrb->mass(), 2, 1e-5);
  EXPECT_TRUE(cHand->GetComponent<Rigidbody2D>()->isKinematic());
  EXPECT_EQ(cHand->GetComponent<Rigidbody2D>()->constraints(), RigidbodyConstraints2D::FreezeRotation);
  EXPECT_TRUE(cHand->GetComponent<Collider2D>()->isTrigger());
  EXPECT_EQ(cTorso->tag(), "Player");

  // The torso starts level with the hand at y = 3, so ending below 2 means it has swung down by
  // more than one unit.
  Steps(100);
  Vec3 handPos = cHand->transform().position();
  EXPECT_NEAR(handPos.x, 5, 1e-5) << "the kinematic hand holds still";
  EXPECT_NEAR(handPos.y, 3, 1e-5);
  EXPECT_LT(cTorso->transform().position().y, 2.0f) << "the torso hangs below the hand";
  // The wrist anchor is local to the arm. In world space it should stay on the hand's centre, so
  // the gap measures how far the joint has been pulled apart.
  Vec2 wristGap = cArm->transform().TransformPoint(wrist->anchor()) - handPos.xy();
  EXPECT_LT(wristGap.Length(), 0.02f);
  EXPECT_NEAR(torso->transform().position().x, 1.3f, 1e-6) << "the template did not move";
  // Remapping must write to the copy alone; the template's shoulder still refers to the template's
  // arm.
  EXPECT_EQ(torso->GetComponent<HingeJoint2D>()->connectedBody(), arm->GetComponent<Rigidbody2D>());

  GameObject* second = world.Instantiate(copy);  // a copy of a live copy
  second->transform().SetPosition({-5, 3});
  Steps(50);
  EXPECT_LT(second->FindChild("Torso")->transform().position().y, 2.0f);
  EXPECT_GT(second->FindChild("Torso")->transform().position().x, -6.0f);
  // The second character was copied from this one. Its shoulder stays connected after the source
  // is gone only if it refers to its own arm.
  world.Destroy(copy);
  Frames(2);
  EXPECT_TRUE(second->FindChild("Torso")->GetComponent<HingeJoint2D>()->isConnected());
}

}  // namespace
}  // namespace physics_test
