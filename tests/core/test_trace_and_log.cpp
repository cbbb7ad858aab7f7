// Trace lines are valid JSON whatever bytes a value holds; log lines stay one line whatever
// input they quote.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace {

struct TextCase {
  const char* name;
  std::string value;
  std::string decoded;  // what a JSON reader gets back
};

// One replacement character is expected for each rejected byte, not one per broken sequence: the
// cut sequence gives two and its z survives. A hex escape in a literal swallows any hex digits
// after it, so text that follows one must start with another character.
const TextCase kTexts[] = {
    {"plain", "Level 7", "Level 7"},
    {"valid multibyte", "\xe5\x85\xb3\xe5\x8d\xa1 \xf0\x9f\x8e\x81", "\xe5\x85\xb3\xe5\x8d\xa1 \xf0\x9f\x8e\x81"},
    {"quotes and controls", "a\"b\\c\n\x01", "a\"b\\c\n\x01"},
    {"stray continuation byte", "a\x80z", "a\xef\xbf\xbdz"},
    {"lone lead byte at the end", "ab\xe5", "ab\xef\xbf\xbd"},
    {"cut sequence", "\xe5\x85z", "\xef\xbf\xbd\xef\xbf\xbdz"},
    {"overlong slash", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
    {"overlong three bytes", "\xe0\x80\xaf", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    {"surrogate half", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    {"past the last code point", "\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    {"not utf-8 at all", "\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd"},
    {"last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
};

TEST(TraceText, EveryLineIsValidJsonAndKeepsWhatIsValid) {
  engine::Time time;
  engine::Trace trace(&time);
  std::vector<std::string> lines;
  trace.SetListener([&](const std::string& l) { lines.push_back(l); });
  for (const TextCase& c : kTexts) {
    lines.clear();
    // The same text goes in once as a value and once as a key, since both have to be escaped. The
    // line must have reached the listener by the end of this statement.
    engine::TraceLine(trace, "log").Str("text", c.value).Str(c.value, "key");
    ASSERT_EQ(lines.size(), 1u);
    nlohmann::json parsed;
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(lines[0])) << c.name << ": " << lines[0];
    EXPECT_EQ(parsed["text"].get<std::string>(), c.decoded) << c.name;
    EXPECT_TRUE(parsed.contains(c.decoded)) << c.name;
  }
}

TEST(LogText, ControlCharactersAreEscapedSoEachEchoedMessageIsOneLine) {
  // The nul case passes its length of 5, because a plain literal would end at the nul byte.
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {"two\nlines", "two\\nlines"},
      {"tab\there\r", "tab\\there\\r"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x1b[2Jclear", "\\x1b[2Jclear"},
      {"del\x7f", "del\\x7f"},
      {"\xe5\x85\xb3 stays", "\xe5\x85\xb3 stays"},
  };
  std::string want;
  // Echo is a global switch that other tests turn off, so it is set here before stderr is
  // captured.
  engine::log::SetEcho(true);
  ::testing::internal::CaptureStderr();
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(engine::log::OneLine(in), out);
    engine::log::Error(in);
    want += "[error] " + out + "\n";
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), want);
}

}  // namespace
