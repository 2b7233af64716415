/*
 * Runs requests in processes that do not carry over what earlier runs changed in memory.
 * StartFreshProcess forks a server that keeps the state of that moment, and must come before
 * InFreshProcess. The server forks again for each request, so work changes only that fork's
 * memory, and passes the answer and a status byte back through the pipes.
 */
#include "fresh_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"

namespace fuzzing {
namespace {

// Negative until StartFreshProcess has succeeded; both functions test this one.
int toFresh = -1;    // requests, in the fuzzing process
int fromFresh = -1;  // answers

bool WriteAll(int fd, const void *data, size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The end of the stream before size bytes counts as failure, even halfway through.
bool ReadAll(int fd, void *data, size_t size)
{
    char *p = static_cast<char *>(data);
    while (size > 0) {
        ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A message: its length, then its bytes.
bool Send(int fd, const std::string &s)
{
    const uint64_t size = s.size();
    return WriteAll(fd, &size, sizeof size) && WriteAll(fd, s.data(), s.size());
}

bool Receive(int fd, std::string &s)
{
    uint64_t size = 0;
    if (!ReadAll(fd, &size, sizeof size))
        return false;
    s.resize(size);
    return ReadAll(fd, s.data(), s.size());
}

// One request in a fork: its answer through a pipe of its own, and a status
// byte (1: done) after it, so that a fork that died halfway is told apart.
std::string ServeInFork(FreshWork work, const std::string &request, bool &done)
{
    int answer[2];
    if (pipe(answer) != 0)
        _exit(3);
    pid_t pid = fork();
    if (pid < 0)
        _exit(3);
    if (pid == 0) {
        // The fork leaves through _exit, so it neither runs the exit handlers nor flushes the
        // stdio buffers it inherited.
        close(answer[0]);
        const bool sent = Send(answer[1], work(request));
        _exit(sent ? 0 : 3);
    }
    // With this end still open here, Receive would never see the end of the stream if the fork
    // died.
    close(answer[1]);
    std::string r;
    // Read before waiting: an answer larger than the pipe holds would block the fork in write, and
    // waitpid would never return.
    const bool received = Receive(answer[0], r);
    close(answer[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    done = received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

[[noreturn]] void Serve(FreshWork work, int requests, int answers)
{
    for (std::string request; Receive(requests, request);) {
        bool done = false;
        std::string r = ServeInFork(work, request, done);
        const char status = done ? 1 : 0;
        // A failed run sends its answer too, perhaps partial, so that the status byte stays in its
        // place.
        if (!Send(answers, r) || !WriteAll(answers, &status, 1))
            break;
    }
    _exit(0);  // the fuzzing process has ended
}

}  // namespace

void StartFreshProcess(FreshWork work)
{
    if (toFresh >= 0)
        return;
    int requests[2], answers[2];
    if (pipe(requests) != 0 || pipe(answers) != 0)
        Fail("no pipe to the fresh process");
    pid_t pid = fork();
    if (pid < 0)
        Fail("the fresh process cannot be started");
    if (pid == 0) {
        // Otherwise the server itself would hold its request pipe open and never see it end.
        close(requests[1]);
        close(answers[0]);
        Serve(work, requests[0], answers[1]);
    }
    close(requests[0]);
    close(answers[1]);
    toFresh = requests[1];
    fromFresh = answers[0];
}

std::string InFreshProcess(const std::string &request)
{
    if (toFresh < 0)
        Fail("the fresh process was not started");
    std::string r;
    char status = 0;
    // The order must mirror Serve: request out, then answer, then status.
    if (!Send(toFresh, request) || !Receive(fromFresh, r) || !ReadAll(fromFresh, &status, 1))
        Fail("the fresh process is gone");
    if (!status)
        Fail("the run in a fresh process did not end normally (its report is above)");
    return r;
}

}  // namespace fuzzing
