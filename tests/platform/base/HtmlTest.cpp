/*
 * Checks pf::html::sanitize by its exact output: formatting survives in one normal spelling, what
 * runs or loads something goes, and broken markup becomes balanced tags or escaped text. Tables of
 * Case pass through expectSanitized, which also feeds the expected output back in, so an expected
 * string must itself be a fixed point. Inputs built in code call sanitize directly and check a
 * prefix, a size or tag counts. decodeEntity has a table of its own.
 */
#include "platform/base/Html.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    // A std::string rather than a pointer, because one case holds a NUL byte at which a C string
    // would end.
    std::string in;
    std::string out;
};

// Each case comes out as given, and its result is a fixed point.
template <size_t N>
void expectSanitized(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pf::html::sanitize(c.in), c.out);
        // Catches double escaping: a&lt;b has to come back unchanged, not as a&amp;lt;b.
        EXPECT_EQ(pf::html::sanitize(c.out), c.out) << "sanitised twice";
    }
}

TEST(HtmlTest, FormattingIsKeptWithItsHarmlessAttributes) {
    // The output has one spelling whatever the input used: lower-case names, double-quoted values,
    // nowrap written as nowrap="", void elements without a slash. An end tag for a void element,
    // such as </br>, is dropped rather than read as another break.
    const Case cases[] = {
        {"bold", "<b>风险提示</b>: 注意", "<b>风险提示</b>: 注意"},
        {"font", "<font color=red size='3' face=\"宋体\">x</font>",
         "<font color=\"red\" size=\"3\" face=\"宋体\">x</font>"},
        {"case", "<B>x</B><FONT COLOR=#ff0000>y</FONT>",
         "<b>x</b><font color=\"#ff0000\">y</font>"},
        {"table",
         "<table border=1 width=100%><tr><th>a</th><td colspan=2 align=center nowrap>b</td></tr>"
         "</table>",
         "<table border=\"1\" width=\"100%\"><tr><th>a</th><td colspan=\"2\" align=\"center\" "
         "nowrap=\"\">b</td></tr></table>"},
        {"blocks", "<center><div><p>a</p><pre>  b</pre></div></center><nobr>c</nobr>",
         "<center><div><p>a</p><pre>  b</pre></div></center><nobr>c</nobr>"},
        {"void", "a<br/>b<br>c<hr width=50% size=1></br></hr>",
         "a<br>b<br>c<hr width=\"50%\" size=\"1\">"},
        {"style", "<span style=\"color: red; font-weight: bold\">s</span>",
         "<span style=\"color: red; font-weight: bold\">s</span>"},
        {"first of a repeat", "<font color=red color=blue>x</font>",
         "<font color=\"red\">x</font>"},
        {"quote in a value", "<font face=a\"b>x</font>", "<font face=\"a&quot;b\">x</font>"},
    };
    expectSanitized(cases);
}

TEST(HtmlTest, ScriptAndWhatLoadsOrRunsAnythingGoes) {
    // Removal comes in three strengths. Script, style, iframe and object lose their content too,
    // and an unclosed script takes the rest of the text with it; links, forms and unknown elements
    // lose only their tags; a bad attribute goes while its element stays. Values are judged as
    // they would be understood: &#x61; is "a" and &#58; is ":", and the CSS escape \75 is "u", so
    // \75rl(x) counts as url(x).
    const Case cases[] = {
        {"script", "a<script>alert(1)</script>b", "ab"},
        {"script in capitals, unclosed", "a<SCRIPT src=x>alert(1)", "a"},
        {"script end with a blank", "a<script>x</script >b", "ab"},
        {"markup inside a script", "<script>document.write('<b>x</b>')</script>y", "y"},
        {"style element", "<style>body{background:url(x)}</style>t", "t"},
        {"frames and objects", "<iframe src=x>i</iframe><object data=x>o</object><embed src=x>e",
         "e"},
        {"link and meta", "<link rel=stylesheet href=x><meta http-equiv=refresh content=0>t", "t"},
        {"base", "<base href=\"http://example.invalid/\">t", "t"},
        {"event attributes", "<span onmouseover=\"x()\" ONCLICK=y style=\"color:red\">s</span>",
         "<span style=\"color:red\">s</span>"},
        {"link keeps its text", "<a href=\"javascript:alert(1)\">link</a>", "link"},
        {"image", "<img src=x onerror=alert(1)>", ""},
        {"form", "<form action=x><input value=v><button>b</button></form>", "b"},
        {"script address", "<font color=\"javascript:alert(1)\">f</font>", "<font>f</font>"},
        {"hidden in entities", "<font color=\"jav&#x61;script&#58;x\">f</font>", "<font>f</font>"},
        {"hidden in blanks", "<font face=\"java\tscript:x\">f</font>", "<font>f</font>"},
        {"data address", "<font face=\"DATA:text/html,x\">f</font>", "<font>f</font>"},
        {"style url", "<p style=\"background:url(x.png)\">p</p>", "<p>p</p>"},
        {"style expression", "<div style=\"width:expression(alert(1))\">d</div>", "<div>d</div>"},
        {"style escape", "<span style=\"background:\\75rl(x)\">s</span>", "<span>s</span>"},
        {"style comment", "<span style=\"background:u/**/rl(x)\">s</span>", "<span>s</span>"},
        {"style import", "<span style=\"@import 'x'\">s</span>", "<span>s</span>"},
        {"comment", "a<!-- <script>alert(1)</script> -->b", "ab"},
        {"unclosed comment", "a<!-- b", "a"},
        {"declaration", "<!DOCTYPE html><?xml version=\"1.0\"?>x", "x"},
        {"not a script", "<scripts>x</scripts>", "x"},
    };
    expectSanitized(cases);
}

