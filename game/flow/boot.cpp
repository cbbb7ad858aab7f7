/*
 * Brings the game up inside a World and reports or clears its state. Component types have to be
 * registered before BuildFirstScene, because the scene prefab names them. BuildFirstScene then
 * creates the scene and the service managers, and either leaves the start of play to the
 * ViewController or loads the level itself. TraceState reads the same managers and controllers
 * afterwards, and ResetGameState clears what they keep at class level.
 */
#include "game/flow/boot.h"

#include "game/flow/back_key.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/physics/physics_registration.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "engine/video/video_player.h"

#include "engine/assets/prefab.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "game/state/game_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/bridge.h"
#include "game/services/cross_ads_manager.h"
#include "game/services/register_services.h"
#include "game/services/services_manager.h"
#include "game/ui/test_ad_view.h"
#include "game/ui/fade_scene.h"
#include "game/flow/view_controller.h"
#include "game/ui/popup_gif.h"
#include "game/ui/popup_revive.h"
#include "game/flow/screen_buttons.h"
#include "game/ui/list_level.h"
#include "game/ui/popup_shop.h"
#include "game/ui/widgets.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/elements/register_elements.h"
#include "game/play/level.h"
#include "game/board/node.h"
#include "game/play/game_controller.h"
#include "game/play/register_play.h"
#include "game/support/resources_cache.h"
#include "game/support/sound_manager.h"
#include "game/support/strings.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/image.h"

