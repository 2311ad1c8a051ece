// The online fortune queries: each builds one form (or GET), sends it through
// the web client to the configured service, cuts the wanted pieces out of the
// answer with fixed markers and cleans them. The pure parts (bodies, cutting,
// page composition) are separate from the sending, so they can be checked on
// fixture pages. Texts are GBK.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "lookups/page_cleaner.h"
#include "lookups/services.h"

namespace zudora::lookups {

// What a query got from its service.
struct OnlineResult {
    bool ok = false;             // an answer with the wanted pieces arrived
    std::string reason;          // why not (GBK), for "查询失败：" + reason
    std::vector<std::string> pieces;   // cleaned pieces, in the order the tool shows them
    std::string page;            // composed result page (birth chart, horoscope)
};

// "查询失败：" + reason (GBK).
std::string FailureText(const std::string &reason);

// ---- birth chart ----------------------------------------------------------
struct BirthChartForm {
    std::string surname, given, sex, year, month, day, hour, minute;
};
// The input checks in order: nullopt when the form passes, else the message
// and the objectName of the box to focus.
struct FormProblem { std::string message; const char *focus; };
std::optional<FormProblem> CheckBirthChartForm(const BirthChartForm &f);
// A mobile number needs more than ten characters once its blanks are gone.
std::optional<FormProblem> CheckMobileNumber(const std::string &number);
// A fingerprint code needs at least five letters (one x or o a finger).
std::optional<FormProblem> CheckFingerprintCode(const std::string &code);
std::string BirthChartBody(const BirthChartForm &f);
// secondLayout: the markers of the second button (按钮3).
std::string CutBirthChart(const std::string &page, bool secondLayout);
// The piece with its disclaimer replaced by "分数：" + score.
std::string ScoreBirthChartPiece(const std::string &piece, const std::string &score);
// The page template of scbz.htm (written without closing tags).
std::string BirthChartTemplate();
OnlineResult AskBirthChart(const BirthChartForm &f, const std::string &score, bool secondLayout,
                           const ServiceSettings &s);

// ---- fingerprint ----------------------------------------------------------
std::string FingerprintBody(const std::string &code);
std::string CutFingerprint(const std::string &page);
OnlineResult AskFingerprint(const std::string &code, const ServiceSettings &s);

// ---- number luck -----------------------------------------------------------
enum class NumberKind { None, QQ, Mobile, Other };
std::string NumberKindValue(NumberKind k);
std::string NumberBody(const std::string &number, NumberKind k);   // blanks removed from the number
// "您分析的号码：…", "号码吉凶分析：…", "主人个性分析：…".
std::vector<std::string> CutNumber(const std::string &page);
OnlineResult AskNumber(const std::string &number, NumberKind k, const ServiceSettings &s);

// ---- blood types -----------------------------------------------------------
std::string BloodUrl(const ServiceSettings &s);
std::string BloodBody(const std::string &a, const std::string &b);
std::string CutBlood(const std::string &page);   // "配对血型：" + pieces
OnlineResult AskBlood(const std::string &a, const std::string &b, const ServiceSettings &s);

// ---- star signs -----------------------------------------------------------
std::string StarMatchBody(const std::string &a, const std::string &b);
std::vector<std::string> CutStarMatch(const std::string &page);   // the three result texts
OnlineResult AskStarMatch(const std::string &a, const std::string &b, const ServiceSettings &s);

// ---- boy or girl ------------------------------------------------------------
std::string BoyGirlBody(const std::string &motherName, const std::string &age, const std::string &month);
std::string CutBoyGirl(const std::string &page);
OnlineResult AskBoyGirl(const std::string &motherName, const std::string &age, const std::string &month,
                        const ServiceSettings &s);

// ---- zodiac matching ----------------------------------------------------------
std::string ZodiacBody(const std::string &a, const std::string &b);
std::string CutZodiac(const std::string &page);
OnlineResult AskZodiac(const std::string &a, const std::string &b, const ServiceSettings &s);

// ---- horoscope pages ---------------------------------------------------------
// n 0..5: today, tomorrow, this week, this month, this year, love this year.
std::string HoroscopeUrl(const std::string &address, const std::string &englishSign, int n);
std::string HoroscopePage(const std::string &address, const std::string &answer, int n);
OnlineResult AskHoroscope(const std::string &englishSign, int n, const ServiceSettings &s);

// ---- dictionary ---------------------------------------------------------------
// The trimmed page of the online dictionary for an answer page.
std::string DictionaryPageFromAnswer(const std::string &answer);
// Fetches the online dictionary page of a character (GBK, blanks removed)
// when the dictionary service is configured: "/search/?q=" + the UTF-8 bytes
// of the character, every byte outside * , - . / 0-9 @ A-Z _ a-z written as
// "%" and two upper-case hex digits, + "&c=2". nullopt when the service is not
// configured, the text is blank or the request fails.
std::optional<std::string> fetchOnlineDictionaryPage(const std::string &gbkChar, const ServiceSettings &s);


} // namespace zudora::lookups
