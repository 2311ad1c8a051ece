#include "lookups/offline_fortune.h"

#include <cstdlib>

#include "base/gbk.h"
#include "calendar/birth_chart.h"
#include "lookups/fortune_tables.h"
#include "lookups/ganzhi_relations.h"
#include "lookups/web_client.h"
#include "naming/score_report.h"
#include "store/catalogue.h"

namespace zudora::lookups {

using namespace ganzhi;
namespace {

std::string u(const std::string &g) { return gbk::toUtf8(g); }

// N81 texts hold <BR> for line breaks; the answer is plain text.
std::string plain(const std::string &s, const std::string &sep) {
    return ReplacePairs(s, {{"<BR>", sep}, {"<br>", sep}});
}

const char *relationExplanation(BranchRelation r) {
    switch (r) {
    case BranchRelation::Same: return "同一属相，性情、步调相近，彼此容易理解，也容易放大相同的短处。";
    case BranchRelation::SixHarmony:
        return "六合是地支两两相合（子丑、寅亥、卯戌、辰酉、巳申、午未），传统上视为最融洽的配对之一，主互相吸引、彼此成全。";
    case BranchRelation::ThreeHarmony:
        return "三合是相隔四位的地支同成一局（申子辰、亥卯未、寅午戌、巳酉丑），主志趣相投、互相扶持。";
    case BranchRelation::Clash:
        return "六冲是相隔六位、方位相对的地支（子午、丑未、寅申、卯酉、辰戌、巳亥），主性格与步调相反，易起冲突。";
    case BranchRelation::Harm:
        return "六害（子未、丑午、寅巳、卯辰、申亥、酉戌）是冲破六合的关系，主相处中暗有妨碍与误会。";
    case BranchRelation::Punishment: return "相刑（寅巳申、丑戌未、子卯）主摩擦、互不相让。";
    case BranchRelation::SelfPunishment: return "辰、午、酉、亥同支相遇为自刑，主同性相斥、容易各自钻牛角尖。";
    case BranchRelation::Destruction: return "相破（子酉、丑辰、寅亥、卯午、巳申、未戌）主事有反复、计划易被打乱。";
    }
    return "";
}

} // namespace

std::string OfflineLabel() { return gbk::G("（离线推算）"); }

std::string NeedsServiceText(const std::string &what) {
    return gbk::G("“") + what +
           gbk::G("”没有可依据的规则，需要联网服务才能查询。请在 zudora.ini 的 [服务] 一节配置服务地址后再试。");
}

NumberLuck OfflineNumberLuck(const std::string &number, store::MainDb &db) {
    NumberLuck r;
    std::string digits;
    for (char c : number)
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty()) return r;
    r.digits = digits.size() > 4 ? digits.substr(digits.size() - 4) : digits;
    const int value = std::atoi(r.digits.c_str());
    r.number = value % 80 == 0 ? 80 : value % 80;
    std::string s = "号码：" + u(number) + "\r\n";
    s += "推算规则：取号码的最后四位数字，除以80取余数（余数为0时按80计），再按八十一数理查这个数的吉凶。\r\n";
    s += "最后四位：" + r.digits + "，除以80余" + std::to_string(value % 80) + "，取第" + std::to_string(r.number) +
         "数。\r\n";
    if (auto row = db.n81(std::to_string(r.number))) {
        r.grade = row->jx;
        s += "号码吉凶分析：" + u(row->jx) + "\r\n" + u(row->yy) + "\r\n";
        if (!row->as.empty()) s += "数理暗示：" + u(plain(row->as, gbk::G("、"))) + "\r\n";
        s += u(plain(row->content, "\r\n")) + "\r\n";
    }
    r.ok = true;
    r.text = gbk::G(s);
    return r;
}

std::string OfflineZodiacMatch(const std::string &animalA, const std::string &animalB) {
    const int a = BranchOfAnimal(animalA), b = BranchOfAnimal(animalB);
    if (a < 0 || b < 0) return {};
    const auto rels = BranchRelations(a, b);
    const std::string an = u(AnimalName(a)), bn = u(AnimalName(b));
    std::string s = "属" + an + "（" + u(BranchName(a)) + "）与属" + bn + "（" + u(BranchName(b)) + "）\r\n";
    int good = 0, bad = 0;
    std::string names;
    for (auto r : rels) {
        if (r == BranchRelation::Same) continue;
        if (!names.empty()) names += "、";
        names += u(RelationName(r));
        (r == BranchRelation::SixHarmony || r == BranchRelation::ThreeHarmony ? good : bad)++;
    }
    s += "地支关系：" + (names.empty() ? std::string(a == b ? "同属相" : "无合、无冲、无刑、无害、无破") : names) + "\r\n";
    for (auto r : rels) s += relationExplanation(r) + std::string("\r\n");
    const Elem ea = BranchElem(a), eb = BranchElem(b);
    const std::string na = u(ElemName(ea)), nb = u(ElemName(eb));
    s += "五行：" + u(BranchName(a)) + "属" + na + "，" + u(BranchName(b)) + "属" + nb + "，";
    if (ea == eb) s += "五行相同，同气相求。\r\n";
    else if (Generates(ea, eb)) s += na + "生" + nb + "，属" + an + "的一方对另一方多有付出与扶持。\r\n";
    else if (Generates(eb, ea)) s += nb + "生" + na + "，属" + bn + "的一方对另一方多有付出与扶持。\r\n";
    else if (Controls(ea, eb)) s += na + "克" + nb + "，属" + an + "的一方在相处中较为强势，需多体谅对方。\r\n";
    else s += nb + "克" + na + "，属" + bn + "的一方在相处中较为强势，需多体谅对方。\r\n";
    s += "结论：";
    if (good && !bad) s += "传统上属于相合的配对，相处融洽，互相成全。";
    else if (good && bad) s += "既有相合又有" + std::string("刑破之类的不利关系，吉中有忌，相处中多包容即可。");
    else if (bad) s += "传统上属于需要磨合的配对，多沟通、多包容，彼此尊重差异。";
    else s += "无明显合冲，属于平常的配对，感情好坏更多取决于双方的经营。";
    s += "\r\n（按地支六合、三合、六冲、六害、相刑、相破的传统关系推算，仅供参考。）";
    return gbk::G(s);
}

