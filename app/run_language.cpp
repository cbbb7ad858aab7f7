#include "app/run_language.h"

#include <cstdlib>
#include <string_view>

#include "game/support/language_choice.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace app {

namespace {

std::string_view Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string_view(v) : std::string_view();
}

#if defined(__EMSCRIPTEN__)
// The page hands over navigator.language as Module.locale; empty when it did not (runs under
// node, which read the shell's environment instead).
std::string PageLocale() {
  char buffer[64] = {};
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"  // EM_ASM names its arguments $0...
  EM_ASM({
    var l = Module['locale'];
    if (typeof l === 'string') stringToUTF8(l, $0, $1);
  }, buffer, sizeof buffer);
#pragma clang diagnostic pop
  return buffer;
}
#endif

}  // namespace

RunLanguage ChooseRunLanguage(const std::string& langOption) {
  if (auto chosen = game::LanguageOfCode(langOption)) return {*chosen, "--lang " + langOption};
#if defined(__EMSCRIPTEN__)
  if (std::string page = PageLocale(); !page.empty())
    return {game::LanguageOfLocale(page).value_or(game::Language::Chinese), "navigator.language " + page};
#endif
  const game::LocaleSettings settings{Env("LC_ALL"), Env("LC_MESSAGES"), Env("LANG")};
  RunLanguage run{game::LanguageOfSettings(settings), "no locale set"};
  if (auto deciding = game::DecidingLocaleOf(settings))
    run.source = std::string(deciding->name) + "=" + std::string(deciding->value);
  return run;
}

}  // namespace app
