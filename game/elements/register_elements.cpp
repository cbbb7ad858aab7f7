#include "game/elements/register_elements.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/elements/coin_handler.h"
#include "game/elements/item_coin_group.h"
#include "game/elements/item_normal.h"
#include "game/elements/item_star_group.h"
#include "game/elements/money_effect.h"
#include "game/elements/mover.h"
#include "game/elements/start_hander.h"
#include "game/elements/trap_guards.h"
#include "game/elements/trap_props.h"
#include "game/elements/trap_simple.h"
#include "game/elements/trap_teacher.h"
#include "game/elements/trap_view.h"

namespace {
// Every trap kind takes the base's fields (the kind sets trapType itself when it wakes).
void RegisterTrapComponents(engine::TypeRegistry& types) {
  const engine::TypeInfo& base = types.Register<Trap>("Trap")
                                     .Field("trapType", &Trap::trapType)
                                     .Field("isActivated", &Trap::isActivated)
                                     .Field("ignoreInpact", &Trap::ignoreInpact);
  types.Register<TrapNormal>("TrapNormal").Inherit(base);
  types.Register<TrapSpring>("TrapSpring").Inherit(base);
  types.Register<TrapNormal2>("TrapNormal2").Inherit(base);
  types.Register<TrapSpider>("TrapSpider").Inherit(base).Field("skeleton", &TrapSpider::skeleton);
  types.Register<TrapFire>("TrapFire").Inherit(base).Field("fire", &TrapFire::fire);
  types.Register<TrapBoxing>("TrapBoxing").Inherit(base).Field("container", &TrapBoxing::container);
  types.Register<TrapHive>("TrapHive").Inherit(base).Field("be", &TrapHive::be).Field("active", &TrapHive::active);
  auto posing = [&types, &base]<class T>(const char* name, T*) -> engine::TypeInfo& {
    return types.Register<T>(name)
        .Inherit(base)
        .Field("skeleton", &T::skeleton)
        .Field("animBe", &T::animBe)
        .Field("animLose", &T::animLose)
        .Field("animWin", &T::animWin);
  };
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
  types.Register<TrapView>("TrapView")
      .Inherit(base)
      .Field("posLose", &TrapView::posLose)
      .Field("playerAnimation", &TrapView::playerAnimation)
      .Field("poseActive", &TrapView::poseActive)
      .Field("view", &TrapView::view)
      .Field("collider", &TrapView::collider);
}
}  // namespace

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
  types.Register<MoneyEffect>("MoneyEffect");
  RegisterMoverComponents(types);
  RegisterTrapComponents(types);
}
