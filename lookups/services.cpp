#include "lookups/services.h"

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

// Seconds as milliseconds; nothing for a text that is not a positive number.
bool seconds(const std::string &text, long &ms) {
    const std::string t = trim(text);
    if (t.empty() || t.size() > 5) return false;
    long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v <= 0) return false;
    ms = v * 1000;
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
    return a;
}

void ServiceSettings::set(Service s, const std::string &addr) { address[static_cast<int>(s)] = NormaliseAddress(addr); }

ServiceSettings LoadServiceSettings(const std::filesystem::path &ini) {
    ServiceSettings out;
    const IniFile f = IniFile::load(ini);
    const std::string sec = gbk::G("服务");
    for (int i = 0; i < kServiceCount; ++i) {
        const auto s = static_cast<Service>(i);
        out.set(s, f.value(sec, ServiceKey(s)));
        if (const char *env = std::getenv(kEnv[i])) out.set(s, env);
    }
    if (auto p = f.find(sec, gbk::G("血型参数")); p && !p->empty()) out.bloodParams = *p;
    seconds(f.value(sec, gbk::G("连接超时秒")), out.limits.connectTimeoutMs);
    seconds(f.value(sec, gbk::G("请求超时秒")), out.limits.totalTimeoutMs);
    if (const char *env = std::getenv("ZUDORA_SERVICE_CONNECT_TIMEOUT")) seconds(env, out.limits.connectTimeoutMs);
    if (const char *env = std::getenv("ZUDORA_SERVICE_TIMEOUT")) seconds(env, out.limits.totalTimeoutMs);
    return out;
}

} // namespace zudora::lookups
