/*
 * Opens the shop behind a flash, switches its tabs and passes each choice on to GameManager.
 * OnOpen pauses the game, locks the board and starts the fade, whose callback runs Shown to put
 * the shop up and allow closing. Every cell gets its value and a handler from FillCells; a choice
 * goes from the cell to an OnSelected method, which changes GameManager and fills that tab's cells
 * again. OnExit undoes the pause and the lock. The two flags opening_ and allowClickClose mark the
 * stages between closed, opening and up.
 */
#include "game/ui/popup_shop.h"

#include "engine/core/game_object.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "game/board/play_flags.h"
#include "game/services/bridge.h"
#include "game/state/game_manager.h"
#include "game/ui/fade_scene.h"
#include "game/ui/item_arms.h"
#include "game/ui/item_hand_shop.h"
#include "game/ui/item_hat.h"
#include "game/ui/item_theme_shop.h"

namespace {

// Does nothing when there is no current PlayFlags. OnOpen and Shown both lock for the same holder
// while OnExit unlocks once, so a holder must count once however often it locks.
void LockBoard(engine::Object* holder, bool on) {
  PlayFlags* flags = PlayFlags::Current();
  if (!flags) return;
  if (on) flags->IsLockHande.Lock(holder);
  else flags->IsLockHande.Unlock(holder);
}

// Cell i gets value i and the shop's choose handler for its tab, then redraws.
template <class Value, class Cell>
void FillCells(std::vector<engine::Handle<Cell>>& cells, PopupShop* shop, void (PopupShop::*choose)(Value)) {
  // The handlers stay in the cells, so they keep a handle to the shop and not a bare pointer; a
  // choice made after the shop is gone is dropped.
  engine::Handle<PopupShop> self = shop;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (Cell* cell = cells[i].get()) {
      // The position in the list is the value: the third cell, i = 2, stands for enum value 2.
      // Reordering the list in the layout or the enum would make cells sell the wrong skin. An
      // empty entry is skipped but still uses up its number.
      cell->SetData(static_cast<Value>(static_cast<int>(i)), [self, choose](Value v) {
        if (PopupShop* s = self.get()) (s->*choose)(v);
      });
    }
  }
}

// The fields every kind of cell takes from the layout.
template <class Cell>
void CellFields(engine::TypeRegistry& types, const char* name) {
  // The fields are members of ShopCell, so this works for cell types derived from it.
  types.Register<Cell>(name)
      .Field("image", &ShopCell::image)
      .Field("background", &ShopCell::background)
      .Field("button", &ShopCell::button)
      .Field("tick", &ShopCell::tick)
      .Field("ads", &ShopCell::ads)
      .Field("spLock", &ShopCell::spLock)
      .Field("spUnlock", &ShopCell::spUnlock);
}

}  // namespace

void PopupShop::Awake() {
  if (auto* b = buttonBack.get()) b->onClick.AddListener(this, [this] { OnExit(); });
  auto tab = [this](engine::Handle<engine::ui::Toggle>& t, void (PopupShop::*show)()) {
    if (auto* toggle = t.get())
      toggle->onValueChanged.AddListener(this, [this, show](bool on) {
        // A toggle reports being switched off as well as on. Acting on the off report too would
        // bring back the page of the tab just left.
        if (on) (this->*show)();
      });
  };
  tab(toggleHand, &PopupShop::OnShowHand);
  tab(ToggleHat, &PopupShop::OnShowHat);
  tab(ToggleArms, &PopupShop::OnShowArms);
  tab(ToggleTheme, &PopupShop::OnShowTheme);
  Tint();
}

// The colour comes from the current theme, so this has to run again after each change of theme: at
// Awake, on every showing and after a choice on the theme tab.
void PopupShop::Tint() {
  auto* gm = GameManager::Instance();
  if (!gm) return;
  engine::Color c = gm->GetBackgroundColor(GameManager::themeType);
  for (auto* img : {background.get(), checkmaskHand.get(), checkmaskHat.get(), checkmaskTheme.get(), checkmaskArms.get()})
    if (img) img->color = c;
}

void PopupShop::OnOpen() {
  // A second call during the flash would start another fade, and one while the shop is up would
  // play the opening again.
  if (opening_ || gameObject()->activeSelf()) return;  // already on its way or up
  opening_ = true;
  // The pause starts with the flash, not when the shop appears, so the game does not run on behind
  // it.
  world().SetTimeScale(0);
  LockBoard(this, true);
  engine::Handle<PopupShop> self = this;
  if (auto* fade = fadeScene.get()) {
    fade->Fade([self] {
      if (self) self->Shown();
    });
  } else {
    // With no fade in the layout the shop goes up at once, and its cells are filled right after,
    // in the same call.
    Shown();
  }
  // The cells are ready before the flash clears.
  RefreshHands();
  RefreshThemes();
  RefreshHats();
  RefreshArms();
}

