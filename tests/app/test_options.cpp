/*
 * Checks how command-line arguments become an app::Options, and which message comes back when they
 * can't. A helper turns a list of strings into the argc and argv that ParseOptions expects, so the
 * tests need no real process. One test passes a long valid command line and reads the fields back;
 * the other walks a table of bad arguments and compares the error text exactly. Changing the
 * wording of a message therefore means changing the table too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/options.h"

namespace {

// Takes the arguments by value because ParseOptions wants mutable char pointers, which then point
// into this local copy.
std::optional<app::Options> Parse(std::vector<std::string> args, std::string& error) {
  // Stands in the place of argv[0], so the caller's first argument lands at index 1.
  args.insert(args.begin(), "longreach");
  std::vector<char*> argv;
  // The pointers stay valid only while args is neither resized nor edited, so the program name has
  // to go in before this loop.
  for (auto& a : args) argv.push_back(a.data());
  return app::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(Options, EveryOptionIsRead) {
  std::string error;
  auto o = Parse({"--headless", "--data-dir", "/tmp/d", "--assets", "assets", "--seed", "42", "--level", "7", "--script",
                  "s.json", "--trace", "t.jsonl", "--seconds", "2.5", "--screenshot", "x.png@1.5", "--screenshot",
                  "y@2.png@3", "--ads", "decline", "--size", "720x1280", "--sandbox", "figure", "--lang", "en",
                  "--remote-config", "http://127.0.0.1:8080/remote.json"},
                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->level, 7);
  EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
  ASSERT_EQ(o->screenshots.size(), 2u);
  EXPECT_EQ(o->screenshots[1].file, "y@2.png");  // the last '@' separates the time
  EXPECT_DOUBLE_EQ(o->screenshots[1].seconds, 3);
  EXPECT_EQ(o->ads, "decline");
  EXPECT_EQ(o->width, 720);
  EXPECT_EQ(o->height, 1280);
  EXPECT_TRUE(o->sizeGiven);  // a window keeps this size instead of fitting the display
  EXPECT_EQ(o->sandbox, "figure");
  EXPECT_EQ(o->lang, "en");
  EXPECT_EQ(o->remoteConfig, "http://127.0.0.1:8080/remote.json");
  // An empty command line must parse as well, and it shows that sizeGiven comes from --size and
  // not from the default width and height.
  auto plain = Parse({}, error);
  ASSERT_TRUE(plain) << error;
  EXPECT_FALSE(plain->sizeGiven);
}

TEST(Options, BadArgumentsGiveOneLineNamingTheProblem) {
  // Numbers are tried just outside their range (level 0 and 201) and as inf, nan and 1e300.
  // Control characters in an argument must come back escaped: a line break is shown as a backslash
  // and n, an escape byte as \x1b.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--seed"}, "option --seed needs a value"},
      {{"--seed", "x1"}, "--seed takes a whole number, not 'x1'"},
      {{"--level", "0"}, "--level takes a level number from 1 to 200, not '0'"},
      {{"--level", "201"}, "--level takes a level number from 1 to 200, not '201'"},
      {{"--seconds", "-1"}, "--seconds takes a number of seconds from 0 to 86400, not '-1'"},
      {{"--seconds", "inf"}, "--seconds takes a number of seconds from 0 to 86400, not 'inf'"},
      {{"--seconds", "nan"}, "--seconds takes a number of seconds from 0 to 86400, not 'nan'"},
      {{"--seconds", "1e300"}, "--seconds takes a number of seconds from 0 to 86400, not '1e300'"},
      {{"--screenshot", "a.png@inf"}, "--screenshot takes FILE@SECONDS, not 'a.png@inf'"},
      {{"--assets", "no/such/folder"}, "--assets takes an existing folder, not 'no/such/folder'"},
      {{"--sandbox", "..\n\x1b[2J"}, "--sandbox takes the name of a file in assets/Sandbox, not '..\\n\\x1b[2J'"},
      {{"--bo\ngus"}, "unknown option '--bo\\ngus'"},
      {{"--screenshot", "a.png"}, "--screenshot takes FILE@SECONDS, not 'a.png'"},
      {{"--ads", "maybe"}, "--ads takes simulated, reward, decline or nofill, not 'maybe'"},
      {{"--remote-config", ""}, "--remote-config takes a JSON file or an http(s) URL, not an empty text"},
      {{"--remote-config"}, "option --remote-config needs a value"},
      {{"--size", "100"}, "--size takes WIDTHxHEIGHT in pixels, not '100'"},
      {{"--sandbox", "../etc"}, "--sandbox takes the name of a file in assets/Sandbox, not '../etc'"},
      {{"--lang"}, "option --lang needs a value"},
      {{"--lang", "fr"}, "--lang takes zh or en, not 'fr'"},
      {{"--lang", "en_US.UTF-8"}, "--lang takes zh or en, not 'en_US.UTF-8'"},
      {{"--lang", ""}, "--lang takes zh or en, not ''"},
  };
  for (const auto& [args, want] : cases) {
    // Fresh for each case, so a message left by the one before can't pass for this one's.
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << want;
    EXPECT_EQ(error, want);
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
