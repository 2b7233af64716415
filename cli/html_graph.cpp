// The HTML page of the syntax graphs. Each section carries its tree as rows
// in JSON (depth, role, node, kind, data, flags, other fields, line, or a
// reference to a node shown before); the script at the end of the page
// builds the trees from them, folds a node on a click, and searches. With
// the URL fragment #selfcheck (or #selfcheck=TEXT) the page tests itself
// once loaded and writes the outcome into the element #selfcheck-result.
#include "html_graph.h"

#include <vector>

#include "json_text.h"

namespace cli {
namespace {

// For text between tags or inside a double-quoted attribute; the single quote is not replaced, so
// the result does not belong in a single-quoted one. It works in one pass, so an & it has just
// written is not escaped again: a<b&c becomes a&lt;b&amp;c.
std::string HtmlEscaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A node still to be written: its index in g->nodes, its depth in the tree and its role under the
// parent. The role is a borrowed pointer, so its string must live until the entry is popped.
struct Visit {
    uintptr_t node;
    uint32_t depth;
    const char *role;
};

// The rows of the tree, in the order and with the repeats of the text form.
std::string Rows(_sgraph *g)
{
    // The walk keeps its own stack instead of recursing, so a long chain of next links or a deep
    // tree cannot exhaust the call stack. Without a graph or a root the loop never runs and the
    // result is an array with no rows.
    std::string out = "[";
    std::vector<uint8_t> shown(g ? g->count : 0, 0);
    std::vector<Visit> stack;
    if (g && g->root)
        stack.push_back({g->root, 0, ""});
    bool first = true;
    while (!stack.empty()) {
        Visit v = stack.back();
        stack.pop_back();
        out += first ? "\n[" : ",\n[";
        first = false;
        // A row has nine values whichever branch below ends it, because the page's script reads
        // them by position: 0 depth, 1 role, 2 node, 3 kind, 4 data, 5 flags, 6 fields, 7 line, 8
        // reference. A new value means changing all three branches and label() in the script.
        out += std::to_string(v.depth) + "," + JsonString(v.role) + "," + std::to_string(v.node);
        SgraphNodeText t{};
        // Asked before the number is used as an index: a number rejected here reaches neither
        // shown nor g->nodes, and its row has no children or next.
        if (!SgraphDescribeNode(g, v.node, &t)) {
            out += ",null,\"(no such node)\",\"\",\"\",0,0]";
            continue;
        }
        // A node met again gets only a reference row, and neither its children nor its next is
        // pushed a second time. So each node is expanded at most once, and a cycle in the graph
        // ends here.
        if (shown[v.node]) {
            out += ",null,\"\",\"\",\"\",0,";
            out += std::to_string(v.node);
            out += ']';
            continue;
        }
        shown[v.node] = 1;
        // Appended piece by piece (GCC 12 warns falsely on "text" + string at -O3).
        for (const char *field : {t.kind ? t.kind : "?", static_cast<const char *>(t.data),
                                  static_cast<const char *>(t.flags), static_cast<const char *>(t.fields)}) {
            // The kind goes out as a string even when there is none ("?"), since null in that
            // place tells the script that the row is a reference or a missing node.
            out += ',';
            AppendJsonString(out, field);
        }
        out += ',';
        out += std::to_string(t.line);
        // The closing 0 says that the row refers to no other node.
        out += ",0]";
        const SNODE &n = g->nodes[v.node];
        // The next node is pushed before the children, so it is popped after the whole subtree.
        // With children 2 and 3 and next 4, the stack holds 4, 3, 2 from the bottom up and the
        // rows come as 2, 3, 4. It keeps the depth of its predecessor and has no role.
        if (n.next)
            stack.push_back({n.next, v.depth, ""});
        SgraphChild children[kMaxSgraphChildren];
        // Pushed from last to first, so that the first child is popped first.
        for (int i = SgraphChildren(n, children) - 1; i >= 0; --i)
            stack.push_back({children[i].node, v.depth + 1, children[i].role});
    }
    out += "\n]";
    // Inside a script element no "<" may start a tag; in JSON one can stand
    // only in a string, where \u003c means the same.
    std::string safe;
    // Only a first estimate, as each "<" grows to six characters. The replacement cannot merge
    // with a backslash before it, because AppendJsonString has already doubled that one.
    safe.reserve(out.size());
    for (char c : out) {
        if (c == '<')
            safe += "\\u003c";
        else
            safe += c;
    }
    return safe;
}

// The class names are shared with kScript and HtmlGraphSection and must change together. Folding
// is done here alone: the script toggles "folded" on a list item, and the rules then hide its
// child list and turn the marker.
const char kStyle[] = R"CSS(<style>
body { font: 14px/1.45 system-ui, sans-serif; margin: 0; color: #1d1d1f; background: #fafafa; }
header { position: sticky; top: 0; background: #fff; border-bottom: 1px solid #ddd; padding: 8px 16px; display: flex; gap: 12px; align-items: center; }
header h1 { font-size: 16px; margin: 0; }
#search { width: 22em; padding: 4px 8px; font: inherit; }
#matches { color: #666; }
section { padding: 4px 16px 16px; }
section h2 { font-size: 15px; font-family: ui-monospace, monospace; margin: 12px 0 4px; }
ul.tree, ul.tree ul { list-style: none; margin: 0; padding-left: 18px; }
ul.tree { padding-left: 0; }
.node { font-family: ui-monospace, monospace; white-space: pre; cursor: default; padding: 0 4px; border-radius: 3px; }
.node.branch { cursor: pointer; }
.node.branch::before { content: "\25BE "; color: #888; }
li.folded > .node.branch::before { content: "\25B8 "; }
li.folded > ul { display: none; }
.role { color: #888; }
.id { color: #aaa; }
.kind { color: #0b5cad; font-weight: 600; }
.data { color: #8a3b00; }
.flags { color: #6b2fa0; }
.fields { color: #555; }
.line { color: #2e7d32; }
.ref { color: #888; font-style: italic; }
.match { background: #ffe97a; }
#selfcheck-result { margin: 16px; }
</style>
)CSS";

// Runs as soon as the browser parses it, so the search box and the sections must already stand
// before it. build() opens at most one list per row, so a depth may exceed the one before by no
// more than 1, which the preorder of Rows ensures: for depths 0, 1, 1, 0 the second row opens a
// list, the third joins it and the fourth drops it. Texts are set through textContent and are
// never parsed as HTML. A search opens the folded ancestors of its matches before scrolling to the
// first.
const char kScript[] = R"JS(<script>
(function () {
  "use strict";
  function span(cls, text) { var s = document.createElement("span"); s.className = cls; s.textContent = text; return s; }
  function label(row) {
    var d = document.createElement("div");
    d.className = "node";
    if (row[1]) d.appendChild(span("role", row[1] + ": "));
    if (row[3] === null) {
      d.appendChild(span("ref", row[8] ? "-> #" + row[8] + " (shown above)" : "#" + row[2] + " " + row[4]));
      return d;
    }
    d.appendChild(span("id", "#" + row[2] + " "));
    d.appendChild(span("kind", row[3]));
    if (row[4]) d.appendChild(span("data", " " + row[4]));
    if (row[5]) d.appendChild(span("flags", " " + row[5]));
    if (row[6]) d.appendChild(span("fields", " " + row[6]));
    d.appendChild(span("line", " line " + row[7]));
    return d;
  }
  // Rows come in preorder with their depth: a stack of lists builds the tree
  // without recursion, however deep it is.
  function build(rows, root) {
    var lists = [root], last = [null];
    for (var i = 0; i < rows.length; ++i) {
      var row = rows[i], depth = row[0];
      while (lists.length > depth + 1) { lists.pop(); last.pop(); }
      if (lists.length < depth + 1) {
        var parent = last[last.length - 1], ul = document.createElement("ul");
        parent.appendChild(ul);
        parent.firstChild.classList.add("branch");
        lists.push(ul); last.push(null);
      }
      var li = document.createElement("li");
      li.appendChild(label(row));
      lists[lists.length - 1].appendChild(li);
      last[last.length - 1] = li;
    }
  }
  var sections = document.querySelectorAll("section.graph"), total = 0;
  for (var s = 0; s < sections.length; ++s) {
    var rows = JSON.parse(sections[s].querySelector("script.rows").textContent);
    total += rows.length;
    build(rows, sections[s].querySelector("ul.tree"));
  }
  document.addEventListener("click", function (e) {
    var node = e.target.closest(".node.branch");
    if (node) node.parentNode.classList.toggle("folded");
  });
  var input = document.getElementById("search"), counter = document.getElementById("matches");
  function search(text) {
    var nodes = document.querySelectorAll(".node"), found = [], q = text.toLowerCase();
    for (var i = 0; i < nodes.length; ++i) {
      var hit = q !== "" && nodes[i].textContent.toLowerCase().indexOf(q) >= 0;
      nodes[i].classList.toggle("match", hit);
      if (hit) found.push(nodes[i]);
    }
    for (var k = 0; k < found.length; ++k)
      for (var p = found[k].parentNode; p && p.tagName === "LI"; p = p.parentNode.parentNode)
        p.classList.remove("folded");
    counter.textContent = q === "" ? "" : found.length + (found.length === 1 ? " match" : " matches");
    if (found.length) found[0].scrollIntoView({block: "center"});
    return found;
  }
  input.addEventListener("input", function () { search(input.value); });
  var m = /^#selfcheck(?:=(.*))?$/.exec(location.hash);
  if (!m) return;
  var problems = [], rendered = document.querySelectorAll(".node").length;
  if (rendered !== total || rendered === 0) problems.push("rendered " + rendered + " of " + total);
  var branch = document.querySelector(".node.branch");
  if (branch) {
    var list = branch.parentNode.querySelector("ul");
    branch.click();
    if (getComputedStyle(list).display !== "none") problems.push("a click did not fold");
    branch.click();
    if (getComputedStyle(list).display === "none") problems.push("a second click did not unfold");
  }
  var wanted = m[1] ? decodeURIComponent(m[1]) : "";
  if (wanted) {
    input.value = wanted;
    var hits = search(wanted);
    if (!hits.length) problems.push("search found no " + wanted);
    else if (hits[0].offsetParent === null) problems.push("the first match is hidden");
  }
  var out = document.createElement("pre");
  out.id = "selfcheck-result";
  out.textContent = problems.length ? "selfcheck FAILED: " + problems.join("; ")
                                    : "selfcheck ok: " + rendered + " nodes, fold ok" + (wanted ? ", search ok" : "");
  document.body.appendChild(out);
})();
</script>
)JS";

}  // namespace

// Leaves the body element open: the sections follow, then HtmlPageEnd closes it.
std::string HtmlPageStart()
{
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<title>lynrir syntax graph</title>\n";
    out += kStyle;
    out += "</head>\n<body>\n<header><h1>Syntax graph</h1>"
           "<input id=\"search\" type=\"search\" placeholder=\"Search kind, name, flag, line...\">"
           "<span id=\"matches\"></span></header>\n";
    return out;
}

// The script finds its parts by "section.graph", "ul.tree" and "script.rows", so these names must
// stay as they are there. The file name stands in markup and is escaped for HTML, while the rows
// are escaped as JSON.
std::string HtmlGraphSection(const std::string &file, _sgraph *g)
{
    std::string out = "<section class=\"graph\"><h2>" + HtmlEscaped(file);
    // One less than count, so a count of 8 shows 7 nodes; the test keeps a count of 0 from going
    // below zero. The number of rows can differ, as repeats have rows and unreachable nodes have
    // none.
    if (g)
        out += " <span class=\"fields\">(" + std::to_string(g->count ? g->count - 1 : 0) + " nodes)</span>";
    // The list stays empty until the script fills it. The browser does not run an element of type
    // application/json, it only keeps its text.
    out += "</h2><ul class=\"tree\"></ul>\n<script type=\"application/json\" class=\"rows\">";
    out += Rows(g);
    out += "</script></section>\n";
    return out;
}

// Must come after the last section, because the script builds only the trees already on the page
// when it runs.
std::string HtmlPageEnd()
{
    std::string out = kScript;
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace cli
