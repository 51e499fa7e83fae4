/*
 * Parses the compiled-in bytes into a map from number to text on first use, and keeps that one map
 * for the rest of the run. LoadStr hands out copies from it, while ScopedStrings changes it in
 * place and undoes its changes, so overlapping scopes must end in reverse order of their start.
 */
#include "foundation/string_table.h"

#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace tervolen_strings {
extern const unsigned char kData[];
extern const std::size_t kSize;
} // namespace tervolen_strings

namespace {

std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            // Other escaped characters stand for themselves, so two backslashes give one.
            out += n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::unordered_map<int, std::string>& Table() {
    static auto table = [] {
        std::unordered_map<int, std::string> t;
        std::string_view all(reinterpret_cast<const char*>(tervolen_strings::kData), tervolen_strings::kSize);
        while (!all.empty()) {
            const size_t eol = all.find('\n');
            std::string_view line = all.substr(0, eol);
            // On a last line without a newline, eol + 1 would wrap to 0 and the loop would never
            // end.
            all = eol == std::string_view::npos ? std::string_view() : all.substr(eol + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const size_t tab = line.find('\t');
            if (line.empty() || line[0] == '#' || tab == std::string_view::npos) continue;
            // atoi stops at the space before the name: "12 Name" gives 12.
            const int id = std::atoi(std::string(line.substr(0, tab)).c_str());
            t[id] = Unescape(line.substr(tab + 1));
        }
        return t;
    }();
    return table;
}

} // namespace

std::string LoadStr(int id) {
    const auto& t = Table();
    const auto it = t.find(id);
    return it == t.end() ? std::string() : it->second;
}

ScopedStrings::ScopedStrings(const std::map<int, std::string>& texts) {
    auto& t = Table();
    for (const auto& [id, text] : texts) {
        const auto it = t.find(id);
        // nullopt marks a number the table lacked, which the destructor erases.
        previous_.emplace(id, it == t.end() ? std::nullopt : std::optional<std::string>(it->second));
        t[id] = text;
    }
}

ScopedStrings::~ScopedStrings() {
    auto& t = Table();
    for (const auto& [id, text] : previous_) {
        if (text)
            t[id] = *text;
        else
            t.erase(id);
    }
}
