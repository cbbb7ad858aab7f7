// The only place that knows the preference keys and their encodings. Every property reads or
// writes the preferences store at the moment it is used (no caching).
#pragma once

#include <string>
#include <vector>

#include "game/state/skin_types.h"
#include "game/support/sound_manager.h"

namespace engine {
class Preferences;
}

class LocalStore {
 public:
  static constexpr const char* SoundKey = SoundManager::SoundKey;
  static constexpr const char* MusicKey = SoundManager::MusicKey;
  static constexpr const char* VibrateKey = "VibrateKey";
  static constexpr const char* BiggestPlayLevelKey = "BiggestPlayLevelKey";
  static constexpr const char* CurrentLevelkey = "CurrentLevelKey";
  static constexpr const char* WinAll = "WinAllKey";
  static constexpr const char* CoinKey = "CoinKey";
  static constexpr const char* HintKey = "HintKey";
  static constexpr const char* LS_HandType = "LS_HandType";
  static constexpr const char* LS_HandType_Active = "LS_HandType_Active";
  static constexpr const char* LS_HatType = "LS_HatType";
  static constexpr const char* LS_HatType_Active = "LS_HatType_Active";
  static constexpr const char* LS_ArmsType = "LS_ArmsType";
  static constexpr const char* LS_ArmsType_Active = "LS_ArmsType_Active";
  static constexpr const char* LS_ThemeType = "LS_ThemeType";
  static constexpr const char* LS_ThemeType_Active = "LS_ThemeType_Active";

  static constexpr int TotalLevel = 200;

  // Booleans are stored as 1/0; only a stored 1 reads as true.
  static bool SoundEnable();
  static void SoundEnable(bool value);
  static bool MusicEnable();
  static void MusicEnable(bool value);
  static bool VibrateEnable();
  static void VibrateEnable(bool value);
  static bool IsWinAll();
  static void IsWinAll(bool value);

  static int BiggestPlayLevel();
  static void BiggestPlayLevel(int value);
  // Defaults to the stored BiggestPlayLevel when absent.
  static int CurrentLevel();
  static void CurrentLevel(int value);
  static int Coin();
  static void Coin(int value);
  static int Hint();
  static void Hint(int value);

  // The chosen skin of each kind; a stored number outside the kind's members reads as 0.
  static HandType GetHandType();
  static void SetHandType(HandType v);
  static HatType GetHatType();
  static void SetHatType(HatType v);
  static ArmsType GetArmsType();
  static void SetArmsType(ArmsType v);
  static ThemeType GetThemeType();
  static void SetThemeType(ThemeType v);

  static std::vector<HandType> GetHandTypeActive();
  static void SetHandTypeActive(const std::vector<HandType>& list);
  static std::vector<HatType> GetHatTypeActive();
  static void SetHatTypeActive(const std::vector<HatType>& list);
  static std::vector<ArmsType> GetArmsTypeActive();
  static void SetArmsTypeActive(const std::vector<ArmsType>& list);
  static std::vector<ThemeType> GetThemeTypeActive();
  static void SetThemeTypeActive(const std::vector<ThemeType>& list);

  // Owned lists are stored as "0-3-7". Reading keeps every part that is a whole number, in order,
  // and skips empty or non-numeric parts; a text with no number at all reads as [0].
  static std::vector<int> DecodeList(const std::string& text);
  static std::string EncodeList(const std::vector<int>& list);

  // Thin pass-throughs to the preferences store.
  static int GetInt(const std::string& key, int defaultValue);
  static float GetFloat(const std::string& key, float defaultValue);
  static std::string GetString(const std::string& key, const std::string& df);
  static void SetString(const std::string& key, const std::string& value);
  static void SetInt(const std::string& key, int value);

 private:
  static engine::Preferences& Store();
};
