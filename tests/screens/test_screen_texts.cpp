// Every label of every screen, in each language: it shows a text of the tables (not a missing
// key) and that text fits its rectangle, unless the label shrinks to fit (English words are
// longer than Chinese ones).
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/support/strings.h"
#include "game/ui/localized_text.h"
#include "screens_fixture.h"

namespace screens_test {
namespace {

class ScreenTexts : public ScreensWorld {};

TEST_F(ScreenTexts, EveryLabelShowsItsTextInsideItsRectangleInBothLanguages) {
  for (game::Language language : {game::Language::Chinese, game::Language::English}) {
    SCOPED_TRACE(game::LanguageCode(language));
    StartWorld();
    game::SetLanguage(language);
    ASSERT_TRUE(BuildScene());
    Frames(1);
    const auto labels = world().FindObjectsOfType<LocalizedText>(/*includeInactive=*/true);
    EXPECT_GT(labels.size(), 30u);
    for (LocalizedText* l : labels) {
      l->Apply();  // what it shows once it wakes (most popups are asleep until they open)
      const std::string& name = l->gameObject()->name();
      auto* text = l->gameObject()->GetComponent<engine::ui::Text>();
      auto* rect = l->gameObject()->GetComponent<engine::ui::RectTransform>();
      ASSERT_TRUE(text && rect) << name;
      EXPECT_FALSE(text->text.empty()) << name;
      EXPECT_NE(text->text, l->key) << name << ": no text for its key";
      const engine::Vec2 size = text->PreferredSize(), room = rect->size();
      ASSERT_GT(size.x, 0.0f) << name << ": not measured (no font?)";
      if (!text->shrinkToFit) {
        EXPECT_LE(size.x, room.x + 0.5f) << name << " \"" << text->text << "\" is too wide";
      }
      EXPECT_LE(size.y, room.y * 1.25f) << name << " \"" << text->text << "\" is too tall";
    }
  }
}

}  // namespace
}  // namespace screens_test
