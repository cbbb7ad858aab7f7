#include "game/play/game_controller.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tweens.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/state/fade_scene.h"
#include "game/play/level.h"
#include "game/play/node.h"
#include "game/state/game_manager.h"
#include "game/state/local_store.h"
#include "game/support/resources_cache.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"

void GameController::Awake() { Instance = this; }

void GameController::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void GameController::Start() {
  isbroken = false;
  countLose = 0;
  isHint = GameManager::CurrentLevel == 1;
  engine::Handle<GameController> self = this;
  game::Tweens().DelayedCall(self, 0.02f, [self] {
    if (auto* ip = self->itemPos.get()) self->ItemPos = ip->transform().position().xy();
  }, true);
}

void GameController::LoadLevel() {
  isHint = false;
  if (GameManager::CurrentLevel == 1) {
    isHint = true;
    engine::Handle<GameController> self = this;
    game::Tweens().DelayedCall(self, 0.2f, [self] {
      if (auto* l = self->level.get()) l->OnHint();
    }, true);
  }
  LoadDataLevel(true);
}

bool GameController::LoadDataLevel(bool sendevent) {
  (void)sendevent;
  if (auto* cam = engine::Camera::Main(world())) cam->transform().SetPosition({0, 0, -10});
  for (auto* child : gameObject()->children()) world().Destroy(child);
  level.reset();
  if (auto* assets = world().Get<engine::Assets>()) assets->ReleaseUnused();

  const std::string path = "Levels/level_" + std::to_string(GameManager::CurrentLevel);
  auto prefab = ResourcesCache::LoadPrefab(path);
  engine::GameObject* go = prefab ? prefab->Instantiate(world(), gameObject()) : nullptr;
  Level* lv = go ? go->GetComponent<Level>() : nullptr;
  if (!lv) {
    engine::log::Error("level " + std::to_string(GameManager::CurrentLevel) + ": the asset \"" + path +
                       "\" is missing or has no Level component");
    if (go) world().Destroy(go);
    IsPlaying = false;
    return false;
  }
  level = lv;
  lv->Init();
  isbroken = false;
  IsLockHande = false;
  IsPlaying = true;
  IsEnding = false;
  TraceLevel("load");
  return true;
}

void GameController::ClearLevel() {
  for (auto* child : gameObject()->children()) world().Destroy(child);
  level.reset();
  IsPlaying = false;
}

void GameController::OnReplay() {
  game::Tweens().KillAll(false);
  isHint = false;
  LoadDataLevel(true);
}

void GameController::OnNextLevel() {
  countLose = 0;
  game::Tweens().KillAll(false);
  if (GameManager::CurrentLevel < LocalStore::TotalLevel) {
    if (auto* gm = GameManager::Instance()) gm->ChangeLevel(GameManager::CurrentLevel + 1);
  } else {
    // After the last level: a random level from 30 to 39, not stored.
    GameManager::CurrentLevel = world().random().Range(30, 40);
  }
  LoadLevel();
}

void GameController::OnEndGame(bool iswin) {
  if (!IsPlaying) return;
  IsPlaying = false;
  IsEnding = true;
  TraceLevel(iswin ? "win" : "lose");
  engine::Handle<GameController> self = this;
  if (iswin) {
    countLose = 0;
    if (GameManager::CurrentLevel < LocalStore::TotalLevel) {
      if (auto* gm = GameManager::Instance()) gm->ChangeLevelMax(GameManager::CurrentLevel + 1);
    } else if (!LocalStore::IsWinAll() && GameManager::CurrentLevel == LocalStore::TotalLevel) {
      LocalStore::IsWinAll(true);
    }
    if (auto* p = particle.get()) p->Play();
    if (auto* sm = SoundManager::Instance()) sm->PlaySoundEffect("sfx_win_pop_up", 1);
    game::Tweens().DelayedCall(self, 1.0f, [self] {
      if (auto* l = self->level.get()) l->StopAction();
      engine::TraceLine(self->world().trace(), "popup").Str("name", "PopupWin").Bool("open", true);
    }, true);
  } else {
    ++countLose;
    if (auto* l = level.get()) l->StopAction();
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

void GameController::ShowInpact(engine::Vec2 point) {
  auto prefab = ResourcesCache::LoadPrefab("Inpacts/Inpact");
  engine::GameObject* go = prefab ? prefab->Instantiate(world(), gameObject()) : nullptr;
  if (!go) return;
  go->transform().SetPosition({point.x, point.y, 0});
  go->SetActive(true);
  if (auto* s = go->GetComponentInChildren<engine::SkeletonAnimation>()) s->AnimationState().SetAnimation(0, "animation", false);
  engine::Handle<engine::GameObject> h = go;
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
}  // namespace

void GameController::TraceLevel(const char* what) {
  auto& trace = world().trace();
  if (!trace.enabled()) return;
  engine::TraceLine line(trace, "level");
  line.Int("n", GameManager::CurrentLevel).Str("what", what).Int("countLose", countLose);
  Level* lv = level.get();
  if (std::string(what) != "load" || !lv) return;
  std::string nodes = "[";
  for (size_t i = 0; i < lv->listNodes.size(); ++i) {
    Node* n = lv->listNodes[i].get();
    if (!n) continue;
    if (nodes.size() > 1) nodes += ',';
    engine::Vec3 p = n->transform().position();
    nodes += "{\"id\":" + std::to_string(n->nodeId) + ",\"type\":\"" +
             (n->nodeType == NodeType::Finish ? "Finish" : "Normal") + "\",\"x\":";
    engine::json::AppendNumber(nodes, p.x);
    nodes += ",\"y\":";
    engine::json::AppendNumber(nodes, p.y);
    nodes += '}';
  }
  nodes += ']';
  line.Raw("nodes", nodes);
  PlayerController* player = lv->player.get();
  auto nodeOf = [](HandController* h) {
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
  std::string hints = "[";
  for (auto& h : lv->listLineHint) {
    engine::LineRenderer* lr = h.get();
    if (!lr) continue;
    if (hints.size() > 1) hints += ',';
    hints += '[';
    for (size_t i = 0; i < lr->positions.size(); ++i) {
      if (i) hints += ',';
      engine::Vec3 p = lr->useWorldSpace ? lr->positions[i] : engine::Vec3(lr->transform().TransformPoint(lr->positions[i].xy()));
      AppendPoint(hints, p);
    }
    hints += ']';
  }
  hints += ']';
  line.Raw("hints", hints);
}
