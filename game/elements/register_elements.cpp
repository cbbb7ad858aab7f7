/*
 * Ties the names used in level data to component classes and to pointers to their members.
 * RegisterElementComponents runs the whole set: items first, then the track mover, traps, hazards,
 * shuttles and features. The one dependency between these steps is the Trap entry, which the trap
 * helper creates and returns and the hazard helper inherits from. The strings are the contract
 * with existing levels, so a member can be renamed in C++ as long as its string stays. Members not
 * listed here, such as MoveBoom's boom1 and boom2, are left to the code of their class.
 */
#include "game/elements/register_elements.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "game/elements/bird_lay_eggs.h"
#include "game/board/node.h"
#include "game/elements/balloon_handle.h"
#include "game/elements/coin_handler.h"
#include "game/elements/feature_camera.h"
#include "game/elements/feature_end.h"
#include "game/elements/feature_on_off.h"
#include "game/elements/feature_ray.h"
#include "game/elements/feature_swith.h"
#include "game/elements/item_coin_group.h"
#include "game/elements/item_fly.h"
#include "game/elements/item_normal.h"
#include "game/elements/item_star_group.h"
#include "game/elements/money_effect.h"
#include "game/elements/move_around.h"
#include "game/elements/move_boom.h"
#include "game/elements/move_object.h"
#include "game/elements/move_position.h"
#include "game/elements/mover.h"
#include "game/elements/scale_object.h"
#include "game/elements/spin_tween.h"
#include "game/elements/start_hander.h"
#include "game/elements/stone.h"
#include "game/elements/trap_boom.h"
#include "game/elements/trap_eggs.h"
#include "game/elements/trap_guards.h"
#include "game/elements/trap_lazer.h"
#include "game/elements/trap_meteorite.h"
#include "game/elements/trap_move.h"
#include "game/elements/trap_native.h"
#include "game/elements/trap_props.h"
#include "game/elements/trap_saw_blade.h"
#include "game/elements/trap_simple.h"
#include "game/elements/trap_teacher.h"
#include "game/elements/trap_view.h"

