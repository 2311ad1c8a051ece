// The web client: URL splitting, encoding and cutting as pure functions, and
// requests against a local server on 127.0.0.1.
#include <gtest/gtest.h>

#include "base/gbk.h"
#include "lookups/web_client.h"
#include "tests/support/local_http_server.h"

using namespace zudora;
using namespace zudora::lookups;
using zudora::test::HttpReply;
using zudora::test::HttpRequestSeen;
using zudora::test::LocalHttpServer;

TEST(WebClientTest, UrlParts) {
    struct Case { const char *url, *host, *hostPort; int port; const char *path; };
    const Case cases[] = {
        {"http://example:8080/a/b?x=1", "example", "example:8080", 8080, "/a/b?x=1"},
        {"http://Example", "example", "example", 80, "/"},
        {"example.org/q", "example.org", "example.org", 80, "/q"},      // no scheme: starts with the host
        {"HTTP://Host:81", "host", "host:81", 81, "/"},
        {"http://a.b/path/http://c/", "a.b", "a.b", 80, "/path/http://c/"},
        {"http://p/p", "p", "p", 80, "/p"},                           // the host's text also occurs in the scheme
        {"http://t:8/", "t", "t:8", 8, "/"},
        {"http://t:65536/", "t", "t:65536", 0, "/"},                   // past the last port
        {"http://t:33333333333333/", "t", "t:33333333333333", 0, "/"}, // would overflow an int
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HostOfUrl(c.url, false), c.host);
        EXPECT_EQ(HostOfUrl(c.url, true), c.hostPort);
        EXPECT_EQ(PortOfUrl(c.url), c.port);
        EXPECT_EQ(PathOfUrl(c.url), c.path);
    }
}

TEST(WebClientTest, PercentEncodeCutAndReplace) {
    EXPECT_EQ(PercentEncodeAll("ab"), "%61%62");
    EXPECT_EQ(PercentEncodeAll(std::string(1, '\n')), "%A");
    EXPECT_EQ(PercentEncodeAll(gbk::G("张")), "%D5%C5");
    EXPECT_EQ(PercentEncodeAll("A"), "%41");
    EXPECT_EQ(PercentEncodeAll(std::string("\0", 1)), "%0");

    const std::string page = "x<b>1</b><b>2</b>";
    struct Cut { const char *start, *end, *want; };
    const Cut cuts[] = {
        {"<b>", "</b>", "1"},          {"", "</b>", "x<b>1"},   {"</b>", "", "<b>2</b>"},
        {"<i>", "</b>", ""},           {"<b>", "</i>", ""},     {"<B>", "</b>", ""},   // first-piece mode is case-sensitive
        {"", "", ""},
    };
    for (const auto &c : cuts) EXPECT_EQ(CutBetween(page, c.start, c.end), c.want) << c.start << "|" << c.end;

    std::vector<std::string> pieces;
    EXPECT_EQ(CutBetween(page, "<b>", "</b>", CutMode::AllPieces, &pieces), "1");
    EXPECT_EQ(pieces, (std::vector<std::string>{"1", "2"}));
    // All-pieces mode ignores the case of the start marker; a start without an
    // end after it gives an empty piece.
    CutBetween("<B>1</b><b>2", "<b>", "</b>", CutMode::AllPieces, &pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"1", ""}));
    // Overlapping start markers each give a piece.
    CutBetween("aaab", "aa", "b", CutMode::AllPieces, &pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", ""}));

    EXPECT_EQ(ReplacePairs("a<br>b<br>", {{"<br>", "\r\n"}}), "a\r\nb\r\n");
    // Pairs apply in order, each to the result of the previous one.
    EXPECT_EQ(ReplacePairs("abc", {{"a", "b"}, {"bb", "x"}, {"", "never"}}), "xc");
    // GBK bytes are compared as bytes: the trail byte of a character is never
    // split from its lead when the find text is a whole character.
    EXPECT_EQ(ReplacePairs(gbk::G("张三张"), {{gbk::G("张"), "Z"}}), "Z" + gbk::G("三") + "Z");
}

class WebClientServerTest : public ::testing::Test {
protected:
    void SetUp() override { ClearCookies(); }
};

