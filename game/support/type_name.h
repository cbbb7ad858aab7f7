// The unqualified name of a type ("GameManager"), for objects named after their component.
#pragma once

#include <string>
#include <typeinfo>

namespace game {

std::string DemangledName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
  std::string full = DemangledName(typeid(T));
  auto pos = full.rfind("::");
  return pos == std::string::npos ? full : full.substr(pos + 2);
}

}  // namespace game
