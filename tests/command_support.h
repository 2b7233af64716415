// Test support: run the lynrir command as a user does and see what it says.
#pragma once

#include <string>

namespace testing_support {

struct CommandRun {
    int status;
    std::string out;  // standard output (with standard error when merged)
    std::string err;  // standard error, when not merged
};

// LYNRIR_CLI with arguments (a shell command line), standard error merged
// into standard output in order.
CommandRun Lynrir(const std::string &arguments);
// The same with the two streams apart; `environment` goes before the command
// ("NO_COLOR=1").
CommandRun LynrirApart(const std::string &arguments, const std::string &environment = "");
// LynrirApart run in directory dir, so that file names can be relative.
CommandRun LynrirApartIn(const std::string &dir, const std::string &arguments);

// A path in the running test's own temporary directory: made (mkdtemp under
// the test temporary directory) when the test first asks, removed when the
// process ends, so that tests run side by side never share a file. name may
// hold subdirectories; they are not made.
std::string TempPath(const std::string &name);

// A file at TempPath(name) holding text; returns its path.
std::string Source(const std::string &name, const std::string &text);
// The bytes of the file at path; "" when it cannot be read.
std::string ReadFile(const std::string &path);

}  // namespace testing_support
