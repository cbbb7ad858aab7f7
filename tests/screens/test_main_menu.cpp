// The main menu as the player meets it: the play button plays the current level, the shop button
// opens the shop over the menu, every showing from level 3 on asks for an interstitial; and the
// hanging figure: arms drawn from each node to the torso, hands turned along them, a new mass
// every 3 or 4 real seconds, and a body that really swings.
#include "screens_fixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/services/cross_ads_event.h"
#include "game/flow/view_controller.h"
#include "game/play/game_controller.h"
#include "game/state/game_manager.h"
#include "game/state/skin_catalogue.h"
#include "game/ui/main_view.h"
#include "game/ui/player_view.h"
#include "game/ui/popup_shop.h"

namespace screens_test {
namespace {

constexpr const char* kInterstitialRequest = "\"kind\":\"interstitial\",\"what\":\"request\"";

class MainMenuTest : public ScreensWorld {
 protected:
  // Past the loading bar, in play; then the menu as the level list's back button shows it.
  void ToMenu() {
    ASSERT_TRUE(BuildScene());
    Seconds(10.2);
    ViewController::Instance->ShowLevel();
    Frames(2);
    ViewController::Instance->ShowMain();
    Frames(2);
  }
  MainView* Menu() {
    auto* go = Unique("MainMenu");
    return go ? go->GetComponent<MainView>() : nullptr;
  }
  PlayerView* Figure() {
    auto* go = Unique("mainView/PlayerView");
    return go ? go->GetComponent<PlayerView>() : nullptr;
  }
};

TEST_F(MainMenuTest, EveryShowingFromLevelThreeOnRequestsAnInterstitial) {
  ToMenu();
  auto* vc = ViewController::Instance.get();
  struct Case {
    int level;
    int requests;  // per showing
  };
  for (Case c : {Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{12, 1}}) {
    GameManager::CurrentLevel = c.level;
    for (int showing = 0; showing < 2; ++showing) {
      vc->ShowLevel();
      Frames(2);
      trace.clear();
      vc->ShowMain();
      Frames(2);
      EXPECT_EQ(CountTraced(kInterstitialRequest), c.requests) << "level " << c.level << ", showing " << showing;
    }
  }
}

TEST_F(MainMenuTest, PlayButtonPlaysTheCurrentLevelAtOnce) {
  ToMenu();
  GameManager::CurrentLevel = 2;
  trace.clear();
  Tap("MainMenu/btnPlay");
  Seconds(0.3);  // the button pops before its handler runs
  EXPECT_EQ(ViewController::Instance->viewState, ViewState::GamePlay);
  EXPECT_EQ(CountTraced("\"name\":\"sfx_btn_play\""), 1);
  EXPECT_EQ(CountTraced("\"ev\":\"level\",\"n\":2", "\"what\":\"load\""), 1);
  EXPECT_TRUE(GameController::Get()->IsPlaying);
  EXPECT_FALSE(ViewController::Instance->mainView->activeSelf());
}

TEST_F(MainMenuTest, ShopButtonOpensTheShopOverTheMenuAndClosingLeavesTheMenu) {
  ToMenu();
  auto* shop = ViewController::Instance->popupShop.get();
  ASSERT_TRUE(shop);
  Tap("MainMenu/btnShop");
  Seconds(0.3 + 0.4);  // the pop, then the flash
  EXPECT_TRUE(shop->gameObject()->activeSelf());
  EXPECT_EQ(world().timeScale(), 0);
  EXPECT_EQ(ViewController::Instance->viewState, ViewState::Main);
  Tap("PopupShop/btnClose");
  Seconds(0.3);
  EXPECT_FALSE(shop->gameObject()->activeSelf());
  EXPECT_EQ(world().timeScale(), 1);
  EXPECT_EQ(ViewController::Instance->viewState, ViewState::Main);
  EXPECT_TRUE(Menu());
}

TEST_F(MainMenuTest, LabelsComeFromTheStringTables) {
  ToMenu();
  const std::pair<const char*, const char*> labels[] = {
      {"btnPlay/txtPlay", "开始"}, {"btnShop/btnShopCaption", "商店"}, {"btnMusic/btnMusicCaption", "音乐"},
      {"btnSound/btnSoundCaption", "音效"}, {"btnPolicy/btnPolicyCaption", "隐私"}};
  for (auto [path, text] : labels) {
    auto* go = Unique(std::string("MainMenu/") + path);
    ASSERT_TRUE(go) << path;
    EXPECT_EQ(go->GetComponent<engine::ui::Text>()->text, text) << path;
  }
}

// Each showing hands the strip along the bottom to the cross-promotion, at the anchor's scale.
TEST_F(MainMenuTest, ShowingTheMenuHandsTheBottomStripToTheCrossPromotion) {
  ToMenu();
  MainView* menu = Menu();
  ASSERT_TRUE(menu && menu->crossAds && menu->crossAds->container);
  engine::ui::RectTransform* strip = menu->crossAds->container.get();
  engine::Rect r = strip->ScreenRect();
  EXPECT_LT(r.y + r.height, kHeight * 0.3f) << "the strip is not near the bottom";
  EXPECT_GT(r.width, kWidth * 0.8f);
  menu->crossAds->sacle = 0.8f;
  ViewController::Instance->ShowLevel();
  Frames(1);
  ViewController::Instance->ShowMain();
  EXPECT_FLOAT_EQ(strip->transform().localScale().x, 0.8f);
}

// The win popup moves the camera toward the board; the menu brings it home, where the figure hangs.
TEST_F(MainMenuTest, ShowingTheMenuBringsTheCameraHome) {
  ToMenu();
  auto* cam = engine::Camera::Main(world());
  ASSERT_TRUE(cam);
  ViewController::Instance->ShowLevel();
  cam->transform().SetPosition({2.4f, -3, -10});
  ViewController::Instance->ShowMain();
  Frames(1);
  EXPECT_EQ(cam->transform().position(), (engine::Vec3{0, 0, -10}));
}

// The figure wears the chosen hand, hat and arm colour, and changes them at once when a choice is made
// with the menu up (the shop opens over it).
TEST_F(MainMenuTest, FigureWearsTheChosenSkins) {
  ToMenu();
  auto* dress = Unique("mainView/PlayerView")->GetComponent<PlayerViewDress>();
  ASSERT_TRUE(dress);
  ASSERT_EQ(dress->hands.size(), 2u);
  auto expectDressed = [&](HandType hand, ArmsType arms, const std::string& hat) {
    EXPECT_EQ(dress->head->Skeleton().FindSlot("hair-item")->attachment, hat);
    for (auto& h : dress->hands) EXPECT_EQ(h->picture, SkinCatalogue::GetSpriteHandTypeNormal(hand));
    for (auto& a : dress->arms) EXPECT_EQ(a->material.color, SkinCatalogue::GetArmsColor(arms));
    for (auto& p : dress->bodyParts) EXPECT_EQ(p->color, SkinCatalogue::GetArmsColor(arms));
  };
  expectDressed(HandType::Normal, ArmsType::Normal, "");
  GameManager::Instance()->ChangHandType(HandType::Batman);
  GameManager::Instance()->ChangArmsType(ArmsType::Arms3);
  GameManager::Instance()->ChangHatType(static_cast<HatType>(4));
  Frames(1);
  expectDressed(HandType::Batman, ArmsType::Arms3, "hair/shop/4");
}

// A figure of plain objects: two nodes, a torso (with a rigid body that gravity leaves alone) and
// two hands, wired as the layout wires them.
class FigureTest : public ScreensWorld {
 protected:
  void SetUp() override {
    ScreensWorld::SetUp();
    auto* root = world().CreateGameObject("Figure");
    root->SetActive(false);
    view = root->AddComponent<PlayerView>();
    auto make = [&](const char* name, engine::Vec3 at) {
      auto* go = world().CreateGameObject(name, root);
      go->transform().SetPosition(at);
      return go;
    };
    left = make("nodeLeft", {-2, 2, 0});
    right = make("nodeRight", {2, 2, 0});
    body = make("body", {0, -1, 0});
    rb = body->AddComponent<engine::Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetMass(1);
    leftHand = make("leftHand", {-2, 2, 0});
    rightHand = make("rightHand", {2, 2, 0});
    view->nodeLeftHand = left;
    view->nodeRightHand = right;
    view->body = body;
    view->leftHand = leftHand;
    view->rightHand = rightHand;
    view->leftRender = make("leftArm", {})->AddComponent<engine::LineRenderer>();
    view->rightRender = make("rightArm", {})->AddComponent<engine::LineRenderer>();
    root->SetActive(true);
  }
  PlayerView* view = nullptr;
  engine::GameObject *left = nullptr, *right = nullptr, *body = nullptr, *leftHand = nullptr, *rightHand = nullptr;
  engine::Rigidbody2D* rb = nullptr;
};

TEST_F(FigureTest, ArmsRunFromTheNodeToTheBodyAndHandsTurnOnlyBeyondHalfAUnit) {
  struct Case {
    engine::Vec2 nodeFromBody;  // the right node's offset from the torso
    bool turns;
  };
  const Case cases[] = {
      {{0, 2}, true}, {{3, 0}, true}, {{-1, -1}, true}, {{0.4f, 0.35f}, true},  // 0.53 away
      {{0.3f, 0.3f}, false}, {{0, 0.5f}, false}, {{0, 0}, false},
  };
  for (const auto& c : cases) {
    rightHand->transform().SetRotation(33);
    right->transform().SetPosition({c.nodeFromBody.x, -1 + c.nodeFromBody.y, 0});
    Frames(1);
    const engine::Vec3 n = right->transform().position();
    const engine::Vec3 b = body->transform().position();
    engine::LineRenderer* arm = view->rightRender.get();
    ASSERT_EQ(arm->positionCount(), 2);
    EXPECT_NEAR(arm->GetPosition(0).x, n.x, 1e-5f);  // the node first
    EXPECT_NEAR(arm->GetPosition(0).y, n.y, 1e-5f);
    EXPECT_NEAR(arm->GetPosition(1).x, b.x, 1e-5f);  // the body second
    EXPECT_NEAR(arm->GetPosition(1).y, b.y, 1e-5f);
    engine::Vec2 up = rightHand->transform().up();
    if (c.turns) {
      engine::Vec2 want = c.nodeFromBody * (1 / c.nodeFromBody.Length());
      EXPECT_NEAR(up.x, want.x, 1e-4f) << c.nodeFromBody.x << "," << c.nodeFromBody.y;
      EXPECT_NEAR(up.y, want.y, 1e-4f) << c.nodeFromBody.x << "," << c.nodeFromBody.y;
    } else {
      EXPECT_NEAR(rightHand->transform().rotation(), 33, 1e-3f) << c.nodeFromBody.x << "," << c.nodeFromBody.y;
    }
  }
  // The left hand the same way, on its own node.
  engine::Vec2 up = leftHand->transform().up();
  EXPECT_NEAR(up.x, -2 / std::sqrt(13.0f), 1e-4f);
  EXPECT_NEAR(up.y, 3 / std::sqrt(13.0f), 1e-4f);
}

// With the game paused throughout, the torso gets a mass of 5, 6 or 7 after 3 or 4 real seconds,
// and again and again after each further 3 or 4.
TEST_F(FigureTest, MassChangesEveryThreeOrFourRealSecondsEvenWhileTheGameIsPaused) {
  world().SetTimeScale(0);
  std::vector<double> changes;
  std::set<int> masses;
  std::set<long> gaps;
  Frames(1);  // the first frame starts the first wait
  float last = view->timeToNextMass();
  EXPECT_EQ(rb->mass(), 1);
  for (int f = 1; f < 60 * 40; ++f) {
    Frames(1);
    float next = view->timeToNextMass();
    if (next > last) {  // the timer started again: the mass was just set
      changes.push_back(world().time().unscaledTime);
      float m = rb->mass();
      EXPECT_EQ(m, std::round(m));
      masses.insert(static_cast<int>(m));
    }
    last = next;
  }
  EXPECT_EQ(world().time().time, 0);  // game time stood still
  ASSERT_GE(changes.size(), 10u);
  EXPECT_GE(changes.front(), 2.98);
  EXPECT_LE(changes.front(), 4.05);
  for (size_t i = 1; i < changes.size(); ++i) gaps.insert(std::lround(changes[i] - changes[i - 1]));
  for (size_t i = 1; i < changes.size(); ++i) {
    double gap = changes[i] - changes[i - 1];
    EXPECT_TRUE(std::abs(gap - 3) < 0.02 || std::abs(gap - 4) < 0.02) << gap;
  }
  EXPECT_EQ(gaps, (std::set<long>{3, 4}));
  EXPECT_EQ(masses, (std::set<int>{5, 6, 7}));
}

// The menu's own figure, hung by the layout's springs: it swings to and fro under its nodes,
// stays hanging within reach of them, and the arms follow it.
TEST_F(MainMenuTest, FigureSwingsUnderItsNodes) {
  ToMenu();
  PlayerView* figure = Figure();
  ASSERT_TRUE(figure);
  engine::GameObject* body = figure->body.get();
  const engine::Vec3 nodeL = figure->nodeLeftHand->transform().position();
  const engine::Vec3 nodeR = figure->nodeRightHand->transform().position();
  auto watch = [&](double seconds, float& minX, float& maxX, int& turns) {
    minX = 1e9f, maxX = -1e9f, turns = 0;
    float prevX = body->transform().position().x, prevDx = 0;
    for (int f = 0; f < static_cast<int>(seconds * 60); f += 6) {
      Frames(6);
      engine::Vec3 b = body->transform().position();
      minX = std::min(minX, b.x);
      maxX = std::max(maxX, b.x);
      float dx = b.x - prevX;
      if (dx * prevDx < 0) ++turns;
      if (dx != 0) prevDx = dx;
      prevX = b.x;
      EXPECT_LT(b.y, std::min(nodeL.y, nodeR.y)) << "the body rose above its nodes";
      EXPECT_LT(std::hypot(b.x - nodeL.x, b.y - nodeL.y), 4.5f);
      EXPECT_LT(std::hypot(b.x - nodeR.x, b.y - nodeR.y), 4.5f);
    }
  };
  float minX, maxX;
  int turns;
  watch(6, minX, maxX, turns);
  EXPECT_GT(maxX - minX, 0.8f) << "the figure hardly moves";
  EXPECT_GE(turns, 2) << "the figure does not swing to and fro";
  // Still moving half a minute later.
  Seconds(30);
  watch(8, minX, maxX, turns);
  EXPECT_GT(maxX - minX, 0.15f) << "the swing died down";
  engine::LineRenderer* arm = figure->leftRender.get();
  ASSERT_EQ(arm->positionCount(), 2);
  EXPECT_NEAR(arm->GetPosition(1).x, body->transform().position().x, 0.05f);
}

}  // namespace
}  // namespace screens_test
