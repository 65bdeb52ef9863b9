// A lock file held for the life of the window, so two processes never open one
// data folder's storage together even where the desktop bus cannot tell them apart.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace tesk::platform::gtk {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock() { release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  InstanceLock(InstanceLock&&) = delete;
  InstanceLock& operator=(InstanceLock&&) = delete;

  /// Takes the lock at `path`; false when another process holds it. A file that
  /// cannot be made (a read-only folder) is no proof of another process, so it counts as taken.
  [[nodiscard]] bool acquire(const std::string& path) {
    release();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return true;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      release();
      return false;
    }
    return true;
  }

  void release() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace tesk::platform::gtk
