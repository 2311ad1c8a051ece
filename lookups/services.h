// Where the online services live. None is configured by default: every tool
// works without them and says so where it cannot. Addresses come from the
// section [服务] of zudora.ini (GBK keys, like the profile) and may be
// overridden by ZUDORA_SERVICE_* environment variables.
#pragma once
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "lookups/web_client.h"

namespace zudora::lookups {

enum class Service { Fortune = 0, Predict, Match, Horoscope, Zodiac, Dict, Origin };
constexpr int kServiceCount = 7;

struct ServiceSettings {
    // "http://host[:port]" per service, no trailing "/"; empty = not configured.
    std::array<std::string, kServiceCount> address;
    // The matching application's fixed parameters of the blood-type URL
    // ("&app_qid=…&app_sid=…&app_cid=0&bd_user=…&bd_sig=…").
    std::string bloodParams = "&app_qid=&app_sid=&app_cid=0&bd_user=&bd_sig=";
    HttpLimits limits;
    // Settings that were given but not used, each with its reason (UTF-8):
    // an address that is not http, a number that is not one, a settings
    // file that could not be read whole.
    std::vector<std::string> ignored;

    const std::string &of(Service s) const { return address[static_cast<int>(s)]; }
    bool has(Service s) const { return !of(s).empty(); }
    void set(Service s, const std::string &addr);   // normalises like the loader
};

// The key of a service in [服务] (GBK) and its environment variable.
std::string ServiceKey(Service s);
const char *ServiceEnvName(Service s);   // "ZUDORA_SERVICE_FORTUNE", …

// Reads [服务] of the settings file (a missing file or section gives no
// services), then the environment. Timeouts: keys 连接超时秒 and 请求超时秒,
// variables ZUDORA_SERVICE_CONNECT_TIMEOUT and ZUDORA_SERVICE_TIMEOUT (seconds).
// The largest answer read: key 回答上限KB, variable ZUDORA_SERVICE_MAX_BODY_KB.
ServiceSettings LoadServiceSettings(const std::filesystem::path &ini);

// An address as the settings hold it: trimmed, "http://" added when no scheme
// is given, trailing "/" dropped. Anything but http gives the empty text (the
// client speaks plain http only).
std::string NormaliseAddress(const std::string &text);

} // namespace zudora::lookups