std::string OfflineStarMatch(const std::string &signA, const std::string &signB) {
    const StarSign a = StarSignNamed(signA), b = StarSignNamed(signB);
    if (!a.number || !b.number) return {};
    static const char *const elems[4] = {"火象", "土象", "风象", "水象"};
    static const char *const quals[3] = {"基本宫", "固定宫", "变动宫"};
    auto desc = [&](const StarSign &x) {
        return u(x.chinese) + "（" + elems[(x.number - 1) % 4] + "、" + quals[(x.number - 1) % 3] + "）";
    };
    int d = std::abs(a.number - b.number);
    if (d > 6) d = 12 - d;
    std::string s = desc(a) + "与" + desc(b) + "\r\n";
    s += "星座配对结果：";
    static const char *const verdict[7] = {"同星座", "相邻星座", "六合相位", "四分相位", "三合相位", "梅花相位", "对宫星座"};
    s += std::string(verdict[d]) + "（相距" + std::to_string(d * 30) + "度）\r\n";
    switch (d) {
    case 0: s += "同一星座，元素与性质都相同，彼此了解、想法相近，也容易放大相同的缺点。"; break;
    case 1: s += "相邻星座元素不同、性质也不同，差异明显，需要时间互相了解。"; break;
    case 2:
        s += std::string("火与风、土与水互相助长，") + elems[(a.number - 1) % 4] + "与" + elems[(b.number - 1) % 4] +
             "相配，容易合作、彼此欣赏。";
        break;
    case 3:
        s += std::string("同为") + quals[(a.number - 1) % 3] + "而元素不相容，双方个性都强、步调相冲，需要较多磨合。";
        break;
    case 4: s += std::string("同为") + elems[(a.number - 1) % 4] + "星座，性情相投，最容易默契，是公认和谐的组合。"; break;
    case 5: s += "元素与性质都不相同，关注点难以一致，需要更多调整与包容。"; break;
    default:
        s += std::string("对宫星座，同为") + quals[(a.number - 1) % 3] +
             "，互相吸引又彼此对立，性格互补，需要包容对方与自己的不同。";
        break;
    }
    s += "\r\n（按星座的四象元素、三种性质与相位关系推算，仅供参考。）";
    return gbk::G(s);
}

std::string OfflineBoyGirl(const std::string &age, const std::string &month) {
    const int a = std::atoi(age.c_str()), m = std::atoi(month.c_str());
    if (std::to_string(a) != age || std::to_string(m) != month) return {};
    const auto child = ChildOfConceptionMonth(a, m);
    if (!child) return {};
    std::string s = "母亲虚岁" + age + "岁，农历" + month + "月受孕：" + u(*child) + "\r\n";
    s += "推算方法：把程序所载的受孕月份表反过来查：该岁数今年适合生" + u(*child) + "的月份中有农历" + month +
         "月，故推为" + u(*child) + "。\r\n";
    s += "（此表仅供娱乐参考，不能作为医学判断。）";
    return gbk::G(s);
}

std::optional<std::string> OfflineBirthChartHtml(const BirthChartQuery &q, const std::string &score,
                                                 std::string *error) {
    const cal::BirthChartReport r = cal::BuildBirthChart(q.year, q.month, q.day, q.hour);
    if (!r.ok) {
        if (error) *error = r.lackingText;
        return std::nullopt;
    }
    // Escaped while still GBK, where a trail byte is never taken for markup.
    auto e = [](const std::string &g) { return u(naming::HtmlEscapeGbk(g)); };
    std::string h = "<h3>" + e(q.surname + q.given) + " " + u(OfflineLabel()) + "</h3>\r\n";
    h += "<p>性别：" + e(q.sex) + "　出生时间：" + e(q.year) + "年" + e(q.month) + "月" + e(q.day) + "日" + e(q.hour) +
         "时" + e(q.minute) + "分</p>\r\n";
    h += "<table border=\"1\" cellpadding=\"4\" cellspacing=\"0\"><tr><th>年柱</th><th>月柱</th><th>日柱</th><th>时柱</th></tr><tr>";
    for (const auto &p : r.pillars) h += "<td align=\"center\">" + e(p) + "</td>";
    h += "</tr></table>\r\n<p>五行个数：";
    // counts follow the calendar's element order 金 木 水 火 土.
    for (int i = 0; i < 5; ++i)
        h += u(cal::ElementName(static_cast<cal::Element>(i))) + std::to_string(r.counts[i]) + (i < 4 ? "　" : "");
    h += "</p>\r\n<p>" + e(r.lacking ? r.lackingText : r.completeText) + "</p>\r\n";
    h += "<p>" + ReplacePairs(e(r.zodiacAdvice), {{"\r\n", "<br>"}}) + "</p>\r\n";
    h += "<p><b>分数：" + e(score) + "</b></p>\r\n";
    h += "<p>（按出生时间排出四柱八字，统计八个字的五行；分数为姓名的五格数理评分。）</p>\r\n";
    return gbk::G(h);
}

} // namespace zudora::lookups
