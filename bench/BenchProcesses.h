#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// What the benchmarks that run a program as a process of its own share: a fresh folder to be its
// home, its environment, and what it costs as /proc tells.

// A new folder under TMPDIR (else /tmp) whose name starts with the prefix; empty when none could be made.
std::string makeTemporaryFolder(const std::string& prefix = "qxbench");
// This process's environment with QX_HOME naming the home instead (none when it is empty).
std::vector<std::string> environmentWithHome(const std::string& home);

// A process's threads, resident set and the peak of its resident set, in KiB; zeros once it is gone.
struct ProcessStatus {
    int threads = 0;
    long long residentKiB = 0;
    long long peakKiB = 0;
};
ProcessStatus processStatus(pid_t pid);
