// Number, score and time formatting, random strings and (utils_fade.cpp) the fades of the game.
#pragma once

#include <chrono>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class SkeletonComponent;
class SpriteRenderer;
}  // namespace engine

class Utils {
 public:
  static constexpr const char* randomString = "0123456789abcdefghijklmnopqrstuvwxyz";

  // 12345 -> "12.3K", 2500000 -> "2.5M"; one decimal at most, dropped when it is 0.
  static std::string FormatNumber(long long num);
  // 12345 -> "12K", 12500 -> "13K"; no decimals.
  static std::string FormatNumber1(long long num);
  // Zero-padded to five digits; negative -> "00000".
  static std::string GetStringScore(long long number);
  // "mm:ss" from seconds; negative parts -> "00".
  static std::string TimeString(long long time);
  static std::string getT(long long number);
  // Milliseconds / seconds from 1970-01-01 00:00 to `time`, read as a plain calendar time (UTC,
  // no zone conversion), truncated toward zero.
  static long long TimeStemp(std::chrono::system_clock::time_point time);
  static long long TimeStempSeconds(std::chrono::system_clock::time_point time);
  // Each string followed by ","; an empty list gives no string at all.
  static std::optional<std::string> GetString(const std::vector<std::string>& list);
  // `length` characters drawn from randomString with the game's seeded random source.
  static std::string GetRandomString(int length);

  // Fades (utils_fade.cpp), value tweens on game time. A renderer or skeleton that is gone
  // before the end skips its updates; the completion action still runs.
  static void FadeSpriteRenderer(engine::SpriteRenderer* render, float duration, bool fadeIn,
                                 std::function<void()> action = {});
  static void FadeSkeletonAnimation(engine::SkeletonComponent* skeleton, float duration, bool fadeIn,
                                    std::function<void()> action = {});
  // Fades out every sprite and skeleton of the object and its active descendants, then
  // deactivates it; an object with neither stays as it is.
  static void FadeHide(engine::GameObject* object, float time);
  static void FadeShow(engine::GameObject* object, float time);
  static void FadeShowColor(engine::GameObject* object, float time);
};
