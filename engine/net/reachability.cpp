/*
 * Natively this walks the interface list and stops at the first match; in the browser it asks the
 * page. A failed native query counts as no connection, a missing navigator as connected.
 */
#include "engine/net/reachability.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

namespace engine::net {

bool HasNetworkConnection() {
#if defined(__EMSCRIPTEN__)
  return EM_ASM_INT({ return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0; }) != 0;
#else
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    const unsigned flags = a->ifa_flags;
    found = a->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return found;
#endif
}

}  // namespace engine::net
