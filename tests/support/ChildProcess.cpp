/*
 * Runs a program over three pipes and lets a test wait on what it prints. Two reader threads run
 * collect, which appends to out_ and err_ under mutex_ and signals changed_; the waiting methods
 * sleep on that signal, each within its bound. The end of the child is seen only by waitForExit,
 * which reaps it once and keeps the result in exitCode_ for later calls. input_ and exitCode_ are
 * used without the mutex, so one thread should drive the object.
 */
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Inherited entries named in the changes are left out first, so a changed variable appears once
// and one without a value simply stays away.
std::vector<std::string> environmentWith(const ChildProcess::Environment& changes)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!changes.count(name))
            result.push_back(text);
    }
    for (const auto& [name, value] : changes) {
        if (value)
            result.push_back(name + "=" + *value);
    }
    return result;
}

// The pointers lead into the strings given, which must outlive the spawn call and not be changed
// before it. The closing null marks the end of the list.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& environment, bool keepsInputOpen)
{
    int in[2], out[2], err[2];
    // Close-on-exec keeps these descriptors out of other children: one holding the write end of
    // this input would keep the child from ever seeing its end. The copies dup2 makes on 0, 1 and
    // 2 stay open across the exec.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        exitCode_ = 127;
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child hears SIGINT, SIGTERM and SIGHUP as from a shell's foreground, whatever this
    // process inherited (a background job ignores SIGINT, nohup SIGHUP) or blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    auto args = argv;
    auto env = environmentWith(environment);
    auto argp = pointers(args);
    auto envp = pointers(env);
    // The program is looked up on PATH, and argv must not be empty. After a failure the
    // constructor still goes on: the readers start, meet the end of their pipes at once and
    // finish.
    if (posix_spawnp(&pid_, argp[0], &actions, &attributes, argp.data(), envp.data()) != 0) {
        pid_ = -1;
        exitCode_ = 127;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // A child that is gone must not take the test with it through SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    // The child's ends must be closed here. While this process held a write end itself, the
    // readers would never see the end of the output.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    input_ = in[1];
    if (!keepsInputOpen)
        closeInput();
    outReader_ = std::thread([this, fd = out[0]] { collect(fd, out_); });
    errReader_ = std::thread([this, fd = err[0]] { collect(fd, err_); });
}

// Goes from gentle to forceful: end of input, SIGTERM, then SIGKILL, with up to five seconds after
// each signal. The readers must be joined last, since destroying a joinable thread ends the whole
// process.
ChildProcess::~ChildProcess()
{
    closeInput();
    if (pid_ > 0 && !waitForExit(0)) {
        ::kill(pid_, SIGTERM);
        if (!waitForExit(5)) {
            ::kill(pid_, SIGKILL);
            waitForExit(5);
        }
    }
    if (outReader_.joinable())
        outReader_.join();
    if (errReader_.joinable())
        errReader_.join();
}

void ChildProcess::collect(int fd, std::string& into)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // The lock is taken only after read returns, so a silent child does not block callers that
        // want the text so far.
        std::lock_guard lock(mutex_);
        if (got <= 0) {
            // The address of the target string tells which stream ended. A read error counts as an
            // end too, so that waiters wake.
            if (&into == &out_)
                outClosed_ = true;
            else
                errClosed_ = true;
            changed_.notify_all();
            break;
        }
        into.append(buffer, size_t(got));
        changed_.notify_all();
    }
    close(fd);
}

void ChildProcess::write(const std::string& text)
{
    size_t done = 0;
    while (input_ >= 0 && done < text.size()) {
        // A pipe may take only part of the text, so the loop goes on from what was written. With
        // SIGPIPE ignored, a child that is gone makes the write fail instead, and the rest is
        // dropped.
        const ssize_t wrote = ::write(input_, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        done += size_t(wrote);
    }
}

bool ChildProcess::writeLine(const std::string& line)
{
    if (input_ < 0)
        return false;
    write(line + "\n");
    return input_ >= 0;
}

void ChildProcess::closeInput()
{
    if (input_ >= 0) {
        close(input_);
        // Resetting to -1 makes a second call harmless; the number may by then belong to another
        // open file.
        input_ = -1;
    }
}

bool ChildProcess::waitForOutput(const std::function<bool(const std::string&)>& done, double seconds)
{
    std::unique_lock lock(mutex_);
    // The predicate runs with mutex_ held, so it must use the text it is given and not call
    // output() or the like, which would deadlock. The end of output also stops the wait, hence the
    // second check.
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return done(out_) || outClosed_; }) &&
           done(out_);
}

