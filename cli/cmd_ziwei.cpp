// `zudora ziwei`: the purple-star chart of a birth moment, as the text chart
// or as JSON.
#include <cstdio>
#include <string>

#include "base/gbk.h"
#include "calendar/calendar.h"
#include "calendar/purple_star.h"
#include "calendar/purple_star_text.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "cli/date_arg.h"

using namespace zudora;

namespace {

const char *kUsage =
    "用法: zudora ziwei YYYY-MM-DD HH[:MM] --sex 男|女 [--detail 0-3] [--stars 0-3] [--json]\n"
    "  --detail  命盘详细度: 0 极简盘, 1 简盘, 2 常见盘, 3 完整盘 (默认 3)\n"
    "  --stars   星曜详细度: 0 忽略, 1 长生十二运, 2 正曜星等, 3 辅曜星等 (默认 3)\n";

// UTF-8 without the blanks that only align the text chart ("命  宫", "3-12   ").
std::string bare(const std::string &gbkText) {
  std::string out;
  for (char c : gbk::toUtf8(gbkText))
    if (c != ' ') out.push_back(c);
  return out;
}
std::string js(const std::string &gbkText) { return cli::jsonString(bare(gbkText)); }

bool readDetail(const cli::Args &args, const char *name, int &out) {
  const std::string v = cli::option(args, name, "3");
  if (v.size() != 1 || v[0] < '0' || v[0] > '3') return false;
  out = v[0] - '0';
  return true;
}

int run(const cli::Args &args) {
    if (std::string extra = cli::extraArguments(args, {"--sex", "--detail", "--stars"}, 2); !extra.empty()) return cli::refuse(extra);
  const bool json = cli::hasFlag(args, "--json");
  const auto pos = cli::positional(args, {"--sex", "--detail", "--stars"});
  const std::string sex = cli::option(args, "--sex");
  cal::PurpleStarRequest req;
  // Only the form is checked here; whether the date exists is the chart's business.
  bool good = pos.size() == 2 && (sex == "男" || sex == "女");
  if (good) {
    const std::string &d = pos[0], &h = pos[1];
    std::size_t p = 0, q = 0;
    good = cli::readNumber(d, p, 4, req.year) && p < d.size() && d[p++] == '-' &&
           cli::readNumber(d, p, 0, req.month) && p < d.size() && d[p++] == '-' &&
           cli::readNumber(d, p, 0, req.day) && p == d.size() && cli::readNumber(h, q, 0, req.hour) &&
           (q == h.size() || (h[q++] == ':' && cli::readNumber(h, q, 0, req.minute) && q == h.size()));
  }
  good = good && readDetail(args, "--detail", req.chartDetail) && readDetail(args, "--stars", req.starDetail);
  if (!good) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  req.isFemale = sex == "女";
  const cal::PurpleStarChart c = cal::BuildPurpleStarChart(req);
  if (!c.ok()) {
    std::fprintf(stderr, "%s\n", gbk::toUtf8(c.error).c_str());
    return c.status == cal::PurpleStarStatus::DataMissing ? 1 : 2;
  }

  if (!json) {
    std::string text = gbk::toUtf8(cal::RenderPurpleStarText(c)), out;
    for (char ch : text)
      if (ch != '\r') out.push_back(ch);
    std::fputs(out.c_str(), stdout);
    return 0;
  }

  using cal::purple::BranchName;
  using cal::purple::StemName;
  std::string o = "{";
  char buf[128];
  std::snprintf(buf, sizeof buf, "\"date\":\"%04d-%02d-%02d %02d:%02d\",", c.year, c.month, c.day, c.hour,
                c.minute);
  o += buf;
  o += "\"sex\":" + cli::jsonString(sex) + ",";
  o += "\"chartDetail\":" + std::to_string(req.chartDetail) + ",\"starDetail\":" + std::to_string(req.starDetail) + ",";
  o += "\"pillars\":[";
  for (int i = 0; i < 4; ++i) o += (i ? "," : "") + js(cal::SexagenaryName(c.pillars[i]));
  o += "],";
  o += "\"lunar\":{\"year\":" + js(StemName(c.yearStem) + BranchName(c.yearBranch)) +
       ",\"month\":" + std::to_string(c.lunarMonth) + ",\"day\":" + std::to_string(c.lunarDay) +
       ",\"leap\":" + (c.leap ? "true" : "false") + "},";
  o += "\"hourBranch\":" + js(BranchName(c.hourBranch)) + ",";
  o += "\"sexLabel\":" + js(c.sexLabel) + ",";
  o += "\"bureau\":" + js(c.bureauText) + ",\"bureauNumber\":" + std::to_string(c.bureau) + ",";
  o += "\"direction\":" + cli::jsonString(c.forward ? "顺" : "逆") + ",";
  o += "\"lifePalace\":" + js(BranchName(c.lifePalace)) + ",\"bodyPalace\":" + js(BranchName(c.bodyPalace)) + ",";
  o += "\"lifeLord\":" + js(c.lifeLord) + ",\"bodyLord\":" + js(c.bodyLord) + ",";
  o += "\"voidMain\":" + (c.voidMain ? js(BranchName(c.voidMain)) : std::string("null")) +
       ",\"voidSide\":" + (c.voidSide ? js(BranchName(c.voidSide)) : std::string("null")) + ",";
  o += "\"palaces\":[";
  for (int b = 1; b <= 12; ++b) {
    const cal::ChartPalace &p = c.palaces[b - 1];
    o += b > 1 ? ",\n" : "\n";
    o += "{\"branch\":" + js(BranchName(b)) + ",\"stem\":" + js(StemName(p.stem)) + ",\"name\":" + js(p.name) +
         ",\"decade\":" + js(p.decade) + ",\"changsheng\":" + js(p.changsheng) + ",\"boshi\":" + js(p.boshi) +
         ",\"suiqian\":" + js(p.suiqian) + ",\"stars\":[";
    const auto stars = cal::PalaceStars(p);
    for (std::size_t i = 0; i < stars.size(); ++i) o += (i ? "," : "") + js(stars[i]);
    o += "]}";
  }
  o += "\n]}\n";
  std::fputs(o.c_str(), stdout);
  return 0;
}

cli::Command reg{"ziwei", "YYYY-MM-DD HH --sex 男|女 [--detail 0-3] [--stars 0-3] [--json]  紫微斗数排盘", run,
                 {.flags = {"--json"}, .withValue = {"--sex", "--detail", "--stars"}}};

} // namespace
