/*
 * Runs one level from load to end and picks what is played next. LoadDataLevel clears the children
 * of the controller, builds the wanted level or the nearest lower one that loads, runs Level::Init
 * and then opens play by setting IsPlaying. OnEndGame closes play and leads back to a load,
 * through the popup's callbacks after a win and through the fade after a loss. The button handlers
 * and skin changes consult the same IsPlaying and IsEnding flags, so the order in which those are
 * set decides what the player can do. Work that finishes later, such as timers and videos, holds a
 * handle to the controller and reads the level when it runs, because the board may have been
 * rebuilt meanwhile.
 */
#include "game/play/game_controller.h"

#include <algorithm>

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tweens.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/elements/feature_support.h"
#include "game/elements/item_fly.h"
#include "game/elements/items.h"
#include "game/elements/trap.h"
#include "game/ui/fade_scene.h"
#include "game/play/level.h"
#include "game/state/skin_catalogue.h"
#include "game/state/views.h"
#include "game/ui/widgets.h"
#include "game/ui/popup_win.h"
#include "game/services/bridge.h"
#include "engine/ui/text.h"
#include "game/board/node.h"
#include "game/state/game_manager.h"
#include "game/state/local_store.h"
#include "game/support/resources_cache.h"
#include "game/support/registered.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"
#include "game/support/strings.h"

namespace {
void ShowInterstitial() {
  if (auto* b = Bridge::Instance()) b->ShowInterstitialAd(false);
}
}  // namespace

// Without a Bridge the request is dropped and the reward does not run, so skip, hint and lightning
// then have no effect.
void GameController::RequestRewarded(std::function<void()> reward) {
  if (auto* b = Bridge::Instance()) b->ShowRewardedAd(std::move(reward));
}

void GameController::Awake() {
  Instance = this;
  Registered<PlayFlags>::Set(this, this);
  Registered<SkinView>::Set(this, this);
  Registered<ItemsHost>::Set(this, this);
  Registered<LevelHost>::Set(this, this);
  // Buttons are optional: one that is not set on the screen is passed over, and the rest are still
  // wired.
  auto wire = [this](engine::Handle<BaseButton>& b, void (GameController::*fn)()) {
    if (auto* btn = b.get()) btn->onClick.AddListener(this, [this, fn] { (this->*fn)(); });
  };
  wire(buttonBack, &GameController::OnHome);
  wire(buttonShop, &GameController::OnShop);
  wire(btnHint, &GameController::OnHint);
  wire(buttonSkip, &GameController::OnSkip);
  wire(btnSkillLingtning, &GameController::OnSkillLingtning);
  if (auto* pw = popupWin.get()) {
    // The popup keeps these callbacks, so they hold a handle and test it before use; a callback
    // that comes after the controller has gone does nothing.
    engine::Handle<GameController> self = this;
    pw->onReplay = [self] {
      if (self) self->OnReplay();
    };
    pw->onNext = [self] {
      if (self) self->OnNextLevel();
    };
  }
}

void GameController::OnDestroy() {
  // Another controller may have taken Instance in its own Awake by now; only our own entry is
  // removed.
  if (Instance.get() == this) Instance.reset();
  Registered<PlayFlags>::Clear(this);
  Registered<SkinView>::Clear(this);
  Registered<ItemsHost>::Clear(this);
  Registered<LevelHost>::Clear(this);
}

void GameController::Start() {
  ChangeBackground();
  isbroken = false;
  countLose = 0;
  isHint = GameManager::CurrentLevel == 1;
  engine::Handle<GameController> self = this;
  // Level::Init places the item indicator at ItemPos 0.03 s after a load. Reading the position
  // after 0.02 s puts it in place first when both timers start together.
  game::Tweens().DelayedCall(self, 0.02f, [self] {
    if (auto* ip = self->itemPos.get()) self->ItemPos = ip->transform().position().xy();
  }, true);
}

// Level 1 gets its hint without a video, and isHint set here also keeps OnHint from offering one.
// The timer is started before the load but reads the level when it fires, by which time
// LoadDataLevel has put the new board in place.
void GameController::LoadLevel() {
  isHint = false;
  if (GameManager::CurrentLevel == 1) {
    isHint = true;
    engine::Handle<GameController> self = this;
    game::Tweens().DelayedCall(self, kHintDelay, [self] {
      if (auto* l = self->level.get()) l->OnHint();
    }, true);
  }
  LoadDataLevel(true);
}

