// The synth program as the build runs it: a folder of recipes in, a Sounds folder of clips out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "tools/synth/lib/wav_file.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own scratch folder with a "recipes" folder inside, runs the real executable
// through the shell and keeps its stderr for the checks. The folder is removed when the test ends.
class SynthProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps the tests of this fixture out of each other's folders.
    root_ = fs::temp_directory_path() /
            ("synth_program_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, so stale clips cannot satisfy or upset a
    // check. The folder must exist again before Run, whose shell redirects stderr into it.
    fs::remove_all(root_);
    fs::create_directories(root_ / "recipes");
  }
  void TearDown() override { fs::remove_all(root_); }

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // program starts.
  void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / "recipes" / name) << text; }

  // Exit status of `synth args`, with its stderr kept in err().
  int Run(const std::string& args) {
    // args goes to the shell as it stands, so callers wrap each path in Quoted. The redirect
    // truncates err.txt, so err() holds the last run alone.
    const std::string cmd =
        std::string("\"") + SYNTH_PROGRAM + "\" " + args + " 2>" + Quoted(root_ / "err.txt") + " >/dev/null";
    const int status = std::system(cmd.c_str());
    // system returns a wait status, not the exit code, so it has to be unpacked. -1 stands for no
    // normal exit and matches none of the codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string err() const {
    std::ifstream in(root_ / "err.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Quoted(const fs::path& p) const { return "\"" + p.string() + "\""; }

  fs::path root_;
};

TEST_F(SynthProgram, RendersEveryRecipeUnderItsOwnName) {
  Write("sfx_ GIFT POPUP.recipe", "clip length=0.1\ntone freq=880 dur=0.05\n");
  Write("music_x.recipe", "clip rate=22050 length=0.5 loop=yes\ntone freq=220 dur=0.3\n");
  Write("notes.txt", "not a recipe");
  ASSERT_EQ(Run(Quoted(root_ / "recipes") + " " + Quoted(root_ / "out")), 0) << err();

  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(root_ / "out" / "Sounds")) names.insert(e.path().filename().string());
  // Comparing the whole set shows three things at once: notes.txt was passed over, the spaces in
  // the first name survived, and nothing extra was written.
  EXPECT_EQ(names, (std::set<std::string>{"sfx_ GIFT POPUP.wav", "music_x.wav"}));

  std::ifstream in(root_ / "out" / "Sounds" / "music_x.wav", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string error;
  const auto wav = synth::DecodeWav(bytes.str(), &error);
  ASSERT_TRUE(wav) << error;
  EXPECT_EQ(wav->rate, 22050);
  // 0.5 s at 22050 Hz is 11025 samples. The tone lasts 0.3 s, so the size follows the clip's
  // length and not the end of its sound.
  EXPECT_EQ(wav->samples.size(), 11025u);
}

TEST_F(SynthProgram, ABrokenRecipeFailsTheRunButTheOthersAreStillWritten) {
  Write("good.recipe", "clip length=0.1\ntone freq=880 dur=0.05\n");
  Write("bad.recipe", "clip length=0.1\ntone freq=880 dur=0.05 wobble=3\n");
  EXPECT_EQ(Run(Quoted(root_ / "recipes") + " " + Quoted(root_ / "out")), 1);
  // The message carries the file name and the line: the unknown setting sits on the second line of
  // bad.recipe.
  EXPECT_NE(err().find("bad.recipe:2: unknown setting 'wobble'"), std::string::npos) << err();
  EXPECT_TRUE(fs::exists(root_ / "out" / "Sounds" / "good.wav"));
  EXPECT_FALSE(fs::exists(root_ / "out" / "Sounds" / "bad.wav"));
}

// Status 2 means the arguments were unusable, apart from the 1 that a broken recipe gives.
TEST_F(SynthProgram, BadArgumentsExitWithTwo) {
  EXPECT_EQ(Run(""), 2);
  EXPECT_NE(err().find("usage: synth"), std::string::npos);
  EXPECT_EQ(Run(Quoted(root_ / "missing") + " " + Quoted(root_ / "out")), 2);
  EXPECT_NE(err().find("is not a folder"), std::string::npos) << err();
}

}  // namespace
