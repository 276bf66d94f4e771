/*
 * Makes temporary folders, builds an environment list with the home swapped in, and reads a
 * process's thread and memory figures from its /proc status.
 */
#include "bench/BenchProcesses.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>

extern char** environ;

std::string makeTemporaryFolder(const std::string& prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + ".XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so the returned pattern is the real
    // path.
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

std::vector<std::string> environmentWithHome(const std::string& home)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        // The equals sign is part of the match, so a variable such as QX_HOMEPAGE is kept.
        if (std::string_view(*e).substr(0, 8) != "QX_HOME=")
            environment.emplace_back(*e);
    }
    if (!home.empty())
        environment.push_back("QX_HOME=" + home);
    return environment;
}

ProcessStatus processStatus(pid_t pid)
{
    ProcessStatus status;
    FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!file)
        return status;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        // atoi skips the padding after the label and stops at the unit.
        if (std::strncmp(line, "Threads:", 8) == 0)
            status.threads = std::atoi(line + 8);
        else if (std::strncmp(line, "VmRSS:", 6) == 0)
            status.residentKiB = std::atoll(line + 6);
        else if (std::strncmp(line, "VmHWM:", 6) == 0)
            status.peakKiB = std::atoll(line + 6);
    }
    std::fclose(file);
    return status;
}
