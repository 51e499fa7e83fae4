/*
 * Converts between a flat list of profile keys and value pairs; the numbers written into the key
 * names play no part in reading, where only the order counts.
 */
#include "route/palette_section.h"

#include "platform/ini_file.h"

TKeyPairs ReadSectionPairs(const std::string& iniPath, const std::string& section) {
    const auto keys = platform::ReadProfileSection(iniPath, section);
    TKeyPairs pairs;
    // Testing i + 1 keeps an empty list from wrapping around; five keys give two pairs.
    for (std::size_t i = 0; i + 1 < keys.size(); i += 2)
        pairs.emplace_back(keys[i].second, keys[i + 1].second);
    return pairs;
}

bool WriteSectionPairs(const std::string& iniPath, const std::string& section, const std::string& firstKey,
                       const std::string& secondKey, const TKeyPairs& pairs,
                       platform::TSaveFailure& failure) {
    std::vector<std::pair<std::string, std::string>> keys;
    std::size_t n = 1;
    for (const auto& [first, second] : pairs) {
        keys.emplace_back(firstKey + std::to_string(n), first);
        keys.emplace_back(secondKey + std::to_string(n), second);
        ++n;
    }
    return platform::WriteProfileSection(iniPath, section, keys, &failure);
}
