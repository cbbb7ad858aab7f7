// The recycling scroll list: which cells exist, what they show, where jumps land, how drags glide.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

// Rows of 100 units and, last, a footer of another kind; remembers what each cell shows.
class Rows : public engine::Component, public ui::ListDataSource {
 public:
  int count = 68;
  float height = 100;
  bool footer = false;

  std::vector<float> heights;  // per item when set

  int Count() override { return count; }
  float CellHeight(int index) override {
    ++heightAsked[index];
    return heights.empty() ? height : heights[static_cast<size_t>(index)];
  }
  int CellKind(int index) override { return footer && index == count - 1 ? 1 : 0; }
  GameObject* CreateCell(int kind) override {
    ++created[kind];
    GameObject* cell = world().CreateGameObject(kind ? "Footer" : "Row");
    auto* rt = cell->AddComponent<ui::RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    cell->AddComponent<ui::Image>();
    auto* button = cell->AddComponent<ui::Button>();
    button->onClick.AddListener([this, cell] { clicked.push_back(shows[cell]); });
    kindOf[cell] = kind;
    return cell;
  }
  void BindCell(GameObject* cell, int index) override {
    shows[cell] = index;
    ++binds;
    if (kindOf[cell] != CellKind(index)) wrongKind = true;
  }

  std::map<int, int> created;
  std::map<int, int> heightAsked;
  std::map<GameObject*, int> shows;
  std::map<GameObject*, int> kindOf;
  std::vector<int> clicked;
  int binds = 0;
  bool wrongKind = false;
};

class List : public UiScene {
 protected:
  // A 300 x 600 viewport in the middle of a 400 x 800 screen (one unit a pixel).
  void SetUp() override {
    Screen(400, 800);
    GameObject* canvas = MakeCanvas("Canvas")->gameObject();
    viewport = Element("Viewport", canvas, {0, 0}, {300, 600});
    viewport->gameObject()->AddComponent<ui::RectMask2D>();
    viewport->gameObject()->AddComponent<ui::Image>()->color = Color::Black();
    content = Element("Content", viewport->gameObject(), {0, 0}, {0, 0}, {0, 1}, {1, 1}, {0.5f, 1});
    scroll = viewport->gameObject()->AddComponent<ui::ScrollRect>();
    scroll->content = content;
    list = viewport->gameObject()->AddComponent<ui::RecyclingList>();
    rows = world.CreateGameObject("ListLevel")->AddComponent<Rows>();
  }

  void Load() {
    list->SetDataSource(rows);
    list->ReloadData();
  }

  // Every item on screen has a cell showing it, at its place below the content's top.
  void ExpectCellsInPlace() {
    const float top = 700 + scroll->scrollPosition();  // screen y of the content's top edge
    for (int i = list->firstVisible(); i <= list->lastVisible(); ++i) {
      GameObject* cell = list->CellAt(i);
      ASSERT_TRUE(cell) << "item " << i;
      EXPECT_EQ(rows->shows[cell], i);
      EXPECT_TRUE(cell->activeSelf());
      Rect r = cell->GetComponent<ui::RectTransform>()->ScreenRect();
      EXPECT_NEAR(r.y + r.height, top - list->ItemTop(i), 1e-2f) << "item " << i;
      EXPECT_NEAR(r.width, 300, 1e-3f);
    }
  }

  ui::RectTransform* viewport = nullptr;
  ui::RectTransform* content = nullptr;
  ui::ScrollRect* scroll = nullptr;
  ui::RecyclingList* list = nullptr;
  Rows* rows = nullptr;
};

TEST_F(List, OnlyTheCellsOnScreenExistAndTheyAreReused) {
  Load();
  EXPECT_EQ(list->firstVisible(), 0);
  EXPECT_EQ(list->lastVisible(), 5);
  EXPECT_EQ(list->cellCount(), 6);
  EXPECT_EQ(content->size().y, 6800);
  ExpectCellsInPlace();

  GameObject* firstCell = list->CellAt(0);
  scroll->SetScrollPosition(100);  // row 0 has left: its cell now shows row 6
  list->Refresh();
  EXPECT_EQ(list->firstVisible(), 1);
  EXPECT_EQ(list->lastVisible(), 6);
  EXPECT_EQ(list->CellAt(6), firstCell);
  EXPECT_EQ(rows->shows[firstCell], 6);
  EXPECT_EQ(list->cellCount(), 6);
  scroll->SetScrollPosition(150);  // seven rows show a part
  list->Refresh();
  EXPECT_EQ(list->lastVisible(), 7);
  EXPECT_EQ(list->cellCount(), 7);

  // All the way down and back: never more than a screen of cells plus one.
  for (float p = 0; p <= scroll->maxScroll(); p += 37) {
    scroll->SetScrollPosition(p);
    list->Refresh();
    ASSERT_LE(list->cellCount(), 7);
    ExpectCellsInPlace();
  }
  EXPECT_EQ(list->lastVisible(), 67);
  EXPECT_EQ(rows->created[0], 7);
  EXPECT_FALSE(rows->wrongKind);
}