namespace {
std::string LevelPath(int n) { return "Levels/level_" + std::to_string(n); }
}  // namespace

int GameController::PlayableLevel(int n) {
  // Without an asset service (a board built in code) every level number counts as present.
  if (!game::World().Get<engine::Assets>()) return std::clamp(n, 0, LocalStore::TotalLevel);
  // A number past the end is first brought down to TotalLevel, and a number below 1 skips the loop
  // and gives 0. With files for 1 to 5 only, 7 gives 5.
  for (int i = std::min(n, LocalStore::TotalLevel); i >= 1; --i)
    if (ResourcesCache::HasPrefab(LevelPath(i))) return i;
  return 0;
}

int GameController::LastLevel() { return PlayableLevel(LocalStore::TotalLevel); }

Level* GameController::InstantiateLevel(int n) {
  const std::string path = LevelPath(n);
  auto prefab = ResourcesCache::LoadPrefab(path);
  engine::GameObject* go = prefab ? prefab->Instantiate(world(), gameObject()) : nullptr;
  Level* lv = go ? go->GetComponent<Level>() : nullptr;
  if (!lv) {
    engine::log::Error("level " + std::to_string(n) + ": the asset \"" + path + "\" is broken or has no Level component");
    // An object without a Level is already a child of the controller here; left alone, it would
    // stay on the board beside the lower level that is tried next.
    if (go) world().Destroy(go);
  }
  return lv;
}

bool GameController::LoadDataLevel(bool sendevent) {
  if (auto* cam = engine::Camera::Main(world())) cam->transform().SetPosition({0, 0, -10});
  if (auto* t = txtTitle.get()) t->text.clear();  // never the title of the level before
  // The children include impact effects from ShowInpact as well as the level, so leftovers of the
  // last run go with it.
  for (auto* child : gameObject()->children()) world().Destroy(child);
  level.reset();
  if (auto* assets = world().Get<engine::Assets>()) assets->ReleaseUnused();

  // A level without a file (a gap, or a stored level past the last file) plays the highest level
  // below it that loads, so the board is never left empty.
  const int wanted = GameManager::CurrentLevel;
  int n = PlayableLevel(wanted);
  if (n != wanted)
    engine::log::Error("level " + std::to_string(wanted) + ": no asset \"" + LevelPath(wanted) + "\"; playing level " +
                       std::to_string(n));
  // A level that PlayableLevel accepts can still fail to build, so the search steps down until one
  // does. If 12 has no file and 11 is broken, it tries 11, then 10. The number falls on each pass,
  // so the loop ends at 0 at the latest.
  Level* lv = nullptr;
  while (n >= 1 && !(lv = InstantiateLevel(n))) n = PlayableLevel(n - 1);
  // The old board is already gone at this point. With level null and IsPlaying false, the in-play
  // buttons do nothing, while OnHome still lets the player out.
  if (!lv) {
    IsPlaying = false;
    return false;
  }
  // The level that was really built becomes the current one before the label, title, trace and
  // load event below read CurrentLevel.
  if (n != wanted) {
    if (auto* gm = GameManager::Instance()) {
      gm->ChangeLevel(n);
      gm->ClampLevels(LastLevel());
    }
  }
  const std::string number = std::to_string(GameManager::CurrentLevel);
  if (auto* t = txtLevel.get()) t->text = game::Tr("hud.level", number);
  level = lv;
  lv->Init();
  if (auto* t = txtTitle.get()) {
    // The tables name each level; a level they do not name yet shows the title its file gives.
    std::string title = game::TrOr("level." + number + ".title", lv->strTitle);
    // The cast matters for bytes above 127: a negative char passed to toupper is undefined
    // behaviour. The change is made byte by byte, not by whole UTF-8 characters.
    for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    t->text = title;
  }
  if (auto* t = txtCoin.get()) t->text = std::to_string(GameManager::Coin);
  // The previous run leaves marks that must be undone: the lightning skill sets isbroken,
  // Level::DropHand locks the board, and OnEndGame or a torn grip sets IsEnding. Play opens only
  // after Level::Init has numbered the nodes and items.
  isbroken = false;
  IsLockHande.UnlockBoard();
  IsPlaying = true;
  IsEnding = false;
  TraceLevel("load");
  engine::Handle<GameController> self = this;
  game::Tweens().DelayedCall(self, kItemFlyDelay, [self] { self->ShowItemFly(); }, true);
  // A replay passes true as well, so each retry of level 3 or above sends the load event and asks
  // for an interstitial again. The rebuild for a hint passes false and does neither.
  if (sendevent) {
    if (auto* b = Bridge::Instance()) b->SendEventLoadLevel(GameManager::CurrentLevel);
    if (GameManager::CurrentLevel >= 3) ShowInterstitial();
  }
  SetLightningIdle();
  return true;
}

