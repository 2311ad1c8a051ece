// `zudora fortune KIND ARGS… [--service URL] [--json]`: one fortune query.
// With a service (from --service, the settings file or the environment) the
// online answer; without one, or when it fails, the offline answer by the
// kind's documented rule, labelled 离线推算.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "app/workspace.h"
#include "base/gbk.h"
#include "cli/command.h"
#include "cli/date_arg.h"
#include "cli/plain_text.h"
#include "lookups/fortune_queries.h"
#include "lookups/fortune_tables.h"
#include "lookups/offline_fortune.h"
#include "lookups/web_client.h"
#include "naming/numerology.h"

using namespace zudora;
using namespace zudora::lookups;

namespace {

std::string U(const std::string &g) {
    std::string out;
    for (char c : gbk::toUtf8(g))
        if (c != '\r') out += c;
    return out;
}

int usage() {
    std::fprintf(stderr,
                 "用法: zudora fortune 种类 参数… [--service 地址] [--json]\n"
                 "  bazi 姓 名 男|女 YYYY-MM-DD HH[:MM]   生辰八字（带名字分数）\n"
                 "  number 号码 [--kind qq|mobile|other]  号码吉凶\n"
                 "  zodiac 生肖 生肖                       生肖配对\n"
                 "  starsign 星座 星座                     星座配对\n"
                 "  blood 血型 血型                        血型配对（A B O AB）\n"
                 "  fingerprint 代码                       指纹预测（5个x或o）\n"
                 "  boygirl 母亲虚岁 农历月 [--name 姓名]  生男生女\n"
                 "  horoscope 星座 0..5                    星座运程（今日 明日 本周 本月 今年 今年爱情）\n");
    return 2;
}

struct Outcome {
    std::string text;     // GBK
    bool offline = false;
    std::string failure;  // GBK reason when the service failed
};

int print(const cli::Args &args, const std::string &kind, const Outcome &o) {
    if (cli::hasFlag(args, "--json")) {
        std::printf("{\"kind\":%s,\"offline\":%s,\"text\":%s", cli::jsonString(kind).c_str(), o.offline ? "true" : "false",
                    cli::jsonString(U(o.text)).c_str());
        if (!o.failure.empty()) std::printf(",\"failure\":%s", cli::jsonString(U(FailureText(o.failure))).c_str());
        std::printf("}\n");
        return 0;
    }
    if (!o.failure.empty()) std::fprintf(stderr, "%s\n", U(FailureText(o.failure)).c_str());
    std::printf("%s%s\n", o.offline ? (U(OfflineLabel()) + "\n").c_str() : "", U(o.text).c_str());
    return 0;
}

int needService(const std::string &what, const std::string &failure) {
    if (!failure.empty()) std::fprintf(stderr, "%s\n", U(FailureText(failure)).c_str());
    else std::fprintf(stderr, "%s\n", U(NeedsServiceText(gbk::G(what))).c_str());
    return 1;
}

int run(const cli::Args &args) {
    const cli::Args pos = cli::positional(args, {"--service", "--kind", "--name"});
    if (pos.empty()) return usage();
    const std::string kind = pos[0];
    std::vector<std::string> in;   // GBK arguments after the kind
    for (std::size_t i = 1; i < pos.size(); ++i) {
        std::string err;
        auto g = gbk::fromUtf8(pos[i], &err);
        if (!g) {
            std::fprintf(stderr, "%s\n", err.c_str());
            return 2;
        }
        in.push_back(*g);
    }
    auto need = [&](std::size_t n) { return in.size() == n; };

    const std::filesystem::path workspace = existingWorkspace(WorkspaceOptions::defaults());
    // Without a workspace there is no settings file, only the environment.
    ServiceSettings s =
        LoadServiceSettings(workspace.empty() ? std::filesystem::path() : workspace / "data" / "zudora.ini");
    for (const std::string &why : s.ignored) std::fprintf(stderr, "注意：%s\n", why.c_str());
    static const std::map<std::string, Service> serviceOf = {
        {"bazi", Service::Fortune}, {"number", Service::Predict}, {"fingerprint", Service::Predict},
        {"boygirl", Service::Predict}, {"blood", Service::Match}, {"starsign", Service::Match},
        {"zodiac", Service::Zodiac}, {"horoscope", Service::Horoscope}};
    auto svc = serviceOf.find(kind);
    if (svc == serviceOf.end()) return usage();
    if (auto url = cli::option(args, "--service"); !url.empty()) {
        s.set(svc->second, url);
        if (!s.has(svc->second)) {
            std::fprintf(stderr, "服务地址无效（只支持 http://）: %s\n", url.c_str());
            return 2;
        }
    }
    const bool online = s.has(svc->second);
    Outcome o;

    if (kind == "bazi") {
        if (in.size() != 5) return usage();
        if (in[2] != gbk::G("男") && in[2] != gbk::G("女")) {
            std::fprintf(stderr, "性别 “%s” 无效：须为 男 或 女\n", pos[3].c_str());
            return 2;
        }
        BirthChartForm f{in[0], in[1], in[2]};
        // HH or HH:MM; an hour alone means the full hour.
        const std::string &date = in[3], &time = in[4];
        const auto colons = std::count(time.begin(), time.end(), ':');
        cal::DateTime t;
        if (colons > 1 || !cli::parseDateTime(date + "T" + time + (colons ? "" : ":00"), t)) {
            std::fprintf(stderr, "出生时间无效（应为 YYYY-MM-DD HH[:MM]）: %s %s\n", pos[4].c_str(), pos[5].c_str());
            return 2;
        }
        auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
        f.year = std::to_string(t.year);
        f.month = two(t.month);
        f.day = two(t.day);
        f.hour = two(t.hour);
        f.minute = two(t.minute);
        if (auto p = CheckBirthChartForm(f)) {
            std::fprintf(stderr, "%s\n", U(p->message).c_str());
            return 2;
        }
        std::string err;
        auto db = openMainDatabaseForTools(&err);
        if (!db) {
            std::fprintf(stderr, "无法打开主数据库: %s\n", err.c_str());
            return 1;
        }
        const std::string score = naming::ScoreName(f.surname + f.given, f.surname, *db);
        if (online) {
            OnlineResult r = AskBirthChart(f, score, false, s);
            if (r.ok) return print(args, kind, {cli::withoutBlankRuns(cli::plainText(r.pieces.at(0)))});
            o.failure = r.reason;
        }
        std::string why;
        auto html = OfflineBirthChartHtml({f.surname, f.given, f.sex, f.year, f.month, f.day, f.hour, f.minute}, score, &why);
        if (!html) {
            std::fprintf(stderr, "%s\n", U(why).c_str());
            return 2;
        }
        o.text = cli::plainText(ReplacePairs(*html, {{" " + OfflineLabel(), ""}}));
        o.offline = true;
        return print(args, kind, o);
    }
    if (kind == "number") {
        if (!need(1)) return usage();
        const std::string k = cli::option(args, "--kind", "other");
        NumberKind nk = k == "qq" ? NumberKind::QQ : k == "mobile" ? NumberKind::Mobile : k == "other" ? NumberKind::Other
                                                                                                          : NumberKind::None;
        if (nk == NumberKind::None) return usage();
        if (auto p = nk == NumberKind::Mobile ? CheckMobileNumber(in[0]) : std::nullopt) {
            std::fprintf(stderr, "%s\n", U(p->message).c_str());
            return 2;
        }
        if (online) {
            OnlineResult r = AskNumber(in[0], nk, s);
            if (r.ok) return print(args, kind, {r.pieces[0] + "\r\n" + r.pieces[1] + "\r\n" + r.pieces[2]});
            o.failure = r.reason;
        }
        std::string err;
        auto db = openMainDatabaseForTools(&err);
        if (!db) {
            std::fprintf(stderr, "无法打开主数据库: %s\n", err.c_str());
            return 1;
        }
        NumberLuck luck = OfflineNumberLuck(in[0], *db);
        if (!luck.ok) {
            std::fprintf(stderr, "号码中没有数字\n");
            return 2;
        }
        o.text = luck.text;
        o.offline = true;
        return print(args, kind, o);
    }
    if (kind == "zodiac" || kind == "starsign") {
        if (!need(2)) return usage();
        const bool z = kind == "zodiac";
        std::string a = in[0], b = in[1];
        if (!z) {   // English names are accepted too; the form carries the Chinese ones
            a = StarSignNamed(a).chinese;
            b = StarSignNamed(b).chinese;
        }
        const std::string offline = z ? OfflineZodiacMatch(a, b) : OfflineStarMatch(a, b);
        if (offline.empty()) {
            std::fprintf(stderr, z ? "生肖应为 鼠 牛 虎 兔 龙 蛇 马 羊 猴 鸡 狗 猪 之一\n" : "星座名称无效\n");
            return 2;
        }
        if (online) {
            OnlineResult r = z ? AskZodiac(a, b, s) : AskStarMatch(a, b, s);
            if (r.ok) {
                std::string text;
                for (const auto &p : r.pieces) text += (text.empty() ? "" : "\r\n") + p;
                return print(args, kind, {text});
            }
            o.failure = r.reason;
        }
        o.text = offline;
        o.offline = true;
        return print(args, kind, o);
    }
    if (kind == "boygirl") {
        if (!need(2)) return usage();
        const std::string offline = OfflineBoyGirl(in[0], in[1]);
        if (online) {
            auto name = gbk::fromUtf8(cli::option(args, "--name"));
            OnlineResult r = AskBoyGirl(name.value_or(""), in[0], in[1], s);
            if (r.ok) return print(args, kind, {r.pieces.at(0)});
            o.failure = r.reason;
        }
        if (offline.empty()) {
            std::fprintf(stderr, "母亲虚岁应为 18 至 45，农历月为 1 至 12\n");
            return o.failure.empty() ? 2 : 1;
        }
        o.text = offline;
        o.offline = true;
        return print(args, kind, o);
    }
    // The rest: the service when there is one, else (or when it fails) the
    // offline answer by its folk rule.
    auto answer = [&](const char *what, OnlineResult r, std::string offline, bool page = false) {
        if (r.ok) return print(args, kind, {page ? cli::withoutBlankRuns(cli::plainText(r.page)) : r.pieces.at(0)});
        if (offline.empty()) return needService(what, r.reason);
        o.text = std::move(offline);
        o.offline = true;
        o.failure = r.reason;
        return print(args, kind, o);
    };
    if (kind == "blood") {
        if (!need(2)) return usage();
        for (const auto &t : in)
            if (t != "A" && t != "B" && t != "O" && t != "AB") return usage();
        return answer("血型配对", online ? AskBlood(in[0], in[1], s) : OnlineResult{}, OfflineBloodMatch(in[0], in[1]));
    }
    if (kind == "fingerprint") {
        if (!need(1)) return usage();
        if (auto p = CheckFingerprintCode(in[0])) {
            std::fprintf(stderr, "%s\n", U(p->message).c_str());
            return 2;
        }
        const std::string offline = OfflineFingerprint(in[0]);
        if (!online && offline.empty()) {
            std::fprintf(stderr, "离线推算需要正好5个x或o的字母（斗记o，箕记x）\n");
            return 2;
        }
        return answer("指纹预测", online ? AskFingerprint(in[0], s) : OnlineResult{}, offline);
    }
    // horoscope
    if (!need(2)) return usage();
    const StarSign sign = StarSignNamed(in[0]);
    if (!sign.number || in[1].size() != 1 || in[1][0] < '0' || in[1][0] > '5') return usage();
    const int page = in[1][0] - '0';
    return answer("星座运程", online ? AskHoroscope(sign.english, page, s) : OnlineResult{},
                  OfflineStarProfile(sign.chinese, page), true);
}

cli::Command reg{"fortune", "种类 参数… [--service 地址] [--json]  算命与配对查询（无服务时离线推算）", run,
                 {.flags = {"--json"}, .withValue = {"--service", "--kind", "--name"}}};

} // namespace
