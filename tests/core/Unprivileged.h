#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

// Windows cannot start a process as another user without that user's
// password, and its permissions are not mode bits; the tests there use the
// read-only attribute and a file held open by another handle instead.
#ifndef _WIN32

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a check as an ordinary user, for the cases where permissions must
// bind: they do not bind root, and the suite may run as root (as CI does).
// As root the check runs in a child process with the user and group of
// "nobody" (65534); what it expects is reported through the child's exit
// status, its messages through the shared output.
inline void RunUnprivileged(const std::function<void()> &check) {
  if (::geteuid() != 0) {
    check();
    return;
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << "fork failed";
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(3);
    check();
    std::fflush(nullptr);
    ::_exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged check crashed";
  ASSERT_NE(WEXITSTATUS(status), 3) << "could not become an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check run as an unprivileged user failed (see above)";
}

#endif // _WIN32
