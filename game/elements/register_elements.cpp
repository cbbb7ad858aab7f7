#include "game/elements/register_elements.h"

#include "engine/core/reflect.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/board/node.h"
#include "game/elements/balloon_handle.h"
#include "game/elements/coin_handler.h"
#include "game/elements/feature_camera.h"
#include "game/elements/feature_end.h"
#include "game/elements/feature_on_off.h"
#include "game/elements/feature_ray.h"
#include "game/elements/feature_swith.h"
#include "game/elements/item_coin_group.h"
#include "game/elements/item_normal.h"
#include "game/elements/item_star_group.h"
#include "game/elements/money_effect.h"
#include "game/elements/move_around.h"
#include "game/elements/move_object.h"
#include "game/elements/move_position.h"
#include "game/elements/mover.h"
#include "game/elements/scale_object.h"
#include "game/elements/start_hander.h"
#include "game/elements/trap_move.h"

namespace {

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
  RegisterShuttle<MoveObject>(types, "MoveObject");
  RegisterShuttle<MovePosition>(types, "MovePosition");
  types.Register<MoveAround>("MoveAround").Field("trap", &MoveAround::trap);
  types.Register<ScaleObject>("ScaleObject");
  types.Register<TrapMove>("TrapMove");
}

void RegisterFeatures(engine::TypeRegistry& types) {
  types.Register<FeatureSwith>("FeatureSwith")
      .Field("render", &FeatureSwith::render)
      .Field("renderOpen", &FeatureSwith::renderOpen)
      .Field("thanhChan", &FeatureSwith::thanhChan)
      .Field("point0", &FeatureSwith::point0)
      .Field("point1", &FeatureSwith::point1)
      .Field("isOneTurn", &FeatureSwith::isOneTurn);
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
  RegisterMovers(types);
  RegisterFeatures(types);
}
