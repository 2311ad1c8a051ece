#include "lookups/web_client.h"

// libcurl is opened on the first request, not linked: linking it loads its
// whole TLS, LDAP and Kerberos stack (some twenty libraries with their start-up
// work) into every process, which cost each command and the workbench several
// milliseconds and megabytes although most never send a request.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "base/gbk.h"
#include "base/gbk_checks.h"
#include "base/shared_library.h"

namespace zudora::lookups {

const char *const kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

const std::string &FailureResult() {
    static const std::string failure(255, '\0');
    return failure;
}

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::string lowerText(std::string_view s) {
    std::string out(s);
    for (char &c : out) c = lower(c);
    return out;
}

// Position of `needle` in `hay` from `from`, ignoring ASCII case.
std::size_t findNoCase(std::string_view hay, std::string_view needle, std::size_t from = 0) {
    if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
    if (hay.size() < needle.size()) return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && lower(hay[i + k]) == lower(needle[k])) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

bool containsNoCase(std::string_view hay, std::string_view needle) {
    return findNoCase(hay, needle) != std::string_view::npos;
}

// Cookies kept per host (lower case, no port): name -> value, in arrival order.
struct CookieJar {
    std::mutex mutex;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byHost;
};
CookieJar &jar() {
    static CookieJar j;
    return j;
}

void keepCookie(const std::string &host, const std::string &name, const std::string &data) {
    // The data may carry attributes ("abc; path=/"); the value is what comes
    // before the first ";".
    std::string value = data.substr(0, data.find(';'));
    auto &j = jar();
    std::lock_guard lock(j.mutex);
    auto &list = j.byHost[host];
    for (auto &c : list)
        if (c.first == name) {
            c.second = value;
            return;
        }
    list.emplace_back(name, value);
}

std::string cookieLine(const std::string &host) {
    auto &j = jar();
    std::lock_guard lock(j.mutex);
    auto it = j.byHost.find(host);
    if (it == j.byHost.end() || it->second.empty()) return {};
    std::string line = "Cookie: ";
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        if (i) line += "; ";
        line += it->second[i].first + "=" + it->second[i].second;
    }
    return line;
}

// What one request collects; a part past its limit stops the transfer
// (returning less than given makes libcurl fail with a write error).
struct Received {
    std::string body, headers;
    std::size_t maxBody = 0;
    bool bodyTooLong = false, headersTooLong = false;
};

size_t collectBody(char *data, size_t size, size_t n, void *out) {
    auto *r = static_cast<Received *>(out);
    if (size * n > r->maxBody - r->body.size()) {
        r->bodyTooLong = true;
        return 0;
    }
    r->body.append(data, size * n);
    return size * n;
}

size_t collectHeader(char *data, size_t size, size_t n, void *out) {
    auto *r = static_cast<Received *>(out);
    std::string_view line(data, size * n);
    // A new status line (after a 100 Continue, say) starts the block again.
    if (line.starts_with("HTTP/")) r->headers.clear();
    if (line.size() > kMaxHeaderBytes - r->headers.size()) {
        r->headersTooLong = true;
        return 0;
    }
    r->headers.append(line);
    return size * n;
}

// The value of "charset=" in `text` (lower case, without quotes), or empty.
std::string charsetIn(std::string_view text) {
    const auto at = findNoCase(text, "charset=");
    if (at == std::string_view::npos) return {};
    std::size_t p = at + 8;
    while (p < text.size() && (text[p] == '"' || text[p] == '\'' || text[p] == ' ')) ++p;
    std::size_t e = p;
    while (e < text.size() && (std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '-' || text[e] == '_'))
        ++e;
    return lowerText(text.substr(p, e - p));
}

std::string canonicalCharset(const std::string &name) {
    if (name == "utf-8" || name == "utf8") return "utf-8";
    if (name == "gbk" || name == "gb2312" || name == "gb18030" || name == "x-gbk" || name == "euc-cn" ||
        name == "cp936")
        return "gbk";
    return name;
}

std::string headerCharsetOf(std::string_view rawHeaders) {
    for (std::size_t pos = 0; pos < rawHeaders.size();) {
        auto eol = rawHeaders.find("\r\n", pos);
        if (eol == std::string_view::npos) eol = rawHeaders.size();
        std::string_view line = rawHeaders.substr(pos, eol - pos);
        if (line.size() > 13 && containsNoCase(line.substr(0, 13), "Content-Type:")) return charsetIn(line);
        pos = eol + 2;
    }
    return {};
}

