#pragma once
// The key pairs of a palette section: an interval's range and colour, or a
// rule's identifier and colour. Reading takes the keys two by two in file
// order, whatever their names (a last key without partner is ignored); writing
// replaces the whole section, so that deleted entries do not come back.
#include "platform/atomic_file.h"

#include <string>
#include <utility>
#include <vector>

using TKeyPairs = std::vector<std::pair<std::string, std::string>>;

// The values of each complete pair, in file order.
TKeyPairs ReadSectionPairs(const std::string& iniPath, const std::string& section);

// Writes the pairs as firstKey1, secondKey1, firstKey2... in place of every key
// of the section. False when the file could not be written, and failure says why.
bool WriteSectionPairs(const std::string& iniPath, const std::string& section, const std::string& firstKey,
                       const std::string& secondKey, const TKeyPairs& pairs, platform::TSaveFailure& failure);
