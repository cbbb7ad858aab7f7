// The services platform's start-up check: analytics, remote configuration and messaging start
// only when it reports Available. Locally the platform is available when an analytics service is
// installed in the world; tests may stand in for the check.
#pragma once

#include <functional>

namespace game {

enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,  // also the value before the check has reported
};

const char* DependencyStatusName(DependencyStatus status);

// The device's own check unless a stand-in is set (empty: the device again).
void SetDependencyCheck(std::function<DependencyStatus()> check);
DependencyStatus CheckDependencies();

}  // namespace game