void PopupShop::Shown() {
  opening_ = false;
  allowClickClose = true;
  // A back press during the flash let the board go; the shop is up now, so it holds it again.
  LockBoard(this, true);
  gameObject()->SetActive(true);
  Tint();  // the theme may have changed while the shop was closed
  TracePopup(true);
}

void PopupShop::OnExit() {
  LockBoard(this, false);
  if (!allowClickClose) return;  // still opening: it stays, paused, until asked again
  world().SetTimeScale(1);
  allowClickClose = false;
  gameObject()->SetActive(false);
  TracePopup(false);
  // The ad comes from level 3 on; closing the shop on level 1 or 2 shows none.
  if (GameManager::CurrentLevel > 2)
    if (auto* b = Bridge::Instance()) b->ShowInterstitialAd(false);
}

// Exactly the page passed in stays active. A null page, from a tab whose page is not set, hides
// the others and shows nothing.
void PopupShop::ShowPage(const engine::GameObject* page) {
  for (auto* p : {hand.get(), hat.get(), arms.get(), theme.get()})
    if (p) p->SetActive(p == page);
}

void PopupShop::OnShowHand() { ShowPage(hand.get()); }
void PopupShop::OnShowHat() { ShowPage(hat.get()); }
void PopupShop::OnShowArms() { ShowPage(arms.get()); }
void PopupShop::OnShowTheme() { ShowPage(theme.get()); }

void PopupShop::RefreshHands() { FillCells(listItemHands, this, &PopupShop::OnSelectedHand); }
void PopupShop::RefreshThemes() { FillCells(listItemThemes, this, &PopupShop::OnSelectedTheme); }
void PopupShop::RefreshHats() { FillCells(listItemHats, this, &PopupShop::OnSelectedHat); }
void PopupShop::RefreshArms() { FillCells(listItemArms, this, &PopupShop::OnSelectedArms); }

// The choice is stored first and the whole list is filled after it, since the cell that was chosen
// before has to be redrawn as well as the new one.
void PopupShop::OnSelectedHand(HandType value) {
  if (auto* gm = GameManager::Instance()) gm->ChangHandType(value);
  RefreshHands();
}

void PopupShop::OnSelectedHat(HatType value) {
  if (auto* gm = GameManager::Instance()) gm->ChangHatType(value);
  RefreshHats();
}

void PopupShop::OnSelectedArms(ArmsType value) {
  if (auto* gm = GameManager::Instance()) gm->ChangArmsType(value);
  RefreshArms();
}

void PopupShop::OnSelectedTheme(ThemeType value) {
  if (auto* gm = GameManager::Instance()) gm->ChangThemeType(value);
  RefreshThemes();
  // The shop's own background and tab marks take the theme's colour, so they change along with the
  // choice.
  Tint();
}

void RegisterShopComponents(engine::TypeRegistry& types) {
  CellFields<ItemHandShop>(types, "ItemHandShop");
  CellFields<ItemHat>(types, "ItemHat");
  CellFields<ItemArms>(types, "ItemArms");
  CellFields<ItemThemeShop>(types, "ItemThemeShop");
  // A popup's `container` belongs to BasePopup but is registered here, under the shop's own type,
  // so a layout can set it on the shop.
  types.Register<PopupShop>("PopupShop")
      .Field("container", &BasePopup::container)
      .Field("buttonBack", &PopupShop::buttonBack)
      .Field("toggleHand", &PopupShop::toggleHand)
      .Field("ToggleTheme", &PopupShop::ToggleTheme)
      .Field("ToggleHat", &PopupShop::ToggleHat)
      .Field("ToggleArms", &PopupShop::ToggleArms)
      .Field("background", &PopupShop::background)
      .Field("checkmaskHand", &PopupShop::checkmaskHand)
      .Field("checkmaskHat", &PopupShop::checkmaskHat)
      .Field("checkmaskTheme", &PopupShop::checkmaskTheme)
      .Field("checkmaskArms", &PopupShop::checkmaskArms)
      .Field("hand", &PopupShop::hand)
      .Field("theme", &PopupShop::theme)
      .Field("hat", &PopupShop::hat)
      .Field("arms", &PopupShop::arms)
      .Field("listItemHands", &PopupShop::listItemHands)
      .Field("listItemThemes", &PopupShop::listItemThemes)
      .Field("listItemHats", &PopupShop::listItemHats)
      .Field("listItemArms", &PopupShop::listItemArms)
      .Field("fadeScene", &PopupShop::fadeScene);
}
