#include "game/elements/register_elements.h"

#include "engine/core/reflect.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "game/elements/coin_handler.h"
#include "game/elements/item_coin_group.h"
#include "game/elements/item_normal.h"
#include "game/elements/item_star_group.h"
#include "game/elements/money_effect.h"
#include "game/elements/mover.h"
#include "game/elements/start_hander.h"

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
}
