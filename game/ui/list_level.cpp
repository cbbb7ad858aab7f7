/*
 * Turns the level count into rows of buttons and feeds them to a recycling list. Setup runs once,
 * from Start or the first OnOpen, and builds one item per row plus a footer. The list then asks
 * for counts, heights and kinds, gets new views from CreateCell and has BindCell fill them through
 * GetCellView. A row hands consecutive level numbers to its buttons, and each button works out its
 * look from the saved progress when it is bound, so the look stays fixed until the next bind.
 */
#include "game/ui/list_level.h"

#include "engine/assets/prefab.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/services/cross_ads_event.h"
#include "game/state/game_manager.h"
#include "game/state/local_store.h"
#include "game/state/views.h"
#include "game/support/resources_cache.h"
#include "game/support/sound_manager.h"
#include "game/ui/cross_ads_cell_view.h"

namespace {
constexpr int kRowKind = 0;
constexpr int kFooterKind = 1;
constexpr int kDefaultPerRow = 3;
}  // namespace

// An index outside the list leaves `data` null while dataIndex still takes the value, so a reader
// has to test the pointer, not the index.
void ListCellView::SetData(const ListItems& list, int startingIndex) {
  dataIndex = startingIndex;
  data = startingIndex >= 0 && startingIndex < static_cast<int>(list.size())
             ? list[static_cast<size_t>(startingIndex)].get()
             : nullptr;
}

// --- one level button ---

LevelCellView::Look LevelCellView::LookFor(int id, int biggest, bool winAll) {
  // With 12 as the furthest level, 11 is Passed, 12 is Current and 13 is Locked. The last level
  // has no successor that could push `biggest` past it, so it needs winAll to turn from Current to
  // Passed.
  if (id < biggest || (id == biggest && biggest == LocalStore::TotalLevel && winAll)) return Look::Passed;
  return id == biggest ? Look::Current : Look::Locked;
}

// The cell is recycled between levels, so the listener is added once here and the handler reads ID
// at the click instead of capturing a level number.
void LevelCellView::Awake() {
  if (auto* b = button.get()) b->onClick.AddListener(this, [this] { OnLevelButtonClick(); });
}

// The last row can ask for more levels than exist: with 200 levels in rows of three it asks for
// 199, 200 and 201, and the third button hides its container. In that case the early return leaves
// ID and look_ as they were.
void LevelCellView::SetData(const Data*, int idCell) {
  gameObject()->SetName("LevelCell_" + std::to_string(idCell));
  const bool shown = idCell <= LocalStore::TotalLevel;
  if (auto* c = container.get()) c->SetActive(shown);
  if (!shown) return;
  ID = idCell;
  if (auto* t = itemLevelIdText.get()) t->text = std::to_string(ID);

  look_ = LookFor(ID, LocalStore::BiggestPlayLevel(), LocalStore::IsWinAll());
  const std::string& sprite = look_ == Look::Passed ? spritePass : look_ == Look::Current ? spritePlaying : spriteNotPass;
  const engine::Color colour = look_ == Look::Passed ? color_Normal : look_ == Look::Current ? color_Current : color_Lock;
  if (auto* bg = bgImage.get()) bg->sprite = sprite;
  if (auto* t = itemLevelIdText.get()) t->color = colour;
  if (auto* q = objQuestion.get()) q->SetActive(look_ == Look::Current);
  if (auto* b = button.get()) b->SetInteractable(look_ != Look::Locked);
}

void LevelCellView::OnLevelButtonClick() {
  // A disabled button never clicks; a click handed in otherwise still cannot open a locked level.
  if (look_ == Look::Locked) return;
  SoundManager::PlayEffect("sfx_btn_play");
  if (auto* gm = GameManager::Instance()) gm->ChangeLevel(ID);
  if (auto* views = Views::Current()) views->ShowGamePlay();
}

// --- a row ---

void LevelRowCellView::SetData(const ListItems& list, int startingIndex) {
  ListCellView::SetData(list, startingIndex);
  const int n = static_cast<int>(rowCellViews.size());
  // n is this row's own button count, not the screen's numberOfCellsPerRow, and the two have to
  // agree. With three buttons, row 4 shows levels 13, 14 and 15. Fewer buttons than the screen
  // expects would leave the highest levels without a row, and more would end the list in blank
  // rows. A null handle still uses up its number.
  for (int i = 0; i < n; ++i)
    if (auto* cell = rowCellViews[static_cast<size_t>(i)].get()) cell->SetData(data, n * startingIndex + i + 1);
}

