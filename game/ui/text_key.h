// A label whose words come from the string tables: the layout names the key, and the label shows
// that key's text in the current language each time it is shown.
//
//   {"type": "Text", "fontSize": 80}, {"type": "TextKey", "key": "menu.play"}
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

class TextKey : public engine::Component {
 public:
  std::string key;

  void OnEnable() override;
};

void RegisterTextKeyComponents(engine::TypeRegistry& types);