struct CurlApi {
    bool loaded = false;
    CURLcode (*global_init)(long) = nullptr;
    CURL *(*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL *, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL *) = nullptr;
    CURLcode (*easy_getinfo)(CURL *, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL *) = nullptr;
    const char *(*easy_strerror)(CURLcode) = nullptr;
    curl_slist *(*slist_append)(curl_slist *, const char *) = nullptr;
    void (*slist_free_all)(curl_slist *) = nullptr;
};

// Loaded once; every entry point must be there or none is used.
const CurlApi &curlApi() {
    static const CurlApi api = [] {
        CurlApi a;
        void *lib = openSharedLibrary("libcurl.so.4");
        if (!lib) return a;
        auto get = [lib](auto &fn, const char *name) { return loadSymbol(lib, fn, name); };
        a.loaded = get(a.global_init, "curl_global_init") && get(a.easy_init, "curl_easy_init") &&
                   get(a.easy_setopt, "curl_easy_setopt") && get(a.easy_perform, "curl_easy_perform") &&
                   get(a.easy_getinfo, "curl_easy_getinfo") && get(a.easy_cleanup, "curl_easy_cleanup") &&
                   get(a.easy_strerror, "curl_easy_strerror") && get(a.slist_append, "curl_slist_append") &&
                   get(a.slist_free_all, "curl_slist_free_all");
        if (a.loaded) a.global_init(CURL_GLOBAL_DEFAULT);
        return a;
    }();
    return api;
}

std::string reasonOf(CURLcode rc) {
    switch (rc) {
    case CURLE_OPERATION_TIMEDOUT: return gbk::G("服务没有在限定时间内回答（超时）");
    case CURLE_COULDNT_CONNECT: return gbk::G("无法连接服务");
    case CURLE_COULDNT_RESOLVE_HOST: return gbk::G("找不到服务的地址");
    case CURLE_URL_MALFORMAT: return gbk::G("服务地址无效");
    case CURLE_GOT_NOTHING: return gbk::G("服务没有回答");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_RECV_ERROR: return gbk::G("服务的回答无法读取");
    default: return gbk::G("网络错误：") + curlApi().easy_strerror(rc);
    }
}

struct CurlHandle {
    CURL *h = nullptr;
    curl_slist *headers = nullptr;
    CurlHandle() {
        if (curlApi().loaded) h = curlApi().easy_init();
    }
    ~CurlHandle() {
        if (headers) curlApi().slist_free_all(headers);
        if (h) curlApi().easy_cleanup(h);
    }
};

bool isBlank(const std::string &s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

} // namespace

void ClearCookies() {
    auto &j = jar();
    std::lock_guard lock(j.mutex);
    j.byHost.clear();
}

std::string HostOfUrl(std::string_view url, bool keepPort) {
    std::size_t from = 0;
    if (auto p = findNoCase(url, "http://"); p != std::string_view::npos) from = p + 7;
    std::string_view rest = url.substr(from);
    std::string_view host = rest.substr(0, rest.find('/'));
    if (!keepPort) host = host.substr(0, host.find(':'));
    return lowerText(host);
}

int PortOfUrl(std::string_view url) {
    const std::string host = HostOfUrl(url, true);
    const auto colon = host.find(':');
    if (colon == std::string::npos) return 80;
    // Digits past 65535 make no port: 0, which a request refuses (and no overflow).
    int port = 0;
    for (std::size_t i = colon + 1; i < host.size() && std::isdigit(static_cast<unsigned char>(host[i])); ++i) {
        port = port * 10 + (host[i] - '0');
        if (port > 65535) return 0;
    }
    return port;
}

std::string PathOfUrl(std::string_view url) {
    // The host is looked for where HostOfUrl took it from (after "http://"),
    // so a host such as "p" is not found inside the scheme itself.
    const std::string host = HostOfUrl(url, false);
    std::size_t from = 0;
    if (auto p = findNoCase(url, "http://"); p != std::string_view::npos) from = p + 7;
    std::size_t at = findNoCase(url, host, from);
    if (at == std::string_view::npos) at = from;
    const auto slash = url.find('/', at + host.size());
    if (slash == std::string_view::npos) return "/";
    return std::string(url.substr(slash));
}

