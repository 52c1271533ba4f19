// Checks run in a child of fork(), which starts with the calling thread alone: where threads of
// a parent must not be waited for, and where the threads a batch starts can be counted from
// none. And the process's threads, as the system lists them.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace kavotrem::test {

// Runs check() in a child of fork() and returns what it returned (empty: nothing wrong), or how
// the child ended otherwise: by a signal, an exit status, or not within a generous watch of two
// minutes, after which it is killed (a child that waits for its parent's threads never ends).
inline std::string inChildProcess(const std::function<std::string()>& check) {
  int ends[2];
  if (pipe(ends) != 0) return "no pipe to the child";
  const pid_t child = fork();
  if (child < 0) return "fork() failed";
  if (child == 0) {
    close(ends[0]);
    // A thread started and ended first: a runtime that starts a thread of its own with a
    // process's first one (ThreadSanitizer) then has it before check() counts threads.
    std::thread([] {}).join();
    const std::string said = check();
    for (std::size_t at = 0; at < said.size();) {
      const ssize_t wrote = write(ends[1], said.data() + at, said.size() - at);
      if (wrote <= 0) _exit(2);
      at += static_cast<std::size_t>(wrote);
    }
    _exit(0);  // no exit handlers, no destructors: the parent's state is the parent's
  }
  close(ends[1]);
  std::string said;
  bool ended = false;
  const auto watchEnd = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        watchEnd - std::chrono::steady_clock::now());
    pollfd readable{ends[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
    char part[256];
    const ssize_t got = read(ends[0], part, sizeof part);
    if (got <= 0) {
      ended = true;
      break;
    }
    said.append(part, static_cast<std::size_t>(got));
  }
  close(ends[0]);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return "the child had not ended after two minutes; it said: '" + said + "'";
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return "the child ended by signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0)
    return "the child exited with " + std::to_string(WEXITSTATUS(status));
  return said;
}

// The ids of this process's threads.
inline std::set<std::string> processThreads() {
  std::set<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(entry.path().filename().string());
  }
  return ids;
}

}  // namespace kavotrem::test
