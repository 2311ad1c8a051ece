// The web client's pure pieces: URL parts, percent-encoding, cutting and
// replacing on raw page bytes. The input is split at its first two NUL bytes
// into a page and two markers; each answer must be a piece of the page.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lookups/web_client.h"

using namespace zudora::lookups;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view in(reinterpret_cast<const char *>(data), size);
    std::string_view page = in, start, end;
    if (auto a = in.find('\0'); a != std::string_view::npos) {
        page = in.substr(0, a);
        std::string_view rest = in.substr(a + 1);
        auto b = rest.find('\0');
        start = rest.substr(0, b);
        end = b == std::string_view::npos ? std::string_view() : rest.substr(b + 1);
    }

    // URL parts never grow beyond the URL and the port stays a port.
    if (HostOfUrl(page, true).size() > page.size()) std::abort();
    if (PathOfUrl(page).size() > page.size() + 1) std::abort();
    const int port = PortOfUrl(page);
    if (port < 0 || port > 65535) std::abort();
    if (PercentEncodeAll(page).size() > 3 * page.size()) std::abort();

    const std::string first = CutBetween(page, start, end);
    if (!first.empty() && page.find(first) == std::string_view::npos) std::abort();
    std::vector<std::string> pieces;
    const std::string head = CutBetween(page, start, end, CutMode::AllPieces, &pieces);
    if (!pieces.empty() && head != pieces.front()) std::abort();
    for (const auto &p : pieces)
        if (p.size() > page.size()) std::abort();

    // Replacing a text by itself changes nothing.
    const std::string same = ReplacePairs(page, {{std::string(start), std::string(start)}});
    if (same != page) std::abort();
    ReplacePairs(page, {{std::string(start), std::string(end)}, {std::string(end), std::string(start)}});
    return 0;
}