TEST_F(WebClientServerTest, RequestLineDefaultHeadersAndBody) {
    LocalHttpServer server([](const HttpRequestSeen &) { return HttpReply::ok(gbk::G("好")); });
    const std::string url = server.url() + "/a/b?x=1";
    std::string headers;
    EXPECT_EQ(HttpRequest(url, "", "", "", "", &headers), gbk::G("好"));
    auto r = server.last();
    EXPECT_EQ(r.requestLine(), "GET /a/b?x=1 HTTP/1.1");
    EXPECT_EQ(r.header("User-Agent: "), kUserAgent);
    EXPECT_EQ(r.header("Accept: ").substr(0, 10), "image/gif,");
    EXPECT_EQ(r.header("Referer: "), url);
    EXPECT_EQ(r.header("Accept-Language: "), "zh-cn");
    EXPECT_EQ(r.count("Content-Length: "), 0);
    EXPECT_TRUE(headers.starts_with("HTTP/1.1 200 OK\r\n"));

    // The caller's own Referer is kept, and no second one is added.
    HttpRequest(url, "get", "", "Referer: http://elsewhere/\r\n", "");
    r = server.last();
    EXPECT_EQ(r.count("Referer: "), 1);
    EXPECT_EQ(r.header("Referer: "), "http://elsewhere/");

    // A POST with an empty body has no Content-Type and no Content-Length.
    HttpRequest(url, "POST", "", "", "");
    r = server.last();
    EXPECT_EQ(r.requestLine(), "POST /a/b?x=1 HTTP/1.1");
    EXPECT_EQ(r.count("Content-Type: "), 0);
    EXPECT_EQ(r.count("Content-Length: "), 0);

    // A POST body goes out byte for byte (GBK untouched) with its length.
    const std::string body = "xing=" + gbk::G("欧阳") + "&n=%D5%C5";
    HttpRequestText(url, "post", "", "", body);
    r = server.last();
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.count("Content-Type: "), 1);
    EXPECT_EQ(r.header("Content-Type: "), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.header("Content-Length: "), std::to_string(body.size()));
    EXPECT_EQ(r.count("Expect: "), 0);

    // A GBK path is sent as its bytes.
    HttpRequest(server.url() + "/" + gbk::G("字") + "?q=1", "", "", "", "");
    EXPECT_EQ(server.last().requestLine(), "GET /" + gbk::G("字") + "?q=1 HTTP/1.1");
}

TEST_F(WebClientServerTest, CookiesAreKeptPerHostAndSentBack) {
    int n = 0;
    LocalHttpServer server([&](const HttpRequestSeen &) {
        ++n;
        return n == 1 ? HttpReply::ok("a", "Set-Cookie: sid=abc; path=/\r\nSet-Cookie: lang=zh\r\n")
                      : n == 2 ? HttpReply::ok("b", "Set-Cookie: sid=def\r\n") : HttpReply::ok("c");
    });
    HttpRequest(server.url() + "/1", "", "", "", "");
    EXPECT_EQ(server.last().count("Cookie: "), 0);
    HttpRequest(server.url() + "/2", "POST", "", "", "x=1");
    EXPECT_EQ(server.last().header("Cookie: "), "sid=abc; lang=zh");
    HttpRequest(server.url() + "/3", "", "", "", "");
    EXPECT_EQ(server.last().header("Cookie: "), "sid=def; lang=zh");   // replaced, not added
}

TEST_F(WebClientServerTest, FailuresGiveTheFailureResultAndAReason) {
    // A slow service runs into the time-out.
    LocalHttpServer slow([](const HttpRequestSeen &) {
        HttpReply r = HttpReply::ok("late");
        r.delayMs = 3000;
        return r;
    });
    HttpOutcome o;
    HttpLimits quick{1000, 300};
    EXPECT_EQ(HttpRequest(slow.url() + "/", "", "", "", "", nullptr, &o, quick), FailureResult());
    EXPECT_FALSE(o.ok);
    EXPECT_NE(gbk::toUtf8(o.reason).find("超时"), std::string::npos);

    // Nothing listens.
    const std::string closed = "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/";
    EXPECT_EQ(HttpRequestText(closed, "GET", "", "", "", nullptr, &o), "");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(gbk::toUtf8(o.reason), "无法连接服务");

    // An answer that is not HTTP, and a connection closed without an answer.
    LocalHttpServer garbage([](const HttpRequestSeen &r) {
        HttpReply reply{"\x01\x02 garbage\r\n\r\n"};
        reply.close = r.requestLine().find("/close") != std::string::npos;
        return reply;
    });
    for (const char *path : {"/g", "/close"}) {
        EXPECT_EQ(HttpRequest(garbage.url() + path, "", "", "", "", nullptr, &o), FailureResult()) << path;
        EXPECT_FALSE(o.ok);
        EXPECT_FALSE(o.reason.empty());
    }

    // Other methods are refused before anything is sent.
    const auto before = garbage.requests().size();
    EXPECT_EQ(HttpRequest(garbage.url() + "/", "PUT", "", "", "x", nullptr, &o), FailureResult());
    EXPECT_EQ(garbage.requests().size(), before);
}

TEST_F(WebClientServerTest, ResponseHeadersThatDoNotFitReadAsBlanks) {
    LocalHttpServer server([](const HttpRequestSeen &) {
        return HttpReply::ok("x", "X-Long: " + std::string(1100, 'a') + "\r\n");
    });
    std::string headers;
    EXPECT_EQ(HttpRequest(server.url() + "/", "", "", "", "", &headers), "x");
    EXPECT_EQ(headers, std::string(1024, ' '));
}

