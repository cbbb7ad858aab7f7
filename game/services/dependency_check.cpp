#include "game/services/dependency_check.h"

#include "engine/core/world.h"
#include "game/services/analytics_service.h"
#include "game/support/runtime.h"

namespace game {
namespace {
// Built on the first call, so a setter that runs during static initialization still finds it
// constructed.
std::function<DependencyStatus()>& CheckOverride() {
  static std::function<DependencyStatus()> check;
  return check;
}
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators, such as a cast 8, which then reads as the
  // catch-all name.
  return "UnavailableOther";
}

void SetDependencyCheck(std::function<DependencyStatus()> check) { CheckOverride() = std::move(check); }

DependencyStatus CheckDependencies() {
  if (CheckOverride()) return CheckOverride()();
  // What the local platform needs: somewhere for analytics to go.
  bool analytics = HasWorld() && World().Get<AnalyticsService>() != nullptr;
  // Having no world gives the same answer as a world without the service: UnavailableMissing.
  return analytics ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
}

}  // namespace game