bool ChildProcess::waitForErrors(const std::function<bool(const std::string&)>& done, double seconds)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return done(err_) || errClosed_; }) &&
           done(err_);
}

std::string ChildProcess::output()
{
    std::lock_guard lock(mutex_);
    return out_;
}

size_t ChildProcess::outputSize()
{
    std::lock_guard lock(mutex_);
    return out_.size();
}

std::string ChildProcess::outputFrom(size_t from)
{
    std::lock_guard lock(mutex_);
    // substr throws for a start beyond the end, so a position not reached yet gives an empty
    // string.
    return from < out_.size() ? out_.substr(from) : std::string();
}

std::string ChildProcess::errors()
{
    std::lock_guard lock(mutex_);
    return err_;
}

std::optional<std::string> ChildProcess::readLine(double boundSeconds)
{
    std::unique_lock lock(mutex_);
    size_t newline = std::string::npos;
    changed_.wait_for(lock, std::chrono::duration<double>(boundSeconds), [&] {
        // Searching starts behind the last line handed out. With "ab\ncd\n" the first call finds
        // 2, returns "ab" and sets readUpTo_ to 3; the next finds 5 and returns "cd". A last piece
        // without a newline is never returned as a line.
        newline = out_.find('\n', readUpTo_);
        return newline != std::string::npos || outClosed_;
    });
    if (newline == std::string::npos)
        return std::nullopt;
    std::string line = out_.substr(readUpTo_, newline - readUpTo_);
    readUpTo_ = newline + 1;
    lines_.push_back(line);
    return line;
}

std::optional<std::string> ChildProcess::waitForLine(const std::function<bool(const std::string&)>& matches, double boundSeconds)
{
    // One deadline covers all the lines: each readLine gets only the time left. Lines that do not
    // match are consumed and kept in lines_.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(boundSeconds));
    for (;;) {
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        auto line = readLine(left);
        if (!line)
            return std::nullopt;
        if (matches(*line))
            return line;
    }
}

int ChildProcess::kill(int signal)
{
    // Once the child is reaped its pid may be given to another process, so no signal is sent then.
    if (pid_ <= 0 || exitCode_)
        return exitCode_.value_or(-1);
    ::kill(pid_, signal);
    return waitForExit(10).value_or(-1);
}

int ChildProcess::finish(double boundSeconds)
{
    closeInput();
    if (auto code = waitForExit(boundSeconds))
        return *code;
    kill(SIGKILL);
    return -1;
}

std::optional<int> ChildProcess::waitForExit(double seconds)
{
    if (exitCode_ || pid_ <= 0)
        return exitCode_;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        int status = 0;
        // WNOHANG makes this a poll, so the bound can be kept. A successful call reaps the child,
        // which is why the result is stored.
        const pid_t ended = waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            // A child ended by SIGKILL, signal 9, gives 137.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            endedBySignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            // What it wrote last may still be on its way through the pipes: the readers take it
            // before the caller looks (a grandchild holding the pipes open is not waited for long).
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, std::chrono::seconds(2),
                                [this] { return outClosed_ && errClosed_; });
            return exitCode_;
        }
        if (ended < 0 || Clock::now() >= deadline)
            return std::nullopt;
        // Polled a few times a second, within the bound.
        std::unique_lock lock(mutex_);
        // New output also wakes this wait early, and the lock is released while it sleeps so that
        // the readers can go on.
        changed_.wait_for(lock, std::chrono::milliseconds(20));
    }
}

std::string ChildProcess::capture(const std::vector<std::string>& argv, const Environment& environment, double seconds,
                                  int* exitCode)
{
    ChildProcess child(argv, environment, false);
    const auto code = child.waitForExit(seconds);
    if (exitCode)
        *exitCode = code ? *code : -1;
    // After a timeout the destructor ends the child on return. A program that ended with a
    // non-zero code still has its output returned.
    if (!code)
        return {};
    // Joining the reader waits for the real end of the output, beyond the two seconds waitForExit
    // allows.
    if (child.outReader_.joinable())
        child.outReader_.join();
    return child.output();
}