namespace game {

// Ties type and field names to C++ members. The strings are what the assets spell out, so renaming
// one here without changing the assets breaks the link, while renaming a C++ member is harmless as
// long as its string stays.
void RegisterGameComponents(engine::TypeRegistry& types) {
  types.Register<GameManager>("GameManager").Field("IsUnlockAllLevel", &GameManager::IsUnlockAllLevel);
  types.Register<SoundManager>("SoundManager")
      .Field("listMusicGamePlay", &SoundManager::listMusicGamePlay)
      .Field("listMusicMainMenu", &SoundManager::listMusicMainMenu)
      .Field("listMusicSelectLevel", &SoundManager::listMusicSelectLevel)
      .Field("listDialogWin", &SoundManager::listDialogWin)
      .Field("listDialogLose", &SoundManager::listDialogLose)
      .Field("audioSource", &SoundManager::audioSource)
      .Field("backgroundSound", &SoundManager::backgroundSound)
      .Field("winSound", &SoundManager::winSound)
      .Field("loseSound", &SoundManager::loseSound);
  types.Register<FadeScene>("FadeScene").Field("render", &FadeScene::render);
  types.Register<ViewController>("ViewController")
      .Field("gamePlay", &ViewController::gamePlay)
      .Field("mainView", &ViewController::mainView)
      .Field("listLevel", &ViewController::listLevel)
      .Field("popupRevive", &ViewController::popupRevive)
      .Field("popupGif", &ViewController::popupGif)
      .Field("popupShop", &ViewController::popupShop)
      .Field("loading", &ViewController::loading);
  types.Register<LoadingScreen>("LoadingScreen")
      .Field("container", &LoadingScreen::container)
      .Field("slider", &LoadingScreen::slider);
  RegisterListLevelComponents(types);
  types.Register<BackKey>("BackKey");
  RegisterWidgetComponents(types);
  RegisterTestAdComponents(types);
  RegisterShopComponents(types);
  RegisterScreenButtonComponents(types);
  RegisterServicesComponents(types);
  RegisterPlayComponents(types);
  RegisterElementComponents(types);
}

// Registers the engine modules first and the game last. A type left out here or in
// RegisterGameComponents cannot be named by a prefab.
void RegisterAllComponents(engine::TypeRegistry& types) {
  engine::RegisterPhysicsComponents(types);
  engine::RegisterRenderComponents(types);
  engine::RegisterAnimComponents(types);
  engine::RegisterAudioComponents(types);
  engine::RegisterUiComponents(types);
  engine::RegisterVideoComponents(types);
  RegisterGameComponents(types);
}

void BuildFirstScene(engine::World& world) {
  // The play scene: camera, game state, sound, level controller and touch handler.
  auto scene = ResourcesCache::LoadPrefab("Scenes/Game");
  // The null test comes first, so a prefab that failed to load is never instantiated. Either
  // failure takes the fallback below, which creates a lone GameManager and returns before the
  // services or a level are started.
  if (!scene || !scene->Instantiate(world)) {
    engine::log::Error("the first scene \"Scenes/Game\" is missing or broken: starting without play");
    world.CreateGameObject("GameManager")->AddComponent<GameManager>();
    return;
  }
  // The ad network starts loading now, so the first rewarded video has something to show.
  AdsManager::Instance();
  // Called for its effect of bringing the bridge up; LoadingScreen asks it for the app-open ad
  // once the bar is full.
  Bridge::Instance();
  // Up before any screen asks for the cross-promotion panel: it is built on the manager's first frame.
  CrossAdsManager::Instance();
  // Analytics, remote configuration and messaging start on its first frame.
  ServicesManager::Instance();
  // With the view flow in the scene, the loading bar hands over to play; without it, play at once.
  if (ViewController::Instance) return;
  // Reached only when ViewController::Instance is unset, so no view flow will call ShowGamePlay.
  // These are the same music and level steps, without the switch of views.
  if (auto* sm = SoundManager::Instance()) sm->PlayBackgroundSound(sm->listMusicGamePlay, true);
  if (auto* gc = GameController::Get()) gc->LoadLevel();
}

// Writes what exists at the time of the call: the counters go in unconditionally, while the
// controller, view and hand fields are left out when their object is missing. A reader of the
// trace must therefore accept a line without them.
void TraceState(engine::World& world) {
  engine::TraceLine line(world.trace(), "state");
  line.Int("CurrentLevel", GameManager::CurrentLevel)
      .Int("BiggestPlayLevel", GameManager::BiggestPlayLevel)
      .Int("Coin", GameManager::Coin)
      .Int("Hint", GameManager::Hint);
  auto* gc = GameController::Get();
  if (gc) {
    line.Bool("IsPlaying", gc->IsPlaying)
        .Bool("IsEnding", gc->IsEnding)
        .Bool("IsLockHande", gc->IsLockHande.locked())
        .Bool("isHint", gc->isHint)
        .Int("countLose", gc->countLose);
  }
  if (auto* vc = ViewController::Instance.get()) {
    // Indexed by the numeric value of ViewState, so the order here must match the enum's; a new
    // state needs its name added at the same position, or the lookup reads the wrong entry or past
    // the end.
    const char* names[] = {"GamePlay", "Main", "SelectLevel"};
    line.Str("viewState", names[static_cast<int>(vc->viewState)]);
  }
  // Each link may be null on its own: no controller, no level loaded, or a level without a player
  // all end with p null and no hands field.
  Level* level = gc ? gc->level.get() : nullptr;
  PlayerController* p = level ? level->player.get() : nullptr;
  if (p) {
    // Gives the node's number as text, or the bare word null when the hand is missing or holds no
    // node.
    auto nodeOf = [](HandController* h) {
      Node* n = h ? h->currentNode.get() : nullptr;
      return n ? std::to_string(n->nodeId) : std::string("null");
    };
    // Raw takes ready-made JSON, so the braces and quotes are written by hand. A left hand on node
    // 12 and a free right hand give {"left":12,"right":null}.
    line.Raw("hands", "{\"left\":" + nodeOf(p->leftHand.get()) + ",\"right\":" + nodeOf(p->rightHand.get()) + "}");
  }
}

// Values such as GameManager::Coin belong to the class and not to a World, so they would otherwise
// carry over into the next World.
void ResetGameState() {
  GameManager::ResetForTests();
  SoundManager::ResetForTests();
  ResetServicesState();
  ResetStrings();
}

}  // namespace game
