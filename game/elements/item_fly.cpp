/*
 * Runs the bubble as two tween chains that meet in `ispause`. GetItem picks an offer and starts
 * ItemBuyMove, which moves the bubble, rests and calls itself again. Update turns hand overlap
 * into enter and exit calls: entering sets `ispause`, halts the hop and fills the ring, while
 * leaving clears it and starts a new hop. A fill that ends while `ispause` is set leads to
 * OnBuyItem, whose ad callback grants the skin and hides the bubble. `isShowing` gates all of this
 * and, once Hide clears it, is not set again here, so Awake has to run before GetItem.
 */
#include "game/elements/item_fly.h"

#include <algorithm>
#include <cstddef>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/board/play_flags.h"
#include "game/character/hand_controller.h"
#include "game/character/player_controller.h"
#include "game/elements/level_host.h"
#include "game/services/bridge.h"
#include "game/state/game_manager.h"
#include "game/state/skin_offer.h"
#include "game/support/runtime.h"
#include "game/support/sound_manager.h"

namespace {
constexpr const char* kHandSlot = "hand";
constexpr const char* kHatSlot = "hat";
// The figure's own glove on the arm that shows an offered hand; it makes way for that hand.
constexpr const char* kBaseHandSlot = "hand-base";

// The bubble keeps hopping only while the level is being played.
bool Playing() { return PlayFlags::PlayingNotEnding(); }

// The counter is shared by all bubbles, giving "ItemFly/hop/1", then "ItemFly/hop/2", so killing a
// hop by its id cannot hit another one.
std::string NextHopId() {
  static int counter = 0;
  return "ItemFly/hop/" + std::to_string(++counter);
}
}  // namespace

std::string ItemFly::GetHandSlot(HandType type) {
  switch (type) {
    case HandType::Spiderman: return "hand/tay_spiderman 1";
    case HandType::Batman: return "hand/tay_batman 1";
    case HandType::Ironman: return "hand/tay_ironman 1";
    case HandType::Hulk: return "hand/tay_hulk 1";
    case HandType::Pirate: return "hand/tay_cuop_bien";
    case HandType::Thanos: return "hand/tay_thanos 1";
    case HandType::Teeng_Root: return "hand/tay_groot 1";
    case HandType::Captain_America: return "hand/tay_captain_america_1";
    case HandType::Black_Panther: return "hand/tay_black_panther_1";
    case HandType::Vision: return "hand/tay_vision_1";
    case HandType::Ant_Man: return "hand/tay_antman_1";
    case HandType::Rocket_Raccoon: return "hand/tay_rocket_raccoon_1";
    case HandType::Hellboy: return "hand/tay_hellboy_1";
    case HandType::War_Machine: return "hand/tay_war_machine_1";
    case HandType::Cat: return "hand/tay_meo_2";
    default: return "";
  }
}

std::string ItemFly::GetHatSlot(HatType type) {
  // Hats are numbered 1 to 30: value 7 gives "hat/7", while 0 and 31 give the empty name.
  const int n = static_cast<int>(type);
  return n >= 1 && n <= 30 ? "hat/" + std::to_string(n) : "";
}

void ItemFly::Awake() {
  // Its own stream, seeded from where the run stands (the frame and the level), keeps a run
  // repeatable without taking draws from the ones play makes (which hand lets go first ...).
  const auto frame = static_cast<uint64_t>(world().time().frameCount);
  random_.Seed(0x17F1A5ULL ^ (frame * 0x9E3779B97F4A7C15ULL) ^ static_cast<uint64_t>(GameManager::CurrentLevel));
  ispause = false;
  ShowRing(false);
  isShowing = true;
}

// Disabling the widget from outside ends the offer the same way as Hide; if Hide has already run,
// its guard makes this a no-op.
void ItemFly::OnDisable() { Hide(); }

float ItemFly::FillAmount() const {
  const engine::ui::Image* fill = imgFill.get();
  return fill ? fill->fillAmount : 0;
}

void ItemFly::ShowRing(bool show) {
  for (auto* img : {imgBg.get(), imgFill.get()})
    if (img) img->gameObject()->SetActive(show);
  if (auto* fill = imgFill.get()) fill->fillAmount = 0;
}

