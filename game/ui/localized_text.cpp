/*
 * Keeps a label in step with the string tables by comparing the tables' revision and the key with
 * those last applied.
 */
#include "game/ui/localized_text.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/ui/text.h"
#include "game/support/strings.h"

void LocalizedText::Apply() {
  // The state is recorded before the label lookup, so an object without a Text warns once per
  // change and not every frame.
  applied_ = true;
  shownRevision_ = game::TextsRevision();
  shownKey_ = key;
  auto* label = gameObject()->GetComponent<engine::ui::Text>();
  if (label == nullptr) {
    engine::log::Warning("LocalizedText on \"" + gameObject()->name() + "\" has no Text beside it");
    return;
  }
  // An empty key leaves the label's present text alone.
  if (!key.empty()) label->text = game::Tr(key);
}

void LocalizedText::Refresh() {
  if (!applied_ || shownRevision_ != game::TextsRevision() || shownKey_ != key) Apply();
}

void RegisterLocalizedText(engine::TypeRegistry& types) {
  types.Register<LocalizedText>("LocalizedText").Field("key", &LocalizedText::key);
}
