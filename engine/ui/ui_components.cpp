/*
 * Ties the prefab names of the UI components to their C++ members. The strings are what prefab
 * data refers to, so renaming one cuts off existing prefabs, while a member can be renamed if its
 * pointer here follows. State that lives only at run time, such as a toggle's joined group or a
 * scroll view's velocity, is left out.
 */
#include "engine/ui/ui_components.h"

#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/recycling_list.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {

void RegisterUiComponents(TypeRegistry& types) {
  using namespace engine::ui;

  types.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      // A move of the original's Transform not yet taken over still counts in the copy.
      .Copier([](const Component& from, Component& to, const RemapTable&) {
        // AnchoredPosition() is asked instead of reading the source's field, which may lag behind
        // its Transform. The casts hold because this copier is registered for RectTransform alone.
        static_cast<RectTransform&>(to).anchoredPosition = static_cast<const RectTransform&>(from).AnchoredPosition();
      });

  // The member is inherited from Renderer; RootCanvasesInDrawOrder sorts by it, lower values
  // first.
  types.Register<Canvas>("Canvas").Field("sortingOrder", &Renderer::sortingOrder);

  types.Register<CanvasScaler>("CanvasScaler")
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);

  types.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

  // No fields: the mask clips to its own element's rectangle, so its presence and enabled state
  // are enough.
  types.Register<RectMask2D>("RectMask2D");

  // color and raycastTarget belong to Graphic, the base shared with Text, and are registered again
  // for each type.
  types.Register<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("imageType", &Image::type)  // "type" names the component in a prefab
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("cornerRadius", &Image::cornerRadius);

  // alignment and horizontalOverflow are enumerations, read by name or number through the
  // ReadField overloads in text.cpp.
  types.Register<Text>("Text")
      .Field("text", &Text::text)
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("bold", &Text::bold)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("shrinkToFit", &Text::shrinkToFit);

  types.Register<Button>("Button").Field("interactable", &Selectable::interactable);

  // isOn is bound as a plain member, so loading it does not apply the group's rule as SetIsOn
  // would; ToggleGroup::Start settles a group loaded with several toggles on or none.
  types.Register<Toggle>("Toggle")
      .Field("interactable", &Selectable::interactable)
      .Field("isOn", &Toggle::isOn)
      .Field("group", &Toggle::group)
      .Field("graphic", &Toggle::graphic);

  types.Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);

  types.Register<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);

  types.Register<RecyclingList>("RecyclingList")
      .Field("scrollRect", &RecyclingList::scrollRect)
      .Field("spacing", &RecyclingList::spacing)
      .Field("paddingTop", &RecyclingList::paddingTop)
      .Field("paddingBottom", &RecyclingList::paddingBottom);
}

}  // namespace engine
