#include "game/state/game_manager.h"

#include <algorithm>

#include "game/state/local_store.h"

void GameManager::Awake() {
  world().time().targetFrameRate = 60;
  if (!RegisterOrDestroy()) return;  // a duplicate leaves the first instance's state alone
  Init();
}

void GameManager::Init() {
  if (IsUnlockAllLevel) LocalStore::BiggestPlayLevel(LocalStore::TotalLevel);
  BiggestPlayLevel = LocalStore::BiggestPlayLevel();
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

void GameManager::ChangeLevel(int value) {
  if (value > BiggestPlayLevel) {
    BiggestPlayLevel = value;
    LocalStore::BiggestPlayLevel(value);
  }
  CurrentLevel = value;
  LocalStore::CurrentLevel(value);
}

void GameManager::ChangeLevelMax(int value) {
  if (value > BiggestPlayLevel) {
    BiggestPlayLevel = value;
    LocalStore::BiggestPlayLevel(value);
  }
}

void GameManager::ChangeCoin(int value) {
  Coin += value;
  LocalStore::Coin(Coin);
  Raise(Event_e::DiamonChange, std::any(Coin));
}

void GameManager::ChangeHint(int value) {
  Hint += value;
  LocalStore::Hint(Hint);
}

namespace {
template <class E>
void AddOwned(std::vector<E>& list, E value, void (*store)(const std::vector<E>&)) {
  if (std::find(list.begin(), list.end(), value) != list.end()) return;
  list.push_back(value);
  store(list);
}
}  // namespace

void GameManager::ChangHandType(HandType hand) {
  handType = hand;
  LocalStore::SetHandType(hand);
  AddOwned(listHandActive, hand, &LocalStore::SetHandTypeActive);
}

void GameManager::ChangHatType(HatType hat) {
  hatType = hat;
  LocalStore::SetHatType(hat);
  AddOwned(listHatActive, hat, &LocalStore::SetHatTypeActive);
}

void GameManager::ChangArmsType(ArmsType arms) {
  armsType = arms;
  LocalStore::SetArmsType(arms);
  AddOwned(listArmsActive, arms, &LocalStore::SetArmsTypeActive);
}

void GameManager::ChangThemeType(ThemeType theme) {
  themeType = theme;
  LocalStore::SetThemeType(theme);
  AddOwned(listThemeActive, theme, &LocalStore::SetThemeTypeActive);
}

void GameManager::OpenVibrate(bool IsOpen) { LocalStore::VibrateEnable(IsOpen); }

void GameManager::Register(Event_e e, EventCallback callback) { _handle[e].push_back(std::move(callback)); }

void GameManager::UnRegister(Event_e e, const EventCallback& callback) {
  auto it = _handle.find(e);
  if (it == _handle.end()) return;
  auto& list = it->second;
  // The most recent matching registration goes; the key stays, possibly with an empty list.
  for (auto r = list.rbegin(); r != list.rend(); ++r)
    if (r->Matches(callback)) {
      list.erase(std::next(r).base());
      return;
    }
}

void GameManager::Raise(Event_e e, const std::any& param) {
  auto it = _handle.find(e);
  if (it == _handle.end() || it->second.empty()) return;
  // A handler may register or unregister: call the list as it was when the event was raised.
  auto callbacks = it->second;
  for (const auto& cb : callbacks) cb(param);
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
}
