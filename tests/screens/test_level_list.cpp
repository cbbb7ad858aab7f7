// The level list in the game scene: the look of each button for the stored progress, which row
// an opening shows, what a tap on a button does, and that only the rows on screen exist.
#include "screens_fixture.h"

#include <set>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/flow/view_controller.h"
#include "game/state/game_manager.h"
#include "game/state/local_store.h"
#include "game/ui/cross_ads_cell_view.h"
#include "game/ui/list_level.h"

namespace screens_test {
namespace {

using Look = LevelCellView::Look;

class LevelList : public ScreensWorld {
 protected:
  // The scene past the loading bar, with the progress given, showing the level list.
  void Open(int biggest, int current, bool winAll = false) {
    if (!vc) {
      ASSERT_TRUE(BuildScene());
      Seconds(10.2);
      vc = ViewController::Instance.get();
      list = vc ? vc->listLevel.get() : nullptr;
      ASSERT_TRUE(vc && list && list->scroller);
    }
    LocalStore::BiggestPlayLevel(biggest);
    LocalStore::IsWinAll(winAll);
    GameManager::BiggestPlayLevel = biggest;
    GameManager::CurrentLevel = current;
    vc->ShowLevel();
    Frames(2);
  }

  LevelCellView* Cell(int level) {
    engine::GameObject* go = Unique("LevelCell_" + std::to_string(level));
    return go ? go->GetComponent<LevelCellView>() : nullptr;
  }

  engine::ui::RecyclingList* Scroller() { return list->scroller.get(); }
  engine::ui::ScrollRect* Scroll() { return Scroller()->gameObject()->GetComponent<engine::ui::ScrollRect>(); }

  // Row cells that exist, shown or waiting for reuse.
  int RowCells() {
    int n = 0;
    std::vector<engine::GameObject*> stack{Scroll()->content->gameObject()};
    while (!stack.empty()) {
      engine::GameObject* g = stack.back();
      stack.pop_back();
      n += g->GetComponent<LevelRowCellView>() != nullptr;
      for (engine::GameObject* c : g->children()) stack.push_back(c);
    }
    return n;
  }

