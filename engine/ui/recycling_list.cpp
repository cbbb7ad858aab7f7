/*
 * Shows the items of a data source that overlap the viewport and reuses the cells of those that do
 * not. ReloadData empties the shown cells into the pools, has Measure lay out every item, sets the
 * scroll position and ends in Refresh. Refresh finds the visible range by binary search, releases
 * the cells outside it and obtains cells for the newly visible items. It runs on scroll events and
 * in LateUpdate, and works from the tops, heights and kinds of the last Measure, so a change in
 * the source shows after the next ReloadData.
 */
#include "engine/ui/recycling_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine::ui {

ScrollRect* RecyclingList::Scroll() const {
  if (ScrollRect* s = scrollRect.get()) return s;
  return gameObject()->GetComponent<ScrollRect>();
}

ListDataSource* RecyclingList::Source() const {
  // A destroyed component leaves source_ dangling, so the handle is checked before the raw pointer
  // is handed out.
  if (sourceIsComponent_ && !sourceComponent_) return nullptr;
  return source_;
}

void RecyclingList::SetDataSource(ListDataSource* source) {
  source_ = source;
  auto* c = dynamic_cast<Component*>(source);
  sourceIsComponent_ = c != nullptr;
  sourceComponent_ = c;
}

float RecyclingList::ItemTop(int index) const {
  return index >= 0 && index < itemCount() ? tops_[static_cast<size_t>(index)] : 0;
}

GameObject* RecyclingList::CellAt(int index) const {
  auto it = shown_.find(index);
  return it == shown_.end() ? nullptr : it->second.get();
}

// With paddingTop 10, spacing 5 and heights 40 and 60, the tops are 10 and 55 and the content is
// 115 plus paddingBottom high; no spacing follows the last item. Negative or non-finite heights
// count as 0. Refresh's binary searches need the tops in ascending order.
void RecyclingList::Measure() {
  ListDataSource* source = Source();
  const int n = source ? std::max(0, source->Count()) : 0;
  tops_.assign(static_cast<size_t>(n), 0);
  heights_.assign(static_cast<size_t>(n), 0);
  kinds_.assign(static_cast<size_t>(n), 0);
  float y = paddingTop;
  for (int i = 0; i < n; ++i) {
    const float h = source->CellHeight(i);
    heights_[static_cast<size_t>(i)] = std::isfinite(h) ? std::max(0.0f, h) : 0;
    kinds_[static_cast<size_t>(i)] = source->CellKind(i);
    tops_[static_cast<size_t>(i)] = y;
    y += heights_[static_cast<size_t>(i)] + (i + 1 < n ? spacing : 0);
  }
  contentHeight_ = y + paddingBottom;
  if (ScrollRect* scroll = Scroll())
    if (RectTransform* content = scroll->content.get()) {
      // Laid out from the content's top edge, which stays on the viewport's top edge.
      content->anchorMin.y = content->anchorMax.y = 1;
      content->pivot.y = 1;
      content->SetSizeWithCurrentAnchors(Axis::Vertical, contentHeight_);
    }
}

// Hides the cell and files it under its item's kind, which is looked up in kinds_. It must
// therefore run before Measure replaces that table.
void RecyclingList::Release(int index) {
  auto it = shown_.find(index);
  if (it == shown_.end()) return;
  if (GameObject* cell = it->second.get()) {
    cell->SetActive(false);
    pool_[kinds_.empty() || index >= itemCount() ? 0 : kinds_[static_cast<size_t>(index)]].push_back(cell);
  }
  shown_.erase(it);
}

void RecyclingList::Place(GameObject* cell, int index) {
  auto* rt = cell->GetComponent<RectTransform>();
  if (!rt) rt = cell->AddComponent<RectTransform>();
  rt->anchorMin.y = rt->anchorMax.y = 1;
  rt->pivot.y = 1;
  rt->sizeDelta.y = heights_[static_cast<size_t>(index)];
  // The y axis points up, so an item whose top is 55 down the content sits at -55. The cell's own
  // x is kept.
  rt->SetAnchoredPosition({rt->AnchoredPosition().x, -tops_[static_cast<size_t>(index)]});
}

// Takes a pooled cell of the item's kind, or has the source create one. When no cell can be made
// the item is not entered in shown_, so the next Refresh tries again.
GameObject* RecyclingList::Obtain(int index) {
  ListDataSource* source = Source();
  ScrollRect* scroll = Scroll();
  if (!source || !scroll || !scroll->content) return nullptr;
  const int kind = kinds_[static_cast<size_t>(index)];
  GameObject* cell = nullptr;
  auto& pool = pool_[kind];
  // Pooled cells may have been destroyed meanwhile; their handles give null and are dropped.
  while (!cell && !pool.empty()) {
    cell = pool.back().get();
    pool.pop_back();
  }
  if (!cell) {
    cell = source->CreateCell(kind);
    if (!cell) {
      log::Once(log::Level::Error, "ui-list-cell:" + gameObject()->Path(),
                "RecyclingList on " + gameObject()->Path() + ": the data source made no cell");
      return nullptr;
    }
    made_.push_back(cell);
    cell->SetParent(scroll->content->gameObject(), false);
  }
  Place(cell, index);
  cell->SetActive(true);
  shown_[index] = cell;
  // Bound last, so the source gets a cell that is already placed and active, and CellAt finds it
  // from inside BindCell.
  source->BindCell(cell, index);
  return cell;
}

