/*
 * Open creates the temporary, Write appends to it, and Commit or Abort ends its life. The state is
 * fd_ and temp_, and Abort checks each separately, so it can run at any point: as the destructor,
 * before a new Open, or after a failed flush.
 */
#include "engine/net/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine::net {

namespace {
std::string Why(const std::string& what, int err) { return what + ": " + std::strerror(err); }
}  // namespace

FileReplacement::~FileReplacement() { Abort(); }

bool FileReplacement::Open(const std::filesystem::path& target, std::string& error) {
  Abort();
  target_ = target;
  std::filesystem::path folder = target.parent_path();
  // A bare name such as "a.bin" has no parent path; its temporary goes in the current folder.
  if (folder.empty()) folder = ".";
  // A hidden name in the same folder, so the rename never crosses file systems.
  std::string pattern = (folder / ("." + target.filename().string() + ".part-XXXXXX")).string();
  // mkstemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkstemp(name.data());
  if (fd_ < 0) {
    error = Why("cannot create a file in " + folder.string(), errno);
    return false;
  }
  temp_ = name.data();
  return true;
}

bool FileReplacement::Write(const void* data, size_t size, std::string& error) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // write may take less than asked: with 100 bytes left and n = 60, the next round writes the
    // other 40.
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Why("cannot write " + temp_.string(), errno);
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool FileReplacement::Commit(std::string& error) {
  if (fd_ < 0) {
    error = "no file to commit";
    return false;
  }
  if (::fsync(fd_) != 0) {
    error = Why("cannot flush " + temp_.string(), errno);
    Abort();
    return false;
  }
  int fd = fd_;
  // Forgotten before the close, so a later Abort cannot close a descriptor number that may already
  // belong to another file.
  fd_ = -1;
  if (::close(fd) != 0) {
    error = Why("cannot close " + temp_.string(), errno);
    std::remove(temp_.c_str());
    return false;
  }
  if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
    error = Why("cannot replace " + target_.string(), errno);
    std::remove(temp_.c_str());
    return false;
  }
  temp_.clear();
  // The rename is an entry of the folder: flushing the folder makes it survive a power loss.
  std::filesystem::path folder = target_.parent_path();
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY);
  // The target is already in place, so a folder that cannot be opened does not fail the commit.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void FileReplacement::Abort() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    std::remove(temp_.c_str());
    temp_.clear();
  }
}

}  // namespace engine::net
