// The HTML graph page in a real browser: headless Chromium loads a page the
// command made, with #selfcheck=TEXT, and the page reports whether its tree
// rendered, a click folded and unfolded a node, and the search found TEXT.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "command_support.h"

namespace {

using testing_support::LynrirApart;
using testing_support::ReadFile;
using testing_support::Source;
using testing_support::TempPath;

// Tries a generated HTML graph page in a real browser. OnPath looks a program up in PATH, Chromium
// picks the first browser name that it finds, and the test has the command write a page, opens it
// headless and reads the page's own verdict from the dumped DOM.
std::string OnPath(const char *name)
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    // The bound includes the size so that the last entry is handled too. For "/bin:/usr/bin" start
    // goes 0, 5, 14, and 14 is past the length 13.
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        // An empty entry, as between two colons, is passed over and not taken as the current
        // directory.
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

std::string Chromium()
{
    for (const char *name : {"chromium", "chromium-browser", "google-chrome"})
        if (std::string found = OnPath(name); !found.empty())
            return found;
    return "";
}

TEST(HtmlGraphInABrowser, TreeRendersFoldsAndFinds)
{
    std::string chromium = Chromium();
    // A missing browser skips the test, so machines without one still pass the suite.
    if (chromium.empty())
        GTEST_SKIP() << "no chromium on PATH: the HTML page is not tried in a browser (CI installs chromium)";
    std::string source = Source("browser.src",
                                "FUNCTION Total(aItems)\n   LOCAL nSum := 0, i\n   FOR i := 1 TO Len(aItems)\n"
                                "      nSum += aItems[i]\n   NEXT\n   RETURN nSum\n"
                                "PROCEDURE Report\n   ? Total({1, 2, 3})\n   RETURN\n");
    std::string page = TempPath("graph.html");
    ASSERT_EQ(LynrirApart("--dump-graph=html -o " + page + " " + source).status, 0);

    std::string profile = TempPath("chromium-profile");
    std::string dom = TempPath("graph.dom");
    // Chromium refuses to run as root with its sandbox, hence the extra switch. When the time
    // limit ends the browser, the exit status is not 0 and the assertion below prints the command.
    std::string command = "timeout 120 '" + chromium +
                          "' --headless --disable-gpu --no-first-run --disable-background-networking"
                          " --disable-component-update --disable-sync --user-data-dir=" + profile +
                          (geteuid() == 0 ? " --no-sandbox" : "") + " --dump-dom 'file://" + page +
                          "#selfcheck=aItems' >" + dom + " 2>/dev/null";
    int status = std::system(command.c_str());
    ASSERT_EQ(status, 0) << command;
    std::string text = ReadFile(dom);
    EXPECT_NE(text.find("selfcheck ok:"), std::string::npos) << text;
    EXPECT_NE(text.find("fold ok, search ok"), std::string::npos);
}

}  // namespace
