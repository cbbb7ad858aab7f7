// Touches through the event system: who gets down, up and click, and what still reaches Input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using Log = std::vector<std::string>;

// On the 400 x 400 screen the centre is (200, 200), so a 100 x 100 panel at {0, 0} covers 150 to
// 250 on both axes. That is why most taps here go to {200, 200}. The buttons of a test share one
// log, so a comparison checks the order of events across buttons as well as their number.
class Events : public UiScene {
 protected:
  void SetUp() override { Screen(400, 400); }

  // A 100 x 100 button (an image and a Button) that writes "name:down", ":up" and ":click".
  ui::Button* MakeButton(const std::string& name, GameObject* parent, Vec2 position) {
    // The panel brings the image that a touch can hit, and the Button goes on the same object.
    // That object is then looked up by name, so a name has to be unique under its parent.
    Panel(name, parent, position, {100, 100});
    GameObject* go = parent->FindChild(name);
    auto* b = go->AddComponent<ui::Button>();
    // The name is captured by value: the parameter is a reference that may be gone by the time a
    // tap runs the listener.
    b->onPointerDown.AddListener([this, name] { log.push_back(name + ":down"); });
    b->onPointerUp.AddListener([this, name] { log.push_back(name + ":up"); });
    b->onClick.AddListener([this, name] { log.push_back(name + ":click"); });
    return b;
  }

  // Grows until a test clears it. Clear it before a new step, or the events of the earlier taps
  // end up in the next comparison.
  Log log;
};

// Reads the raw pointer in Update, as the board does.
class PointerReader : public engine::Component {
 public:
  // Polls Input once per frame and knows nothing of the UI, so its counts show whether a touch
  // taken by a button is still visible to game code.
  void Update() override {
    auto* input = world().Get<engine::Input>();
    if (input->GetMouseButtonDown(0)) ++downs;
    if (input->GetMouseButtonUp(0)) ++ups;
  }
  int downs = 0, ups = 0;
};

TEST_F(Events, TopmostButtonTakesTheTapAndTheBoardStillSeesIt) {
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  MakeButton("Below", canvas, {0, 0});
  MakeButton("Above", canvas, {60, 0});  // later sibling: drawn over Below's right part
  auto* board = world.CreateGameObject("Board")->AddComponent<PointerReader>();

  // Below covers x from 150 to 250 and Above from 210 to 310, so x = 230 lies in both and x = 160
  // in Below alone.
  Tap({230, 200});  // where both overlap
  EXPECT_EQ(log, (Log{"Above:down", "Above:up", "Above:click"}));
  EXPECT_EQ(board->downs, 1);
  EXPECT_EQ(board->ups, 1);

  log.clear();
  Tap({160, 200});  // Below's uncovered part
  EXPECT_EQ(log, (Log{"Below:down", "Below:up", "Below:click"}));

  log.clear();
  Tap({20, 20});  // nothing there: the board alone has it
  EXPECT_TRUE(log.empty());
  // Clearing the log does not reset the board's counters: one down from each of the three taps
  // makes 3.
  EXPECT_EQ(board->downs, 3);
}

TEST_F(Events, HigherSortingOrderCanvasIsOnTopWhateverItsCreationOrder) {
  struct Case {
    int first, second;  // sorting orders, in creation order
    const char* winner;
  };
  // Both buttons cover the same square, so canvas order alone picks the winner. With equal orders,
  // as in 2 / 2, the canvas created later is on top.
  for (const Case& c : {Case{5, 0, "First"}, Case{0, 5, "Second"}, Case{2, 2, "Second"}}) {
    log.clear();
    ui::Canvas* a = MakeCanvas("A", c.first);
    ui::Canvas* b = MakeCanvas("B", c.second);
    MakeButton("First", a->gameObject(), {0, 0});
    MakeButton("Second", b->gameObject(), {0, 0});
    Tap({200, 200});
    EXPECT_EQ(log, (Log{std::string(c.winner) + ":down", std::string(c.winner) + ":up", std::string(c.winner) + ":click"}))
        << c.first << " / " << c.second;
    // Both canvases go at once, so they cannot lie in the way of the next case's tap.
    world.DestroyImmediate(a->gameObject());
    world.DestroyImmediate(b->gameObject());
  }
}

