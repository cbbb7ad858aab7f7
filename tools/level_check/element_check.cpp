/*
 * Goes through a level's object tree once per element family and reports references, names,
 * animations and triggers an element lacks, and level lists that leave it out. Small helpers test
 * one requirement each; the check methods find the concrete type by dynamic_cast and call the
 * helpers with the field label to print. Problems leave through the two callbacks of the report as
 * they are found, so no result is stored here. A problem does not end the run, which lets one pass
 * show them together.
 */
#include "tools/level_check/element_check.h"

#include <algorithm>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/anim/skeleton_library.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/node.h"
#include "game/character/player_controller.h"
#include "game/elements/balloon_handle.h"
#include "game/elements/bird_lay_eggs.h"
#include "game/elements/feature_camera.h"
#include "game/elements/feature_end.h"
#include "game/elements/feature_on_off.h"
#include "game/elements/feature_ray.h"
#include "game/elements/feature_swith.h"
#include "game/elements/move_around.h"
#include "game/elements/move_boom.h"
#include "game/elements/move_object.h"
#include "game/elements/move_position.h"
#include "game/elements/stone.h"
#include "game/elements/trap_boom.h"
#include "game/elements/trap_guards.h"
#include "game/elements/trap_lazer.h"
#include "game/elements/trap_meteorite.h"
#include "game/elements/trap_native.h"
#include "game/elements/trap_props.h"
#include "game/elements/trap_saw_blade.h"
#include "game/elements/trap_simple.h"
#include "game/elements/trap_teacher.h"
#include "game/elements/trap_view.h"
#include "game/play/level.h"

namespace level_check {

namespace {

using engine::GameObject;

// Holds references only, so the world, the level and the report must outlive it. CheckElements
// meets this by building it as a temporary and running it in the same statement.
class ElementInspector {
 public:
  ElementInspector(engine::World& world, Level& level, const ElementReport& report)
      : world_(world), level_(level), report_(report) {}

  // The passes are independent, so one object can be named by several: a bomb under a MoveBoom is
  // checked as a trap in the first pass and again through the conveyor's own references.
  void Run() {
    GameObject* root = level_.gameObject();
    for (Trap* t : root->GetComponentsInChildren<Trap>(true)) CheckTrap(*t);
    for (auto* s : root->GetComponentsInChildren<HazardSpawner>(true)) CheckSpawner(*s);
    for (auto* m : root->GetComponentsInChildren<MoveBoom>(true)) CheckConveyor(*m);
    for (auto* s : root->GetComponentsInChildren<Stone>(true)) CheckStone(*s);
    for (auto* s : root->GetComponentsInChildren<Shuttle>(true)) CheckShuttle(*s);
    for (auto* m : root->GetComponentsInChildren<MoveAround>(true)) Need(m->gameObject(), m->trap, "MoveAround.trap");
    for (auto* f : root->GetComponentsInChildren<Feature>(true)) CheckFeature(*f);
    for (auto* r : root->GetComponentsInChildren<FeatureRay>(true)) {
      Need(r->gameObject(), r->thanhChan, "FeatureRay.thanhChan");
      Need(r->gameObject(), r->point0, "FeatureRay.point0");
      Need(r->gameObject(), r->point1, "FeatureRay.point1");
      NeedTrigger(*r->gameObject(), "FeatureRay");
    }
    for (auto* b : root->GetComponentsInChildren<BalloonHandle>(true)) CheckBalloon(*b);
  }

 private:
  void Add(const GameObject* go, const std::string& field, const std::string& what) { report_.add(go, field, what); }

  template <class T>
  void Need(const GameObject* owner, const engine::Handle<T>& h, const std::string& field) {
    // Tests only that the reference is there, not what it points to; callers that care about the
    // target test it separately.
    if (!h) Add(owner, field, "not set");
  }
  void NeedText(const GameObject* owner, const std::string& value, const std::string& field) {
    if (value.empty()) Add(owner, field, "not set");
  }

  // A trigger on the object or below it: what the character or a hand enters.
  void NeedTrigger(const GameObject& go, const std::string& type) {
    // One trigger anywhere in the subtree is enough, and solid colliders do not count. The problem
    // is filed on the object itself, since there is no collider to name.
    for (auto* c : go.GetComponentsInChildren<engine::Collider2D>(true))
      if (c->isTrigger()) return;
    Add(&go, type, "has no trigger collider: nothing can touch it");
  }

