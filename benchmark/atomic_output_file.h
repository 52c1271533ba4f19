// An output file that is replaced whole or not at all: the output goes to a new file beside the
// destination, which is renamed over it once everything is written and on disk. A run that fails
// or is ended by a signal leaves the destination as it was, and the new file removed.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace kavotrem {

class AtomicOutputFile {
 public:
  // Nothing is created until open().
  explicit AtomicOutputFile(std::string destination);
  // Removes the new file unless commit() has renamed it.
  ~AtomicOutputFile();
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  // Creates the new file beside the destination; returns 0 or the errno of the failure. A
  // destination that exists and is not a regular file (a device, a pipe, a directory) cannot be
  // replaced by a rename: it is opened and written in place, as "w" would, and fails as it would.
  // Until commit() or the destructor, SIGHUP, SIGINT, SIGQUIT, SIGTERM and SIGXFSZ, those not
  // ignored, remove the new file before they end the program as they would have.
  int open();

  // Where to write, once open() has succeeded.
  std::FILE* stream() const { return stream_; }

  // Flushes the output to disk, closes it and renames it over the destination; returns 0 or the
  // errno of the failure, after which the destination is as it was and the new file removed.
  int commit();

 private:
  void discard();

  std::string destination_;  // as given
  std::string replaced_;     // the regular file the rename replaces; empty when writing in place
  std::string temporary_;    // the new file, until it is renamed or removed
  std::FILE* stream_ = nullptr;
  mode_t mode_ = 0;  // for the new file: the destination's, or what "w" would give a new one
};

}  // namespace kavotrem