void GameController::ShowItemFly() {
  if (auto* old = itemfly.get()) world().Destroy(old->gameObject());
  itemfly.reset();
  engine::GameObject* parent = gpUi.get();
  // The offer lives under gpUi, not under the controller, so clearing the board does not remove
  // it; that is why the old one is destroyed by hand above.
  auto prefab = parent ? ResourcesCache::LoadPrefab("ItemFlys/ItemFly") : nullptr;
  engine::GameObject* go = prefab ? prefab->Instantiate(world(), parent) : nullptr;
  ItemFly* fly = go ? go->GetComponent<ItemFly>() : nullptr;
  if (!fly) {
    if (go) world().Destroy(go);
    return;
  }
  fly->pointsItem = pointsItem;
  fly->GetItem();
  if (fly->isShowing) itemfly = fly;  // with nothing to offer it has already gone
}

void GameController::HideItemFly() {
  if (auto* fly = itemfly.get()) fly->Hide();
  // The handle is dropped at once, so a later ShowItemFly leaves an offer that is still hiding
  // alone, and a second call here does nothing.
  itemfly.reset();
}

void GameController::ClearLevel() {
  HideItemFly();  // no offer over the level list
  for (auto* child : gameObject()->children()) world().Destroy(child);
  level.reset();
  // Timers of the cleared level may still report an end; OnEndGame ignores them while IsPlaying is
  // false.
  IsPlaying = false;
}

void GameController::OnReplay() {
  // Pending timers must go before the load. The loss timer of a torn grip, for one, is tied to no
  // object and would end the new board. Killing them after the load would take the new level's own
  // timers too.
  game::Tweens().KillAll(false);
  // A replay of level 1 therefore starts without the automatic hint, unlike LoadLevel. countLose
  // is kept, so the lightning button can show that a loss came before.
  isHint = false;
  LoadDataLevel(true);
}

void GameController::OnNextLevel() {
  countLose = 0;
  game::Tweens().KillAll(false);
  // If the last file is 12, winning 12 gives min(13, 12) = 12. With no files at all LastLevel is
  // 0, and the inner max keeps the stored number at 1.
  if (GameManager::CurrentLevel < LocalStore::TotalLevel) {
    // Past the last level file the last one plays again: nothing past it is ever stored.
    int next = std::min(GameManager::CurrentLevel + 1, std::max(LastLevel(), 1));
    if (auto* gm = GameManager::Instance()) gm->ChangeLevel(next);
  } else {
    // After the last level: a random level from 30 to 39, not stored.
    GameManager::CurrentLevel = world().random().Range(30, 40);
  }
  LoadLevel();
}