  // A pose of the character's own full-body set (its end-pose skeleton).
  void NeedPose(const GameObject* owner, const std::string& name, const std::string& field) {
    if (name.empty()) {
      Add(owner, field, "not set");
      return;
    }
    PlayerController* player = level_.player.get();
    const engine::SkeletonAnimation* pose = player ? player->anim.get() : nullptr;
    if (!pose || pose->skeletonData.empty()) return;  // the character's own checks name it
    // A skeleton that does not load gives null and is passed over, so a broken file does not also
    // show up as a missing pose on every trap that names one.
    auto poses = engine::SkeletonLibrary::Of(world_).Load(pose->skeletonData);
    if (poses && !poses->FindAnimation(name))
      Add(owner, field, "the character has no pose \"" + name + "\" in \"" + pose->skeletonData + "\"");
  }

  // A missing skeleton gives a single line and the names are not looked at. Otherwise an empty
  // name is reported here and a filled one goes to the needAnimation callback. The names come as
  // pointers to the trap's own fields, which outlive the call, so nothing is copied.
  void NeedAnimations(const GameObject* owner, const engine::SkeletonAnimation* s, const std::string& type,
                      std::initializer_list<std::pair<const char*, const std::string*>> names) {
    if (!s) {
      Add(owner, type + ".skeleton", "not set");
      return;
    }
    for (const auto& [field, name] : names) {
      if (name->empty()) {
        Add(owner, type + "." + field, "not set");
        continue;
      }
      report_.needAnimation(s, type + "." + field, *name);
    }
  }

  // Under a spawner or a conveyor: a template or a ride, never on the level's own list.
  bool Carried(const GameObject& go) const {
    // The climb starts at the parent, so a spawner or conveyor on the trap's own object does not
    // make the trap carried. It goes up to the top of the tree, so any depth below one counts.
    for (const GameObject* p = go.parent(); p; p = p->parent())
      if (p->GetComponent<HazardSpawner>() || p->GetComponent<MoveBoom>()) return true;
    return false;
  }

  void CheckTrap(Trap& t) {
    GameObject* go = t.gameObject();
    // Membership is decided by address. An empty entry in the list yields null and can never
    // match.
    const bool listed = std::any_of(level_.traps.begin(), level_.traps.end(), [&t](const auto& h) { return h.get() == &t; });
    if (!listed && !Carried(*go))
      Add(go, "Level.traps", "does not list this trap: a won level would not stand it down");
    if (auto* l = dynamic_cast<TrapLazer*>(&t)) {
      Need(go, l->startpoint, "TrapLazer.startpoint");
      Need(go, l->directionpoint, "TrapLazer.directionpoint");
      Need(go, l->edgeCollider, "TrapLazer.edgeCollider");
      // Written as a negated comparison so that NaN is reported along with zero and negative
      // lengths.
      if (!(l->maxLength > 0)) Add(go, "TrapLazer.maxLength", "must be above 0");
      return;  // its trigger is the beam's edge
    }
    // The first cast that succeeds takes the trap, so a class derived from another one in this
    // chain has to be tested before its base. A trap that matches no branch still gets the list
    // check above and the trigger check below.
    if (auto* s = dynamic_cast<TrapSawBlade*>(&t)) {
      Need(go, s->pos0, "TrapSawBlade.pos0");
      Need(go, s->pos1, "TrapSawBlade.pos1");
      Need(go, s->Skeleton, "TrapSawBlade.Skeleton");
    } else if (auto* f = dynamic_cast<TrapFire*>(&t)) {
      Need(go, f->fire, "TrapFire.fire");
    } else if (auto* b = dynamic_cast<TrapBoxing*>(&t)) {
      Need(go, b->container, "TrapBoxing.container");
    } else if (auto* h = dynamic_cast<TrapHive*>(&t)) {
      Need(go, h->be, "TrapHive.be");
      Need(go, h->active, "TrapHive.active");
    } else if (auto* v = dynamic_cast<TrapView*>(&t)) {
      Need(go, v->posLose, "TrapView.posLose");
      NeedPose(go, v->playerAnimation, "TrapView.playerAnimation");
      Need(go, v->poseActive, "TrapView.poseActive");
      Need(go, v->view, "TrapView.view");
    } else if (auto* n = dynamic_cast<TrapNative*>(&t)) {
      // The three animations must be in the trap's own skeleton, while playerAnimation below is
      // looked up in the character's pose set.
      NeedAnimations(go, n->skeleton.get(), "TrapNative",
                     {{"animBe", &n->animBe}, {"animLose", &n->animLose}, {"animWin", &n->animWin}});
      NeedPose(go, n->playerAnimation, "TrapNative.playerAnimation");
      Need(go, n->posLose, "TrapNative.posLose");
      Need(go, n->move, "TrapNative.move");
      Need(go, n->Be, "TrapNative.Be");
      Need(go, n->Lose, "TrapNative.Lose");
      Need(go, n->Active, "TrapNative.Active");
    } else if (auto* bm = dynamic_cast<TrapBoom*>(&t)) {
      Need(go, bm->skeleton, "TrapBoom.skeleton");
      Need(go, bm->collider, "TrapBoom.collider");
    } else if (auto* p = dynamic_cast<TrapPosing*>(&t)) {
      // Covers the fields the posing traps share and the extras of some subclasses, then control
      // comes back for the trigger check.
      CheckPosing(*p);
    } else if (auto* sp = dynamic_cast<TrapSpider*>(&t)) {
      Need(go, sp->skeleton, "TrapSpider.skeleton");
    }
    NeedTrigger(*go, "Trap");
  }

