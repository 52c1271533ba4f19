// The new file is made by mkstemp beside the destination, in the same directory and so on the
// same file system, where rename replaces the destination in one step: a reader, or another run
// writing the same destination, sees the old file or a whole new one, never a part.
#include "atomic_output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace kavotrem {
namespace {

// The signals that end a run from outside, or for a write beyond the file size limit, or at an
// abort (memory running out, say).
constexpr int cleanedUpSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ, SIGABRT};
constexpr std::size_t cleanedUpSignalCount = std::size(cleanedUpSignals);

// The new file a signal must remove, if any: one output file is open at a time. The handler
// reads it, so it must be lock-free.
std::atomic<const char*> pendingFile{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

// The actions replaced by the handler, to put back; a signal that was ignored is left ignored,
// as a program started under nohup expects.
struct sigaction previousActions[cleanedUpSignalCount];
bool handled[cleanedUpSignalCount];

// unlink and raise are safe in a signal handler. SA_RESETHAND has put the default action back,
// so the signal, raised again, ends the program once the handler returns, as it would have.
extern "C" void removePendingFileAndRaiseAgain(int signal) {
  if (const char* path = pendingFile.exchange(nullptr)) unlink(path);
  raise(signal);
}

void installHandlers() {
  struct sigaction action = {};
  action.sa_handler = removePendingFileAndRaiseAgain;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < cleanedUpSignalCount; ++i) {
    sigaction(cleanedUpSignals[i], nullptr, &previousActions[i]);
    handled[i] = previousActions[i].sa_handler != SIG_IGN;
    if (handled[i]) sigaction(cleanedUpSignals[i], &action, nullptr);
  }
}

void restoreHandlers() {
  for (std::size_t i = 0; i < cleanedUpSignalCount; ++i) {
    if (handled[i]) sigaction(cleanedUpSignals[i], &previousActions[i], nullptr);
    handled[i] = false;
  }
}

// Holds the signals back while the new file and what the handler knows of it change together:
// one that comes in between is taken after, when both agree.
class BlockedSignals {
 public:
  BlockedSignals() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : cleanedUpSignals) sigaddset(&blocked, signal);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
  }
  ~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

 private:
  sigset_t previous_;
};

// The mode "w" gives a file it creates.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The rename is on disk once the directory is: a failure here loses nothing that a reader sees,
// and some file systems cannot sync a directory, so it is not reported.
void syncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

AtomicOutputFile::AtomicOutputFile(std::string destination)
    : destination_(std::move(destination)) {}

AtomicOutputFile::~AtomicOutputFile() {
  discard();
}

int AtomicOutputFile::open() {
  struct stat status;
  const bool exists = stat(destination_.c_str(), &status) == 0;
  const int statError = errno;
  if (exists && S_ISREG(status.st_mode)) {
    mode_ = status.st_mode & 07777;
    // Through a symbolic link, the file it names is replaced and the link kept.
    char* const resolved = realpath(destination_.c_str(), nullptr);
    if (resolved == nullptr) return errno;
    replaced_ = resolved;
    std::free(resolved);
  } else if (!exists && statError == ENOENT && destination_.back() != '/') {
    mode_ = newFileMode();
    replaced_ = destination_;
  } else if (exists || statError == ENOENT) {
    // Not a regular file, or a name that only a directory could have: written in place, or
    // refused for the reason "w" gives.
    stream_ = std::fopen(destination_.c_str(), "w");
    return stream_ != nullptr ? 0 : errno;
  } else {
    return statError;
  }

  const std::size_t slash = replaced_.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string temporary =
      replaced_.substr(0, nameStart) + "." + replaced_.substr(nameStart) + ".XXXXXX";
  int fd = -1;
  {
    const BlockedSignals blocked;
    fd = mkstemp(temporary.data());
    if (fd < 0) return errno;
    temporary_ = std::move(temporary);
    pendingFile = temporary_.c_str();
    installHandlers();
  }
  if (fchmod(fd, mode_) != 0 || (stream_ = fdopen(fd, "w")) == nullptr) {
    const int error = errno;
    close(fd);
    discard();
    return error;
  }
  return 0;
}

int AtomicOutputFile::commit() {
  int error = 0;
  if (std::fflush(stream_) != 0 || (!temporary_.empty() && fsync(fileno(stream_)) != 0)) {
    error = errno;
  }
  if (std::fclose(stream_) != 0 && error == 0) error = errno;
  stream_ = nullptr;
  if (error == 0 && !temporary_.empty()) {
    const BlockedSignals blocked;
    if (rename(temporary_.c_str(), replaced_.c_str()) != 0) {
      error = errno;
    } else {
      pendingFile = nullptr;
      restoreHandlers();
      temporary_.clear();
    }
  }
  if (error != 0) {
    discard();
  } else if (!replaced_.empty()) {
    syncDirectoryOf(replaced_);
  }
  return error;
}

void AtomicOutputFile::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (temporary_.empty()) return;
  const BlockedSignals blocked;
  unlink(temporary_.c_str());
  pendingFile = nullptr;
  restoreHandlers();
  temporary_.clear();
}

}  // namespace kavotrem
