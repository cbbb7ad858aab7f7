// Whether the device has any network connection at all (not whether a given host answers).
#pragma once

namespace engine::net {

// Natively: an interface that is up and running, is not the loopback, and has an address. In
// the browser: navigator.onLine.
bool HasNetworkConnection();

}  // namespace engine::net