  // Shared fields come first, then separate ifs rather than an else chain, so the extras are added
  // on top of the common checks. The shared animations are labelled "Trap.animBe" and so on,
  // whatever the concrete class is.
  void CheckPosing(TrapPosing& p) {
    GameObject* go = p.gameObject();
    NeedAnimations(go, p.skeleton.get(), "Trap",
                   {{"animBe", &p.animBe}, {"animLose", &p.animLose}, {"animWin", &p.animWin}});
    if (auto* f = dynamic_cast<TrapFather*>(&p)) Need(go, f->hide, "TrapFather.hide");
    if (auto* s = dynamic_cast<TrapSercurity*>(&p)) {
      Need(go, s->pagebe, "TrapSercurity.pagebe");
      Need(go, s->pagewin, "TrapSercurity.pagewin");
      Need(go, s->dogbe, "TrapSercurity.dogbe");
      Need(go, s->doglose, "TrapSercurity.doglose");
      Need(go, s->dogwin, "TrapSercurity.dogwin");
    }
    if (auto* c = dynamic_cast<TrapPolice*>(&p)) Need(go, c->hat, "TrapPolice.hat");
    if (auto* c = dynamic_cast<TrapPolice2*>(&p)) {
      Need(go, c->posLose, "TrapPolice2.posLose");
      NeedPose(go, c->playerAnimation, "TrapPolice2.playerAnimation");
      // Having no parent is treated like sitting directly under the level root: in both cases
      // there is no object between the trap and the level that could be hidden alone.
      if (!go->parent() || go->parent() == level_.gameObject())
        Add(go, "TrapPolice2", "has no scene of its own: a won level hides its parent, here the whole level");
    }
  }

  void CheckSpawner(HazardSpawner& s) {
    GameObject* go = s.gameObject();
    // The label is chosen by one cast: a spawner that is not a TrapMeteorite is reported as
    // BirdLayEggs, so a further kind of spawner needs its own case here.
    const std::string type = dynamic_cast<TrapMeteorite*>(&s) ? "TrapMeteorite" : "BirdLayEggs";
    Need(go, s.pos0, type + ".pos0");
    Need(go, s.goTemp, type + ".goTemp");
    if (auto* m = dynamic_cast<TrapMeteorite*>(&s)) Need(go, m->pos1, "TrapMeteorite.pos1");
    // An unset template has already been reported above, so only one that is set is asked for its
    // trap.
    if (GameObject* t = s.goTemp.get(); t && !t->GetComponent<Trap>())
      Add(go, type + ".goTemp", "the template carries no trap: what it drops is harmless");
  }

  void CheckConveyor(MoveBoom& m) {
    GameObject* go = m.gameObject();
    Need(go, m.go1, "MoveBoom.go1");
    Need(go, m.go2, "MoveBoom.go2");
    Need(go, m.pos0, "MoveBoom.pos0");
    Need(go, m.pos2, "MoveBoom.pos2");
    Need(go, m.goTemp, "MoveBoom.goTemp");
    // Goes over the addresses of the three handles to avoid copying them. Unset ones were reported
    // above and are skipped, and the message names the offending object because the field label is
    // the same for all three.
    for (const auto* h : {&m.go1, &m.go2, &m.goTemp})
      if (GameObject* b = h->get(); b && !b->GetComponent<TrapBoom>())
        Add(go, "MoveBoom", "\"" + b->name() + "\" is not a bomb (no TrapBoom)");
  }

