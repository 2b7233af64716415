/*
 * Runs the command through the shell and keeps the files of each test in a directory of its own.
 * The runners build a shell line and hand it to one popen helper; they differ in where standard
 * error goes: into the same pipe, or into a file in the test's directory that is read back after
 * the run. That directory is found by the name of the running test, so paths asked for at
 * different moments of one test lie together.
 */
#include "command_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace testing_support {
namespace {

// A status of -1 means the shell could not be started or did not exit normally.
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
    // The pipe is read to its end first: closing it earlier could stop a command that is still
    // writing and change its status.
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// One directory per test, made on first use. Only the process that made
// them removes them: the child of a death test ends with exit() too.
struct TestDirectories {
    pid_t owner = getpid();
    std::map<std::string, std::string> byTest;

    ~TestDirectories()
    {
        if (getpid() != owner)
            return;
        for (const auto &[test, dir] : byTest) {
            // The overload with an error code does not throw for file system errors; an exception
            // leaving a destructor would end the process.
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
};

const std::string &TestDirectory()
{
    static TestDirectories directories;
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
    auto found = directories.byTest.find(test);
    if (found != directories.byTest.end())
        return found->second;
    // The test's name (parameterised ones hold any character) marks the
    // directory for whoever looks; mkdtemp makes it unique.
    std::string mark = test.substr(0, 48);
    for (char &c : mark)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.')
            c = '_';
    // mkdtemp needs the six X at the very end and replaces them in place, so pattern then holds
    // the real name.
    std::string pattern = ::testing::TempDir() + "lynrir-" + mark + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot make a temporary directory " << pattern;
    // References into a std::map stay valid when later tests add entries.
    return directories.byTest.emplace(test, pattern + "/").first->second;
}

}  // namespace

std::string TempPath(const std::string &name) { return TestDirectory() + name; }

CommandRun Lynrir(const std::string &arguments)
{
    return RunShell(std::string(LYNRIR_CLI) + " " + arguments + " 2>&1");
}

CommandRun LynrirApart(const std::string &arguments, const std::string &environment)
{
    std::string errors = TempPath("lynrir-stderr.txt");
    CommandRun r = RunShell(environment + (environment.empty() ? "" : " ") + LYNRIR_CLI + " " + arguments + " 2>" +
                            errors);
    r.err = ReadFile(errors);
    return r;
}

CommandRun LynrirApartIn(const std::string &dir, const std::string &arguments)
{
    // With && a directory that cannot be entered stops the command from running elsewhere.
    return LynrirApart(arguments, "cd '" + dir + "' &&");
}

std::string Source(const std::string &name, const std::string &text)
{
    std::string path = TempPath(name);
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before a command reads the file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
