/*
 * Checks a text against the DOT grammar and counts the node statements and edges of each graph in
 * it. The lexer cuts tokens from the text on demand, and the parser walks the grammar by recursive
 * descent, one method per construct. Failure is sticky: the first error is kept and ok_ goes
 * false, after which tokens stop advancing and the loops end, so methods return normally and
 * callers need no checks of their own. Graphs completed before the error are still returned beside
 * it.
 */
#include "dot_syntax.h"

#include <algorithm>
#include <cctype>

namespace testing_support {
namespace {

// Id covers names, numerals, quoted strings and HTML strings alike, because the parser takes any
// of them where an ID may stand.
enum class Kind { End, Id, Punct, Edge };

struct Token {
    Kind kind;
    std::string text;  // an ID's value (quotes and escapes of a quoted one resolved), the punctuation
    int line;
};

// Keeps only a reference to the text, so the text must outlive the lexer.
class Lexer {
public:
    explicit Lexer(const std::string &text) : text_(text) {}
    // False means error has been filled in. The end of the text is a success that gives Kind::End,
    // and gives it again on further calls.
    bool Next(Token &t, std::string &error)
    {
        SkipBlanksAndComments();
        t = {Kind::End, "", line_};
        if (at_ >= text_.size())
            return true;
        char c = text_[at_];
        // Tested before numerals, which may also begin with '-': "--" and "->" become edges here,
        // while "-5" falls through to the numeral branch.
        if (c == '-' && at_ + 1 < text_.size() && (text_[at_ + 1] == '>' || text_[at_ + 1] == '-')) {
            t = {Kind::Edge, text_.substr(at_, 2), line_};
            at_ += 2;
            return true;
        }
        if (std::string("{}[];,=:").find(c) != std::string::npos) {
            t = {Kind::Punct, std::string(1, c), line_};
            ++at_;
            return true;
        }
        if (c == '"')
            return Quoted(t, error);
        if (c == '<')
            return Html(t, error);
        // Bytes from 0x80 up count as letters, so UTF-8 names pass whole. The casts matter:
        // isalpha and its kin are undefined for a negative char.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
            size_t start = at_;
            while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_' ||
                                          static_cast<unsigned char>(text_[at_]) >= 0x80))
                ++at_;
            t = {Kind::Id, text_.substr(start, at_ - start), line_};
            return true;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-') {
            size_t start = at_;
            if (text_[at_] == '-')
                ++at_;
            bool digits = false, dot = false;
            // Only one dot is taken, so "1.2.3" gives the tokens "1.2" and ".3".
            while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) ||
                                          (text_[at_] == '.' && !dot))) {
                dot = dot || text_[at_] == '.';
                digits = digits || text_[at_] != '.';
                ++at_;
            }
            // A lone "-" or "." has no digit and drops through to the error below.
            if (digits) {
                t = {Kind::Id, text_.substr(start, at_ - start), line_};
                return true;
            }
        }
        error = "line " + std::to_string(line_) + ": unexpected '" + std::string(1, c) + "'";
        return false;
    }

