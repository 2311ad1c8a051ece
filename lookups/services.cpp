#include "lookups/services.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "base/gbk.h"
#include "base/ini.h"

namespace zudora::lookups {
namespace {

const char *const kKeys[kServiceCount] = {"算命", "预测", "配对", "星座运程", "生肖配对", "字典", "姓氏起源"};
const char *const kEnv[kServiceCount] = {"ZUDORA_SERVICE_FORTUNE", "ZUDORA_SERVICE_PREDICT", "ZUDORA_SERVICE_MATCH",
                                         "ZUDORA_SERVICE_HOROSCOPE", "ZUDORA_SERVICE_ZODIAC", "ZUDORA_SERVICE_DICT",
                                         "ZUDORA_SERVICE_ORIGIN"};

std::string trim(const std::string &s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A positive number of at most five digits, times `unit`; nothing for any
// other text.
template <class T> bool number(const std::string &text, T &out, T unit) {
    const std::string t = trim(text);
    if (t.empty() || t.size() > 5) return false;
    long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v <= 0) return false;
    out = static_cast<T>(v) * unit;
    return true;
}

} // namespace

std::string ServiceKey(Service s) { return gbk::G(kKeys[static_cast<int>(s)]); }
const char *ServiceEnvName(Service s) { return kEnv[static_cast<int>(s)]; }

std::string NormaliseAddress(const std::string &text) {
    std::string a = trim(text);
    if (a.empty()) return {};
    const auto scheme = a.find("://");
    if (scheme == std::string::npos)
        a = "http://" + a;
    else {
        std::string head = a.substr(0, scheme);
        for (char &c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head != "http") return {};
        a = "http://" + a.substr(scheme + 3);
    }
    while (a.size() > 7 && a.back() == '/') a.pop_back();
    if (a.size() <= 7 || a.find_first_of(" \t\"<>") != std::string::npos) return {};
    // The host: letters, digits, dots and dashes (or a bracketed IPv6
    // address), then at most a port of digits.
    const std::string authority = a.substr(7, a.find('/', 7) == std::string::npos ? std::string::npos : a.find('/', 7) - 7);
    std::size_t at = 0;
    if (!authority.empty() && authority[0] == '[') {
        at = authority.find(']');
        if (at == std::string::npos || authority.find_first_not_of("0123456789abcdefABCDEF:.", 1) < at) return {};
        ++at;
    } else {
        at = std::min(authority.find(':'), authority.size());
        if (at == 0) return {};
        for (std::size_t i = 0; i < at; ++i)
            if (!std::isalnum(static_cast<unsigned char>(authority[i])) && authority[i] != '.' && authority[i] != '-' &&
                authority[i] != '_')
                return {};
    }
    if (at < authority.size()) {
        const std::string port = authority.substr(at);
        if (port.size() < 2 || port.size() > 6 || port[0] != ':' ||
            port.find_first_not_of("0123456789", 1) != std::string::npos || std::stol(port.substr(1)) > 65535)
            return {};
    }
    return a;
}

void ServiceSettings::set(Service s, const std::string &addr) { address[static_cast<int>(s)] = NormaliseAddress(addr); }

ServiceSettings LoadServiceSettings(const std::filesystem::path &ini) {
    ServiceSettings out;
    const IniFile f = ini.empty() ? IniFile() : IniFile::load(ini);
    if (!f.problem().empty()) out.ignored.push_back(f.problem());
    const std::string sec = gbk::G("服务");
    // A value given but not usable is named with its reason.
    auto address = [&](Service s, const std::string &value, const std::string &where) {
        out.set(s, value);
        if (!out.has(s) && !trim(value).empty())
            out.ignored.push_back(where + " 的地址“" + gbk::toUtf8(value) + "”无效（只支持 http://），已忽略");
    };
    for (int i = 0; i < kServiceCount; ++i) {
        const auto s = static_cast<Service>(i);
        address(s, f.value(sec, ServiceKey(s)), "设置 [服务] " + std::string(kKeys[i]));
        if (const char *env = std::getenv(kEnv[i])) address(s, env, std::string("环境变量 ") + kEnv[i]);
    }
    if (auto p = f.find(sec, gbk::G("血型参数")); p && !p->empty()) out.bloodParams = *p;
    auto setting = [&](auto &target, auto unit, const char *key, const char *env) {
        if (auto v = f.find(sec, gbk::G(key)); v && !trim(*v).empty() && !number(*v, target, unit))
            out.ignored.push_back("设置 [服务] " + std::string(key) + " 的值“" + gbk::toUtf8(*v) +
                                  "”不是正整数，已忽略");
        if (const char *e = std::getenv(env); e && *e && !number(std::string(e), target, unit))
            out.ignored.push_back("环境变量 " + std::string(env) + " 的值“" + e + "”不是正整数，已忽略");
    };
    setting(out.limits.connectTimeoutMs, 1000L, "连接超时秒", "ZUDORA_SERVICE_CONNECT_TIMEOUT");
    setting(out.limits.totalTimeoutMs, 1000L, "请求超时秒", "ZUDORA_SERVICE_TIMEOUT");
    setting(out.limits.maxBodyBytes, std::size_t{1024}, "回答上限KB", "ZUDORA_SERVICE_MAX_BODY_KB");
    return out;
}

} // namespace zudora::lookups