void RecyclingList::Refresh() {
  // Code called from here, such as BindCell, may scroll the list and come back through the
  // listener; the nested call must not change shown_ while it is being worked on.
  if (refreshing_) return;
  ScrollRect* scroll = Scroll();
  if (!scroll) return;
  // Follows a change of scrollRect by moving the listener across. A disabled list does not
  // subscribe, but can still be refreshed by hand.
  if (listeningTo_.get() != scroll && isActiveAndEnabled()) {
    if (ScrollRect* old = listeningTo_.get()) old->onValueChanged.RemoveListener(listenId_);
    listenId_ = scroll->onValueChanged.AddListener(this, [this](float) { Refresh(); });
    listeningTo_ = scroll;
  }
  refreshing_ = true;
  std::erase_if(made_, [](const Handle<GameObject>& h) { return !h; });
  // Forgetting a destroyed cell makes its item count as not shown, so it gets a new cell below.
  for (auto it = shown_.begin(); it != shown_.end();) it = it->second ? std::next(it) : shown_.erase(it);

  const float top = scroll->scrollPosition();
  const float bottom = top + scroll->viewportHeight();
  // Items overlapping the viewport: from the first ending below its top to the last starting
  // above its bottom.
  int first = -1, last = -1;
  if (Source() && itemCount() > 0 && bottom > top) {
    // With items 100 high, no spacing and a viewport from 150 to 350, item 1 is the first whose
    // bottom is past 150. Item 4 is the first whose top is at or past 350, so the last is 3.
    int lo = 0, hi = itemCount();
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      const size_t m = static_cast<size_t>(mid);
      if (tops_[m] + heights_[m] <= top) lo = mid + 1;
      else hi = mid;
    }
    first = lo;
    last = static_cast<int>(std::lower_bound(tops_.begin(), tops_.end(), bottom) - tops_.begin()) - 1;
    if (first > last) first = last = -1;
  }
  // Collected first because Release erases from shown_. Releasing before obtaining lets the
  // incoming items reuse these cells in the same pass; with no visible range every cell leaves.
  std::vector<int> leaving;
  for (const auto& [index, cell] : shown_)
    if (index < first || index > last) leaving.push_back(index);
  for (int index : leaving) Release(index);
  for (int i = first; i >= 0 && i <= last; ++i)
    if (!shown_.count(i)) Obtain(i);
  first_ = first;
  last_ = last;
  refreshing_ = false;
}

void RecyclingList::ReloadData(bool resetToTop) {
  ScrollRect* scroll = Scroll();
  if (!scroll || !scroll->content) {
    log::Once(log::Level::Error, "ui-list-scroll:" + gameObject()->Path(),
              "RecyclingList on " + gameObject()->Path() + ": no ScrollRect with a content to fill");
    return;
  }
  const float keep = scroll->scrollPosition();
  std::vector<int> all;
  for (const auto& [index, cell] : shown_) all.push_back(index);
  // Releasing every cell makes Refresh bind all visible items again, even those whose index stays
  // on screen.
  for (int index : all) Release(index);
  Measure();
  scroll->StopMovement();
  // Needs the content height Measure has just set, as maxScroll depends on it.
  scroll->SetScrollPosition(resetToTop ? 0 : std::clamp(keep, 0.0f, scroll->maxScroll()));
  Refresh();
}

void RecyclingList::JumpTo(int index, float viewportOffset, float cellOffset) {
  ScrollRect* scroll = Scroll();
  if (!scroll || itemCount() == 0) return;
  const size_t i = static_cast<size_t>(std::clamp(index, 0, itemCount() - 1));
  // For an item at 500 that is 100 high, a viewport of 400 and both offsets 0.5, this is 500 + 50
  // - 200 = 350, which centres the item.
  const float target = tops_[i] + heights_[i] * cellOffset - scroll->viewportHeight() * viewportOffset;
  scroll->StopMovement();
  scroll->SetScrollPosition(std::clamp(std::isfinite(target) ? target : 0.0f, 0.0f, scroll->maxScroll()));
  Refresh();
}

void RecyclingList::ScrollToNormalized(float v) {
  if (ScrollRect* scroll = Scroll()) scroll->ScrollToNormalized(v);
  Refresh();
}

void RecyclingList::OnEnable() { Refresh(); }

void RecyclingList::OnDisable() {
  if (ScrollRect* old = listeningTo_.get()) old->onValueChanged.RemoveListener(listenId_);
  // Cleared so that the next Refresh after enabling subscribes again.
  listeningTo_.reset();
}

// Catches changes that raise no scroll event, such as a viewport that grew while the position
// stayed the same.
void RecyclingList::LateUpdate() { Refresh(); }

}  // namespace engine::ui
