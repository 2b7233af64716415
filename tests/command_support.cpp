#include "command_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace testing_support {
namespace {

CommandRun RunShell(const std::string &command)
{
    CommandRun r{-1, "", ""};
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return r;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        r.out.append(buffer, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

CommandRun Lynrir(const std::string &arguments)
{
    return RunShell(std::string(LYNRIR_CLI) + " " + arguments + " 2>&1");
}

CommandRun LynrirApart(const std::string &arguments, const std::string &environment)
{
    // Each test runs in a process of its own, several at a time.
    std::string errors = ::testing::TempDir() + "lynrir-stderr-" + std::to_string(getpid()) + ".txt";
    CommandRun r = RunShell(environment + (environment.empty() ? "" : " ") + LYNRIR_CLI + " " + arguments + " 2>" +
                            errors);
    r.err = ReadFile(errors);
    return r;
}

std::string Source(const std::string &name, const std::string &text)
{
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
