#include "engine/store/corrupt_file.h"

#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace engine::store {

namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
constexpr int kMaxCopies = 10000;

std::filesystem::path WithSuffix(const std::filesystem::path& p, const char* suffix) {
  return std::filesystem::path(p.native() + suffix);
}

bool Exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

// Free when neither the main name nor any companion name is taken.
bool IsFree(const std::filesystem::path& target) {
  if (Exists(target)) return false;
  for (const char* c : kCompanions)
    if (Exists(WithSuffix(target, c))) return false;
  return true;
}

}  // namespace

std::optional<std::filesystem::path> MoveCorruptFileAside(const std::filesystem::path& db) {
  for (int n = 1; n <= kMaxCopies; ++n) {
    std::filesystem::path target = WithSuffix(db, (".corrupt-" + std::to_string(n)).c_str());
    if (!IsFree(target)) continue;
    // Companions first: a log left behind next to a fresh database would be replayed into it.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moved;
    bool ok = true;
    for (const char* c : kCompanions) {
      std::filesystem::path from = WithSuffix(db, c), to = WithSuffix(target, c);
      if (!Exists(from)) continue;
      std::error_code ec;
      std::filesystem::rename(from, to, ec);
      if (ec) {
        ok = false;
        break;
      }
      moved.emplace_back(from, to);
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(db, target, ec);
    if (ok && !ec) return target;
    for (const auto& [from, to] : moved) std::filesystem::rename(to, from, ec);  // put the set back together
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace engine::store
