#include "tools/level_check/play_session.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "app/game_host.h"
#include "app/screen_mapping.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_tree.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/play/game_controller.h"
#include "game/play/level.h"
#include "game/board/node.h"
#include "game/flow/view_controller.h"
#include "game/ui/popup_gif.h"
#include "game/support/planar.h"

namespace level_check {

namespace fs = std::filesystem;
using engine::Vec2;

namespace {
constexpr double kFrame = 1.0 / 60.0;
constexpr double kBootWait = 20.0;     // the start-up loading bar hands over after 10 s
constexpr double kSettle = 1.0;        // after a load: the body hangs still, the head is at rest
constexpr double kDragTime = 0.5;
constexpr double kAfterMove = 0.9;     // the 0.2 s travel onto the node and a pause
constexpr double kReachWait = 4.0;     // a moving ring may have to come back into reach first
constexpr double kDecisionWait = 8.0;  // the win check or the fall, then the verdict
constexpr double kReloadWait = 5.0;
constexpr double kGiftWait = 1.5;      // until the gift offer can be turned down, and after
constexpr float kReachMargin = 0.2f;   // a moving target is taken only when safely in reach
// The reference portrait screen is 1080 x 1920; a surface of a tenth of it maps the HUD onto the
// world exactly as the reference does (the canvas matches height, the camera sizes by height).
constexpr int kSurfaceWidth = 108, kSurfaceHeight = 192;

}  // namespace

PlaySession::PlaySession(std::vector<fs::path> roots, int level) : roots_(std::move(roots)), levelNumber_(level) {
  dataDir_ = fs::temp_directory_path() /
             ("level_check_" + std::to_string(::getpid()) + "_" + std::to_string(level));
}

PlaySession::~PlaySession() {
  host_.reset();
  std::error_code ec;
  fs::remove_all(dataDir_, ec);
}

bool PlaySession::Start(std::string& error) {
  host_.reset();
  outcome_ = Outcome::Undecided;
  loads_ = 0;
  over_ = false;
  std::error_code ec;
  fs::remove_all(dataDir_, ec);
  app::Options o;
  o.headless = true;
  o.dataDir = dataDir_.string();
  for (const auto& r : roots_) o.assetRoots.push_back(r.string());
  o.level = levelNumber_;
  o.ads = "nofill";  // no full-screen ad between the finger and the board
  o.width = kSurfaceWidth;
  o.height = kSurfaceHeight;
  host_ = std::make_unique<app::GameHost>(o);
  if (!host_->Start(true, error)) return false;
  host_->world().trace().SetListener([this](const std::string& line) {
    if (line.find("\"ev\":\"level\"") == std::string::npos) return;
    if (line.find("\"what\":\"load\"") != std::string::npos) {
      ++loads_;
    } else if (line.find("\"what\":\"win\"") != std::string::npos) {
      outcome_ = Outcome::Win;
    } else if (line.find("\"what\":\"lose\"") != std::string::npos) {
      outcome_ = Outcome::Lose;
    }
  });
  if (!WaitForLoad(0, kBootWait)) {
    error = "the level never loaded";
    return false;
  }
  if (!level()) {
    error = "the level loaded without a Level";
    return false;
  }
  DeclineGift();
  return true;
}

void PlaySession::DeclineGift() {
  Frame();  // the level starts, and asks for its offer
  auto* vc = ViewController::Instance.get();
  PopupGif* gift = vc ? vc->popupGif.get() : nullptr;
  if (!gift || !gift->gameObject()->activeSelf()) return;
  for (double t = 0; t < kGiftWait && !gift->allowClickClose; t += kFrame) Frame();
  gift->OnExit();
  WaitFor(kGiftWait, false);  // closed, and the game runs again
}

void PlaySession::Frame() { host_->world().Step(kFrame); }

bool PlaySession::WaitFor(double seconds, bool untilDecided) {
  for (double t = 0; t < seconds; t += kFrame) {
    if (untilDecided && Decided()) return true;
    Frame();
  }
  return untilDecided && Decided();
}

bool PlaySession::WaitForLoad(int before, double seconds) {
  for (double t = 0; t < seconds && loads_ == before; t += kFrame) Frame();
  return loads_ != before;
}

void PlaySession::Settle() {
  WaitFor(kSettle, false);
  outcome_ = Outcome::Undecided;
}

Level* PlaySession::level() const {
  auto* gc = GameController::Get();
  return gc ? gc->level.get() : nullptr;
}

HandController* PlaySession::HandOf(Hand hand) const {
  Level* lv = level();
  PlayerController* p = lv ? lv->player.get() : nullptr;
  if (!p) return nullptr;
  return hand == Hand::Left ? p->leftHand.get() : p->rightHand.get();
}

Board PlaySession::board() const {
  Board b;
  Level* lv = level();
  if (!lv) return b;
  for (size_t i = 0; i < lv->listNodes.size(); ++i) {
    Node* n = lv->listNodes[i].get();
    BoardNode bn;
    if (n) {
      // The path below the level root, as the level file names it.
      std::string path = n->gameObject()->Path(), root = lv->gameObject()->Path() + "/";
      bn.name = path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
      bn.pos = Planar(n);
      bn.finish = n->nodeType == NodeType::Finish;
    }
    b.nodes.push_back(bn);
  }
  auto index = [lv](HandController* h) {
    Node* n = h ? h->currentNode.get() : nullptr;
    for (size_t i = 0; n && i < lv->listNodes.size(); ++i)
      if (lv->listNodes[i].get() == n) return static_cast<int>(i);
    return -1;
  };
  b.held[0] = index(HandOf(Hand::Left));
  b.held[1] = index(HandOf(Hand::Right));
  if (HandController* h = HandOf(Hand::Left)) b.armLength = h->armLength;
  return b;
}

// A finger on the hand, moved every frame towards where `target` is now, lifted there.
void PlaySession::Drag(HandController* hand, const std::function<Vec2()>& target) {
  engine::World& w = host_->world();
  auto* input = w.Get<engine::Input>();
  std::string error;
  auto screen = [&w, &error](Vec2 p) { return app::WorldToScreen(w, p, error).value_or(Vec2{}); };
  Vec2 from = Planar(hand);
  input->Press(screen(from));
  Frame();
  const int frames = static_cast<int>(kDragTime / kFrame + 0.5);
  for (int f = 1; f <= frames && !Decided(); ++f) {
    input->Move(screen(Vec2::Lerp(from, target(), static_cast<float>(f) / static_cast<float>(frames))));
    Frame();
  }
  input->Release(screen(target()));
  Frame();
}

void PlaySession::Move(const PlayStep& step) {
  HandController* hand = HandOf(step.hand);
  HandController* other = HandOf(step.hand == Hand::Left ? Hand::Right : Hand::Left);
  Level* lv = level();
  if (!hand || !other || !lv) return;
  if (step.to < 0) {
    Vec2 home = hand->currentNode ? Planar(hand->currentNode.get()) : Planar(hand);
    Vec2 at = home + step.dropOffset;
    Drag(hand, [at] { return at; });
  } else {
    if (step.to >= static_cast<int>(lv->listNodes.size()) || !lv->listNodes[static_cast<size_t>(step.to)]) return;
    engine::Handle<Node> node = lv->listNodes[static_cast<size_t>(step.to)];
    // A player waits for a moving ring to come within reach before reaching for it.
    auto inReach = [&] {
      return Vec2::Distance(Planar(node.get()), Planar(other)) < hand->armLength + kOtherHandSlack - kReachMargin;
    };
    for (double t = 0; t < kReachWait && !inReach() && !Decided(); t += kFrame) Frame();
    if (Decided() || !node) return;
    Drag(hand, [node] { return node ? Planar(node.get()) : Vec2{}; });
  }
  WaitFor(kAfterMove, true);
}

Outcome PlaySession::Play(const std::vector<PlayStep>& steps) {
  if (over_ || !host_) return Outcome::Undecided;
  outcome_ = Outcome::Undecided;
  for (const auto& s : steps) {
    if (Decided()) break;
    Move(s);
  }
  WaitFor(kDecisionWait, true);
  Outcome result = outcome_;
  const int loadsBefore = loads_;
  if (result == Outcome::Win) {
    over_ = true;  // the win popup is up: this session has played its last route
    return result;
  }
  if (result == Outcome::Undecided) {
    if (auto* gc = GameController::Get()) gc->OnReplay();
  }
  // A lost level reloads itself behind a white flash.
  if (!WaitForLoad(loadsBefore, kReloadWait)) over_ = true;
  Settle();
  return result;
}

std::vector<PlaySession::HudArea> PlaySession::HudAreas() const {
  std::vector<HudArea> areas;
  engine::World& w = host_->world();
  auto* cam = engine::Camera::Main(w);
  int count = 0;
  engine::GameObject* hud = w.FindBySuffix("Hud", &count);
  auto* canvas = hud ? hud->GetComponent<engine::ui::Canvas>() : nullptr;
  if (!cam || !canvas || count != 1) return areas;
  auto isPart = [hud](engine::GameObject* go) -> engine::GameObject* {
    // The button (with its caption and badges) or the title an element belongs to.
    for (engine::GameObject* g = go; g && g != hud; g = g->parent())
      if (g->GetComponent<engine::ui::Button>() || g->name() == "txtTitle" || g->name() == "txtLevel") return g;
    return nullptr;
  };
  engine::ui::WalkCanvas(*canvas, false, [&](const engine::ui::UiNode& n) {
    engine::GameObject* part = isPart(n.go);
    if (!part || n.rect.width <= 0 || n.rect.height <= 0) return;
    engine::Rect s = engine::ui::ScreenBounds(n.toScreen, n.rect);
    Vec2 a = cam->ScreenToWorldPoint({s.x, s.y, 0}).xy();
    Vec2 b = cam->ScreenToWorldPoint({s.x + s.width, s.y + s.height, 0}).xy();
    engine::Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    areas.push_back({n.go == part ? part->name() : part->name() + "/" + n.go->name(), r});
  });
  return areas;
}

}  // namespace level_check
