// `zudora bazi`: the birth chart and five-element report of a birth date and hour.
#include <cstdio>
#include <string>

#include "base/gbk.h"
#include "calendar/birth_chart.h"
#include "cli/arg_checks.h"
#include "cli/command.h"

using namespace zudora;

namespace {

std::string plainLines(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out.push_back(c);
    return out;
}

int run(const cli::Args &args) {
    if (std::string extra = cli::extraArguments(args, {}, 2); !extra.empty()) return cli::refuse(extra);
    const bool json = cli::hasFlag(args, "--json");
    const auto pos = cli::positional(args, {});
    // The date is split into the texts the profile's boxes would hold.
    std::string y, m, d;
    if (pos.size() == 2) {
        const std::string &s = pos[0];
        const auto a = s.find('-'), b = a == std::string::npos ? a : s.find('-', a + 1);
        if (b != std::string::npos && s.find('-', b + 1) == std::string::npos) {
            y = s.substr(0, a);
            m = s.substr(a + 1, b - a - 1);
            d = s.substr(b + 1);
        }
    }
    if (y.empty()) {
        std::fprintf(stderr, "用法: zudora bazi YYYY-MM-DD HH [--json]\n");
        return 2;
    }
    const cal::BirthChartReport r = cal::BuildBirthChart(y, m, d, pos[1]);
    if (!r.ok) {
        std::fprintf(stderr, "%s（可排八字的日期：1901-02-19 至 2048-12-31，时辰 0 至 23）\n",
                     gbk::toUtf8(r.lackingText).c_str());
        return 2;
    }
    static const char *kElements[5] = {"金", "木", "水", "火", "土"};
    if (json) {
        std::printf("{\"pillars\":[");
        for (int i = 0; i < 4; ++i) std::printf("%s%s", i ? "," : "", cli::jsonString(gbk::toUtf8(r.pillars[i])).c_str());
        std::printf("],\"counts\":{");
        for (int e = 0; e < 5; ++e) std::printf("%s\"%s\":%d", e ? "," : "", kElements[e], r.counts[e]);
        std::printf("},\"lacking\":[");
        bool first = true;
        for (int e = 0; e < 5; ++e)
            if (r.counts[e] == 0) {
                std::printf("%s\"%s\"", first ? "" : ",", kElements[e]);
                first = false;
            }
        std::printf("],\"report\":%s,\"zodiac\":%s", cli::jsonString(gbk::toUtf8(r.analysis)).c_str(),
                    cli::jsonString(gbk::toUtf8(r.zodiacAdvice)).c_str());
        const cal::FavourableAnalysis &f = r.favourable;
        std::printf(",\"hiddenStems\":[");
        for (int i = 0; i < 4; ++i) {
            std::printf("%s[", i ? "," : "");
            for (std::size_t k = 0; k < f.hidden[i].size(); ++k)
                std::printf("%s{\"stem\":%s,\"weight\":%.2f}", k ? "," : "",
                            cli::jsonString(gbk::toUtf8(cal::StemName(f.hidden[i][k].stem))).c_str(), f.hidden[i][k].weight);
            std::printf("]");
        }
        std::printf("],\"weightedCounts\":{");
        for (int e = 0; e < 5; ++e) std::printf("%s\"%s\":%.2f", e ? "," : "", kElements[e], f.weighted[e]);
        std::printf("},\"strength\":{\"score\":%d,\"verdict\":%s,\"season\":%s,\"reasons\":[", f.score,
                    cli::jsonString(gbk::toUtf8(cal::StrengthName(f.strength))).c_str(),
                    cli::jsonString(gbk::toUtf8(f.season)).c_str());
        for (std::size_t i = 0; i < f.reasons.size(); ++i)
            std::printf("%s%s", i ? "," : "", cli::jsonString(gbk::toUtf8(f.reasons[i])).c_str());
        const auto list = [&](const std::vector<int> &es) {
            std::string out = "[";
            for (std::size_t i = 0; i < es.size(); ++i) out += (i ? ",\"" : "\"") + std::string(kElements[es[i]]) + "\"";
            return out + "]";
        };
        std::printf("]},\"favourable\":%s,\"unfavourable\":%s,\"use\":\"%s\",\"climate\":%s}\n",
                    list(f.favourable).c_str(), list(f.unfavourable).c_str(), kElements[f.useElement],
                    f.climateElement >= 0 ? ("\"" + std::string(kElements[f.climateElement]) + "\"").c_str() : "null");
        return 0;
    }
    std::printf("%s\n\n", plainLines(gbk::toUtf8(r.analysis)).c_str() + 1); // drop the leading empty line
    for (const auto &row : r.countRows) std::printf("%s\n", gbk::toUtf8(row).c_str());
    std::printf("%s\n", gbk::toUtf8(r.lacking ? r.lackingText : r.completeText).c_str());
    std::printf("%s\n", plainLines(gbk::toUtf8(r.favourableText)).c_str() + 1);
    std::printf("%s\n", plainLines(gbk::toUtf8(r.zodiacAdvice)).c_str());
    return 0;
}

cli::Command reg{"bazi", "YYYY-MM-DD HH [--json]  生辰八字与五行分析", run,
                 {.flags = {"--json"}, .withValue = {}}};

} // namespace