void ItemFly::Dress(const char* slot, const std::string& attachment) {
  if (auto* figure = skeletonFly.get()) figure->Skeleton().SetAttachment(slot, attachment);
}

// Null for an empty list and also for an entry whose handle is empty, so callers check the result.
engine::GameObject* ItemFly::RandomPoint() {
  if (pointsItem.empty()) return nullptr;
  auto i = static_cast<size_t>(random_.Range(0, static_cast<int>(pointsItem.size())));
  return pointsItem[i].get();
}

void ItemFly::TraceOffer(const char* what, engine::Vec3 screen) {
  auto& trace = world().trace();
  if (!trace.enabled()) return;
  engine::TraceLine line(trace, "offer");
  line.Str("what", what).Str("kind", ItemType == 0 ? "hand" : ItemType == 1 ? "hat" : "none").Int("id", ItemId);
  // Where the bubble is (or, for a hop, is going), in world units: scripts reach for it there.
  if (const engine::Camera* cam = engine::Camera::Main(world())) {
    const engine::Vec3 w = cam->ScreenToWorldPoint(screen);
    line.Num("x", w.x).Num("y", w.y);
  }
}

void ItemFly::TraceOffer(const char* what) { TraceOffer(what, transform().position()); }

void ItemFly::GetItem() {
  gameObject()->SetActive(true);
  Dress(kHandSlot, "");
  Dress(kHatSlot, "");
  if (auto* p = RandomPoint()) transform().SetPosition(p->transform().position());
  SkinOffer offer = PickSkinOffer(random_);
  ItemType = offer.ItemType;
  ItemId = offer.ItemId;
  // With nothing to offer the bubble goes before any dressing or hop is booked.
  if (offer.IsEmpty()) {
    Hide();
    return;
  }
  engine::Handle<ItemFly> self = this;
  // Both slots were emptied above, so the figure stays bare until this runs. The base glove is
  // removed only for a hand offer; a hat leaves it on.
  game::Tweens().DelayedCall(self, kDressDelay, [self] {
    if (self->ItemType == 0) {
      self->Dress(kBaseHandSlot, "");
      self->Dress(kHandSlot, GetHandSlot(static_cast<HandType>(self->ItemId)));
    } else {
      self->Dress(kHatSlot, GetHatSlot(static_cast<HatType>(self->ItemId)));
    }
  }, true);
  TraceOffer("show");
  ItemBuyMove();
}

void ItemFly::ItemBuyMove() {
  // Returning here books nothing further, so the hopping ends. After that only a hand letting go
  // calls this again.
  if (!Playing() || !isShowing) return;
  engine::GameObject* point = RandomPoint();
  if (!point) return;
  engine::Vec3 to = point->transform().position();
  to.z = 0;
  // The previous hop may be merely paused by a hand; it is dropped so that two moves never pull at
  // the bubble together.
  sequence.Kill();
  engine::Handle<ItemFly> self = this;
  const std::string id = NextHopId();
  hopped_ = true;
  TraceOffer("hop", to);
  sequence = game::Tweens().Move(gameObject(), to, kHopTime).SetEase(engine::Ease::Flash).SetUpdate(true).SetId(id);
  // The move's end books the rest, and the rest's end books the next move, so an undisturbed cycle
  // takes 1 + 2 = 3 s. A rest that ends during a hold does nothing, because OnHandExit starts the
  // next hop.
  sequence.OnComplete([self] {
    if (!Playing() || !self->isShowing) return;
    game::Tweens().DelayedCall(self, kRestTime, [self] {
      if (!self->ispause) self->ItemBuyMove();
    }, true);
  });
  hopId_ = id;
}

void ItemFly::Hide() {
  if (!isShowing) return;
  // Cleared before the object is destroyed, so a second Hide arriving through OnDisable returns at
  // once.
  isShowing = false;
  // Before the first hop `sequence` and `hopId_` are still unset, so there is nothing to stop.
  if (hopped_) {
    sequence.Pause();
    game::Tweens().Kill(hopId_);
  }
  if (offered_ && !granted_) TraceOffer("declined");
  offered_ = false;
  world().Destroy(gameObject());
}

