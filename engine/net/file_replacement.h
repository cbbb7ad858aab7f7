// A file written beside its target and put in its place only when complete: bytes go to a
// temporary file in the target's folder; Commit flushes it to the disk and renames it over the
// target; anything else (Abort, or destruction without Commit) removes the temporary. A failed,
// interrupted or stalled download never leaves a partial file, and an older target stays intact
// until the new one is whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine::net {

class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the temporary; false with `error` set when the folder cannot take it.
  bool Open(const std::filesystem::path& target, std::string& error);
  bool Write(const void* data, size_t size, std::string& error);
  // fsync, close, rename over the target (then the folder is synced so the rename lasts too).
  bool Commit(std::string& error);
  // Closes and removes the temporary; the target is untouched.
  void Abort();
  bool open() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::filesystem::path target_;
  std::filesystem::path temp_;
};

}  // namespace engine::net
