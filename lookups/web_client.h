// The small HTTP client of the fortune tools and the dictionary: one request
// function over libcurl, URL splitting, a percent-encoder for form values, a
// marker-based cutter and a batch replacer.
//
// Every text is a GBK byte string and passes through untouched: the client
// never converts character sets. The cutting functions are pure functions on
// byte strings (no state, no allocation beyond their results).
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zudora::lookups {

// The agent text every request sends.
extern const char *const kUserAgent;

// What a failed request returns: 255 zero bytes, which read as an empty text.
const std::string &FailureResult();

// Limits of one request. A dead service costs at most `totalTimeoutMs`.
// An answer is read up to `maxBodyBytes`; past it the request stops and
// fails with a reason (an endless answer never fills the memory). Response
// headers past kMaxHeaderBytes fail the same way.
struct HttpLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::size_t maxBodyBytes = std::size_t{4} << 20;
};
inline constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

// Why a request failed; `ok` true when an answer arrived (whatever its
// status). `reason` is a short Chinese text (GBK) for the user.
struct HttpOutcome {
    bool ok = false;
    long status = 0;
    std::string reason;
    std::string charset;   // of the Content-Type header, lower case; empty when none is given
};

// One request. `method` empty means GET; GET and POST are understood, any
// other method fails. `proxy` blank means a direct connection. `headers` are
// the caller's lines, each ending in "\r\n"; missing Accept, Referer and
// Accept-Language lines are added. A POST with a body also gets
// Content-Type (unless given) and Content-Length. Returns the body bytes, or
// FailureResult(). `responseHeaders` receives the raw response headers when
// they fit in 1024 bytes, else 1024 blanks. Cookies the answer sets are kept
// per host for the life of the process and sent with later requests to it.
std::string HttpRequest(const std::string &url, const std::string &method, const std::string &proxy,
                        const std::string &headers, const std::string &body,
                        std::string *responseHeaders = nullptr, HttpOutcome *outcome = nullptr,
                        const HttpLimits &limits = {});

// The same with the method upper-cased first; the body up to its first zero
// byte.
std::string HttpRequestText(const std::string &url, const std::string &method, const std::string &proxy,
                            const std::string &headers, const std::string &body,
                            std::string *responseHeaders = nullptr, HttpOutcome *outcome = nullptr,
                            const HttpLimits &limits = {});

// The character set of an answer: the header's (`headerCharset`), else the
// one the page declares in its first 4 KB (a meta charset, or a byte-order
// mark), else a guess (well-formed UTF-8 holding non-ASCII is UTF-8).
// "utf-8" or "gbk" (every GB family name is "gbk"), or the declared name
// when it is neither.
std::string AnswerCharset(std::string_view page, std::string_view headerCharset);

// The answer as a GBK text: a UTF-8 answer is converted (characters GBK lacks
// become "?"), anything else passes as it is.
std::string AnswerAsGbk(std::string_view page, std::string_view headerCharset);

// Forgets every kept cookie (tests).
void ClearCookies();

// URL parts. Only "http://" is understood; without it the URL starts with the
// host. Host in lower case, with its ":port" when `keepPort`.
std::string HostOfUrl(std::string_view url, bool keepPort);
int PortOfUrl(std::string_view url);   // 80 when none is given, 0 when not a port (above 65535)
std::string PathOfUrl(std::string_view url);   // "/" when none

// Every byte as "%" + upper-case hex without leading zero (张 -> %D5%C5,
// a byte 10 -> %A).
std::string PercentEncodeAll(std::string_view text);

enum class CutMode { FirstPiece, AllPieces };

// First-piece mode: the text between the first `start` and the first `end`
// after it (case-sensitive); with an empty `start` the text before the first
// `end`; with an empty `end` the text after the first `start`; empty when a
// marker is missing. All-pieces mode (both markers needed): for every
// occurrence of `start` (ignoring case) the text up to the next `end`, an
// empty piece when none follows; pieces go to `pieces` in page order and the
// first of them is returned.
std::string CutBetween(std::string_view page, std::string_view start, std::string_view end,
                       CutMode mode = CutMode::FirstPiece, std::vector<std::string> *pieces = nullptr);

// Replaces, pair by pair in order, every occurrence of each find text (an
// empty find text does nothing). Callers pass up to five pairs.
std::string ReplacePairs(std::string_view text, const std::vector<std::pair<std::string, std::string>> &pairs);

} // namespace zudora::lookups
