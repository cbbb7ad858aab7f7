/*
 * Finds the registered views and skin view; without registered views, play counts as not shown.
 */
#include "game/state/views.h"

#include "game/state/skin_view.h"
#include "game/support/registered.h"

Views* Views::Current() { return Registered<Views>::Get(); }

bool Views::InGamePlay() {
  Views* v = Current();
  return v && v->viewState == ViewState::GamePlay;
}

SkinView* SkinView::Current() { return Registered<SkinView>::Get(); }
