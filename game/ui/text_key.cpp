/*
 * Writes the translated text for the key into the Text on the same object at each enable, so a
 * label already showing keeps its words until it is enabled again.
 */
#include "game/ui/text_key.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/ui/text.h"
#include "game/support/strings.h"

void TextKey::OnEnable() {
  auto* label = gameObject()->GetComponent<engine::ui::Text>();
  if (!label) {
    // The object's name is part of the log key, so each differently named label gets its own
    // report.
    engine::log::Once(engine::log::Level::Error, "TextKey." + gameObject()->name(),
                      "TextKey on \"" + gameObject()->name() + "\": no Text on the object");
    return;
  }
  label->text = game::Tr(key);
}

void RegisterTextKeyComponents(engine::TypeRegistry& types) {
  types.Register<TextKey>("TextKey").Field("key", &TextKey::key);
}
