// Game-wide state that outlives a level: progress, coins, hints, skins in use and owned, and the
// event bus. The state is class-level so every part of the game reads it directly; it changes only
// through the methods below, each of which hands the change to the preferences store at once.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <vector>

#include <string>

#include "engine/core/math.h"
#include "game/state/game_events.h"
#include "game/state/skin_types.h"
#include "game/support/singleton.h"

class GameManager : public Singleton<GameManager> {
 public:
  // Set in the scene: start-up unlocks every level.
  bool IsUnlockAllLevel = false;

  static inline std::vector<HandType> listHandActive;
  static inline HandType handType = HandType::Normal;
  static inline std::vector<HatType> listHatActive;
  static inline HatType hatType = HatType::Normal;
  static inline std::vector<ArmsType> listArmsActive;
  static inline ArmsType armsType = ArmsType::Normal;
  static inline std::vector<ThemeType> listThemeActive;
  static inline ThemeType themeType = ThemeType::None;
  static inline int CurrentLevel = 0;
  static inline int BiggestPlayLevel = 0;
  static inline int Coin = 0;
  static inline int Hint = 0;

  void Awake() override;
  void Start() override {}

  void Init();
  void ChangeLevel(int value);
  void ChangeLevelMax(int value);
  // Brings the current and the furthest level down to `last` (the last level file) when above it.
  void ClampLevels(int last);
  static void ChangeCoin(int value);
  static void ChangeHint(int value);
  void ChangHandType(HandType hand);
  void ChangHatType(HatType hat);
  void ChangArmsType(ArmsType arms);
  void ChangThemeType(ThemeType theme);
  void OpenVibrate(bool IsOpen);

  // The skin catalogue, as the screens reach it through the instance.
  std::string GetSpriteHandTypeNormal(HandType t) const;
  std::string GetSpriteHandTypeActive(HandType t) const;
  std::string GetSpriteItemHandType(HandType t) const;
  std::string GetSpriteButtonHandType(HandType t) const;
  std::string GetSpriteGifHandType(HandType t) const;
  std::string GetSpriteButtonHatType(HatType t) const;
  std::string GetSpriteItemHatType(HatType t) const;
  std::string GetSpriteItemThemeType(ThemeType t) const;
  engine::Color GetArmsColor(ArmsType t) const;
  engine::Color GetBackgroundColor(ThemeType t) const;
  // Every value not owned yet, in ascending order.
  static std::vector<HandType> GetListHandTypeInActive();
  static std::vector<HatType> GetListHatTypeInActive();

  static void Register(Event_e e, EventCallback callback);
  static void UnRegister(Event_e e, const EventCallback& callback);
  // Calls every listener registered when it was raised, in order; one whose owner is gone, or
  // that an earlier handler unregistered, is skipped. Handlers may register and unregister.
  static void Raise(Event_e e, const std::any& param);

  // Back to the state of a process that has not run Init yet.
  static void ResetForTests();

 private:
  struct Listener {
    uint64_t id;  // tells a registration apart from a later identical one
    EventCallback callback;
  };
  static bool StillRegistered(Event_e e, uint64_t id);
  static inline std::map<Event_e, std::vector<Listener>> _handle;
  static inline uint64_t _nextListener = 1;
};