private:
    void SkipBlanksAndComments()
    {
        for (;;) {
            while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
                line_ += text_[at_] == '\n';
                ++at_;
            }
            // at_ may equal the size here; compare allows that, and a remainder that is too short
            // simply does not match.
            if (text_.compare(at_, 2, "//") == 0) {
                while (at_ < text_.size() && text_[at_] != '\n')
                    ++at_;
            } else if (text_.compare(at_, 2, "/*") == 0) {
                size_t end = std::min(text_.find("*/", at_ + 2), text_.size());
                for (size_t i = at_; i < end; ++i)
                    line_ += text_[i] == '\n';
                at_ = end == text_.size() ? end : end + 2;
            } else {
                return;
            }
        }
    }
    // "..." with \" for a quote; a backslash and a line feed continue the line.
    bool Quoted(Token &t, std::string &error)
    {
        // The value may run over several lines; the token and the error both name the line where
        // it opened.
        const int line = line_;
        std::string value;
        for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
            if (text_[at_] == '\\' && at_ + 1 < text_.size()) {
                char next = text_[++at_];
                if (next == '\n') {
                    ++line_;
                    continue;
                }
                // Only \" loses its backslash. Other pairs are kept whole, and since both
                // characters are consumed together, the second of two backslashes cannot escape a
                // quote after it.
                if (next != '"')
                    value += '\\';
                value += next;
                continue;
            }
            line_ += text_[at_] == '\n';
            value += text_[at_];
        }
        if (at_ >= text_.size()) {
            error = "line " + std::to_string(line) + ": a quoted string does not end";
            return false;
        }
        ++at_;
        t = {Kind::Id, value, line};
        return true;
    }
    // <...> with balanced angle brackets.
    bool Html(Token &t, std::string &error)
    {
        const int line = line_;
        size_t start = at_;
        int depth = 0;
        // The first character is the opening '<', so depth is 1 before it is first tested and
        // reaches 0 only at the matching '>': "<a<b>c>" goes 1, 2, 1, 0.
        for (; at_ < text_.size(); ++at_) {
            depth += text_[at_] == '<' ? 1 : text_[at_] == '>' ? -1 : 0;
            line_ += text_[at_] == '\n';
            if (depth == 0)
                break;
        }
        if (at_ >= text_.size()) {
            error = "line " + std::to_string(line) + ": an HTML string does not end";
            return false;
        }
        ++at_;
        // Unlike a quoted value, the text keeps its outer delimiters.
        t = {Kind::Id, text_.substr(start, at_ - start), line};
        return true;
    }

    const std::string &text_;
    size_t at_ = 0;
    int line_ = 1;
};

// Ignores case by folding the token only, so word must be given in lower case. Comparing the
// lengths first keeps the loop inside word.
bool Keyword(const Token &t, const char *word)
{
    if (t.kind != Kind::Id || t.text.size() != std::char_traits<char>::length(word))
        return false;
    for (size_t i = 0; i < t.text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(t.text[i])) != word[i])
            return false;
    return true;
}

// The grammar, by recursive descent over a lookahead of one token (and a
// second after an ID, to tell `ID = ID` from a node).
class Parser {
public:
    explicit Parser(const std::string &text) : lexer_(text) { Advance(); }

    DotStream Stream()
    {
        DotStream out;
        while (ok_ && token_.kind != Kind::End) {
            DotGraph g;
            Graph(g);
            // A graph that failed halfway is dropped, not returned with partial counts.
            if (ok_)
                out.graphs.push_back(g);
        }
        out.error = error_;
        return out;
    }

private:
    // Moves to the next token, taking one that Peek has read ahead before asking the lexer for
    // more. After a failure it does nothing.
    void Advance()
    {
        if (!ok_)
            return;
        if (!pending_.empty()) {
            token_ = pending_.back();
            pending_.pop_back();
            return;
        }
        // The lexer has already written error_, so Fail gets an empty text and only clears ok_.
        if (!lexer_.Next(token_, error_))
            Fail("");
    }
    // Looks one token past token_ without consuming it. Repeated calls give the same token until
    // Advance takes it.
    Token Peek()
    {
        Token next;
        if (pending_.empty()) {
            if (!lexer_.Next(next, error_)) {
                Fail("");
                return {Kind::End, "", 0};
            }
            pending_.push_back(next);
        }
        return pending_.back();
    }
    // Later failures are mostly consequences of the first, so only the first message is stored.
    void Fail(const std::string &what)
    {
        if (ok_ && !what.empty())
            error_ = "line " + std::to_string(token_.line) + ": " + what + " near '" + token_.text + "'";
        ok_ = false;
    }
    bool Is(const char *punct) const { return token_.kind == Kind::Punct && token_.text == punct; }
    void Expect(const char *punct)
    {
        if (!Is(punct))
            Fail(std::string("'") + punct + "' expected");
        Advance();
    }
    std::string Id()
    {
        if (token_.kind != Kind::Id) {
            Fail("an ID expected");
            return "";
        }
        std::string text = token_.text;
        Advance();
        return text;
    }
    bool IsStatementKeyword() const
    {
        return Keyword(token_, "graph") || Keyword(token_, "node") || Keyword(token_, "edge");
    }

