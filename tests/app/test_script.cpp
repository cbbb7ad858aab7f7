/*
 * Checks how the JSON text of an input script becomes a list of timed actions, and how bad scripts
 * are reported. The tests hand the text straight to ParseScript, so the file name they pass serves
 * only to begin the messages. Good scripts are checked for order, fields and end time. Bad ones
 * must give no script and a one-line error, compared word for word except for malformed JSON,
 * where just the beginning is fixed.
 */
#include <gtest/gtest.h>

#include "app/script.h"

namespace {

using app::ScriptAction;

// The actions are listed out of order on purpose: times 3, 1, 1, 2, 5, 9 must come out as 1, 1, 2,
// 3, 5, 9, which moves the click from index 0 to index 3.
TEST(Script, ActionsAreReadAndSortedByTime) {
  std::string error;
  auto s = app::ParseScript(R"({"actions":[
      {"at":3,"do":"click","target":"PopupWin/btnNext"},
      {"at":1,"do":"down","x":1.5,"y":-2},
      {"at":1,"do":"move","x":2,"y":-2,"space":"screen"},
      {"at":2,"do":"drag","from":[0,0],"to":[1,1],"duration":0.25},
      {"at":5,"do":"back"},
      {"at":9,"do":"quit"}]})",
                            "s.json", error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->actions.size(), 6u);
  EXPECT_EQ(s->actions[0].kind, ScriptAction::Kind::Down);
  EXPECT_EQ(s->actions[1].kind, ScriptAction::Kind::Move);  // equal times keep file order
  EXPECT_TRUE(s->actions[1].screenSpace);
  EXPECT_EQ(s->actions[2].kind, ScriptAction::Kind::Drag);
  EXPECT_DOUBLE_EQ(s->actions[2].duration, 0.25);
  EXPECT_EQ(s->actions[3].target, "PopupWin/btnNext");
  EXPECT_EQ(s->actions[4].kind, ScriptAction::Kind::Back);
  // The last action is a quit at 9 s, which takes no time of its own.
  EXPECT_DOUBLE_EQ(s->endTime(), 9);
}

TEST(Script, DragDefaultsToHalfASecondAndEndTimeCountsIt) {
  std::string error;
  auto s = app::ParseScript(R"({"actions":[{"at":4,"do":"drag","from":[0,0],"to":[1,1]}]})", "s.json", error);
  ASSERT_TRUE(s) << error;
  // The start at 4 s plus the default 0.5 s; a run that stopped at 4 would cut the drag off.
  EXPECT_DOUBLE_EQ(s->endTime(), 4.5);
}

TEST(Script, ProblemsAreOneLineNamingFileActionAndField) {
  // Action numbers count from 0 in file order, so the faulty second action is reported as action
  // 1. The 1e39 coordinates fit a double but not a float, while 1e400 is too large even for a
  // double and fails for the whole file, with no action number.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"actions":[{"at":1,"do":"jump"}]})", "s.json: action 0: unknown action \"jump\""},
      {R"({"actions":[{"do":"quit"}]})", "s.json: action 0: \"at\" must be a number of seconds from 0 to 86400"},
      {R"({"actions":[{"at":-1,"do":"quit"}]})", "s.json: action 0: \"at\" must be a number of seconds from 0 to 86400"},
      {R"({"actions":[{"at":1e300,"do":"quit"}]})",
       "s.json: action 0: \"at\" must be a number of seconds from 0 to 86400"},
      {R"({"actions":[{"at":1,"do":"drag","from":[0,0],"to":[1,1],"duration":1e300}]})",
       "s.json: action 0: \"duration\" must be a number of seconds from 0 to 86400"},
      {R"({"actions":[{"at":1,"do":"quit"},{"at":2,"do":"down","x":1}]})",
       "s.json: action 1: \"down\" needs numbers \"x\" and \"y\" (within +-1e6)"},
      {R"({"actions":[{"at":1,"do":"move","x":1e39,"y":0}]})",
       "s.json: action 0: \"move\" needs numbers \"x\" and \"y\" (within +-1e6)"},
      {R"({"actions":[{"at":1,"do":"drag","from":[0,0],"to":[1,-1e39]}]})",
       "s.json: action 0: \"drag\" needs \"from\" and \"to\" as [x, y]"},
      {R"({"actions":[{"at":1e400,"do":"quit"}]})", "s.json: a number is out of range"},
      {R"({"actions":[{"at":1,"do":"x\ny\u001b"}]})", "s.json: action 0: unknown action \"x\\ny\\x1b\""},
      {R"({"actions":[{"at":1,"do":"drag","from":[0],"to":[1,1]}]})",
       "s.json: action 0: \"drag\" needs \"from\" and \"to\" as [x, y]"},
      {R"({"actions":[{"at":1,"do":"click"}]})", "s.json: action 0: \"click\" needs a \"target\" (a path of names)"},
      {R"({"actions":[{"at":1,"do":"up","x":0,"y":0,"space":"moon"}]})",
       "s.json: action 0: \"space\" must be \"world\" or \"screen\""},
      {R"({"steps":[]})", "s.json: expected an object with an \"actions\" array"},
      {R"([1,2])", "s.json: expected an object with an \"actions\" array"},
  };
  for (const auto& [text, want] : cases) {
    std::string error;
    EXPECT_FALSE(app::ParseScript(text, "s.json", error)) << text;
    EXPECT_EQ(error, want);
  }
}

TEST(Script, MalformedJsonIsOneLineWithThePosition) {
  std::string error;
  EXPECT_FALSE(app::ParseScript("{\"actions\": [ {\"at\": 1,, } ]}", "s.json", error));
  // rfind with position 0 can match only at the very start, so this is a "starts with" test; the
  // byte number itself is left open.
  EXPECT_EQ(error.rfind("s.json: malformed JSON at byte ", 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