namespace {
// Every trap kind takes the base's fields (the kind sets trapType itself when it wakes).
const engine::TypeInfo& RegisterTrapComponents(engine::TypeRegistry& types) {
  // The shared fields go onto this entry before any kind inherits it, so a new field meant for
  // every kind belongs in this chain. The reference is used across all the Register calls that
  // follow, so the registry has to keep an entry at the same address while it grows.
  const engine::TypeInfo& base = types.Register<Trap>("Trap")
                                     .Field("trapType", &Trap::trapType)
                                     .Field("isActivated", &Trap::isActivated)
                                     .Field("ignoreInpact", &Trap::ignoreInpact);
  // These three add nothing of their own: level data can set just the base's fields on them.
  types.Register<TrapNormal>("TrapNormal").Inherit(base);
  types.Register<TrapSpring>("TrapSpring").Inherit(base);
  types.Register<TrapNormal2>("TrapNormal2").Inherit(base);
  types.Register<TrapSpider>("TrapSpider").Inherit(base).Field("skeleton", &TrapSpider::skeleton);
  types.Register<TrapFire>("TrapFire").Inherit(base).Field("fire", &TrapFire::fire);
  types.Register<TrapBoxing>("TrapBoxing").Inherit(base).Field("container", &TrapBoxing::container);
  types.Register<TrapHive>("TrapHive").Inherit(base).Field("be", &TrapHive::be).Field("active", &TrapHive::active);
  // Registers a kind that has the four pose fields and returns its entry, so that the caller can
  // chain the fields peculiar to it. The pointer parameter serves only to deduce T and is never
  // read, which is why the calls pass a typed null.
  auto posing = [&types, &base]<class T>(const char* name, T*) -> engine::TypeInfo& {
    return types.Register<T>(name)
        .Inherit(base)
        .Field("skeleton", &T::skeleton)
        .Field("animBe", &T::animBe)
        .Field("animLose", &T::animLose)
        .Field("animWin", &T::animWin);
  };
  // The chained field lands on this kind's own entry, not on the base, so TrapFather below has to
  // add its delayTime again.
  posing("TrapTeacher", static_cast<TrapTeacher*>(nullptr)).Field("delayTime", &TrapTeacher::delayTime);
  posing("TrapFather", static_cast<TrapFather*>(nullptr))
      .Field("hide", &TrapFather::hide)
      .Field("delayTime", &TrapFather::delayTime);
  posing("TrapSercurity", static_cast<TrapSercurity*>(nullptr))
      .Field("pagebe", &TrapSercurity::pagebe)
      .Field("pagewin", &TrapSercurity::pagewin)
      .Field("dogbe", &TrapSercurity::dogbe)
      .Field("doglose", &TrapSercurity::doglose)
      .Field("dogwin", &TrapSercurity::dogwin);
  posing("TrapPolice", static_cast<TrapPolice*>(nullptr)).Field("hat", &TrapPolice::hat);
  posing("TrapPolice2", static_cast<TrapPolice2*>(nullptr))
      .Field("playerAnimation", &TrapPolice2::playerAnimation)
      .Field("posLose", &TrapPolice2::posLose);
  // Does not go through posing, which compiles only for classes with skeleton, animBe, animLose
  // and animWin; this entry lists none of the four.
  types.Register<TrapView>("TrapView")
      .Inherit(base)
      .Field("posLose", &TrapView::posLose)
      .Field("playerAnimation", &TrapView::playerAnimation)
      .Field("poseActive", &TrapView::poseActive)
      .Field("view", &TrapView::view)
      .Field("collider", &TrapView::collider);
  // Handed on to RegisterHazardComponents, whose trap kinds inherit the same entry.
  return base;
}

// Needs the Trap entry with its fields already added. Only the types below that call Inherit(base)
// take on trapType, isActivated and ignoreInpact.
void RegisterHazardComponents(engine::TypeRegistry& types, const engine::TypeInfo& base) {
  types.Register<TrapLazer>("TrapLazer").Inherit(base)
      .Field("startpoint", &TrapLazer::startpoint)
      .Field("directionpoint", &TrapLazer::directionpoint)
      .Field("edgeCollider", &TrapLazer::edgeCollider)
      .Field("glows", &TrapLazer::glows)
      .Field("maxLength", &TrapLazer::maxLength)
      .Field("maxpoint", &TrapLazer::maxpoint);
  types.Register<TrapSawBlade>("TrapSawBlade").Inherit(base)
      .Field("pos0", &TrapSawBlade::pos0)
      .Field("pos1", &TrapSawBlade::pos1)
      .Field("Skeleton", &TrapSawBlade::Skeleton);
  // A duration of 0 or less leaves the object still, because SpinTween::Start returns before it
  // makes a tween.
  types.Register<SpinTween>("SpinTween")
      .Field("duration", &SpinTween::duration)
      .Field("clockwise", &SpinTween::clockwise);
  // There is no Inherit here despite the Trap prefix, so the base's fields are not part of this
  // entry.
  types.Register<TrapMeteorite>("TrapMeteorite")
      .Field("pos0", &TrapMeteorite::pos0)
      .Field("pos1", &TrapMeteorite::pos1)
      .Field("goTemp", &TrapMeteorite::goTemp);
  types.Register<BirdLayEggs>("BirdLayEggs")
      .Field("pos0", &BirdLayEggs::pos0)
      .Field("goTemp", &BirdLayEggs::goTemp);
  types.Register<TrapEggs>("TrapEggs").Inherit(base);
  types.Register<TrapBoom>("TrapBoom").Inherit(base)
      .Field("skeleton", &TrapBoom::skeleton)
      .Field("collider", &TrapBoom::collider);
  // go1 and go2 are game objects rather than TrapBoom components; MoveBoom::Start looks the
  // component up on each, so a level has to point them at the objects that carry it.
  types.Register<MoveBoom>("MoveBoom")
      .Field("go1", &MoveBoom::go1)
      .Field("go2", &MoveBoom::go2)
      .Field("pos0", &MoveBoom::pos0)
      .Field("pos2", &MoveBoom::pos2)
      .Field("goTemp", &MoveBoom::goTemp);
  types.Register<Stone>("Stone")
      .Field("boxCollider", &Stone::boxCollider)
      .Field("rigidbody", &Stone::rigidbody);
  // The posing helper is local to RegisterTrapComponents, so the four pose fields are written out
  // again here. A field added to that helper does not reach this entry.
  types.Register<TrapNative>("TrapNative").Inherit(base)
      .Field("skeleton", &TrapNative::skeleton)
      .Field("animBe", &TrapNative::animBe)
      .Field("animLose", &TrapNative::animLose)
      .Field("animWin", &TrapNative::animWin)
      .Field("playerAnimation", &TrapNative::playerAnimation)
      .Field("posLose", &TrapNative::posLose)
      .Field("move", &TrapNative::move)
      .Field("Be", &TrapNative::Be)
      .Field("Lose", &TrapNative::Lose)
      .Field("Active", &TrapNative::Active);
}

// Registers a shuttle kind with the track settings it gets from Shuttle. Those members are
// declared in the base class, so a new setting there needs one line here to reach both kinds.
// Tagets, index, forward, taget and isMove are left out because InIt rebuilds them.
template <class S>
void RegisterShuttle(engine::TypeRegistry& types, const char* name) {
  types.Register<S>(name)
      .Field("pos0", &S::pos0)
      .Field("pos1", &S::pos1)
      .Field("isFacing", &S::isFacing)
      .Field("noRepeat", &S::noRepeat)
      .Field("delayStart", &S::delayStart)
      .Field("speed", &S::speed);
}

void RegisterMovers(engine::TypeRegistry& types) {
  // Both kinds accept noRepeat, but each decides in StopsAfterOneLeg whether it has an effect.
  RegisterShuttle<MoveObject>(types, "MoveObject");
  RegisterShuttle<MovePosition>(types, "MovePosition");
  // If trap is left unset, Armed() is false and the first Update pauses the turn that Start began.
  types.Register<MoveAround>("MoveAround").Field("trap", &MoveAround::trap);
  // No fields: delay, duration and end value come in as DoScale arguments, so the entry only makes
  // the type known by name.
  types.Register<ScaleObject>("ScaleObject");
  types.Register<TrapMove>("TrapMove");
}

// The features have no common entry to inherit, so fields such as render and renderOpen are
// repeated, and a new shared one has to be added to each type that needs it.
void RegisterFeatures(engine::TypeRegistry& types) {
  types.Register<FeatureSwith>("FeatureSwith")
      .Field("render", &FeatureSwith::render)
      .Field("renderOpen", &FeatureSwith::renderOpen)
      .Field("thanhChan", &FeatureSwith::thanhChan)
      .Field("point0", &FeatureSwith::point0)
      .Field("point1", &FeatureSwith::point1)
      .Field("isOneTurn", &FeatureSwith::isOneTurn);
  // The name gameObject is bound to the member target, the one place in this function where string
  // and member differ. Renaming the string to match would break levels that use it.
  types.Register<FeatureOnOff>("FeatureOnOff")
      .Field("render", &FeatureOnOff::render)
      .Field("renderOpen", &FeatureOnOff::renderOpen)
      .Field("gameObject", &FeatureOnOff::target);
  types.Register<FeatureRay>("FeatureRay")
      .Field("thanhChan", &FeatureRay::thanhChan)
      .Field("point0", &FeatureRay::point0)
      .Field("point1", &FeatureRay::point1);
  types.Register<FeatureCamera>("FeatureCamera")
      .Field("View", &FeatureCamera::View)
      .Field("hide", &FeatureCamera::hide)
      .Field("render", &FeatureCamera::render)
      .Field("renderOpen", &FeatureCamera::renderOpen)
      .Field("angle_min", &FeatureCamera::angle_min)
      .Field("angle_max", &FeatureCamera::angle_max)
      .Field("delayStart", &FeatureCamera::delayStart)
      .Field("speed", &FeatureCamera::speed);
  types.Register<FeatureEnd>("FeatureEnd")
      .Field("be", &FeatureEnd::be)
      .Field("lose", &FeatureEnd::lose)
      .Field("active", &FeatureEnd::active)
      .Field("lose2", &FeatureEnd::lose2)
      .Field("itemWin", &FeatureEnd::itemWin)
      .Field("itemBe", &FeatureEnd::itemBe)
      .Field("delayWin", &FeatureEnd::delayWin)
      .Field("delayLose", &FeatureEnd::delayLose)
      .Field("listLose", &FeatureEnd::listLose);
  types.Register<BalloonHandle>("BalloonHandle")
      .Field("pos0", &BalloonHandle::pos0)
      .Field("pos1", &BalloonHandle::pos1)
      .Field("node", &BalloonHandle::node);
}

}  // namespace