  ViewController* vc = nullptr;
  ListLevel* list = nullptr;
};

TEST_F(LevelList, EachButtonLooksPassedCurrentOrLockedForTheStoredProgress) {
  struct Case {
    int biggest;
    bool winAll;
    int level;
    Look look;
  };
  const Case cases[] = {
      {1, false, 1, Look::Current},     {1, false, 2, Look::Locked},    {7, false, 3, Look::Passed},
      {7, false, 7, Look::Current},     {7, false, 8, Look::Locked},    {200, false, 199, Look::Passed},
      {200, false, 200, Look::Current}, {200, true, 200, Look::Passed}, {150, true, 151, Look::Locked},
  };
  for (const auto& c : cases) {
    Open(c.biggest, c.level, c.winAll);
    const std::string what = "level " + std::to_string(c.level) + " with " + std::to_string(c.biggest) +
                             (c.winAll ? " reached, all won" : " reached");
    LevelCellView* cell = Cell(c.level);
    ASSERT_TRUE(cell) << what;
    EXPECT_EQ(cell->look(), c.look) << what;
    EXPECT_EQ(cell->ID, c.level);
    EXPECT_EQ(cell->itemLevelIdText->text, std::to_string(c.level));
    const bool current = c.look == Look::Current;
    EXPECT_EQ(cell->objQuestion->activeSelf(), current) << what;
    EXPECT_EQ(cell->button->interactable, c.look != Look::Locked) << what;
    const std::string& sprite = c.look == Look::Passed    ? cell->spritePass
                                : c.look == Look::Current ? cell->spritePlaying
                                                          : cell->spriteNotPass;
    EXPECT_EQ(cell->bgImage->sprite, sprite) << what;
    const engine::Color colour = c.look == Look::Passed    ? cell->color_Normal
                                 : c.look == Look::Current ? cell->color_Current
                                                           : cell->color_Lock;
    EXPECT_EQ(cell->itemLevelIdText->color, colour) << what;
  }
  // The three looks are told apart on screen.
  LevelCellView* any = Cell(150);
  ASSERT_TRUE(any);
  EXPECT_EQ(std::set<std::string>({any->spritePass, any->spritePlaying, any->spriteNotPass}).size(), 3u);
}

TEST_F(LevelList, SixtySevenRowsThenTheFooterEveryItemAsTallAsARow) {
  Open(200, 199);
  EXPECT_EQ(list->TotalRow, 67);
  ASSERT_EQ(list->GetNumberOfCells(Scroller()), 68);
  for (int i = 0; i < 67; ++i) {
    auto* row = dynamic_cast<const RowData*>(list->_data[static_cast<size_t>(i)].get());
    ASSERT_TRUE(row) << i;
    EXPECT_EQ(row->idRow, i + 1);
  }
  EXPECT_TRUE(dynamic_cast<const FooterData*>(list->_data.back().get()));
  for (int i : {0, 33, 66, 67}) EXPECT_EQ(list->GetCellViewSize(Scroller(), i), 275) << i;

  // The last row holds 199 and 200 and an empty third slot; the footer comes after it.
  Scroller()->JumpTo(67, 1.0f);
  engine::GameObject* lastRow = Scroller()->CellAt(66);
  ASSERT_TRUE(lastRow);
  EXPECT_EQ(lastRow->name(), "Cell 198 to 200");
  auto* views = lastRow->GetComponent<LevelRowCellView>();
  ASSERT_EQ(views->rowCellViews.size(), 3u);
  EXPECT_EQ(views->rowCellViews[0]->ID, 199);
  EXPECT_EQ(views->rowCellViews[1]->ID, 200);
  EXPECT_TRUE(views->rowCellViews[1]->container->activeSelf());
  EXPECT_FALSE(views->rowCellViews[2]->container->activeSelf());
  engine::GameObject* footer = Scroller()->CellAt(67);
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->name(), "[Cross Ads]");
  EXPECT_TRUE(footer->GetComponent<CrossAdsCellView>());
  EXPECT_NEAR(footer->GetComponent<engine::ui::RectTransform>()->size().y, 275, 1e-3f);
}

TEST_F(LevelList, OpeningCentresTheLevelsRowOrAlignsTheEndNearTheLastRows) {
  struct Case {
    int biggest, current;
    bool scrollToFirst, firstOpen;
    int row;
    float offset;
  };
  const Case cases[] = {
      {1, 1, false, false, 0, 0.5f},      // a new player: row 0 (the top, as far as it goes)
      {120, 100, false, false, 33, 0.5f},  // the level last played, not the furthest
      {200, 190, false, false, 63, 0.5f},  // three rows from the end: still centred
      {200, 193, false, false, 66, 1.0f},  // two rows from the end: the end aligned
      {200, 199, false, false, 66, 1.0f},
      {120, 4, false, true, 39, 0.5f},     // the first opening: the furthest level
      {120, 100, true, false, 0, 0.5f},    // to the first row
  };
  // The view controller's first opening, before the screen's first frame: the level last played.
  Open(120, 100);
  EXPECT_GT(Scroller()->firstVisible(), 29);
  EXPECT_TRUE(Unique("LevelCell_100"));

  for (const auto& c : cases) {
    Open(c.biggest, c.current);
    list->OnOpen(c.scrollToFirst, c.firstOpen);
    const std::string what = "current " + std::to_string(c.current) + ", furthest " + std::to_string(c.biggest) +
                             (c.scrollToFirst ? ", to the first" : "") + (c.firstOpen ? ", first opening" : "");
    auto target = list->OpenTarget(c.scrollToFirst, c.firstOpen);
    EXPECT_EQ(target.row, c.row) << what;
    EXPECT_EQ(target.offset, c.offset) << what;
    // The row's point at the offset sits at the same offset of the viewport, within the ends.
    engine::ui::ScrollRect* scroll = Scroll();
    const float want = Scroller()->ItemTop(c.row) + 275 * c.offset - scroll->viewportHeight() * c.offset;
    EXPECT_NEAR(scroll->scrollPosition(), std::clamp(want, 0.0f, scroll->maxScroll()), 0.5f) << what;
    EXPECT_TRUE(Scroller()->CellAt(c.row)) << what;
    EXPECT_TRUE(list->showing);
  }
  list->OnClose();
  EXPECT_FALSE(list->showing);
  EXPECT_FALSE(list->container->activeSelf());
}

TEST_F(LevelList, OnlyTheRowsOnScreenExistAndScrolledOutRowsAreReused) {
  Open(120, 100);
  const int onScreen = Scroller()->lastVisible() - Scroller()->firstVisible() + 1;
  EXPECT_LE(onScreen, 7);
  EXPECT_EQ(RowCells(), onScreen);
  std::set<engine::GameObject*> cells;
  for (float p = 0; p <= Scroll()->maxScroll(); p += 120) {
    Scroll()->SetScrollPosition(p);
    Frames(1);
    ASSERT_LE(RowCells(), onScreen + 1) << p;
    for (int i = Scroller()->firstVisible(); i <= Scroller()->lastVisible(); ++i) {
      engine::GameObject* cell = Scroller()->CellAt(i);
      ASSERT_TRUE(cell);
      cells.insert(cell);
      if (i == 67) continue;
      // A reused row is renamed and refilled for the row it shows now.
      EXPECT_EQ(cell->name(), "Cell " + std::to_string(i * 3) + " to " + std::to_string(i * 3 + 2));
      EXPECT_EQ(cell->GetComponent<LevelRowCellView>()->rowCellViews[0]->gameObject()->name(),
                "LevelCell_" + std::to_string(i * 3 + 1));
    }
  }
  EXPECT_LE(cells.size(), static_cast<size_t>(onScreen + 2));  // the rows' cells and the footer's
}

TEST_F(LevelList, TappingAPassedOrCurrentLevelPlaysItALockedOneDoesNothing) {
  Open(3, 3);
  Tap("LevelCell_5");
  Seconds(0.5);
  EXPECT_EQ(vc->viewState, ViewState::SelectLevel);
  EXPECT_EQ(GameManager::CurrentLevel, 3);
  EXPECT_FALSE(Traced("\"name\":\"sfx_btn_play\""));
  EXPECT_FALSE(Traced("\"key\":\"CurrentLevelKey\""));

  for (int level : {2, 3}) {
    Open(3, 3);
    trace.clear();
    Tap("LevelCell_" + std::to_string(level));
    Seconds(0.5);
    EXPECT_EQ(vc->viewState, ViewState::GamePlay) << level;
    EXPECT_EQ(GameManager::CurrentLevel, level);
    EXPECT_EQ(GameManager::BiggestPlayLevel, 3);
    EXPECT_TRUE(Traced("\"name\":\"sfx_btn_play\"")) << level;
    EXPECT_TRUE(Traced("\"key\":\"CurrentLevelKey\",\"value\":" + std::to_string(level)));
    EXPECT_TRUE(Traced("\"ev\":\"level\",\"n\":" + std::to_string(level), "\"what\":\"load\"")) << level;
  }
}

TEST_F(LevelList, ADragScrollsTheListWithItsSlideSoundAndBackGoesToTheMenu) {
  Open(120, 100);
  const float before = Scroll()->scrollPosition();
  auto* input = world().Get<engine::Input>();
  trace.clear();
  // A finger up the middle of the list: the rows follow it, then glide on.
  for (int i = 0; i <= 20; ++i) {
    engine::Vec2 p{kWidth / 2.0f, 300.0f + 10.0f * static_cast<float>(i)};
    if (i == 0) input->Press(p);
    else input->Move(p);
    Frames(1);
  }
  input->Release({kWidth / 2.0f, 500});
  Seconds(2);
  EXPECT_EQ(CountTraced("\"name\":\"sfx_slide\""), 1);
  EXPECT_GT(Scroll()->scrollPosition(), before + 380);
  EXPECT_EQ(vc->viewState, ViewState::SelectLevel);  // a drag over a button is no tap

  Tap("ListLevel/btnBack");
  Seconds(0.5);
  EXPECT_EQ(vc->viewState, ViewState::Main);
}

}  // namespace
}  // namespace screens_test