// --- the screen ---

void ListLevel::Awake() { instance = this; }

// Cleared only while it still points here, so destroying an old screen does not drop a newer one
// that has already registered itself.
void ListLevel::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void ListLevel::Start() { Setup(); }

// The flag makes the later of Start and OnOpen return at once. The order matters: a per-row count
// of zero or less is repaired before the row total is divided by it, and the data source is set
// before LoadData reloads the list.
void ListLevel::Setup() {
  if (ready_) return;
  ready_ = true;
  if (numberOfCellsPerRow <= 0) {
    engine::log::Error("ListLevel.numberOfCellsPerRow is " + std::to_string(numberOfCellsPerRow) + ": using 3");
    numberOfCellsPerRow = kDefaultPerRow;
  }
  if (auto* list = scroller.get()) {
    list->SetDataSource(this);
    auto* scroll = list->scrollRect ? list->scrollRect.get() : list->gameObject()->GetComponent<engine::ui::ScrollRect>();
    if (scroll) scroll->onBeginDrag.AddListener(this, [this] { OnBeginDrag(); });
  }
  // Rounds up: 200 levels at three per row give (200 + 2) / 3 = 67 rows, the last one holding
  // levels 199 and 200.
  TotalRow = (LocalStore::TotalLevel + numberOfCellsPerRow - 1) / numberOfCellsPerRow;
  LoadData();
}

void ListLevel::LoadData() {
  // This frees the items that bound cells point at through `data`, so the reload below has to
  // follow before any cell's item is read.
  _data.clear();
  for (int row = 1; row <= TotalRow; ++row) _data.push_back(std::make_unique<RowData>(row));
  _data.push_back(std::make_unique<FooterData>());
  if (auto* list = scroller.get()) list->ReloadData(true);
}

// Levels are 1-based and rows 0-based: level 50 at three per row lies in row (50 - 1) / 3 = 16. A
// first opening ignores scrollToFirst.
ListLevel::ScrollTarget ListLevel::OpenTarget(bool scrollToFirst, bool firstOpen) const {
  if (!firstOpen && scrollToFirst) return {0, 0.5f};
  const int perRow = PerRow();
  const int level = firstOpen ? LocalStore::BiggestPlayLevel() : GameManager::CurrentLevel;
  const int row = (level - 1) / perRow;
  const int last = (LocalStore::TotalLevel - 1) / perRow;
  // Near the end a centred row would leave the list short of its end: align the end instead.
  if (last - row > perRow - 1) return {row, 0.5f};
  return {last, 1.0f};
}

void ListLevel::OnOpen(bool scrollToFirst, bool firstOpen) {
  Setup();
  if (auto* c = container.get()) {
    c->SetActive(true);
    if (auto* rt = c->GetComponent<engine::ui::RectTransform>()) rt->SetAnchoredPosition({0, 0});
    else c->transform().SetLocalPosition({0, 0, 0});
  }
  if (auto* list = scroller.get()) {
    // The reload goes back to the top, so the jump to the target row has to come after it.
    list->ReloadData(true);
    const ScrollTarget target = OpenTarget(scrollToFirst, firstOpen);
    list->JumpTo(target.row, target.offset);
  }
  showing = true;
}

void ListLevel::OnClose() {
  showing = false;
  if (auto* c = container.get()) c->SetActive(false);
}

void ListLevel::OnClickBackToMainMenu() {
  if (auto* sm = SoundManager::Instance()) sm->PlayBackgroundSound(sm->listMusicMainMenu, true);
  if (auto* views = Views::Current()) views->ShowMain();
}

void ListLevel::OnBeginDrag() { SoundManager::PlayEffect("sfx_slide"); }

int ListLevel::GetNumberOfCells(engine::ui::RecyclingList*) const { return static_cast<int>(_data.size()); }

float ListLevel::GetCellViewSize(engine::ui::RecyclingList*, int) const { return kCellSize; }