    void Graph(DotGraph &g)
    {
        if (Keyword(token_, "strict"))
            Advance();
        if (Keyword(token_, "digraph")) {
            g.directed = true;
        } else if (!Keyword(token_, "graph")) {
            Fail("'graph' or 'digraph' expected");
            return;
        }
        Advance();
        if (token_.kind == Kind::Id)
            g.name = Id();
        // Set before the body is read, because the statements at every depth add their counts and
        // attributes through it.
        graph_ = &g;
        Expect("{");
        Statements(0);
        Expect("}");
    }
    void Statements(int depth)
    {
        // Stopping at the end of the text leaves an unclosed body to the caller's Expect, which
        // reports the missing brace.
        while (ok_ && !Is("}") && token_.kind != Kind::End) {
            Statement(depth);
            if (Is(";"))
                Advance();
        }
    }
    void Statement(int depth)
    {
        if (IsStatementKeyword()) {
            const bool ofGraph = Keyword(token_, "graph");
            Advance();
            // Only the outermost `graph [...]` is recorded. Lists for nodes, edges and subgraphs
            // are checked for syntax and their values dropped.
            Attributes(ofGraph && depth == 0 ? &graph_->attributes : nullptr, true);
            return;
        }
        if (token_.kind == Kind::Id && !Keyword(token_, "subgraph")) {
            // For `rankdir=LR` the "=" is read ahead here; Id then moves onto it from pending_,
            // and the Advance after that reaches LR.
            Token next = Peek();
            if (next.kind == Kind::Punct && next.text == "=") {
                std::string name = Id();
                Advance();
                std::string value = Id();
                if (depth == 0)
                    graph_->attributes[name] = value;
                return;
            }
        }
        const bool subgraph = Keyword(token_, "subgraph") || Is("{");
        if (subgraph)
            Subgraph(depth);
        else
            NodeId();
        int edges = 0;
        while (ok_ && token_.kind == Kind::Edge) {
            if (token_.text != (graph_->directed ? "->" : "--"))
                Fail("the wrong edge operator for the graph");
            Advance();
            if (Keyword(token_, "subgraph") || Is("{"))
                Subgraph(depth);
            else
                NodeId();
            ++edges;
        }
        if (Is("["))
            Attributes(nullptr, false);
        // A statement counts as edges or as a node, not both: `a -> b -> c` adds two edges and no
        // node, `a [x=y]` adds one node, and a subgraph standing alone adds neither for itself.
        if (edges)
            graph_->edges += edges;
        else if (!subgraph)
            ++graph_->nodes;
    }
    // Both the keyword and the name are optional, so a bare `{ ... }` is read too. The greater
    // depth keeps its attributes out of the graph's own, while its nodes and edges still count.
    void Subgraph(int depth)
    {
        if (Keyword(token_, "subgraph")) {
            Advance();
            if (token_.kind == Kind::Id)
                Advance();
        }
        Expect("{");
        Statements(depth + 1);
        Expect("}");
    }
    void NodeId()
    {
        Id();
        if (Is(":")) {  // a port, and a compass point
            Advance();
            Id();
            if (Is(":")) {
                Advance();
                Id();
            }
        }
    }
    // '[' a_list ']' ..., at least one list when required.
    void Attributes(std::map<std::string, std::string> *into, bool required)
    {
        if (required && !Is("["))
            Fail("'[' expected");
        while (ok_ && Is("[")) {
            Advance();
            while (ok_ && !Is("]")) {
                std::string name = Id();
                Expect("=");
                std::string value = Id();
                // A name given twice keeps its last value.
                if (into)
                    (*into)[name] = value;
                if (Is(";") || Is(","))
                    Advance();
            }
            Expect("]");
        }
    }

    Lexer lexer_;
    Token token_{Kind::End, "", 0};
    // Holds at most one token, the one read by Peek.
    std::vector<Token> pending_;
    // Not owned: it points at the graph Stream is filling, and is valid only while that graph is
    // read.
    DotGraph *graph_ = nullptr;
    bool ok_ = true;
    std::string error_;
};

}  // namespace

DotStream ReadDot(const std::string &text) { return Parser(text).Stream(); }

}  // namespace testing_support
