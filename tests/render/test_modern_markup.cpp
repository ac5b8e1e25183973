/*
 * Checks that newer block elements and slash-closed tags render exactly like older markup. One
 * helper rewrites a page into its older spelling by string replacement, another renders both
 * spellings and compares the results, and three tests feed them hand-written or generated pages.
 * Those tests spell out no layout: the expected output is whatever the renderer gives for DIV, BR,
 * HR and P. The other two tests cover near misses, which the rewriting leaves untouched, so they
 * compare with literal text or a second page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/options.h"
#include "support/render_doc.h"

namespace zemu {
namespace {

using test::render_doc;

// Later HTML's block elements and XHTML's empty-element form render as the
// same page written with DIV and with plain BR and HR would.
constexpr const char* BLOCK_NAMES[] = {
    "article", "aside", "details", "dialog", "figcaption", "figure", "footer",
    "header", "hgroup", "main", "nav", "section", "summary",
};

// The page with every later block element renamed DIV, and every
// empty-element form of BR, HR and P written as the plain tag.
std::string as_old_markup(std::string page) {
    auto replace_all = [&page](const std::string& from, const std::string& to) {
        // The search resumes after the inserted text, so a replacement is never scanned again.
        for (size_t at = 0; (at = page.find(from, at)) != std::string::npos; at += to.size())
            page.replace(at, from.size(), to);
    };
    for (const char* name : BLOCK_NAMES) {
        std::string lower = name, upper = name;
        // Works only for the letters a to z, so a name in BLOCK_NAMES must be all lower case,
        // without digits or hyphens.
        for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
        for (const std::string& n : {lower, upper}) {
            // The character after the name is part of the match, so "<nav>" and "<nav " are
            // renamed but "<navbar>" is not. Mixed case such as "<Nav>" is left alone too.
            replace_all("<" + n + ">", "<div>");
            replace_all("<" + n + " ", "<div ");
            replace_all("</" + n + ">", "</div>");
        }
    }
    for (const char* tag : {"br", "BR", "Br", "hr", "HR", "p", "P"}) {
        replace_all(std::string("<") + tag + "/>", std::string("<") + tag + ">");
        // The slash becomes a blank, which keeps the attributes after it and the length of the
        // tag.
        replace_all(std::string("<") + tag + "/ ", std::string("<") + tag + "  ");
    }
    return page;
}

void expect_same_as_old_markup(const std::vector<std::string>& pages) {
    for (const std::string& page : pages) {
        std::string old = as_old_markup(page);
        // A page without newer markup would be compared with itself and pass whatever the renderer
        // did. A failure here leaves this helper at once, so the remaining pages go unchecked.
        ASSERT_NE(old, page) << "the case changes nothing: " << page;
        test::Rendered now = render_doc(page);
        test::Rendered then = render_doc(old);
        EXPECT_EQ(now.marked, then.marked) << page;
        EXPECT_EQ(now.text, then.text) << page;
    }
}

class ModernMarkup : public test::RenderTest {};

TEST_F(ModernMarkup, LaterBlockElementsActAsDiv) {
    std::vector<std::string> pages;
    for (const char* name : BLOCK_NAMES) {
        std::string n = name;
        pages.push_back("site<" + n + ">menu</" + n + ">first paragraph");
        pages.push_back("a<" + n + " align=center>centred</" + n + ">b");
        pages.push_back("a<" + n + " class=x align=\"right\">right</" + n + ">b");
    }
    pages.push_back("<HEADER>Name</HEADER><NAV><UL><LI>one<LI>two</UL></NAV><MAIN><SECTION>"
                    "<ARTICLE><H1>Title</H1><P>text</ARTICLE></SECTION></MAIN><FOOTER>end</FOOTER>");
    pages.push_back("<details><summary>more</summary>hidden text</details><figure>pic"
                    "<figcaption>caption</figcaption></figure><aside>note</aside><dialog>ask</dialog>"
                    "<hgroup><h2>a</h2><h3>b</h3></hgroup>");
    pages.push_back("<center><section align=left>left in centre</section>after</center>");
    expect_same_as_old_markup(pages);
}

TEST_F(ModernMarkup, EmptyElementFormActsAsThePlainTag) {
    expect_same_as_old_markup({
        "one<br/>two<BR/>three<Br/>four",
        "above<hr/>below<HR/>end",
        "text<p/>next",
        "<center>a<br/>b<hr/>c</center>",
        "<ul><li>a<br/>b</ul>",
        "<pre>x<br/>y</pre>",
    });
}

TEST_F(ModernMarkup, NamesThatMerelyBeginLikeABlockElementStayUnknown) {
    // Only the whole name acts: these match nothing, as before.
    for (const char* page : {"a<navbar>b", "a<headers>b", "a<mainly>b", "a<sections>b", "a<asides>b"}) {
        // The shared helper can't be used for these names: the rewriting would not change the
        // page, and its first assertion would fail.
        test::Rendered r = render_doc(page);
        EXPECT_EQ(r.marked, "ab\n") << page;
    }
}

TEST_F(ModernMarkup, SlashElsewhereInTheTagChangesNothing) {
    // "/" after a blank, inside a value, or a closing tag's own "/".
    EXPECT_EQ(render_doc("a<br />b").marked, render_doc("a<br>b").marked);
    EXPECT_EQ(render_doc("a<hr width=\"50%\" />b").marked, render_doc("a<hr width=\"50%\">b").marked);
    // Link targets have to be written out for the slash inside the quoted value to show in the
    // result.
    options.link_paths = 1;
    options.link_external_only = 0;
    EXPECT_EQ(render_doc("<a href=\"x/y.htm\">t</a>").marked, "t<x/y.htm>\n");
    // No name before the "/" of a closing tag: its trailing "/" still
    // makes it match nothing.
    EXPECT_EQ(render_doc("a<p>b</p/>c").marked, render_doc("a<p>b<x>c").marked);
    EXPECT_EQ(render_doc("a<center>b</center/>c").marked, render_doc("a<center>b<x>c").marked);
}

TEST_F(ModernMarkup, LargeGeneratedPage) {
    // Every element and form in many orders and depths, deterministic.
    std::string page = "<html><head><title>t</title></head><body>";
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same page on each
        // run. The result is taken from the upper half because the low bits of such a generator
        // repeat quickly.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const char* aligns[] = {"", " align=center", " align=right", " align=left", " ALIGN=CENTER"};
    int open = 0;
    std::vector<std::string> stack;
    for (int i = 0; i < 20000; ++i) {
        switch (next(8)) {
        case 0:
        case 1: {
            // 13 is the number of entries in BLOCK_NAMES and must follow it when a name is added
            // or removed.
            std::string n = BLOCK_NAMES[next(13)];
            if (next(2)) for (char& c : n) c = static_cast<char>(c - 'a' + 'A');
            page += "<" + n + aligns[next(5)] + ">";
            // Kept in the case just chosen, so that the closing tag is spelled like its opening
            // tag.
            stack.push_back(n);
            ++open;
            break;
        }
        case 2:
            // Closes the innermost open element. Opening has two of the eight cases and closing
            // one, so nesting tends to deepen, and elements may still be open when the body ends.
            if (!stack.empty()) {
                page += "</" + stack.back() + ">";
                stack.pop_back();
            }
            break;
        case 3: page += next(2) ? "<br/>" : "<BR/>"; break;
        case 4: page += next(2) ? "<hr/>" : "<p/>"; break;
        case 5: page += "<ul><li>item " + std::to_string(i) + "</ul>"; break;
        default: page += " text" + std::to_string(i) + " "; break;
        }
    }
    page += "</body></html>";
    // Guards against a generator that hardly opens anything; with two cases in eight, 20000 rounds
    // should give around 5000.
    ASSERT_GT(open, 1000);
    expect_same_as_old_markup({page});
}

}  // namespace
}  // namespace zemu