TEST_F(Events, ElementsThatMayNotTakeTouchesGetNothing) {
  struct Case {
    const char* what;
    // Runs after the buttons are built and before the tap. A plain function pointer is enough
    // because the lambdas capture nothing; whatever they change comes in as an argument.
    void (*setUp)(ui::Button* top, GameObject* group);
    Log expected;
  };
  const std::vector<Case> cases = {
      {"not interactable", [](ui::Button* top, GameObject*) { top->interactable = false; }, {}},
      {"disabled button", [](ui::Button* top, GameObject*) { top->SetEnabled(false); }, {}},
      {"group not interactable",
       [](ui::Button*, GameObject* g) { g->AddComponent<ui::CanvasGroup>()->interactable = false; },
       {}},
      {"group lets touches through",
       [](ui::Button*, GameObject* g) { g->AddComponent<ui::CanvasGroup>()->blocksRaycasts = false; },
       {"Below:down", "Below:up", "Below:click"}},
      {"inner group starts afresh",
       [](ui::Button* top, GameObject* g) {
         // The outer group would block Top, but the group on Top itself ignores its parents and is
         // interactable by default, so Top gets the whole tap.
         g->AddComponent<ui::CanvasGroup>()->interactable = false;
         top->gameObject()->AddComponent<ui::CanvasGroup>()->ignoreParentGroups = true;
       },
       {"Top:down", "Top:up", "Top:click"}},
  };
  for (const Case& c : cases) {
    log.clear();
    GameObject* canvas = MakeCanvas("Canvas")->gameObject();
    MakeButton("Below", canvas, {0, 0});
    // The popup stretches over the whole canvas and is a later sibling of Below, so Top lies
    // exactly over Below. An empty log therefore means that Top refused the touch and also kept it
    // from Below.
    GameObject* popup = Element("Popup", canvas, {}, {}, {0, 0}, {1, 1})->gameObject();
    ui::Button* top = MakeButton("Top", popup, {0, 0});
    c.setUp(top, popup);
    Tap({200, 200});
    // A widget that may not be used still stops the touch: the one below gets nothing either.
    EXPECT_EQ(log, c.expected) << c.what;
    world.DestroyImmediate(canvas);
  }
}

// A game button: counts its hooks, and adds to the click (a pop would wait here).
class CountingButton : public ui::Button {
 public:
  void OnPointerDown(const ui::PointerEventData& e) override {
    // The base class runs first because it sets the pressed state that isPointerDown() reads
    // below; in the other order heldOnDown would stay false.
    Button::OnPointerDown(e);
    ++downs;
    heldOnDown = isPointerDown();
  }
  void OnPointerUp(const ui::PointerEventData& e) override {
    Button::OnPointerUp(e);
    ++ups;
  }
  void OnPointerClick(const ui::PointerEventData& e) override {
    // Counted before the base call, which runs the onClick listeners, so a listener would already
    // see the new count.
    ++clicks;
    Button::OnPointerClick(e);
  }
  int downs = 0, ups = 0, clicks = 0;
  bool heldOnDown = false;
};

TEST_F(Events, PointerHooksFollowThePressFrameByFrame) {
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  GameObject* go = Panel("Hud", canvas, {0, 0}, {100, 100})->gameObject();
  auto* b = go->AddComponent<CountingButton>();
  int handlers = 0;
  b->onClick.AddListener([&] { ++handlers; });

  // Press only feeds the input; the hooks run when a frame is processed, hence the Frames() call
  // before the counts are checked.
  input.Press({200, 200});
  Frames();
  EXPECT_EQ(b->downs, 1);
  EXPECT_TRUE(b->heldOnDown);
  EXPECT_EQ(b->ups, 0);
  Frames(5);  // held: nothing more
  EXPECT_EQ(b->downs, 1);
  EXPECT_EQ(b->clicks, 0);
  input.Release({200, 200});
  Frames();
  EXPECT_EQ(b->ups, 1);
  EXPECT_FALSE(b->isPointerDown());
  EXPECT_EQ(b->clicks, 1);
  EXPECT_EQ(handlers, 1);

  // Down and up inside one frame (a fast tap between two frames) still clicks.
  input.Press({210, 210});
  // Both edges arrive in the same frame, so the event system has to handle the down before the up.
  // Looking just at whether the pointer is held at the end of the frame would miss the tap.
  input.Release({210, 210});
  Frames();
  EXPECT_EQ(b->downs, 2);
  EXPECT_EQ(b->ups, 2);
  EXPECT_EQ(handlers, 2);
}