TEST_F(List, JumpToPutsTheItemAtTheOffsetWithinTheEnds) {
  struct Case {
    int index;
    float offset;
    float position;
  };
  const std::vector<Case> cases = {
      {10, 0.5f, 750},   // row 10 centred: its middle (1050) at the viewport's middle (300 down)
      {30, 0.0f, 3000},  // top on top
      {20, 1.0f, 1500},  // bottom on bottom
      {0, 0.5f, 0},      // cannot centre the first row: the list stays at its top
      {67, 1.0f, 6200},  // the last item on the bottom: the list's end
      {66, 1.0f, 6100},
      {500, 0.0f, 6200},  // past the end: the last item, within the ends
      {-3, 0.5f, 0},
  };
  Load();
  for (const Case& c : cases) {
    list->JumpTo(c.index, c.offset);
    EXPECT_NEAR(scroll->scrollPosition(), c.position, 1e-2f) << c.index << " at " << c.offset;
    ExpectCellsInPlace();
  }
  // A centred item sits in the viewport's middle on screen.
  list->JumpTo(10, 0.5f);
  Rect r = list->CellAt(10)->GetComponent<ui::RectTransform>()->ScreenRect();
  EXPECT_NEAR(r.Center().y, 400, 1e-2f);
}

TEST_F(List, EachItemTakesTheHeightItsSourceGivesIt) {
  rows->count = 6;
  rows->footer = true;
  rows->heights = {100, 250, 50, 400, 100, 300};
  Load();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rows->heightAsked[i], 1) << "item " << i << " asked once a load";
  EXPECT_EQ(list->ItemTop(3), 400);
  EXPECT_EQ(content->size().y, 1200);
  // 0..600 down the content: items 0 to 3 (item 3 from 400 on); 4 and the footer below.
  EXPECT_EQ(list->lastVisible(), 3);
  ExpectCellsInPlace();
  EXPECT_NEAR(list->CellAt(3)->GetComponent<ui::RectTransform>()->size().y, 400, 1e-3f);
  list->JumpTo(5, 1.0f);
  EXPECT_NEAR(scroll->scrollPosition(), 600, 1e-2f);
  EXPECT_EQ(list->firstVisible(), 3);
  ExpectCellsInPlace();
  EXPECT_NEAR(list->CellAt(5)->GetComponent<ui::RectTransform>()->size().y, 300, 1e-3f);
  EXPECT_EQ(rows->created[1], 1);
  EXPECT_FALSE(rows->wrongKind);
  // Bad heights from a source count as nothing.
  rows->heights = {100, -50, std::nanf(""), 100, 100, 100};
  list->ReloadData();
  EXPECT_EQ(list->ItemTop(3), 100);
  EXPECT_EQ(content->size().y, 400);
}

TEST_F(List, SpacingAndPaddingMoveTheItems) {
  list->spacing = 10;
  list->paddingTop = 20;
  list->paddingBottom = 30;
  rows->count = 5;
  Load();
  EXPECT_EQ(list->ItemTop(0), 20);
  EXPECT_EQ(list->ItemTop(3), 20 + 3 * 110);
  EXPECT_EQ(content->size().y, 20 + 5 * 100 + 4 * 10 + 30);
  ExpectCellsInPlace();
  EXPECT_EQ(scroll->maxScroll(), 0);  // fits
}

TEST_F(List, ReloadRebindsAndCanKeepThePosition) {
  rows->footer = true;
  Load();
  list->JumpTo(40, 0);
  int binds = rows->binds;
  list->ReloadData(false);
  EXPECT_NEAR(scroll->scrollPosition(), 4000, 1e-2f);
  EXPECT_EQ(rows->binds, binds + (list->lastVisible() - list->firstVisible() + 1));
  rows->count = 10;
  list->ReloadData(false);  // shorter now: kept within the new end
  EXPECT_NEAR(scroll->scrollPosition(), 400, 1e-2f);
  ExpectCellsInPlace();
  EXPECT_EQ(rows->created[1], 1);  // the footer, made once
  EXPECT_FALSE(rows->wrongKind);
  list->ReloadData();
  EXPECT_EQ(scroll->scrollPosition(), 0);
}

TEST_F(List, AFlickGlidesSlowsAndStops) {
  Load();
  Drag({200, 300}, {200, 500}, 10);  // finger up 200 px in 10 frames
  // The content followed the finger, then went on by itself in the frame it was let go.
  const float released = scroll->scrollPosition();
  EXPECT_GT(released, 200);
  EXPECT_LT(released, 230);
  const float speed = scroll->velocity();
  EXPECT_GT(speed, 600);  // the finger's 1200 px/s, smoothed over the drag
  EXPECT_LT(speed, 1200);
  Frames(30);  // half a second: the speed falls to sqrt(0.135) of itself
  EXPECT_GT(scroll->scrollPosition(), released + speed * 0.25f);
  EXPECT_NEAR(scroll->velocity(), speed * std::sqrt(0.135f), speed * 0.05f);
  Frames(600);
  EXPECT_EQ(scroll->velocity(), 0);
  const float rest = scroll->scrollPosition();
  Frames(10);
  EXPECT_EQ(scroll->scrollPosition(), rest);
  ExpectCellsInPlace();
}

