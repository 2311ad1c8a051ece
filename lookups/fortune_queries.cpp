#include "lookups/fortune_queries.h"

#include <algorithm>
#include <cctype>

#include "base/gbk.h"
#include "lookups/dictionary.h"
#include "lookups/fortune_tables.h"

namespace zudora::lookups {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

const std::string kBr = "<br>";
const std::string kCrLf = "\r\n";

std::string G(const char *utf8) { return gbk::G(utf8); }

// A form value sent as typed when it is plain letters and digits (what the
// boxes offer); anything else is percent-encoded, so a typed "&" or "="
// cannot add or change fields of the form.
std::string formValue(const std::string &v) {
    const bool plain = std::all_of(v.begin(), v.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    return plain ? v : PercentEncodeAll(v);
}


// Sends one request and notes why it failed. The page is the body as text.
bool send(const std::string &url, const std::string &method, const std::string &body, const ServiceSettings &s,
          std::string &page, OnlineResult &r) {
    HttpOutcome o;
    page = HttpRequestText(url, method, "", "", body, nullptr, &o, s.limits);
    page = AnswerAsGbk(page, o.charset);
    if (!o.ok) {
        r.reason = o.reason;
        return false;
    }
    if (o.status >= 400) {
        r.reason = G("服务返回错误（HTTP ") + std::to_string(o.status) + ")";
        return false;
    }
    return true;
}

OnlineResult notConfigured() {
    OnlineResult r;
    r.reason = G("没有配置这项服务的地址");
    return r;
}

bool anyPiece(const std::vector<std::string> &pieces) {
    return std::any_of(pieces.begin(), pieces.end(), [](const std::string &p) { return !p.empty(); });
}

const char *kNoResult = "服务的回答中没有找到结果";

} // namespace

std::string FailureText(const std::string &reason) { return G("查询失败：") + reason; }

// ---------------------------------------------------------------- birth chart

std::optional<FormProblem> CheckBirthChartForm(const BirthChartForm &f) {
    if (f.surname.size() <= 1) return FormProblem{G("姓氏没有输入"), "编辑框生辰八字姓"};
    if (f.surname.size() >= 5) return FormProblem{G("姓氏不能超过两个汉字"), "编辑框生辰八字姓"};
    if (f.given.size() >= 7) return FormProblem{G("名不能超过三个汉字"), "编辑框生辰八字名字"};
    if (f.given.size() <= 1) return FormProblem{G("名未输入"), "编辑框生辰八字名字"};
    return std::nullopt;
}

std::optional<FormProblem> CheckMobileNumber(const std::string &number) {
    if (gbk::withoutBlanks(number).size() <= 10) return FormProblem{G("请输入正确的手机号码!"), "编辑框分析号码"};
    return std::nullopt;
}

std::optional<FormProblem> CheckFingerprintCode(const std::string &code) {
    if (code.size() <= 4) return FormProblem{G("指纹代码出错，请输入5个x或o的字母"), "编辑框指纹代码"};
    return std::nullopt;
}

std::string BirthChartBody(const BirthChartForm &f) {
    return "xing=" + PercentEncodeAll(f.surname) + "&ming=" + PercentEncodeAll(f.given) +
           "&xingbie=" + PercentEncodeAll(f.sex) + "&xuexing=A&nian=" + formValue(f.year) + "&yue=" + formValue(f.month) +
           "&ri=" + formValue(f.day) + "&hh=" + formValue(f.hour) + "&mm=" + formValue(f.minute);
}

std::string CutBirthChart(const std::string &page, bool secondLayout) {
    if (!secondLayout)
        return CutBetween(page,
                          "<table width=\"100%\" border=\"0\" cellpadding=\"2\" cellspacing=\"1\" bgcolor=\"#5391EE\"  "
                          "style=\"MARGIN-BOTTOM: 10px; table-layout:fixed;word-wrap:break-word;\">",
                          "</tr>\r\n  </TBODY>\r\n</TABLE>");
    return CutBetween(page,
                      G("<input type=\"button\" value=\"观音灵签\" onClick=\"(location='chouqian/guanyin.asp')\" "
                        "style=\"cursor:hand;COLOR: #FF0000;\" class=\"button\" /></td>\r\n    </tr>\r\n  </tbody>\r\n</table>"),
                      "<td align=\"left\" class=new style=\"PADDING-BOTTOM:5px\"><script "
                      "src=\"../images/urlcopy.js\"></script></td>");
}

std::string ScoreBirthChartPiece(const std::string &piece, const std::string &score) {
    return ReplacePairs(piece, {{G("重要说明：本结果为系统自动分析，仅供参考，八字缺什么与补什么无关，具体应由专业老师分析！"),
                                 G("分数：") + score}});
}

std::string BirthChartTemplate() {
    return G("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\r\n"
             "<title>生辰八字</title>\r\n\r\n\r\n</script>\r\n\r\n<div id=\"left\">\r\n<div style=\"width:100%\">\r\n"
             "  <table width=\"100%\" border=\"0\" cellpadding=\"2\" cellspacing=\"1\" bgcolor=\"#5391EE\"  "
             "style=\"MARGIN-BOTTOM: 10px; table-layout:fixed;word-wrap:break-word;\">    <tbody>\r\n<tr>\r\n"
             "<td  width=\"6%\" rowspan=\"6\" bgcolor=\"#FFFFFF\" class=\"new\">\r\n"
             "<table width=\"100%\" border=\"0\" cellpadding=\"2\" cellspacing=\"1\" bgcolor=\"#5391EE\"  "
             "style=\"MARGIN-BOTTOM: 10px; table-layout:fixed;word-wrap:break-word;\">    <tbody>");
}

OnlineResult AskBirthChart(const BirthChartForm &f, const std::string &score, bool secondLayout,
                           const ServiceSettings &s) {
    if (!s.has(Service::Fortune)) return notConfigured();
    OnlineResult r;
    const std::string url = s.of(Service::Fortune) + "/sm/sm.asp?sm=1";
    const std::string body = BirthChartBody(f);
    std::string page;
    // The second layout answers on the second request of a session.
    for (int i = 0; i < (secondLayout ? 2 : 1); ++i)
        if (!send(url, "POST", body, s, page, r)) return r;
    const std::string piece = CutBirthChart(page, secondLayout);
    if (piece.empty()) {
        r.reason = G(kNoResult);
        return r;
    }
    const std::string scored = SanitizePage(ScoreBirthChartPiece(piece, score));
    r.pieces = {scored};
    r.page = BirthChartTemplate() + scored;
    r.ok = true;
    return r;
}

// ---------------------------------------------------------------- fingerprint

std::string FingerprintBody(const std::string &code) {
    return "act=ok&zwdm=" + formValue(code) + "&Submit1=%C1%A2%BF%CC%B2%E2%CB%E3";
}

std::string CutFingerprint(const std::string &page) {
    return CutBetween(page, G("性格解析：<font color=ff1100>"), "</font>");
}

OnlineResult AskFingerprint(const std::string &code, const ServiceSettings &s) {
    if (!s.has(Service::Predict)) return notConfigured();
    OnlineResult r;
    std::string page;
    if (!send(s.of(Service::Predict) + "/yuce/zwsm.asp", "POST", FingerprintBody(code), s, page, r)) return r;
    r.pieces = {CutFingerprint(page)};
    r.ok = anyPiece(r.pieces);
    if (!r.ok) r.reason = G(kNoResult);
    return r;
}

// ---------------------------------------------------------------- number luck

std::string NumberKindValue(NumberKind k) {
    switch (k) {
    case NumberKind::QQ: return "QQ%BA%C5%C2%EB";
    case NumberKind::Mobile: return "%CA%D6%BB%FA%BA%C5%C2%EB";
    case NumberKind::Other: return "&Submit1";
    case NumberKind::None: break;
    }
    return {};
}

std::string NumberBody(const std::string &number, NumberKind k) {
    return "act=ok&word=" + formValue(gbk::withoutBlanks(number)) + "&k=" + NumberKindValue(k) +
           "&Submit1=%C1%A2%BF%CC%B7%D6%CE%F6";
}

std::vector<std::string> CutNumber(const std::string &page) {
    const Pairs three = {{"<span class=\"red\">", ""}, {"</span></td>", ""}, {"</span>", ""}};
    Pairs five = three;
    five.push_back({"<font color=blue><strong>", ""});
    five.push_back({"</strong></font>", ""});
    const std::string a = G("您分析的号码："), b = G("号码吉凶分析："), c = G("主人个性分析：");
    const std::string pa = ReplacePairs(CutBetween(page, a, "</td>"), three);
    const std::string pb = ReplacePairs(CutBetween(page, ">" + b, "</span>"), five);
    const std::string pc = ReplacePairs(CutBetween(page, ">" + c, "</td>"), five);
    return {a + pa, b + pb, c + pc, pa + pb + pc};   // the last is only for telling whether anything came
}

OnlineResult AskNumber(const std::string &number, NumberKind k, const ServiceSettings &s) {
    if (!s.has(Service::Predict)) return notConfigured();
    OnlineResult r;
    std::string page;
    if (!send(s.of(Service::Predict) + "/yuce/hmjx.asp", "POST", NumberBody(number, k), s, page, r)) return r;
    auto pieces = CutNumber(page);
    r.ok = !pieces.back().empty();
    pieces.pop_back();
    r.pieces = std::move(pieces);
    if (!r.ok) r.reason = G(kNoResult);
    return r;
}

// ---------------------------------------------------------------- blood types

std::string BloodUrl(const ServiceSettings &s) {
    return s.of(Service::Match) + "/xuexing/index.asp?canvas_pos=search&keyword=%E8%A1%80%E5%9E%8B%E9%85%8D%E5%AF%B9" +
           s.bloodParams;
}

std::string BloodBody(const std::string &a, const std::string &b) {
    return "chk=xuexingpeidui&p3=" + formValue(a) + "&p4=" + formValue(b) + "&imageField.x=39&imageField.y=12";
}

std::string CutBlood(const std::string &page) {
    const std::string p1 = CutBetween(page, "<font color=#FF6666>", "</font> <br />");
    const std::string p2 = CutBetween(page, "<font color=#FF6666><b>", "</b></font><br />");
    const std::string p3 = ReplacePairs(CutBetween(page, "</b></font><br />", "</div>"), {{kBr, kCrLf}});
    return G("配对血型：") + p1 + "\r\n\r\n" + p2 + "\r\n\r\n" + p3;
}

OnlineResult AskBlood(const std::string &a, const std::string &b, const ServiceSettings &s) {
    if (!s.has(Service::Match)) return notConfigured();
    OnlineResult r;
    std::string page;
    if (!send(BloodUrl(s), "POST", BloodBody(a, b), s, page, r)) return r;
    const std::string text = CutBlood(page);
    r.ok = text != CutBlood("");
    r.pieces = {text};
    if (!r.ok) r.reason = G(kNoResult);
    return r;
}

// ---------------------------------------------------------------- star signs

std::string StarMatchBody(const std::string &a, const std::string &b) {
    return "chk=xingzuopeidui&p1=" + PercentEncodeAll(a) + "&p2=" + PercentEncodeAll(b) + "&imgbtngo.x=51&imgbtngo.y=18";
}

std::vector<std::string> CutStarMatch(const std::string &page) {
    const std::string head = G("星座配对结果：");
    return {head + CutBetween(page, head, "</div>"),
            ReplacePairs(CutBetween(page, G(">返回首页</a></span>"), "</div>"), {{kBr, kCrLf}}),
            ReplacePairs(CutBetween(page, "border-top:dashed 1px #fff;\">", "</div>"), {{kBr, kCrLf}})};
}

OnlineResult AskStarMatch(const std::string &a, const std::string &b, const ServiceSettings &s) {
    if (!s.has(Service::Match)) return notConfigured();
    OnlineResult r;
    std::string page;
    if (!send(s.of(Service::Match) + "/starpd/index.asp", "POST", StarMatchBody(a, b), s, page, r)) return r;
    r.pieces = CutStarMatch(page);
    r.ok = r.pieces[0] != G("星座配对结果：") || !r.pieces[1].empty() || !r.pieces[2].empty();
    if (!r.ok) r.reason = G(kNoResult);
    return r;
}

// ---------------------------------------------------------------- boy or girl

std::string BoyGirlBody(const std::string &motherName, const std::string &age, const std::string &month) {
    return "act=ok&cs=1&mqname=" + PercentEncodeAll(motherName) + "&nn=" + formValue(age) + "&yue=" + formValue(month) +
           "&sub=%BF%AA%CA%BC%CD%C6%CB%E3";
}

std::string CutBoyGirl(const std::string &page) {
    return ReplacePairs(CutBetween(page, "#0000FF\">", "</font><br><br>"),
                        {{"</font>", " "}, {kBr, kCrLf}, {"&nbsp;<font color=\"#FF0000\">", ""}});
}

OnlineResult AskBoyGirl(const std::string &motherName, const std::string &age, const std::string &month,
                        const ServiceSettings &s) {
    if (!s.has(Service::Predict)) return notConfigured();
    OnlineResult r;
    std::string page;
    if (!send(s.of(Service::Predict) + "/yuce/snsn.asp", "POST", BoyGirlBody(motherName, age, month), s, page, r))
        return r;
    r.pieces = {CutBoyGirl(page)};
    r.ok = anyPiece(r.pieces);
    if (!r.ok) r.reason = G(kNoResult);
    return r;
}

// ---------------------------------------------------------------- zodiac

std::string ZodiacBody(const std::string &a, const std::string &b) {
    return "chk=shengxiaopeidui&p5=" + PercentEncodeAll(a) + "&p6=" + PercentEncodeAll(b) +
           "&Submit=%BF%EC%CB%D9%C5%E4%B6%D4";
}

std::string CutZodiac(const std::string &page) {
    const std::string head = ReplacePairs(CutBetween(page, "><font color=#FF0000>", "</font></td>"), {{"&nbsp;", "  "}});
    std::vector<std::string> pieces;
    CutBetween(page, "td valign=\"middle\">", "</td>", CutMode::AllPieces, &pieces);
    std::string text;
    for (const auto &p : pieces) text += ReplacePairs(p, {{kBr, kCrLf}});
    return head + "\r\n" + text;
}

OnlineResult AskZodiac(const std::string &a, const std::string &b, const ServiceSettings &s) {
    if (!s.has(Service::Zodiac)) return notConfigured();
    OnlineResult r;
    std::string page;
    if (!send(s.of(Service::Zodiac) + "/shengxiaopeidui.asp", "POST", ZodiacBody(a, b), s, page, r)) return r;
    const std::string text = CutZodiac(page);
    r.ok = text != "\r\n";
    r.pieces = {text};
    if (!r.ok) r.reason = G(kNoResult);
    return r;
}

// ---------------------------------------------------------------- horoscope

std::string HoroscopeUrl(const std::string &address, const std::string &englishSign, int n) {
    return address + "/fortune/" + englishSign + "/" + std::to_string(n) + ".html";
}

std::string HoroscopePage(const std::string &address, const std::string &answer, int n) {
    const std::string piece = CutBetween(answer, "<dt><img src=", n <= 1 ? "</dd></dl>" : G("★"));
    std::string page = G("<html><head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
                         "<TITLE>星座的运程</TITLE>\r\n<link type=\"text/css\" href=\"") +
                       address +
                       "/Static/css/fortune.css\" rel=\"stylesheet\" />\r\n</head>\r\n<body>\r\n<div id=\"wraper\">\r\n"
                       "  <div id=\"fortuneview\">\r\n<div class=\"lb fl\"></div>\r\n<div class=\"bas\">\r\n"
                       "<div class=\"cb fl\">\r\n<div class=\"cbst\"></div>\r\n<div class=\"c\">\r\n"
                       "<dl class=\"bmt\">\r\n<dt><img src=\t\t" + piece;
    if (n == 0) page += "</div></td>\r\n    </tr>\r\n</tbody>\r\n</table>\r\n</body></html>";
    // The piece starts inside a tag, so the page is cleaned once it is
    // whole; the service's images and style sheet (remote loads) go.
    return SanitizePage(ReplacePairs(page, {{"/static/images/", address + "/static/images/"}}));
}

OnlineResult AskHoroscope(const std::string &englishSign, int n, const ServiceSettings &s) {
    if (!s.has(Service::Horoscope)) return notConfigured();
    OnlineResult r;
    const StarSign sign = StarSignNamed(englishSign);
    if (!sign.number || n < 0 || n > 5) {
        r.reason = G("星座无效");
        return r;
    }
    std::string answer;
    if (!send(HoroscopeUrl(s.of(Service::Horoscope), sign.english, n), "GET", "", s, answer, r)) return r;
    if (CutBetween(answer, "<dt><img src=", n <= 1 ? "</dd></dl>" : G("★")).empty()) {
        r.reason = G(kNoResult);
        return r;
    }
    r.page = HoroscopePage(s.of(Service::Horoscope), answer, n);
    r.ok = true;
    return r;
}

// ---------------------------------------------------------------- dictionary

std::string DictionaryPageFromAnswer(const std::string &answer) {
    const auto robots = answer.find("<meta name=\"robots");
    std::string head = robots == std::string::npos ? std::string() : answer.substr(0, robots);
    head += "\r\n</HEAD>\r\n<BODY>";
    std::string body;
    const auto from = answer.find("<DIV id=tagContent>");
    const auto to = answer.rfind("<DIV class=footer>");
    if (from != std::string::npos && to != std::string::npos && to > from) body = answer.substr(from, to - from);
    const std::string page = ReplacePairs(head + body + "\r\n</BODY>\r\n</HTML>", {{"img", "hr "}});
    return SanitizePage(page);
}

std::optional<std::string> fetchOnlineDictionaryPage(const std::string &gbkChar, const ServiceSettings &s) {
    if (!s.has(Service::Dict)) return std::nullopt;
    const std::string ch = gbk::withoutBlanks(gbkChar);
    if (ch.empty()) return std::nullopt;
    const std::string url = s.of(Service::Dict) + "/search/?q=" + UrlEncodeUtf8(gbk::toUtf8(ch)) + "&c=2";
    HttpOutcome o;
    const std::string answer = HttpRequestText(url, "GET", "", "", "", nullptr, &o, s.limits);
    if (!o.ok || o.status >= 400) return std::nullopt;
    return DictionaryPageFromAnswer(AnswerAsGbk(answer, o.charset));
}

} // namespace zudora::lookups