void GameController::OnEndGame(bool iswin) {
  // Several timers can report the end of the same run; the first one closes IsPlaying and the rest
  // stop here.
  if (!IsPlaying) return;
  IsPlaying = false;
  IsEnding = true;
  engine::Handle<GameController> self = this;
  if (iswin) {
    countLose = 0;
    TraceLevel("win");
    // Progress is recorded at the win, before the popup, so it does not depend on the player
    // pressing next. It moves on only to a level that has a file.
    if (GameManager::CurrentLevel < LocalStore::TotalLevel) {
      if (GameManager::CurrentLevel + 1 <= LastLevel())
        if (auto* gm = GameManager::Instance()) gm->ChangeLevelMax(GameManager::CurrentLevel + 1);
    } else if (!LocalStore::IsWinAll() && GameManager::CurrentLevel == LocalStore::TotalLevel) {
      LocalStore::IsWinAll(true);
    }
    if (auto* p = particle.get()) p->Play();
    SoundManager::PlayEffect("sfx_win_pop_up");
    // The board goes on moving for a second behind the particles, then freezes. The popup is given
    // the board and its target before Show.
    game::Tweens().DelayedCall(self, 1.0f, [self] {
      if (auto* l = self->level.get()) l->StopAction();
      if (auto* pw = self->popupWin.get()) {
        if (Level* l = self->level.get()) {
          pw->board = l->gameObject();
          pw->boardTarget = l->targetPos;
        }
        pw->Show(self->match_Coin);
      } else {
        engine::log::Warning("the win popup is missing from the play screen (PopupWin)");
      }
    }, true);
  } else {
    // Counted before the reload, because SetLightningIdle picks the button's animation from it at
    // the end of LoadDataLevel.
    ++countLose;
    TraceLevel("lose");
    if (auto* l = level.get()) l->StopAction();
    // Used by both branches, so a screen without a fade still gets back to a fresh board, only at
    // once.
    auto replay = [self] {
      if (self) self->OnReplay();
    };
    if (auto* fade = fadeScene.get()) {
      fade->Fade(replay);
    } else {
      replay();
    }
  }
}

LevelHost* LevelHost::Current() { return Registered<LevelHost>::Get(); }

// Null while no level is loaded or the level has no character, so callers must test it.
PlayerController* GameController::Player() {
  Level* l = level.get();
  return l ? l->player.get() : nullptr;
}

HandController* GameController::CurrentHandMove() {
  Level* l = level.get();
  return l ? l->CurrentHandMove.get() : nullptr;
}

void GameController::SetMoving(bool moving) {
  if (Level* l = level.get()) l->IsMoving = moving;
}

void GameController::DropHand(HandController* hand) {
  // The level locks the board on a drop, and it stays locked until the next LoadDataLevel.
  if (Level* l = level.get()) l->DropHand(hand);
}

void GameController::CheckEnd() {
  // Unless HasFinishNode holds for the character, this comes back as OnEndGame(false) after 0.2 s.
  if (Level* l = level.get()) l->CheckEnd();
}

void GameController::ShowInpact(engine::Vec2 point) {
  auto prefab = ResourcesCache::LoadPrefab("Inpacts/Inpact");
  engine::GameObject* go = prefab ? prefab->Instantiate(world(), gameObject()) : nullptr;
  if (!go) return;
  go->transform().SetPosition({point.x, point.y, 0});
  go->SetActive(true);
  if (auto* s = go->GetComponentInChildren<engine::SkeletonAnimation>()) s->AnimationState().SetAnimation(0, "animation", false);
  engine::Handle<engine::GameObject> h = go;
  // KillAll can remove this timer before it fires. The effect is a child of the controller, so the
  // load that follows clears it instead.
  game::Tweens().DelayedCall(h, 0.4f, [h] { h->world().Destroy(h.get()); }, true);
}

namespace {
void AppendPoint(std::string& out, engine::Vec3 p) {
  out += '[';
  engine::json::AppendNumber(out, p.x);
  out += ',';
  engine::json::AppendNumber(out, p.y);
  out += ']';
}
// The end of a listed thing: `,"x":X,"y":Y}`.
void AppendPlaceEnd(std::string& out, engine::Vec3 p) {
  out += ",\"x\":";
  engine::json::AppendNumber(out, p.x);
  out += ",\"y\":";
  engine::json::AppendNumber(out, p.y);
  out += '}';
}
// What a level holds of one family: `[{"kind":K,"x":X,"y":Y},...]`.
template <class T, class KindName>
std::string KindsAndPlaces(const std::vector<engine::Handle<T>>& list, KindName kindName) {
  std::string out = "[";
  for (auto& h : list) {
    const T* t = h.get();
    if (!t) continue;
    // The text starts as a single bracket, so a size above 1 means an entry is already there. The
    // loop index would not do: if the first handle is dead, the second entry would get a leading
    // comma.
    if (out.size() > 1) out += ',';
    out += std::string("{\"kind\":\"") + kindName(*t) + "\"";
    AppendPlaceEnd(out, t->transform().position());
  }
  out += ']';
  return out;
}
}  // namespace

