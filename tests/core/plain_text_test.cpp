// The terminal's plain text of HTML, shared by the dictionary and fortune
// commands.
#include <gtest/gtest.h>

#include "base/gbk.h"
#include "cli/plain_text.h"

using zudora::cli::plainText;
using zudora::cli::withoutBlankRuns;

TEST(PlainText, TagsBreaksAndEntities) {
    struct Case { const char *html, *text; } cases[] = {
        {"", ""},
        {"a<br>b<BR>c<br/>d<br />e", "a\nb\nc\nd\ne"},
        {"<b>涵</b><br>拼音：hán", "涵\n拼音：hán"},
        {"<p>one</p><P>two</P>", "one\ntwo\n"},
        {"<h3>T</h3><H1>U</H1>x", "T\nU\nx"},
        {"<table><tr><th>年柱</th><th>月柱</th></tr><TR><TD>壬辰</TD><td>乙巳</td></TR></table>",
         "年柱 月柱 \n壬辰 乙巳 \n"},
        {"<hr><td-like>x</hx>", "x"},
        {"&lt;b&gt; &quot;q&quot; &#39;s&#39; a&amp;b&nbsp;c", "<b> \"q\" 's' a&b c"},
        // Read once: an escaped entity stays an entity.
        {"&amp;lt; &amp;nbsp;", "&lt; &nbsp;"},
        // Unknown entities and a lone ampersand stay as they are.
        {"&copy; & &", "&copy; & &"},
        {"a<script>alert('<br>')</script>b<STYLE>p{}</STYLE>c", "abc"},
        {"x<span class=\"y\">y</span>", "xy"},
        // A tag left open drops the rest.
        {"kept<br unfinished", "kept"},
        {"a > b", "a > b"},
    };
    for (const auto &c : cases) EXPECT_EQ(plainText(c.html), c.text) << c.html;
}

TEST(PlainText, GbkBytesPassThrough) {
    // GBK text goes through unchanged between the tags, whatever its bytes.
    const std::string gbk = zudora::gbk::G("八字：壬辰 乙巳 五行齐全");
    EXPECT_EQ(plainText("<p>" + gbk + "</p>"), gbk + "\n");
}

TEST(PlainText, BlankRunsOfBrowserLayout) {
    struct Case { const char *in, *out; } cases[] = {
        {"", ""},
        {"\n\n  \r\n", ""},
        {"a", "a"},
        {"\r\n\na\nb\n", "a\nb"},
        {"a\n \n\t\n\r\nb", "a\n\nb"},
        {"  a \n\nb\n\n\n", "  a \n\nb"},   // lines keep their own blanks
    };
    for (const auto &c : cases) EXPECT_EQ(withoutBlankRuns(c.in), c.out) << c.in;
}