// Has to run before a level that names any of these components is built.
void RegisterElementComponents(engine::TypeRegistry& types) {
  types.Register<ItemNormal>("ItemNormal").Field("particle", &ItemNormal::particle);
  types.Register<ItemCoinGroup>("ItemCoinGroup")
      .Field("particle", &ItemCoinGroup::particle)
      .Field("listCoins", &ItemCoinGroup::listCoins);
  types.Register<ItemStarGroup>("ItemStarGroup")
      .Field("particle", &ItemStarGroup::particle)
      .Field("liststars", &ItemStarGroup::liststars)
      .Field("listItems", &ItemStarGroup::listItems)
      .Field("listSpActive", &ItemStarGroup::listSpActive);
  types.Register<CoinHandler>("CoinHandler").Field("particle", &CoinHandler::particle);
  types.Register<StartHander>("StartHander").Field("particle", &StartHander::particle);
  // No fields: the points and the duration are passed to MoveTaget by whoever launches the coin.
  types.Register<MoneyEffect>("MoneyEffect");
  types.Register<ItemFly>("ItemFly")
      .Field("skeletonFly", &ItemFly::skeletonFly)
      .Field("imgBg", &ItemFly::imgBg)
      .Field("imgFill", &ItemFly::imgFill);
  // Registers NodeMover, whose field list is kept in mover.cpp beside the class. RegisterMovers
  // below is a different function, for the shuttles and the other moving parts.
  RegisterMoverComponents(types);
  // The inner call completes first, so the Trap entry exists with its fields before a hazard
  // inherits it.
  RegisterHazardComponents(types, RegisterTrapComponents(types));
  RegisterMovers(types);
  RegisterFeatures(types);
}