void GameController::TraceLevel(const char* what) {
  auto& trace = world().trace();
  // Leaves before any text is built, so the lists below cost nothing while tracing is off.
  if (!trace.enabled()) return;
  engine::TraceLine line(trace, "level");
  line.Int("n", GameManager::CurrentLevel).Str("what", what).Int("countLose", countLose);
  Level* lv = level.get();
  // Wins and losses write only the fields above; the whole board is written on a load. The
  // conversion to std::string makes this compare the text and not the pointers.
  if (std::string(what) != "load" || !lv) return;
  std::string nodes = "[";
  for (size_t i = 0; i < lv->listNodes.size(); ++i) {
    Node* n = lv->listNodes[i].get();
    if (!n) continue;
    if (nodes.size() > 1) nodes += ',';
    nodes += "{\"id\":" + std::to_string(n->nodeId) + ",\"type\":\"" +
             (n->nodeType == NodeType::Finish ? "Finish" : "Normal") + "\"";
    AppendPlaceEnd(nodes, n->transform().position());
  }
  nodes += ']';
  line.Raw("nodes", nodes);
  PlayerController* player = lv->player.get();
  auto nodeOf = [](HandController* h) {
    // A missing hand, or one that is on no node, is written as a bare JSON null, not as a quoted
    // word.
    Node* n = h ? h->currentNode.get() : nullptr;
    return n ? std::to_string(n->nodeId) : std::string("null");
  };
  if (player) {
    line.Raw("hands", "{\"left\":" + nodeOf(player->leftHand.get()) + ",\"right\":" + nodeOf(player->rightHand.get()) + "}");
    if (auto* h = player->leftHand.get()) line.Num("armLength", h->armLength);
  }
  std::string fp;
  AppendPoint(fp, lv->finishPos);
  line.Raw("finishPos", fp);
  line.Raw("items", KindsAndPlaces(lv->items, [](const Items& it) { return ItemsTypeName(it.itemsType); }));
  line.Raw("traps", KindsAndPlaces(lv->traps, [](const Trap& t) { return TrapTypeName(t.trapType); }));
  std::string features = "[";
  for (const auto& f : feature_support::ListFeatures(*lv->gameObject())) {
    if (features.size() > 1) features += ',';
    features += std::string("{\"kind\":\"") + f.kind + "\"";
    AppendPlaceEnd(features, f.position);
  }
  features += ']';
  line.Raw("features", features);
  std::string hints = "[";
  // Lines stand in the order in which Level::DoHint steps through them. Unset ones are left out,
  // so an index here can be lower than that of the step.
  for (auto& h : lv->listLineHint) {
    engine::LineRenderer* lr = h.get();
    if (!lr) continue;
    if (hints.size() > 1) hints += ',';
    hints += '[';
    for (size_t i = 0; i < lr->positions.size(); ++i) {
      if (i) hints += ',';
      // Points kept in local space are converted, so hints share the world coordinates of the
      // nodes, items and traps.
      engine::Vec3 p = lr->useWorldSpace ? lr->positions[i] : engine::Vec3(lr->transform().TransformPoint(lr->positions[i].xy()));
      AppendPoint(hints, p);
    }
    hints += ']';
  }
  hints += ']';
  line.Raw("hints", hints);
}

// --- HUD and skins ---

void GameController::SetLightningIdle() {
  auto* b = btnSkillLingtning.get();
  if (!b) return;
  // A level with no loss since countLose was last cleared shows idle-1; one loss or more shows
  // idle-2.
  if (auto* s = b->gameObject()->GetComponentInChildren<engine::SkeletonComponent>())
    s->AnimationState().SetAnimation(0, countLose == 0 ? "idle-1" : "idle-2", true);
}

void GameController::OnHome() {
  if (GameManager::CurrentLevel >= 3) ShowInterstitial();
  countLose = 0;
  // During the win or lose sequence the screen stays; with no level on the board home still works.
  if (level && (!IsPlaying || IsEnding)) return;
  HideItemFly();
  if (auto* views = Views::Current()) views->ShowLevel();
}

void GameController::OnShop() {
  if (!IsPlaying || IsEnding) return;
  if (auto* views = Views::Current()) views->OpenShop();
}

void GameController::OnSkip() {
  if (!IsPlaying || IsEnding) return;
  // On the last level (or the last level file) there is nothing to skip to: back to the list.
  if (GameManager::CurrentLevel >= LocalStore::TotalLevel || GameManager::CurrentLevel >= LastLevel()) {
    OnHome();
    return;
  }
  engine::Handle<GameController> self = this;
  RequestRewarded([self] {
    if (self) self->OnNextLevel();
  });
}

