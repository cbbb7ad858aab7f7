// Setting an unreadable database aside so that a fresh one can take its place without losing it.
#pragma once

#include <filesystem>
#include <optional>

namespace engine::store {

// Renames `db` to "<db>.corrupt-<n>" with the first n (from 1) whose name is free, and its
// "-wal", "-shm" and "-journal" companions to the same name plus their suffix, so the set can
// still be opened together later. Nothing is deleted or overwritten. Returns the new path of the
// main file, or nothing when it could not be moved (it is then left where it was).
std::optional<std::filesystem::path> MoveCorruptFileAside(const std::filesystem::path& db);

}  // namespace engine::store