TEST_F(Events, APressThatChangesOnTheWayGivesNoClick) {
  struct Case {
    const char* what;
    void (*midPress)(ui::Button* b, engine::Input& input);
    Log expected;
  };
  const std::vector<Case> cases = {
      {"made not interactable", [](ui::Button* b, engine::Input&) { b->interactable = false; },
       {"Button:down", "Button:up"}},  // the up still ends the press (a board lock is undone)
      {"deactivated", [](ui::Button* b, engine::Input&) { b->gameObject()->SetActive(false); }, {"Button:down"}},
      {"released elsewhere", [](ui::Button*, engine::Input& in) { in.Move({20, 20}); },
       {"Button:down", "Button:up"}},
      {"destroyed", [](ui::Button* b, engine::Input&) { engine::Destroy(b->gameObject()); }, {"Button:down"}},
  };
  for (const Case& c : cases) {
    log.clear();
    GameObject* canvas = MakeCanvas("Canvas")->gameObject();
    ui::Button* b = MakeButton("Button", canvas, {0, 0});
    input.Press({200, 200});
    Frames();
    // The change gets a frame of its own between press and release. Do not use b after this call,
    // since one case destroys its object.
    c.midPress(b, input);
    Frames();
    // Releases wherever the pointer is now: {20, 20} in the case that moved it, {200, 200} in the
    // others. A fixed position would undo the move.
    input.Release(input.mousePosition());
    Frames();
    EXPECT_EQ(log, c.expected) << c.what;
    world.DestroyImmediate(canvas);
  }
}

TEST_F(Events, TogglesInAGroupAreExclusive) {
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  auto* group = canvas->AddComponent<ui::ToggleGroup>();
  std::vector<ui::Toggle*> tabs;
  std::vector<ui::Image*> marks;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "Tab" + std::to_string(i);
    // The tabs are centred at x = 80, 200 and 320 on screen with gaps of 20 between them, so a tap
    // at x = 200 hits Tab1 alone.
    ui::Image* background = Panel(name, canvas, {-120.0f + 120.0f * static_cast<float>(i), 0}, {100, 100});
    auto* mark = Panel("Mark", background->gameObject(), {}, {40, 40}, Color::Red());
    auto* t = background->gameObject()->AddComponent<ui::Toggle>();
    t->graphic = mark;
    t->SetGroup(group);
    // Added before the first frame, because the group switches its first toggle on during that
    // frame and the log has to catch it.
    t->onValueChanged.AddListener([this, name](bool on) { log.push_back(name + (on ? ":on" : ":off")); });
    tabs.push_back(t);
    marks.push_back(mark);
  }
  Frames();  // the group starts with its first toggle on
  EXPECT_EQ(log, (Log{"Tab0:on"}));
  EXPECT_TRUE(tabs[0]->isOn);

  log.clear();
  Tap({200, 200});  // Tab1
  // The old toggle reports off before the new one reports on, so a listener does not see two tabs
  // announced as on.
  EXPECT_EQ(log, (Log{"Tab0:off", "Tab1:on"}));
  EXPECT_FALSE(tabs[0]->isOn);
  EXPECT_TRUE(tabs[1]->isOn);
  EXPECT_FALSE(marks[0]->enabled());
  EXPECT_TRUE(marks[1]->enabled());

  log.clear();
  Tap({200, 200});  // the tab that is on stays on
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(tabs[1]->isOn);
  // While allowSwitchOff is false, the group also refuses to let code turn off its last active
  // toggle. The refusal raises no event: the log is not cleared before the next tap, yet it then
  // holds just that tap's "Tab1:off".
  tabs[1]->SetIsOn(false);
  EXPECT_TRUE(tabs[1]->isOn);

  group->allowSwitchOff = true;
  Tap({200, 200});
  EXPECT_EQ(log, (Log{"Tab1:off"}));
  EXPECT_FALSE(group->AnyTogglesOn());

  log.clear();
  tabs[2]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(group->ActiveToggles(), (std::vector<ui::Toggle*>{tabs[2]}));
}

TEST_F(Events, ALonelyToggleFlipsBothWays) {
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  auto* t = Panel("Sound", canvas, {0, 0}, {100, 100})->gameObject()->AddComponent<ui::Toggle>();
  // Set before the listener is added, so the first tap reports false and the second true.
  t->isOn = true;
  std::vector<bool> seen;
  t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  Tap({200, 200});
  Tap({200, 200});
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  t->interactable = false;
  Tap({200, 200});
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Events, ListenersOfDestroyedOwnersAreSkipped) {
  GameObject* canvas = MakeCanvas("Canvas")->gameObject();
  ui::Button* b = MakeButton("Button", canvas, {0, 0});
  GameObject* screen = world.CreateGameObject("Screen");
  int calls = 0;
  b->onClick.AddListener(screen, [&] { ++calls; });
  world.DestroyImmediate(screen);
  Tap({200, 200});
  EXPECT_EQ(calls, 0);
  // Proves that the tap did reach the button, so zero calls means the listener was dropped along
  // with its owner and not that the click was missed.
  EXPECT_EQ(log.back(), "Button:click");
}

}  // namespace
}  // namespace ui_test
