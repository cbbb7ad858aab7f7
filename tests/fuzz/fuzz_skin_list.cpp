// The stored owned-skin list: any stored text decodes to at least one number, and what is
// encoded decodes back to the same list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/state/local_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<int> list = LocalStore::DecodeList(text);
  if (list.empty()) __builtin_trap();
  if (LocalStore::DecodeList(LocalStore::EncodeList(list)) != list) __builtin_trap();
  return 0;
}
