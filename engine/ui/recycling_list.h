// A long vertical list that keeps only the cells on screen: as the ScrollRect scrolls, cells
// that leave the viewport are hidden and handed to the items coming in, so a list of any length
// costs the cells of one screen (plus one). The data source says how many items there are, how
// tall each is, and fills a cell for an item.
//
//   class ListLevel : public Component, public ListDataSource { ... };
//   list->SetDataSource(this);
//   list->ReloadData();
//   list->JumpTo(row, 0.5f);  // the row centred in the viewport
//
// Cells are children of the ScrollRect's content, placed from its top edge downwards; the list
// sets the content's height, and each cell's vertical anchors, pivot and height.
#pragma once

#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/game_object.h"

namespace engine::ui {

class ScrollRect;

class ListDataSource {
 public:
  virtual ~ListDataSource() = default;
  virtual int Count() = 0;
  virtual float CellHeight(int index) = 0;  // canvas units
  // Cells of different kinds (rows and a footer) are recycled separately.
  virtual int CellKind(int /*index*/) { return 0; }
  // A new cell of that kind (the list parents it under its content).
  virtual GameObject* CreateCell(int kind) = 0;
  // Shows item `index` in `cell`.
  virtual void BindCell(GameObject* cell, int index) = 0;
};

class RecyclingList : public Component {
 public:
  // --- fields ---
  Handle<ScrollRect> scrollRect;  // empty: the ScrollRect on this object
  float spacing = 0;              // between cells, canvas units
  float paddingTop = 0;
  float paddingBottom = 0;

  const char* TypeName() const override { return "RecyclingList"; }

  // The source must outlive the list, or be a component (then the list stops using it once it
  // is destroyed).
  void SetDataSource(ListDataSource* source);
  // Asks the source again for the items and rebinds every visible cell; back to the top, or
  // keeping the position (within the new length).
  void ReloadData(bool resetToTop = true);
  // Scrolls at once so that the point `cellOffset` down item `index` (0 its top, 1 its bottom)
  // sits `viewportOffset` down the viewport, within the list's ends.
  void JumpTo(int index, float viewportOffset, float cellOffset);
  void JumpTo(int index, float offset) { JumpTo(index, offset, offset); }
  void ScrollToNormalized(float v);

  // The cell showing item `index`, or null when it is not on screen.
  GameObject* CellAt(int index) const;
  // Items on screen, first to last; -1 and -1 when none.
  int firstVisible() const { return first_; }
  int lastVisible() const { return last_; }
  // Cells made so far, shown or waiting to be reused.
  int cellCount() const { return static_cast<int>(made_.size()); }
  int itemCount() const { return static_cast<int>(tops_.size()); }
  // Distance of an item's top from the content's top edge.
  float ItemTop(int index) const;
  float contentHeight() const { return contentHeight_; }

  // Shows and hides cells for the current scroll position (the list does it every frame and on
  // every scroll).
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  ScrollRect* Scroll() const;
  ListDataSource* Source() const;
  void Measure();
  void Release(int index);
  GameObject* Obtain(int index);
  void Place(GameObject* cell, int index);

  ListDataSource* source_ = nullptr;
  Handle<Component> sourceComponent_;
  bool sourceIsComponent_ = false;
  std::vector<float> tops_;
  std::vector<float> heights_;
  std::vector<int> kinds_;
  float contentHeight_ = 0;
  std::map<int, Handle<GameObject>> shown_;          // item -> cell
  std::map<int, std::vector<Handle<GameObject>>> pool_;  // kind -> hidden cells
  std::vector<Handle<GameObject>> made_;
  int first_ = -1, last_ = -1;
  int listenId_ = 0;
  Handle<ScrollRect> listeningTo_;
  bool refreshing_ = false;
};

}  // namespace engine::ui
