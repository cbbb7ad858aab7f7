/*
 * Turns the player's progress, coins, hints, vibration flag and skins into ints and strings under
 * fixed preference keys, and back again. The typed accessors go through GetInt, SetInt, GetString
 * and SetString, which fetch the store anew on each call, so a write is seen by the next read.
 * Sound and music are the exception: they are handed to SoundManager. Chosen skins are single
 * numbers that are range-checked on reading, while owned skins are dash-joined lists passed
 * through EncodeList and DecodeList.
 */
#include "game/state/local_store.h"

#include <charconv>

#include "engine/core/world.h"
#include "engine/store/preferences.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"

engine::Preferences& LocalStore::Store() { return game::Prefs(); }

int LocalStore::GetInt(const std::string& key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float LocalStore::GetFloat(const std::string& key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string LocalStore::GetString(const std::string& key, const std::string& df) { return Store().GetString(key, df); }
void LocalStore::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
void LocalStore::SetInt(const std::string& key, int value) { Store().SetInt(key, value); }

namespace {
// The default uses the stored encoding, so a default of 1 means true while the key is absent.
bool GetBool(const char* key, int defaultValue) { return LocalStore::GetInt(key, defaultValue) == 1; }
void SetBool(const char* key, bool value) { LocalStore::SetInt(key, value ? 1 : 0); }

template <class E>
std::vector<E> ReadList(const char* key) {
  std::vector<E> out;
  // An absent key reads as "0", so a new player owns just the default skin. The numbers are cast
  // without a range check, unlike in Chosen, and duplicates are kept.
  for (int v : LocalStore::DecodeList(LocalStore::GetString(key, "0"))) out.push_back(static_cast<E>(v));
  return out;
}
template <class E>
void WriteList(const char* key, const std::vector<E>& list) {
  std::vector<int> ints;
  ints.reserve(list.size());
  for (E e : list) ints.push_back(static_cast<int>(e));
  // An empty list is written as an empty text, which DecodeList reads back as [0], so "owns
  // nothing" cannot be stored.
  LocalStore::SetString(key, LocalStore::EncodeList(ints));
}
}  // namespace

bool LocalStore::SoundEnable() { return SoundManager::SoundEnable(); }
void LocalStore::SoundEnable(bool value) { SoundManager::SoundEnable(value); }
bool LocalStore::MusicEnable() { return SoundManager::MusicEnable(); }
void LocalStore::MusicEnable(bool value) { SoundManager::MusicEnable(value); }
bool LocalStore::VibrateEnable() { return GetBool(VibrateKey, 1); }
void LocalStore::VibrateEnable(bool value) { SetBool(VibrateKey, value); }
bool LocalStore::IsWinAll() { return GetBool(WinAll, 0); }
void LocalStore::IsWinAll(bool value) { SetBool(WinAll, value); }

int LocalStore::BiggestPlayLevel() { return GetInt(BiggestPlayLevelKey, 1); }
// Stores whatever it is given: a lower value replaces a higher one, so the caller has to compare
// first.
void LocalStore::BiggestPlayLevel(int value) { SetInt(BiggestPlayLevelKey, value); }
// With neither key stored this gives 1, through the default of BiggestPlayLevel. The fallback is
// not written back, so until a current level is stored the result follows the biggest one.
int LocalStore::CurrentLevel() { return GetInt(CurrentLevelkey, BiggestPlayLevel()); }
void LocalStore::CurrentLevel(int value) { SetInt(CurrentLevelkey, value); }
int LocalStore::Coin() { return GetInt(CoinKey, 0); }
void LocalStore::Coin(int value) { SetInt(CoinKey, value); }
int LocalStore::Hint() { return GetInt(HintKey, 0); }
void LocalStore::Hint(int value) { SetInt(HintKey, value); }

namespace {
// The chosen skin of a kind; a stored number that names no member reads as 0, the default.
template <class E>
E Chosen(const char* key, int count) {
  int v = LocalStore::GetInt(key, 0);
  // `count` is exclusive: with 16 hands, 15 is accepted and 16 reads as 0. The stored number
  // itself stays as it was.
  return static_cast<E>(v >= 0 && v < count ? v : 0);
}
}  // namespace

HandType LocalStore::GetHandType() { return Chosen<HandType>(LS_HandType, kHandTypeCount); }
// Records the choice alone; the list of owned hands is a separate key that this leaves untouched.
void LocalStore::SetHandType(HandType v) { SetInt(LS_HandType, static_cast<int>(v)); }
HatType LocalStore::GetHatType() { return Chosen<HatType>(LS_HatType, kHatTypeCount); }
void LocalStore::SetHatType(HatType v) { SetInt(LS_HatType, static_cast<int>(v)); }
ArmsType LocalStore::GetArmsType() { return Chosen<ArmsType>(LS_ArmsType, kArmsTypeCount); }
void LocalStore::SetArmsType(ArmsType v) { SetInt(LS_ArmsType, static_cast<int>(v)); }
ThemeType LocalStore::GetThemeType() { return Chosen<ThemeType>(LS_ThemeType, kThemeTypeCount); }
void LocalStore::SetThemeType(ThemeType v) { SetInt(LS_ThemeType, static_cast<int>(v)); }

std::vector<HandType> LocalStore::GetHandTypeActive() { return ReadList<HandType>(LS_HandType_Active); }
// Replaces the whole stored list, so adding one skin means reading the list, appending to it and
// writing it back.
void LocalStore::SetHandTypeActive(const std::vector<HandType>& l) { WriteList(LS_HandType_Active, l); }
std::vector<HatType> LocalStore::GetHatTypeActive() { return ReadList<HatType>(LS_HatType_Active); }
void LocalStore::SetHatTypeActive(const std::vector<HatType>& l) { WriteList(LS_HatType_Active, l); }
std::vector<ArmsType> LocalStore::GetArmsTypeActive() { return ReadList<ArmsType>(LS_ArmsType_Active); }
void LocalStore::SetArmsTypeActive(const std::vector<ArmsType>& l) { WriteList(LS_ArmsType_Active, l); }
std::vector<ThemeType> LocalStore::GetThemeTypeActive() { return ReadList<ThemeType>(LS_ThemeType_Active); }
void LocalStore::SetThemeTypeActive(const std::vector<ThemeType>& l) { WriteList(LS_ThemeType_Active, l); }

std::vector<int> LocalStore::DecodeList(const std::string& text) {
  std::vector<int> out;
  size_t start = 0;
  // `<=` lets an empty text, or the end after a trailing dash, pass once as an empty part. "0-3-"
  // has size 4 and reaches start 4, where nothing is added and the loop ends.
  while (start <= text.size()) {
    size_t dash = text.find('-', start);
    size_t end = dash == std::string::npos ? text.size() : dash;
    const char* b = text.data() + start;
    const char* e = text.data() + end;
    int v = 0;
    // A number too large for int sets an error and is skipped. Dashes are always separators, so a
    // negative number does not survive: "-5" splits into an empty part and 5.
    auto res = std::from_chars(b, e, v);
    // Only a part that is wholly a number counts ("0-x" keeps 0; "0--3" keeps 0 and 3).
    if (b != e && res.ec == std::errc() && res.ptr == e) out.push_back(v);
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  // Callers can rely on at least one entry, the default skin.
  if (out.empty()) out.push_back(0);
  return out;
}

std::string LocalStore::EncodeList(const std::vector<int>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    out += std::to_string(list[i]);
    if (i + 1 < list.size()) out += '-';
  }
  return out;
}
