#include "game/services/register_services.h"

#include "engine/core/reflect.h"
#include "game/services/ads_manager.h"
#include "game/services/bridge.h"
#include "game/services/link_opener.h"

namespace game {

void RegisterServicesComponents(engine::TypeRegistry& types) {
  types.Register<Bridge>("Bridge");
  types.Register<AdsManager>("AdsManager").Field("adDuration", &AdsManager::adDuration);
}

void ResetServicesState() {
  Bridge::ResetForTests();
  AdsManager::ResetForTests();
  SetLinkOpener(nullptr);
}

}  // namespace game