std::string PercentEncodeAll(std::string_view text) {
    static const char *hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        out += '%';
        if (c >= 16) out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

std::string CutBetween(std::string_view page, std::string_view start, std::string_view end, CutMode mode,
                       std::vector<std::string> *pieces) {
    if (mode == CutMode::AllPieces) {
        if (start.empty() || end.empty()) return {};
        std::vector<std::string> found;
        std::size_t from = 0;
        while (true) {
            const auto s = findNoCase(page, start, from);
            if (s == std::string_view::npos) break;
            const auto e = page.find(end, s);
            const auto bodyAt = s + start.size();
            if (e == std::string_view::npos || e < bodyAt)
                found.emplace_back();
            else
                found.emplace_back(page.substr(bodyAt, e - bodyAt));
            from = s + 1;
        }
        std::string first = found.empty() ? std::string() : found.front();
        if (pieces) *pieces = std::move(found);
        return first;
    }
    if (start.empty() && end.empty()) return {};
    if (start.empty()) {
        const auto e = page.find(end);
        return e == std::string_view::npos ? std::string() : std::string(page.substr(0, e));
    }
    const auto s = page.find(start);
    if (s == std::string_view::npos) return {};
    std::string_view after = page.substr(s + start.size());
    if (end.empty()) return std::string(after);
    const auto e = after.find(end);
    return e == std::string_view::npos ? std::string() : std::string(after.substr(0, e));
}

std::string ReplacePairs(std::string_view text, const std::vector<std::pair<std::string, std::string>> &pairs) {
    std::string cur(text);
    for (const auto &[find, repl] : pairs) {
        if (find.empty()) continue;
        std::string out;
        out.reserve(cur.size());
        std::size_t pos = 0;
        while (true) {
            const auto hit = cur.find(find, pos);
            if (hit == std::string::npos) break;
            out.append(cur, pos, hit - pos);
            out += repl;
            pos = hit + find.size();
        }
        out.append(cur, pos, std::string::npos);
        cur = std::move(out);
    }
    return cur;
}

std::string HttpRequest(const std::string &url, const std::string &method, const std::string &proxy,
                        const std::string &headers, const std::string &body, std::string *responseHeaders,
                        HttpOutcome *outcome, const HttpLimits &limits) {
    HttpOutcome local;
    HttpOutcome &out = outcome ? *outcome : local;
    out = {};
    const std::string m = lowerText(method);
    const bool get = m.empty() || m == "get";
    const bool post = m == "post";
    if (!get && !post) {
        out.reason = gbk::G("不支持的请求方法");
        return FailureResult();
    }
    const std::string host = HostOfUrl(url, false);
    const int port = PortOfUrl(url);
    const std::string path = PathOfUrl(url);
    if (host.empty() || port <= 0 || port > 65535) {
        out.reason = gbk::G("服务地址无效");
        return FailureResult();
    }

    // Complete the caller's header text.
    std::string h = headers;
    if (!containsNoCase(h, "Accept: "))
        h += "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
             "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
    if (!containsNoCase(h, "Referer: ")) h += "Referer: " + url + "\r\n";
    if (!containsNoCase(h, "Accept-Language: ")) h += "Accept-Language: zh-cn\r\n";
    if (post && !body.empty()) {
        if (!containsNoCase(h, "Content-Type: ")) h += "Content-Type: application/x-www-form-urlencoded\r\n";
        h += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }

    CurlHandle c;
    if (!c.h) {
        out.reason = gbk::G("无法建立网络连接");
        return FailureResult();
    }
    for (std::size_t pos = 0; pos < h.size();) {
        auto eol = h.find("\r\n", pos);
        if (eol == std::string::npos) eol = h.size();
        if (eol > pos) c.headers = curlApi().slist_append(c.headers, h.substr(pos, eol - pos).c_str());
        pos = eol + 2;
    }
    if (auto cookies = cookieLine(host); !cookies.empty()) c.headers = curlApi().slist_append(c.headers, cookies.c_str());
    c.headers = curlApi().slist_append(c.headers, "Expect:");   // no 100-continue round trip
    if (post && body.empty()) {
        // Neither Content-Type nor Content-Length for an empty POST.
        c.headers = curlApi().slist_append(c.headers, "Content-Type:");
    }

    // The request line carries the path exactly as given (GBK bytes untouched).
    const std::string base = "http://" + host + ":" + std::to_string(port) + "/";
    Received got;
    got.maxBody = limits.maxBodyBytes;
    curlApi().easy_setopt(c.h, CURLOPT_URL, base.c_str());
    curlApi().easy_setopt(c.h, CURLOPT_REQUEST_TARGET, path.c_str());
    curlApi().easy_setopt(c.h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curlApi().easy_setopt(c.h, CURLOPT_USERAGENT, kUserAgent);
    curlApi().easy_setopt(c.h, CURLOPT_HTTPHEADER, c.headers);
    curlApi().easy_setopt(c.h, CURLOPT_FOLLOWLOCATION, 0L);
    curlApi().easy_setopt(c.h, CURLOPT_NOSIGNAL, 1L);
    curlApi().easy_setopt(c.h, CURLOPT_PROTOCOLS_STR, "http");
    curlApi().easy_setopt(c.h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curlApi().easy_setopt(c.h, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curlApi().easy_setopt(c.h, CURLOPT_WRITEFUNCTION, collectBody);
    curlApi().easy_setopt(c.h, CURLOPT_WRITEDATA, &got);
    curlApi().easy_setopt(c.h, CURLOPT_HEADERFUNCTION, collectHeader);
    curlApi().easy_setopt(c.h, CURLOPT_HEADERDATA, &got);
    if (isBlank(proxy)) {
        curlApi().easy_setopt(c.h, CURLOPT_PROXY, "");
        curlApi().easy_setopt(c.h, CURLOPT_NOPROXY, "*");
    } else {
        curlApi().easy_setopt(c.h, CURLOPT_PROXY, proxy.c_str());
    }
    if (post && !body.empty()) {
        curlApi().easy_setopt(c.h, CURLOPT_POSTFIELDS, body.data());
        curlApi().easy_setopt(c.h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else if (post) {
        curlApi().easy_setopt(c.h, CURLOPT_CUSTOMREQUEST, "POST");
    }

    const CURLcode rc = curlApi().easy_perform(c.h);
    if (got.bodyTooLong) {
        out.reason = gbk::G("服务的回答超过 ") + std::to_string(limits.maxBodyBytes / 1024) +
                     gbk::G(" KB 的上限，已停止接收");
        return FailureResult();
    }
    if (got.headersTooLong || rc == CURLE_OUT_OF_MEMORY) {
        // libcurl refuses a header line past its own limit as "out of memory".
        out.reason = gbk::G("服务的回答头过大，已停止接收");
        return FailureResult();
    }
    if (rc != CURLE_OK) {
        out.reason = reasonOf(rc);
        return FailureResult();
    }
    const std::string &rawHeaders = got.headers;
    out.charset = headerCharsetOf(rawHeaders);
    curlApi().easy_getinfo(c.h, CURLINFO_RESPONSE_CODE, &out.status);
    out.ok = true;

    if (responseHeaders) *responseHeaders = rawHeaders.size() < 1024 ? rawHeaders : std::string(1024, ' ');
    // Keep the cookies the answer sets, for later requests to this host.
    for (std::size_t pos = 0; pos < rawHeaders.size();) {
        auto eol = rawHeaders.find("\r\n", pos);
        if (eol == std::string::npos) eol = rawHeaders.size();
        std::string_view line(rawHeaders.data() + pos, eol - pos);
        if (line.size() > 12 && containsNoCase(line.substr(0, 12), "Set-Cookie: ")) {
            std::string_view rest = line.substr(12);
            const auto eq = rest.find('=');
            if (eq != std::string_view::npos && eq > 0)
                keepCookie(host, std::string(rest.substr(0, eq)), std::string(rest.substr(eq + 1)));
        }
        pos = eol + 2;
    }
    return std::move(got.body);
}

std::string AnswerCharset(std::string_view page, std::string_view headerCharset) {
    if (!headerCharset.empty()) return canonicalCharset(lowerText(headerCharset));
    if (page.starts_with("\xEF\xBB\xBF")) return "utf-8";
    const std::string_view head = page.substr(0, 4096);
    for (std::size_t at = findNoCase(head, "<meta"); at != std::string_view::npos; at = findNoCase(head, "<meta", at + 5)) {
        const auto end = head.find('>', at);
        if (end == std::string_view::npos) break;
        if (std::string declared = charsetIn(head.substr(at, end - at)); !declared.empty())
            return canonicalCharset(declared);
    }
    // Nothing declared: the services answer GBK, which is almost never
    // well-formed UTF-8 once it holds a Chinese character.
    return gbk::looksLikeUtf8(page) || (page.size() > 64 && !gbk::isAscii(page) && gbk::isValidUtf8(page)) ? "utf-8"
                                                                                                     : "gbk";
}

std::string AnswerAsGbk(std::string_view page, std::string_view headerCharset) {
    if (AnswerCharset(page, headerCharset) != "utf-8") return std::string(page);
    if (page.starts_with("\xEF\xBB\xBF")) page.remove_prefix(3);
    return gbk::fromUtf8Lossy(page);
}

std::string HttpRequestText(const std::string &url, const std::string &method, const std::string &proxy,
                            const std::string &headers, const std::string &body, std::string *responseHeaders,
                            HttpOutcome *outcome, const HttpLimits &limits) {
    std::string m = method;
    for (char &ch : m) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string raw = HttpRequest(url, m, proxy, headers, body, responseHeaders, outcome, limits);
    const auto zero = raw.find('\0');
    if (zero != std::string::npos) raw.resize(zero);
    return raw;
}

} // namespace zudora::lookups
