/*
 * Binds the service components and their fields to names in the type registry, and returns the
 * services' global state to its starting point.
 */
#include "game/services/register_services.h"

#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/services/ads_manager.h"
#include "game/services/ads_settings.h"
#include "game/services/bridge.h"
#include "game/services/cross_ads_event.h"
#include "game/services/cross_ads_manager.h"
#include "game/services/cross_ads_panel.h"
#include "game/services/dependency_check.h"
#include "game/services/device_services.h"
#include "game/services/link_opener.h"
#include "game/services/local_stand_ins.h"
#include "game/services/remote_config.h"
#include "game/services/services_manager.h"

namespace game {

// The strings are the names by which scenes and prefabs refer to these types and fields. They are
// separate from the C++ identifiers, so renaming a member must leave its string alone or existing
// data stops matching.
void RegisterServicesComponents(engine::TypeRegistry& types) {
  types.Register<Bridge>("Bridge");
  types.Register<AdsManager>("AdsManager").Field("adDuration", &AdsManager::adDuration);
  types.Register<CrossAdsManager>("CrossAdsManager");
  types.Register<CrossAdsPanel>("CrossAdsPanel")
      .Field("parent", &CrossAdsPanel::parent)
      .Field("textGameName", &CrossAdsPanel::textGameName)
      .Field("viewFrame", &CrossAdsPanel::viewFrame)
      .Field("objCrossAds", &CrossAdsPanel::objCrossAds)
      .Field("curveIn", &CrossAdsPanel::curveIn)
      .Field("button", &CrossAdsPanel::button)
      .Field("textTag", &CrossAdsPanel::textTag);
  types.Register<ServicesManager>("ServicesManager").Field("topic", &ServicesManager::topic);
  types.Register<CrossAdsEvent>("CrossAdsEvent").Field("container", &CrossAdsEvent::container).Field("sacle", &CrossAdsEvent::sacle);
}

// State such as the remote-config source and the attribution token lives in statics, not in a
// World, so it outlives one unless it is cleared here.
void ResetServicesState() {
  Bridge::ResetForTests();
  AdsManager::ResetForTests();
  TALIMOR::AdsSettings::ResetForTests();
  CrossAdsManager::ResetForTests();
  ServicesManager::ResetForTests();
  // With an empty source, FetchAsync ends successfully with no values, leaving the defaults in
  // force.
  SetRemoteConfigSource({});
  SetDependencyCheck(nullptr);
  ResetAttributionForTests();
  SetLinkOpener(nullptr);
  SetAppDataFolder({});
  SetNetworkCheck(nullptr);
}

}  // namespace game
