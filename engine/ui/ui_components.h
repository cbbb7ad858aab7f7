// Registers the UI module's components and their prefab fields by name.
#pragma once

namespace engine {

class TypeRegistry;

// RectTransform, Canvas, CanvasScaler, CanvasGroup, RectMask2D, Image, Text, Button, Toggle,
// ToggleGroup, ScrollRect, RecyclingList.
void RegisterUiComponents(TypeRegistry& types);

}  // namespace engine
