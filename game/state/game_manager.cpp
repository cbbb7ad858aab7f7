/*
 * Keeps the player's progress, coins, hints and skins in class-level variables, with LocalStore as
 * the saved copy. Init fills the variables from the store, and each change method updates the
 * variable and then saves it. Init has to come first: ChangeCoin, for one, adds to the value in
 * memory and saves the sum, so running it earlier would overwrite the saved coins. The event bus
 * lives here too; it calls listeners directly, on the caller's stack.
 */
#include "game/state/game_manager.h"

#include <algorithm>

#include "game/state/local_store.h"
#include "game/state/skin_catalogue.h"
#include "game/state/skin_view.h"
#include "game/state/views.h"
#include "game/support/sound_manager.h"

void GameManager::Awake() {
  world().time().targetFrameRate = 60;
  if (!RegisterOrDestroy()) return;  // a duplicate leaves the first instance's state alone
  Init();
}

void GameManager::Init() {
  // Has to precede the read below, which then picks up the unlocked level.
  if (IsUnlockAllLevel) LocalStore::BiggestPlayLevel(LocalStore::TotalLevel);
  BiggestPlayLevel = LocalStore::BiggestPlayLevel();
  // Play resumes at the furthest level; the saved CurrentLevel is not read here.
  CurrentLevel = BiggestPlayLevel;
  Coin = LocalStore::Coin();
  Hint = LocalStore::Hint();
  OpenVibrate(LocalStore::VibrateEnable());
  handType = LocalStore::GetHandType();
  hatType = LocalStore::GetHatType();
  armsType = LocalStore::GetArmsType();
  themeType = LocalStore::GetThemeType();
  listHandActive = LocalStore::GetHandTypeActive();
  listHatActive = LocalStore::GetHatTypeActive();
  listArmsActive = LocalStore::GetArmsTypeActive();
  listThemeActive = LocalStore::GetThemeTypeActive();
}

// Going back never lowers the furthest level. With the furthest at 12, a value of 5 sets only the
// current level, while 13 raises both.
void GameManager::ChangeLevel(int value) {
  if (value > BiggestPlayLevel) {
    BiggestPlayLevel = value;
    LocalStore::BiggestPlayLevel(value);
  }
  CurrentLevel = value;
  LocalStore::CurrentLevel(value);
}

// Raises the furthest level and leaves the current one where it is.
void GameManager::ChangeLevelMax(int value) {
  if (value > BiggestPlayLevel) {
    BiggestPlayLevel = value;
    LocalStore::BiggestPlayLevel(value);
  }
}

void GameManager::ClampLevels(int last) {
  // Without this, a count of 0 would wipe the player's saved progress down to 0.
  if (last < 1) return;
  if (BiggestPlayLevel > last) {
    BiggestPlayLevel = last;
    LocalStore::BiggestPlayLevel(last);
  }
  if (CurrentLevel > last) {
    CurrentLevel = last;
    LocalStore::CurrentLevel(last);
  }
}

// A negative value spends. The event carries the new total as an int, not the change: 50 coins and
// a value of -20 send 30, and listeners must cast the std::any to int.
void GameManager::ChangeCoin(int value) {
  Coin += value;
  LocalStore::Coin(Coin);
  Raise(Event_e::DiamonChange, std::any(Coin));
}

// Plays the sound for gains and spending alike, and raises no event, so a hint display has to read
// Hint itself.
void GameManager::ChangeHint(int value) {
  SoundManager::PlayEffect("sfx_hint");
  Hint += value;
  LocalStore::Hint(Hint);
}

namespace {
// Keeps each owned list free of duplicates and saves it only when it grows.
template <class E>
void AddOwned(std::vector<E>& list, E value, void (*store)(const std::vector<E>&)) {
  if (std::find(list.begin(), list.end(), value) != list.end()) return;
  list.push_back(value);
  store(list);
}
}  // namespace

namespace {
// Re-dresses the character on screen, only while play is the view shown.
template <class Fn>
void OnPlayScreen(Fn fn) {
  SkinView* view = SkinView::Current();
  if (view && Views::InGamePlay()) fn(view);
}
}  // namespace

// Putting a hand on also makes it owned. The type is set before the view is called, since that
// call passes no type along. Hats and arms follow the same steps.
void GameManager::ChangHandType(HandType hand) {
  handType = hand;
  LocalStore::SetHandType(hand);
  OnPlayScreen([](SkinView* v) { v->ChangeHandType(); });
  AddOwned(listHandActive, hand, &LocalStore::SetHandTypeActive);
}

void GameManager::ChangHatType(HatType hat) {
  hatType = hat;
  LocalStore::SetHatType(hat);
  OnPlayScreen([](SkinView* v) { v->ChangeHatType(); });
  AddOwned(listHatActive, hat, &LocalStore::SetHatTypeActive);
}

void GameManager::ChangArmsType(ArmsType arms) {
  armsType = arms;
  LocalStore::SetArmsType(arms);
  OnPlayScreen([](SkinView* v) { v->ChangeArmsType(); });
  AddOwned(listArmsActive, arms, &LocalStore::SetArmsTypeActive);
}

