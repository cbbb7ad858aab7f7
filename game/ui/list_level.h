// The level list: all 200 levels as round buttons, three to a row, in a recycling scroll list
// that keeps only the rows on screen, with the cross-promotion strip as its last entry. Each
// button looks passed, current (the furthest level reached) or locked; a passed or current one
// starts its level.
//
//   ListLevel (on the screen's root)  -- data source of -->  RecyclingList (scroller)
//     row cells:  LevelRowCellView "Cell 0 to 2"  ->  LevelCellView "LevelCell_1" .. "LevelCell_3"
//     footer:     CrossAdsCellView "[Cross Ads]"
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/recycling_list.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine
namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

// The items of the list: one per row of level buttons, and the footer.
class Data {
 public:
  virtual ~Data() = default;
};

class RowData : public Data {
 public:
  explicit RowData(int id) : idRow(id) {}
  int idRow = 0;  // 1-based
};

class FooterData : public Data {};

using ListItems = std::vector<std::unique_ptr<Data>>;

// What every recycled cell of the list keeps: the item it shows now.
class ListCellView : public engine::Component {
 public:
  int dataIndex = -1;
  const Data* data = nullptr;  // owned by the list's items, which outlive the cells' binding

  virtual void SetData(const ListItems& list, int startingIndex);
};

// One round level button.
class LevelCellView : public engine::Component {
 public:
  enum class Look { Passed, Current, Locked };

  int ID = 0;
  engine::Handle<engine::GameObject> container;  // the visible part; hidden past the last level
  engine::Handle<engine::ui::Text> itemLevelIdText;
  engine::Handle<engine::GameObject> objQuestion;  // shown on the current level only
  engine::Handle<engine::ui::Image> bgImage;
  std::string spritePass;
  std::string spritePlaying;
  std::string spriteNotPass;
  engine::Color color_Normal = engine::Color::White();
  engine::Color color_Lock = engine::Color::White();
  engine::Color color_Current = engine::Color::White();
  engine::Handle<engine::ui::Button> button;

  void Awake() override;

  // Shows level `idCell` (renaming the cell "LevelCell_<idCell>" so scripts find it by level);
  // `data` is not used.
  void SetData(const Data* data, int idCell);
  void OnLevelButtonClick();

  // The look of level `id` when `biggest` is the furthest level reached.
  static Look LookFor(int id, int biggest, bool winAll);
  Look look() const { return look_; }

 private:
  Look look_ = Look::Locked;
};

// A row of level buttons, left to right.
class LevelRowCellView : public ListCellView {
 public:
  std::vector<engine::Handle<LevelCellView>> rowCellViews;

  // Row `startingIndex` (0-based) shows levels n * startingIndex + 1 onwards, n = its buttons.
  void SetData(const ListItems& list, int startingIndex) override;
};

class ListLevel : public engine::Component, public engine::ui::ListDataSource {
 public:
  static constexpr float kCellSize = 275;  // rows and the footer alike, canvas units

  engine::Handle<engine::GameObject> container;
  ListItems _data;
  engine::Handle<engine::ui::RecyclingList> scroller;
  std::string rowCellViewTemplate;     // prefab path of a LevelRowCellView
  std::string footerCellViewTemplate;  // prefab path of the footer's cell view
  int numberOfCellsPerRow = 3;
  bool showing = false;
  static inline engine::Handle<ListLevel> instance;
  int TotalRow = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Shows the screen with the target row in view: the first row when `scrollToFirst`, else the
  // furthest level's row on the first opening and the current level's row after that.
  void OnOpen(bool scrollToFirst, bool firstOpen);
  void OnClose();
  void OnClickBackToMainMenu();
  void OnBeginDrag();

  int GetNumberOfCells(engine::ui::RecyclingList* list) const;
  float GetCellViewSize(engine::ui::RecyclingList* list, int dataIndex) const;
  // Fills `cell` (a recycled or new view of the item's kind) for item `dataIndex` and names it.
  ListCellView* GetCellView(engine::ui::RecyclingList* list, int dataIndex, engine::GameObject* cell);

  // The row an opening scrolls to and where it sits: 0.5 centred, 1 aligned to the list's end.
  struct ScrollTarget {
    int row = 0;
    float offset = 0.5f;
  };
  ScrollTarget OpenTarget(bool scrollToFirst, bool firstOpen) const;

  // --- the scroll list's data source ---
  int Count() override;
  float CellHeight(int index) override;
  int CellKind(int index) override;
  engine::GameObject* CreateCell(int kind) override;
  void BindCell(engine::GameObject* cell, int index) override;

 private:
  // The first-frame set-up: the list's source, the rows, the items. Run at the latest by the
  // first OnOpen, which can come before the screen's first frame (the view is shown and opened
  // in one call), so the opening's scroll is not undone by a later reset to the top.
  void Setup();
  void LoadData();
  int PerRow() const { return numberOfCellsPerRow > 0 ? numberOfCellsPerRow : 1; }

  bool ready_ = false;
};

void RegisterListLevelComponents(engine::TypeRegistry& types);