void GameController::OnHint() {
  // One video buys the hints for this board: isHint blocks further requests until a replay or
  // LoadLevel clears it.
  if (!IsPlaying || IsEnding || isHint) return;
  engine::Handle<GameController> self = this;
  RequestRewarded([self] {
    if (!self) return;
    SoundManager::PlayEffect("sfx_hint");
    if (auto* b = Bridge::Instance()) b->SendEventShowHint(GameManager::CurrentLevel);
    // LoadDataLevel leaves this flag alone, so it holds on the rebuilt board. There
    // Level::StopMove reads it to bring up the next step after a hand moves to a different node.
    self->isHint = true;
    // The same level from scratch, counted as neither a new load nor an interstitial moment.
    self->LoadDataLevel(false);
    game::Tweens().DelayedCall(self, kHintDelay, [self] {
      if (auto* l = self->level.get()) l->OnHint();
    }, true);
  });
}

void GameController::OnSkillLingtning() {
  if (isbroken) return;
  engine::Handle<GameController> self = this;
  RequestRewarded([self] {
    if (!self) return;
    // Set when the reward arrives, not on the press, so a video that earns nothing leaves the
    // skill available. LoadDataLevel clears it, which allows one use per board.
    self->isbroken = true;
    if (auto* b = self->btnSkillLingtning.get())
      if (auto* s = b->gameObject()->GetComponentInChildren<engine::SkeletonComponent>())
        s->AnimationState().SetAnimation(0, "idle-1", true);
    if (auto* l = self->level.get()) l->DoLightning();
  });
}

void GameController::OnCoinChange(int value, bool in_match) {
  GameManager::ChangeCoin(value);
  if (auto* t = txtCoin.get()) t->text = std::to_string(GameManager::Coin);
  // Coins earned during play are also summed apart from the total; OnEndGame hands that sum to the
  // win popup.
  if (in_match) match_Coin += value;
}

// --- Collected items ---

void GameController::ItemsHandler(Items* items) {
  if (!items) return;
  switch (items->itemsType) {
    case ItemsType::Normal:
      items->Active();
      break;
    case ItemsType::CoinGroup:
      LightItemsIndicator();
      items->Active();
      break;
    case ItemsType::StarGroup:
      break;
  }
}

engine::GameObject* GameController::LevelObject() {
  Level* lv = level.get();
  return lv ? lv->gameObject() : nullptr;
}

engine::SpriteRenderer* GameController::ItemsIndicator() {
  Level* lv = level.get();
  return lv ? lv->spItems.get() : nullptr;
}

void GameController::LightItemsIndicator() {
  Level* lv = level.get();
  // The change is made on the level's own renderer, so a newly built level starts with the picture
  // from its file.
  if (engine::SpriteRenderer* sp = lv ? lv->spItems.get() : nullptr) sp->picture = lv->spItemActive;
}

std::string GameController::GetTheme() const { return SkinCatalogue::GetTheme(GameManager::themeType); }

void GameController::ChangeBackground() {
  if (auto* cam = engine::Camera::Main(world())) cam->backgroundColor = SkinCatalogue::GetBackgroundColor(GameManager::themeType);
  // The theme name itself serves as the picture for the backgrounds. Loading a level does not call
  // this; it runs at Start and when a change of skin asks for it.
  std::string theme = GetTheme();
  for (auto& h : backgrounds)
    if (auto* s = h.get()) s->picture = theme;
}

namespace {
// The gate shared by the three skin changes below: outside running play they find no character and
// do nothing.
PlayerController* PlayingCharacter(GameController* gc) {
  if (!gc->IsPlaying || gc->IsEnding) return nullptr;
  Level* l = gc->level.get();
  return l ? l->player.get() : nullptr;
}
}  // namespace

void GameController::ChangeHandType() {
  if (auto* p = PlayingCharacter(this)) p->ChangeHandType();
}
void GameController::ChangeHatType() {
  if (auto* p = PlayingCharacter(this)) p->ChangeHatType();
}
void GameController::ChangeArmsType() {
  if (auto* p = PlayingCharacter(this)) p->ChangeArmsType();
}