void GameManager::ChangThemeType(ThemeType theme) {
  themeType = theme;
  LocalStore::SetThemeType(theme);
  if (auto* v = SkinView::Current()) v->ChangeBackground();  // whatever the view
  AddOwned(listThemeActive, theme, &LocalStore::SetThemeTypeActive);
}

void GameManager::OpenVibrate(bool IsOpen) { LocalStore::VibrateEnable(IsOpen); }

void GameManager::Register(Event_e e, EventCallback callback) {
  // Registering the same callback twice gives two entries with their own ids: it is called twice
  // per event and needs two UnRegister calls.
  _handle[e].push_back({_nextListener++, std::move(callback)});
}

void GameManager::UnRegister(Event_e e, const EventCallback& callback) {
  auto it = _handle.find(e);
  if (it == _handle.end()) return;
  auto& list = it->second;
  // The most recent matching registration goes; the key stays, possibly with an empty list.
  for (auto r = list.rbegin(); r != list.rend(); ++r)
    if (r->callback.Matches(callback)) {
      // A reverse iterator's base() points one past its element, so the next one's base() is the
      // element itself. The loop must end here because erasing invalidates its iterators.
      list.erase(std::next(r).base());
      return;
    }
}

// Compares ids rather than using Matches: if a handler removes a callback and registers an
// identical one, the old entry counts as gone and the new one waits for the next event.
bool GameManager::StillRegistered(Event_e e, uint64_t id) {
  auto it = _handle.find(e);
  if (it == _handle.end()) return false;
  for (const Listener& l : it->second)
    if (l.id == id) return true;
  return false;
}

void GameManager::Raise(Event_e e, const std::any& param) {
  auto it = _handle.find(e);
  if (it == _handle.end()) return;
  // Drops listeners whose owner was destroyed. This does not disturb an outer Raise of the same
  // event, which walks its own copy.
  std::erase_if(it->second, [](const Listener& l) { return l.callback.OwnerGone(); });
  if (it->second.empty()) return;
  // Handlers may register or unregister: call the list as it was when the event was raised,
  // less what an earlier handler of this call took out.
  const std::vector<Listener> listeners = it->second;
  for (const Listener& l : listeners) {
    // Checked just before each call, because an earlier handler may have destroyed this owner or
    // removed this entry.
    if (l.callback.OwnerLeaving() || !StillRegistered(e, l.id)) continue;
    l.callback(param);
  }
}

void GameManager::ResetForTests() {
  Singleton<GameManager>::ResetForTests();
  listHandActive.clear();
  listHatActive.clear();
  listArmsActive.clear();
  listThemeActive.clear();
  handType = HandType::Normal;
  hatType = HatType::Normal;
  armsType = ArmsType::Normal;
  themeType = ThemeType::None;
  CurrentLevel = BiggestPlayLevel = Coin = Hint = 0;
  _handle.clear();
  // Ids may start over only because the listeners were cleared as well.
  _nextListener = 1;
}

std::string GameManager::GetSpriteHandTypeNormal(HandType t) const { return SkinCatalogue::GetSpriteHandTypeNormal(t); }
std::string GameManager::GetSpriteHandTypeActive(HandType t) const { return SkinCatalogue::GetSpriteHandTypeActive(t); }
std::string GameManager::GetSpriteItemHandType(HandType t) const { return SkinCatalogue::GetSpriteItemHandType(t); }
std::string GameManager::GetSpriteButtonHandType(HandType t) const { return SkinCatalogue::GetSpriteButtonHandType(t); }
std::string GameManager::GetSpriteGifHandType(HandType t) const { return SkinCatalogue::GetSpriteGifHandType(t); }
std::string GameManager::GetSpriteButtonHatType(HatType t) const { return SkinCatalogue::GetSpriteButtonHatType(t); }
std::string GameManager::GetSpriteItemHatType(HatType t) const { return SkinCatalogue::GetSpriteItemHatType(t); }
std::string GameManager::GetSpriteItemThemeType(ThemeType t) const { return SkinCatalogue::GetSpriteItemThemeType(t); }
engine::Color GameManager::GetArmsColor(ArmsType t) const { return SkinCatalogue::GetArmsColor(t); }
engine::Color GameManager::GetBackgroundColor(ThemeType t) const { return SkinCatalogue::GetBackgroundColor(t); }

std::vector<HandType> GameManager::GetListHandTypeInActive() {
  std::vector<HandType> out;
  // Relies on the enum values running from 0 without gaps. If 0 and 2 are owned out of four, the
  // result is 1 and 3.
  for (int v = 0; v < kHandTypeCount; ++v) {
    auto t = static_cast<HandType>(v);
    if (std::find(listHandActive.begin(), listHandActive.end(), t) == listHandActive.end()) out.push_back(t);
  }
  return out;
}

std::vector<HatType> GameManager::GetListHatTypeInActive() {
  std::vector<HatType> out;
  for (int v = 0; v < kHatTypeCount; ++v) {
    auto t = static_cast<HatType>(v);
    if (std::find(listHatActive.begin(), listHatActive.end(), t) == listHatActive.end()) out.push_back(t);
  }
  return out;
}