TEST_F(WebClientServerTest, ZeroBytesEndTheTextAnswer) {
    LocalHttpServer server([](const HttpRequestSeen &) { return HttpReply::ok(std::string("ab\0cd", 5)); });
    EXPECT_EQ(HttpRequest(server.url() + "/", "", "", "", "").size(), 5u);
    EXPECT_EQ(HttpRequestText(server.url() + "/", "", "", "", ""), "ab");
}

TEST_F(WebClientServerTest, AnswersPastTheirLimitsStopAndSaySo) {
    // An endless body is cut off at the cap, not held until the time-out.
    LocalHttpServer endless([](const HttpRequestSeen &) {
        HttpReply r{"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"};
        r.endless = true;
        return r;
    });
    HttpOutcome o;
    HttpLimits capped;
    capped.maxBodyBytes = 256 * 1024;
    EXPECT_EQ(HttpRequest(endless.url() + "/", "", "", "", "", nullptr, &o, capped), FailureResult());
    EXPECT_FALSE(o.ok);
    EXPECT_NE(gbk::toUtf8(o.reason).find("超过 256 KB 的上限"), std::string::npos) << gbk::toUtf8(o.reason);

    // A body of exactly the cap arrives whole.
    LocalHttpServer exact([](const HttpRequestSeen &) { return HttpReply::ok(std::string(1000, 'y')); });
    capped.maxBodyBytes = 1000;
    EXPECT_EQ(HttpRequest(exact.url() + "/", "", "", "", "", nullptr, &o, capped), std::string(1000, 'y'));
    EXPECT_TRUE(o.ok);
    capped.maxBodyBytes = 999;
    EXPECT_EQ(HttpRequest(exact.url() + "/", "", "", "", "", nullptr, &o, capped), FailureResult());

    // An oversized header is named as such (not "out of memory").
    LocalHttpServer bigHeader([](const HttpRequestSeen &) {
        return HttpReply::ok("x", "X-Huge: " + std::string(300 * 1024, 'h') + "\r\n");
    });
    EXPECT_EQ(HttpRequest(bigHeader.url() + "/", "", "", "", "", nullptr, &o), FailureResult());
    EXPECT_EQ(gbk::toUtf8(o.reason), "服务的回答头过大，已停止接收");
}

TEST(WebClientTest, AnswerCharsetFromHeaderMetaOrBytes) {
    const std::string utf8 = "<p>\xE5\xBC\xA0\xE4\xB8\x89</p>";   // 张三 in UTF-8
    const std::string gbkText = "<p>" + gbk::G("张三") + "</p>";
    struct Case { std::string page, header, charset; };
    const Case cases[] = {
        {gbkText, "utf-8", "utf-8"},   // the header wins
        {utf8, "GB2312", "gbk"},
        {utf8, "gb18030", "gbk"},
        {"<html><head><meta charset=\"UTF-8\">" + utf8, "", "utf-8"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">" + utf8, "", "gbk"},
        {"<META HTTP-EQUIV=Content-Type CONTENT='text/html;charset=utf8'>" + gbkText, "", "utf-8"},
        {"\xEF\xBB\xBF" + gbkText, "", "utf-8"},   // a byte-order mark
        {utf8, "", "utf-8"},                        // undeclared: well-formed UTF-8
        {gbkText, "", "gbk"},                       // undeclared: not UTF-8
        {"<p>plain</p>", "", "gbk"},
        {utf8, "big5", "big5"},
    };
    for (const Case &c : cases) EXPECT_EQ(AnswerCharset(c.page, c.header), c.charset) << c.page << " / " << c.header;

    EXPECT_EQ(AnswerAsGbk(utf8, "utf-8"), gbkText);
    EXPECT_EQ(AnswerAsGbk("\xEF\xBB\xBF" + utf8, ""), gbkText);
    EXPECT_EQ(AnswerAsGbk(gbkText, "gb2312"), gbkText);
    // A character GBK lacks (an emoji) becomes "?".
    EXPECT_EQ(AnswerAsGbk("a\xF0\x9F\x98\x80" "b", "utf-8"), "a?b");
}

TEST_F(WebClientServerTest, TheAnswerNamesItsCharset) {
    LocalHttpServer server([](const HttpRequestSeen &) {
        return HttpReply{"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=\"UTF-8\"\r\nContent-Length: 1\r\n"
                         "Connection: close\r\n\r\nx"};
    });
    HttpOutcome o;
    HttpRequest(server.url() + "/", "", "", "", "", nullptr, &o);
    EXPECT_EQ(o.charset, "utf-8");
}