void ItemFly::OnBuyItem() {
  SoundManager::PlayEffect("sfx_GET_IT_SWING_GIFT");
  offered_ = true;
  TraceOffer("taken");
  // The callback carries its own copy of the offer, so the grant does not depend on the bubble's
  // fields.
  SkinOffer offer{ItemType, ItemId};
  if (!offer.IsEmpty()) {
    engine::Handle<ItemFly> self = this;
    if (auto* b = Bridge::Instance()) {
      b->ShowRewardedAd([offer, self] {
        offer.Grant();  // earned: the skin is the player's even if the bubble has gone meanwhile
        if (auto* fly = self.get()) {
          fly->granted_ = true;
          fly->TraceOffer("granted");
          fly->Hide();
        }
      });
    }
  }
  if (auto* b = Bridge::Instance()) b->SendEventToAnalytics("Item_Reward_GamePlay");
}

// --- hands on the bubble ---

bool ItemFly::HandOnBubble(const HandController& hand) const {
  const auto* rect = gameObject()->GetComponent<engine::ui::RectTransform>();
  const engine::Camera* cam = engine::Camera::Main(world());
  if (!rect || !cam) return false;
  const engine::Rect r = rect->ScreenRect();
  // Both radii are in pixels: a 120 by 100 rect gives 50, and a hand of radius 0.5 at 100 pixels
  // per unit adds 50, so the hand is on the bubble up to 100 pixels from its centre.
  const float bubble = 0.5f * std::min(r.width, r.height);
  const auto* circle = hand.gameObject()->GetComponent<engine::CircleCollider2D>();
  const float reach = (circle ? circle->radius() : 0) * cam->pixelsPerUnit();
  const engine::Vec2 p = cam->WorldToScreenPoint(hand.transform().position()).xy();
  return (p - r.Center()).Length() <= bubble + reach;
}

void ItemFly::Update() {
  if (!isShowing) return;
  LevelHost* host = LevelHost::Current();
  PlayerController* player = host ? host->Player() : nullptr;
  HandController* hands[2] = {player ? player->leftHand.get() : nullptr, player ? player->rightHand.get() : nullptr};
  for (size_t i = 0; i < 2; ++i) {
    HandController* hand = hands[i];
    // A hand that is inactive or no longer tagged "Hand" counts as off, so switching off the
    // holding hand releases the bubble too.
    const bool on = hand && hand->gameObject()->activeInHierarchy() && hand->gameObject()->tag() == "Hand" &&
                    HandOnBubble(*hand);
    if (on == onBubble_[i]) continue;
    onBubble_[i] = on;
    if (on) OnHandEnter(hand);
    else if (hand) OnHandExit(hand);
    // Skips the other hand if the handler has hidden the bubble.
    if (!isShowing) return;
  }
}

void ItemFly::OnHandEnter(HandController* hand) {
  // Enter comes only on the frame the overlap begins, so a hand that was still at that moment has
  // to leave and come back, moving, to take hold.
  if (!hand->isMove || ispause) return;
  ispause = true;
  holder_ = hand;
  sequence.Pause();
  ShowRing(true);
  // A fill still running from an earlier touch goes on (its end is what counts); only a new
  // touch after it ended starts a new one, so one hold never asks for two videos.
  if (fill_.IsActive()) return;
  engine::Handle<ItemFly> self = this;
  // Touched at 0 s, left at 1 s and touched again at 2 s, the ring jumps to about two thirds and
  // completes at 3 s, not at 5 s.
  fill_ = game::Tweens()
              .Float(self, 0, 1, kFillTime, [self](float v) {
                if (auto* fill = self->imgFill.get()) fill->fillAmount = v;
              })
              .SetEase(engine::Ease::Linear)
              .SetUpdate(true);
  fill_.OnComplete([self] {
    // A fill that ends with no hand holding the bubble asks for nothing.
    if (self->ispause) self->OnBuyItem();
  });
}

void ItemFly::OnHandExit(HandController* hand) {
  // Only the hand that holds the bubble lets it go (the other hand passing by does not).
  if (!ispause || holder_.get() != hand) return;
  ispause = false;
  holder_.reset();
  ShowRing(false);
  if (offered_ && !granted_) TraceOffer("declined");
  offered_ = false;
  // Starts a fresh hop from where the bubble was stopped, without waiting for a rest; the paused
  // one is killed there.
  if (hopped_) ItemBuyMove();
}