TEST_F(List, PullingPastAnEndStretchesThenSpringsBack) {
  struct Case {
    ui::MovementType type;
    bool fromBottom;
  };
  for (Case c : {Case{ui::MovementType::Elastic, false}, Case{ui::MovementType::Elastic, true},
                 Case{ui::MovementType::Clamped, false}}) {
    scroll->movementType = c.type;
    Load();
    if (c.fromBottom) list->JumpTo(67, 1.0f);
    const float end = c.fromBottom ? scroll->maxScroll() : 0;
    const float pull = c.fromBottom ? 300.0f : -300.0f;  // scroll position change asked for
    input.Press({200, 400});
    Frames();
    for (int i = 1; i <= 10; ++i) {
      input.Move({200, 400 + pull * static_cast<float>(i) / 10});
      Frames();
    }
    const float over = scroll->scrollPosition() - end;
    if (c.type == ui::MovementType::Clamped) {
      EXPECT_EQ(over, 0);
    } else {
      EXPECT_GT(std::abs(over), 50) << "fromBottom " << c.fromBottom;
      EXPECT_LT(std::abs(over), 250) << "the pull is damped";
      EXPECT_EQ(over > 0, c.fromBottom);
    }
    input.Release(input.mousePosition());
    Frames(60);  // one second; elasticity is 0.1 s
    EXPECT_NEAR(scroll->scrollPosition(), end, 0.01f);
    EXPECT_EQ(scroll->velocity(), 0);
    ExpectCellsInPlace();
  }
}

TEST_F(List, NormalizedPositionAndValueChanges) {
  Load();
  std::vector<float> values;
  scroll->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  list->ScrollToNormalized(0);
  EXPECT_EQ(scroll->scrollPosition(), scroll->maxScroll());
  EXPECT_EQ(list->lastVisible(), 67);
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(values.back(), 0);
  list->ScrollToNormalized(0.5f);
  EXPECT_NEAR(scroll->scrollPosition(), 3100, 1e-2f);
  EXPECT_NEAR(scroll->normalizedPosition(), 0.5f, 1e-5f);
  values.clear();
  Frames(3);  // standing still: no events
  EXPECT_TRUE(values.empty());

  // Wheel steps towards the top, then past it (held at the end).
  events.Scroll({200, 400}, 2);
  EXPECT_NEAR(scroll->scrollPosition(), 3100 - 2 * scroll->scrollSensitivity, 1e-2f);
  EXPECT_FALSE(values.empty());
  list->JumpTo(0, 0);
  events.Scroll({200, 400}, 3);
  EXPECT_EQ(scroll->scrollPosition(), 0);
  events.Scroll({20, 20}, -3);  // outside the list: nothing scrolls
  EXPECT_EQ(scroll->scrollPosition(), 0);
}

TEST_F(List, TapsClickCellsButDragsScrollInstead) {
  Load();
  int began = 0;
  scroll->onBeginDrag.AddListener([&] { ++began; });
  Tap({200, 650});  // row 0 spans 600..700 on screen
  EXPECT_EQ(rows->clicked, (std::vector<int>{0}));
  Tap({200, 455});  // row 2
  EXPECT_EQ(rows->clicked, (std::vector<int>{0, 2}));

  Drag({200, 650}, {200, 656}, 2);  // within the drag threshold: still a tap
  EXPECT_EQ(rows->clicked, (std::vector<int>{0, 2, 0}));
  Drag({200, 455}, {200, 555}, 5);  // a drag: the list scrolls, the row is not clicked
  EXPECT_EQ(rows->clicked, (std::vector<int>{0, 2, 0}));
  EXPECT_EQ(began, 1);
  EXPECT_GT(scroll->scrollPosition(), 90);

  // Row 6 hangs out of the viewport's bottom (screen 50..150): only its part inside takes touches.
  list->JumpTo(0, 0);
  scroll->SetScrollPosition(50);
  Frames();
  rows->clicked.clear();
  Tap({200, 75});
  EXPECT_TRUE(rows->clicked.empty());
  Tap({200, 125});
  EXPECT_EQ(rows->clicked, (std::vector<int>{6}));
}

TEST_F(List, ADestroyedDataSourceEmptiesTheList) {
  Load();
  world.DestroyImmediate(rows->gameObject());
  rows = nullptr;
  Frames();
  EXPECT_EQ(list->firstVisible(), -1);
  for (int i = 0; i < 68; ++i) ASSERT_EQ(list->CellAt(i), nullptr);
  list->ReloadData();  // nothing to ask: no crash, no cells
  EXPECT_EQ(list->itemCount(), 0);
}

}  // namespace
}  // namespace ui_test