// The item's runtime type decides how the cell is filled. The result is null for a missing cell,
// an index out of range or a cell without the expected component. The name counts buttons from 0,
// so row 4 at three per row is "Cell 12 to 14" although its levels are 13 to 15.
ListCellView* ListLevel::GetCellView(engine::ui::RecyclingList*, int dataIndex, engine::GameObject* cell) {
  if (!cell || dataIndex < 0 || dataIndex >= static_cast<int>(_data.size())) return nullptr;
  const Data* item = _data[static_cast<size_t>(dataIndex)].get();
  if (dynamic_cast<const RowData*>(item)) {
    auto* row = cell->GetComponent<LevelRowCellView>();
    if (!row) return nullptr;
    const int perRow = PerRow();
    cell->SetName("Cell " + std::to_string(dataIndex * perRow) + " to " +
                  std::to_string(dataIndex * perRow + perRow - 1));
    row->SetData(_data, dataIndex);
    return row;
  }
  cell->SetName("[Cross Ads]");
  auto* footer = cell->GetComponent<ListCellView>();
  // The qualified call bypasses virtual dispatch, so the footer gets just the base binding
  // whatever its component's class overrides.
  if (footer) footer->ListCellView::SetData(_data, dataIndex);
  return footer;
}

int ListLevel::Count() { return GetNumberOfCells(scroller.get()); }

float ListLevel::CellHeight(int index) { return GetCellViewSize(scroller.get(), index); }

// An index out of range counts as the footer kind, since only a RowData item yields the row kind.
int ListLevel::CellKind(int index) {
  const bool row = index >= 0 && index < static_cast<int>(_data.size()) &&
                   dynamic_cast<const RowData*>(_data[static_cast<size_t>(index)].get());
  return row ? kRowKind : kFooterKind;
}

// Returns null when the path is empty or the prefab does not load. The log key contains the path,
// so each bad template is reported separately and not on every attempt.
engine::GameObject* ListLevel::CreateCell(int kind) {
  const std::string& path = kind == kRowKind ? rowCellViewTemplate : footerCellViewTemplate;
  auto prefab = path.empty() ? nullptr : ResourcesCache::LoadPrefab(path);
  engine::GameObject* parent = scroller ? scroller->gameObject() : gameObject();
  engine::GameObject* cell = prefab ? prefab->Instantiate(world(), parent) : nullptr;
  if (!cell)
    engine::log::Once(engine::log::Level::Error, "list-level-template:" + path,
                      "ListLevel: no cell view template \"" + path + "\"");
  return cell;
}

void ListLevel::BindCell(engine::GameObject* cell, int index) { GetCellView(scroller.get(), index, cell); }

void RegisterListLevelComponents(engine::TypeRegistry& types) {
  types.Register<ListLevel>("ListLevel")
      .Field("container", &ListLevel::container)
      .Field("scroller", &ListLevel::scroller)
      .Field("rowCellViewTemplate", &ListLevel::rowCellViewTemplate)
      .Field("footerCellViewTemplate", &ListLevel::footerCellViewTemplate)
      .Field("numberOfCellsPerRow", &ListLevel::numberOfCellsPerRow);
  types.Register<LevelRowCellView>("LevelRowCellView").Field("rowCellViews", &LevelRowCellView::rowCellViews);
  types.Register<CrossAdsCellView>("CrossAdsCellView").Field("crossAds", &CrossAdsCellView::crossAds);
  types.Register<LevelCellView>("LevelCellView")
      .Field("container", &LevelCellView::container)
      .Field("itemLevelIdText", &LevelCellView::itemLevelIdText)
      .Field("objQuestion", &LevelCellView::objQuestion)
      .Field("bgImage", &LevelCellView::bgImage)
      .Field("spritePass", &LevelCellView::spritePass)
      .Field("spritePlaying", &LevelCellView::spritePlaying)
      .Field("spriteNotPass", &LevelCellView::spriteNotPass)
      .Field("color_Normal", &LevelCellView::color_Normal)
      .Field("color_Lock", &LevelCellView::color_Lock)
      .Field("color_Current", &LevelCellView::color_Current)
      .Field("button", &LevelCellView::button);
}