TEST(HtmlTest, BrokenAndUnclosedTagsComeOutWellFormed) {
    // An end tag closes whatever is open inside its element: in <b><i>x</b>y</i> the </b> writes
    // </i></b>, and the later </i> then matches nothing and is dropped. A "<" that never becomes a
    // complete tag stays as escaped text, so nothing the reader typed is lost.
    const Case cases[] = {
        {"unclosed", "<b>bold<i>both", "<b>bold<i>both</i></b>"},
        {"misnested", "<b><i>x</b>y</i>", "<b><i>x</i></b>y"},
        {"stray ends", "</td>x</nobr></b>", "x"},
        {"a row cannot end the bill's line", "</nobr><br>x", "<br>x"},
        {"tag without its end", "a<b", "a&lt;b"},
        {"comparison", "1 < 2 > 0", "1 &lt; 2 &gt; 0"},
        {"open quote", "<font color=\"red>x", "&lt;font color=\"red&gt;x"},
        {"value at the end", "<font color=", "&lt;font color="},
        {"no name", "<>x</ >", "&lt;&gt;x&lt;/ &gt;"},
        {"name with a mark", "<b!>x</b!>", "x"},
        {"nul", std::string("a\0b", 3), "ab"},
        {"empty", "", ""},
    };
    expectSanitized(cases);
    // A tag too long for formatting is text; many that never close are read in a bounded time.
    const std::string longTag = "<font color=\"" + std::string(600, 'r') + "\">x</font>";
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(pf::html::sanitize(longTag).rfind("&lt;font", 0), 0u);
    // A value that escaping makes too long for a tag is left out, and the tag read back is the same.
    const std::string escapedLong = "<font color=\"" + std::string(200, '&') + "\" size=\"2\">x";
    // Each & grows to the five characters of &amp;, so 200 of them become 1000, more than the
    // 600-character value refused above. Only that attribute goes; size stays.
    const std::string once = pf::html::sanitize(escapedLong);
    EXPECT_EQ(once, "<font size=\"2\">x</font>");
    EXPECT_EQ(pf::html::sanitize(once), once);
    std::string unclosed;
    for (int i = 0; i < 5000; ++i) unclosed += "<a b='";
    // Each six-character piece grows to nine, because its "<" becomes the four characters of &lt;
    // and the other five stay.
    EXPECT_EQ(pf::html::sanitize(unclosed).size(), 5000u * 9);
    // Nesting beyond any formatting stops adding elements, and every one opened is closed.
    std::string deep;
    for (int i = 0; i < 500; ++i) deep += "<span>";
    const std::string out = pf::html::sanitize(deep + "x");
    size_t opened = 0, closed = 0;
    for (size_t p = out.find("<span>"); p != std::string::npos; p = out.find("<span>", p + 1))
        ++opened;
    for (size_t p = out.find("</span>"); p != std::string::npos; p = out.find("</span>", p + 1))
        ++closed;
    EXPECT_EQ(opened, closed);
    // Only shows that some limit below 500 applies, without fixing its value. The text inside the
    // refused elements must still come through, as the next check shows.
    EXPECT_LT(opened, 500u);
    EXPECT_NE(out.find('x'), std::string::npos);
}

TEST(HtmlTest, EntitiesStayAndABareAmpersandIsEscaped) {
    // A complete entity is kept as written, not decoded, and needs its semicolon: &amp without one
    // is a bare ampersand and becomes &amp;amp.
    const Case cases[] = {
        {"named", "&lt;b&gt; &amp; &nbsp; &hearts;", "&lt;b&gt; &amp; &nbsp; &hearts;"},
        {"numbers", "&#20013;&#x6587;&#X41;", "&#20013;&#x6587;&#X41;"},
        {"bare", "风险度 >= 100% & 追加", "风险度 &gt;= 100% &amp; 追加"},
        {"incomplete", "&#; &#x; &amp &1;", "&amp;#; &amp;#x; &amp;amp &amp;1;"},
    };
    expectSanitized(cases);
}

TEST(HtmlTest, EntitiesDecodeByNameAndNumber) {
    struct Decode {
        const char* in;
        // Characters consumed from the "&" through the ";", so 5 for "&amp;x" with the x left
        // over. 0 means no entity was recognised, and out then stays empty. NUL and surrogate
        // numbers are consumed but give U+FFFD.
        size_t used;
        const char* out;
    };
    const Decode cases[] = {
        {"&amp;x", 5, "&"},    {"&#x4e2d;", 8, "中"},     {"&#20013;", 8, "中"},
        {"&#0;", 4, "\uFFFD"}, {"&#xD800;", 8, "\uFFFD"}, {"&bogus;", 0, ""},
        {"&amp", 0, ""},       {"&#12a;", 0, ""},
    };
    for (const Decode& c : cases) {
        SCOPED_TRACE(c.in);
        std::string out;
        EXPECT_EQ(pf::html::decodeEntity(c.in, 0, out), c.used);
        EXPECT_EQ(out, c.out);
    }
}

}  // namespace
