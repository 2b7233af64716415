// Whatever the text, a compile run ends with a graph and leaves nothing
// behind: random token soups and random bytes through the whole front end
// (the sanitizer build checks the memory side).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "compile_support.h"

namespace {

// Feeds generated text to the compile helper and asks only for broad properties: a graph comes
// back, its tree can be rendered, and the message library's count of live heap blocks returns to
// where it began. Soup draws from this word table for two of the tests, while the byte test makes
// its own text. Every test seeds its own generator with a fixed number, so a failing round can be
// repeated.
const char *const kWords[] = {
    "FUNCTION", "PROCEDURE", "METHOD", "CLASS", "ENDCLASS", "FROM", "LOCAL", "STATIC", "PRIVATE",
    "PUBLIC", "MEMVAR", "FIELD", "IF", "ELSEIF", "ELSE", "ENDIF", "DO", "CASE", "OTHERWISE", "ENDCASE",
    "WHILE", "ENDDO", "FOR", "TO", "STEP", "NEXT", "BEGIN", "SEQUENCE", "RECOVER", "USING", "END",
    "RETURN", "LOOP", "EXIT", "WITH", "INIT PROCEDURE", "EXIT PROCEDURE", "STATIC FUNCTION", "VAR",
    "CLASS VAR", "PROPERTY", "PUBLISHED:", "EXPORTED:", "HIDDEN:", "CONST", "GROUP", "ANNOUNCE",
    "PARAMETERS", "SUPER", "NIL", ".T.", ".F.", "x", "y", "super", "self", "&m", "&m.", "a->b", "FIELD->f",
    "MEMVAR->v", "1", "2.5", "0x10", "\"s\"", "'t'", "[b]", "{", "}", "{||", "{|a|", "|", "(", ")", "()",
    "[", "]", ",", ":", "::", ":=", "=", "==", "+", "-", "*", "/", "%", "**", "++", "--", "+=", ".AND.",
    ".NOT.", "!", "#", "$", "@", "<", ">", "<=", "iif(", "&(", "\n", "\n", "\n", ";", "#line 5 \"f.src\"\n",
    "#pragma DEBUG(ON)\n", "#pragma nonsense\n",
};

// The generator comes in by reference, so successive calls continue one sequence. The blank after
// each word keeps neighbours apart: x and 1 give "x 1", not the name x1.
std::string Soup(std::mt19937 &rng, int tokens)
{
    std::string text;
    for (int i = 0; i < tokens; ++i) {
        text += kWords[rng() % std::size(kWords)];
        text += ' ';
    }
    return text + "\n";
}

TEST(Robustness, RandomTokenSoupsCompile)
{
    std::mt19937 rng(20261222);
    for (int round = 0; round < 300; ++round) {
        // The length, 5 to 204 words, is drawn before Soup draws any word.
        std::string text = Soup(rng, 5 + static_cast<int>(rng() % 200));
        auto c = testing_support::Compile(text);
        ASSERT_NE(c.graph, nullptr) << text;
        c.Tree();  // every reachable node renders
    }
}

TEST(Robustness, RandomBytesCompile)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 100; ++round) {
        std::string text(1 + rng() % 2000, '\0');
        // About one byte in three comes from the 13 listed characters; the rest take any value
        // from 0 to 255, NUL included.
        for (char &ch : text)
            ch = static_cast<char>(rng() % 3 == 0 ? "\n ;(){}[]\"'|&"[rng() % 13] : rng() % 256);
        auto c = testing_support::Compile(text);
        ASSERT_NE(c.graph, nullptr);
    }
}

TEST(Robustness, RunsLeaveNoDebugHeapBlocks)
{
    long before = lynerr::HeapLiveBlocks();
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        // The result is destroyed at the end of its round, so none is alive at the final count.
        auto c = testing_support::Compile(Soup(rng, 100));
        (void)c;
    }
    EXPECT_EQ(lynerr::HeapLiveBlocks(), before);
}

}  // namespace
