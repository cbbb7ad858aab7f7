/*
 * Picks a random skin from the hands and hats that GameManager lists as inactive, and grants it
 * through GameManager when asked.
 */
#include "game/state/skin_offer.h"

#include <cstddef>

#include "engine/core/random.h"
#include "game/state/game_manager.h"

namespace {
template <class T>
int AnyOf(const std::vector<T>& values, engine::Random& random) {
  // `values` must not be empty, and the index relies on Range leaving out its upper bound.
  auto i = static_cast<size_t>(random.Range(0, static_cast<int>(values.size())));
  return static_cast<int>(values[i]);
}
}  // namespace

SkinOffer PickSkinOffer(engine::Random& random) {
  SkinOffer offer;
  auto hands = GameManager::GetListHandTypeInActive();
  auto hats = GameManager::GetListHatTypeInActive();
  if (hands.empty() && hats.empty()) return offer;
  if (hats.empty()) offer.ItemType = 0;
  else if (hands.empty()) offer.ItemType = 1;
  else offer.ItemType = random.Range(0, 2);
  // ItemType names a kind whose list is not empty, which AnyOf needs.
  offer.ItemId = offer.ItemType == 0 ? AnyOf(hands, random) : AnyOf(hats, random);
  return offer;
}

void SkinOffer::Grant() const {
  auto* gm = GameManager::Instance();
  if (!gm || IsEmpty()) return;
  if (ItemType == 0) gm->ChangHandType(static_cast<HandType>(ItemId));
  else gm->ChangHatType(static_cast<HatType>(ItemId));
}
