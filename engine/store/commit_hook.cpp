#include "engine/store/commit_hook.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine::store {

void AfterCommit() {
#if defined(__EMSCRIPTEN__)
  // The page sets Module.onStoreCommit; a run without a page (node) has none.
  EM_ASM({
    if (Module['onStoreCommit']) Module['onStoreCommit']();
  });
#endif
}

}  // namespace engine::store
