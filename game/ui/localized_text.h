// A label whose words come from the string tables: the Text on the same object shows the text
// of `key` in the current language, set when the object wakes and again whenever the language
// or the key has changed since (checked as it is enabled and every frame, allocating nothing).
#pragma once

#include <string>

#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

class LocalizedText : public engine::Component {
 public:
  std::string key;

  const char* TypeName() const override { return "LocalizedText"; }
  void Awake() override { Apply(); }
  void OnEnable() override { Refresh(); }
  void Update() override { Refresh(); }

  // Sets the text now (a key changed by code shows from the next frame without it).
  void Apply();

 private:
  void Refresh();
  unsigned shownRevision_ = 0;
  std::string shownKey_;
  bool applied_ = false;
};

void RegisterLocalizedText(engine::TypeRegistry& types);
