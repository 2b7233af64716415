// Text blocks: the #textblock directive, and the lines of a block put out
// as calls.
#include "text_block.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "char_class.h"
#include "pp_codes.h"
#include "token_reader.h"
#include "preprocessor.h"

namespace pp {

// Tries the three quote pairs in order and takes the first whose opening and closing characters
// are both absent: it's gives "it's", and an empty line gives "". The result is never empty.
std::string QuotedText(std::string_view line)
{
    const char *const kQuotes[] = {"\"\"", "''", "[]"};
    for (const char *q : kQuotes)
        if (line.find(q[0]) == std::string_view::npos && line.find(q[1]) == std::string_view::npos)
            return q[0] + std::string(line) + q[1];
    // Each double quote in single ones, the rest in double ones.
    std::string out;
    size_t from = 0;
    // A line such as it's "x" [1] becomes "it's " + '"' + "x" + '"' + " [1]". The last round sets
    // quote to the line's size, so from ends one past it and the loop stops; empty pieces between
    // adjacent quotes are skipped.
    while (from <= line.size()) {
        size_t quote = line.find('"', from);
        if (quote == std::string_view::npos)
            quote = line.size();
        if (quote > from)
            out += (out.empty() ? "\"" : " + \"") + std::string(line.substr(from, quote - from)) + "\"";
        if (quote < line.size())
            out += out.empty() ? "'\"'" : " + '\"'";
        from = quote + 1;
    }
    return out;
}

std::string TextBlockLine(const TextBlockRule &rule, std::string_view line)
{
    static constexpr std::string_view kMarker = "<text>";
    const std::string quoted = QuotedText(line);
    std::string out;
    size_t from = 0;
    // Only the rule's result is searched, never the text put in, so a <text> within the source
    // line stays as it is.
    for (size_t at; (at = rule.result.find(kMarker, from)) != std::string::npos; from = at + kMarker.size())
        out += rule.result.substr(from, at - from) + quoted;
    return out + rule.result.substr(from);
}

bool IsWordLine(std::string_view line, std::string_view upperWord)
{
    return SameWord(TrimmedWordLine(line), upperWord);
}

namespace {

// A word of the directive, in upper case; empty when none stands there.
std::string UpperWord(TokenReader &args)
{
    const Token t = args.Next();
    if (t.kind != TokenKind::Name)
        return "";
    std::string word(t.text);
    for (char &c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

}  // namespace

// #textblock START END => RESULT
void Preprocessor::DefineTextBlock(Source &src, const DirectiveLine &d, TokenReader &args)
{
    TextBlockRule rule;
    rule.start = UpperWord(args);
    rule.end = UpperWord(args);
    const std::string_view rest = args.Text().substr(args.SkipBlanks());
    const size_t last = rest.find_last_not_of(" \t");
    const std::string_view result = last == std::string_view::npos ? rest : rest.substr(0, last + 1);
    // With TEXT ENDTEXT => QOut(<text>) the rule keeps "TEXT", "ENDTEXT" and "QOut(<text>)"; a
    // malformed directive adds no rule.
    if (rule.start.empty() || rule.end.empty() || result.rfind("=>", 0) != 0 ||
        result.find("<text>") == std::string_view::npos) {
        Report(PP_MALFORMED_DIRECTIVE, src.name, d.line, d.column,
               "#textblock takes a start word, an end word, '=>' and a result that holds <text>");
        return;
    }
    const size_t from = result.find_first_not_of(" \t", 2);
    rule.result = from == std::string_view::npos ? "" : std::string(result.substr(from));
    // Has to come before the push_back, which moves rule.start away.
    longestTextBlockStart_ = std::max(longestTextBlockStart_, rule.start.size());
    textBlocks_.push_back(std::move(rule));
}

const TextBlockRule *Preprocessor::TextBlockStartedBy(std::string_view line) const
{
    const std::string_view word = TrimmedWordLine(line);
    // Searched from the back, so the latest of several rules with the same start word wins.
    for (auto it = textBlocks_.rbegin(); it != textBlocks_.rend(); ++it)
        if (SameWord(word, it->start))
            return &*it;
    return nullptr;
}

// The next line starts a text block: it and the block's end put out
// nothing, the lines between their calls. False when it starts none.
bool Preprocessor::TextBlock(Source &src)
{
    const TextBlockRule *rule =
        textBlocks_.empty() || !src.Active() || src.lex.inBlockComment ? nullptr : TextBlockStartedBy(src.lines[src.next]);
    if (!rule)
        return false;
    const int startLine = src.LineNumber();
    const size_t startColumn = src.lines[src.next].find_first_not_of(" \t") + 1;
    // An empty line stands in for the start line, as another does for the end line.
    result_.text += '\n';
    ++src.next;
    for (; src.next < src.lines.size(); ++src.next) {
        const std::string_view line = src.lines[src.next];
        // Only this rule's end word closes the block; directives and other start words in between
        // are quoted as text.
        if (IsWordLine(line, rule->end)) {
            result_.text += '\n';
            ++src.next;
            return true;
        }
        std::string_view text = line;
        // Otherwise the carriage return would end up inside the quotes.
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        LineText out;
        out.AppendFixed(TextBlockLine(*rule, text), Origin{src.LineNumber(), 1, true});
        Emit(src, src.LineNumber(), out, 0);
    }
    // The source ended first: the problem is placed at the start word, and the result is still
    // true because the lines were consumed and put out.
    Report(PP_TEXT_BLOCK_NOT_CLOSED, src.name, startLine, static_cast<int>(startColumn), rule->start + " ... " + rule->end);
    return true;
}

}  // namespace pp