  void CheckStone(Stone& s) {
    GameObject* go = s.gameObject();
    Need(go, s.boxCollider, "Stone.boxCollider");
    Need(go, s.rigidbody, "Stone.rigidbody");
    // The tag is read from the collider's object, which need not be the one carrying the Stone, so
    // the problem is filed where the tag has to be changed.
    if (auto* c = s.boxCollider.get(); c && c->gameObject()->tag() != "Stone")
      Add(c->gameObject(), "Stone.boxCollider", "is not tagged \"Stone\": traps would not feel it");
  }

  void CheckShuttle(Shuttle& s) {
    GameObject* go = s.gameObject();
    const std::string type = dynamic_cast<MovePosition*>(&s) ? "MovePosition" : "MoveObject";
    Need(go, s.pos0, type + ".pos0");
    Need(go, s.pos1, type + ".pos1");
    // Zero is accepted; negative values and NaN are reported.
    if (!(s.speed >= 0)) Add(go, type + ".speed", "must not be negative");
  }

  void CheckFeature(Feature& f) {
    GameObject* go = f.gameObject();
    // Worked out once for the camera and end branches. The two switch branches do not use it, so
    // those features may be missing from endingFeatures without a report.
    const bool ending = std::any_of(level_.endingFeatures.begin(), level_.endingFeatures.end(),
                                    [&f](const auto& h) { return h.get() == &f; });
    if (auto* s = dynamic_cast<FeatureSwith*>(&f)) {
      Need(go, s->render, "FeatureSwith.render");
      Need(go, s->renderOpen, "FeatureSwith.renderOpen");
      Need(go, s->thanhChan, "FeatureSwith.thanhChan");
      Need(go, s->point0, "FeatureSwith.point0");
      Need(go, s->point1, "FeatureSwith.point1");
      NeedTrigger(*go, "FeatureSwith");
    } else if (auto* o = dynamic_cast<FeatureOnOff*>(&f)) {
      Need(go, o->render, "FeatureOnOff.render");
      Need(go, o->renderOpen, "FeatureOnOff.renderOpen");
      // The label says gameObject although the member here is called target.
      Need(go, o->target, "FeatureOnOff.gameObject");
      NeedTrigger(*go, "FeatureOnOff");
    } else if (auto* c = dynamic_cast<FeatureCamera*>(&f)) {
      Need(go, c->View, "FeatureCamera.View");
      Need(go, c->render, "FeatureCamera.render");
      Need(go, c->renderOpen, "FeatureCamera.renderOpen");
      // Equal limits pass; only a reversed range is reported.
      if (c->angle_min > c->angle_max) Add(go, "FeatureCamera.angle_min", "is above angle_max");
      if (!ending) Add(go, "Level.endingFeatures", "does not list this camera: a lost level would leave its view on");
      NeedTrigger(*go, "FeatureCamera");
    } else if (auto* e = dynamic_cast<FeatureEnd*>(&f)) {
      Need(go, e->be, "FeatureEnd.be");
      Need(go, e->lose, "FeatureEnd.lose");
      Need(go, e->active, "FeatureEnd.active");
      if (!ending) Add(go, "Level.endingFeatures", "does not list this decoration: it would never show the outcome");
    }
  }

  void CheckBalloon(BalloonHandle& b) {
    GameObject* go = b.gameObject();
    Need(go, b.pos0, "BalloonHandle.pos0");
    Need(go, b.pos1, "BalloonHandle.pos1");
    Need(go, b.node, "BalloonHandle.node");
    if (Node* n = b.node.get()) {
      // A node that exists in the tree is not enough, it has to be one of the level's listed
      // nodes. The report goes to the balloon, which holds the reference.
      const bool listed = std::any_of(level_.listNodes.begin(), level_.listNodes.end(), [n](const auto& h) { return h.get() == n; });
      if (!listed) Add(go, "BalloonHandle.node", "is not in Level.listNodes: no hand can take it");
    }
  }

  engine::World& world_;
  Level& level_;
  const ElementReport& report_;
};

}  // namespace

// Reports through the callbacks before it returns and keeps nothing afterwards, so callbacks that
// capture the caller's locals are fine.
void CheckElements(engine::World& world, Level& level, const ElementReport& report) {
  ElementInspector(world, level, report).Run();
}

}  // namespace level_check
