#pragma once
// The parts a TXmlScan hands out, as text: every start tag with its attributes
// and (with texts) the text that follows it, every end tag, and how the reading
// ended; the readers ask for the text of some elements only. The
// plain scanner and QXmlStreamReader must give the same list for one document
// (the scanner test and the differential fuzz target compare them).
#include "gps/files/gps_xml.h"
#include "platform/string_false_alarms.h"

#include <random>
#include <string>
#include <vector>

namespace gps_test {

STRING_FALSE_ALARMS_OFF
inline std::vector<std::string> ScanParts(TXmlScan& scan, bool texts = true) {
    std::vector<std::string> parts;
    while (scan.Next()) {
        if (scan.IsStart()) {
            std::string part = "<" + scan.Name();
            for (const QXmlStreamAttribute& a : scan.Attributes())
                part += " " + a.qualifiedName().toString().toStdString() + "=[" +
                        a.value().toString().toStdString() + "]";
            part += " lat=[" + scan.Attribute("LAT") + "]";
            parts.push_back(part + (texts ? "> text [" + scan.ReadText() + "]" : ">"));
            parts.push_back(std::string("is gpx: ") + (scan.NameIs("gpx") ? "yes" : "no"));
        } else if (scan.IsEnd()) {
            parts.push_back("</" + scan.Name() + ">");
        } else if (parts.empty() || parts.back() != "other") {
            // Character data may come in more parts than one: the readers skip them all.
            parts.push_back("other");
        }
    }
    parts.push_back(scan.Failed() ? "failed: " + scan.DamageMessage("f") : "ended");
    return parts;
}
STRING_FALSE_ALARMS_ON

// The document damaged in edits small ways: bits inserted, bytes erased.
inline std::string Mutated(std::string doc, const std::vector<std::string>& bits, std::mt19937& random,
                           int edits) {
    for (; edits > 0; --edits) {
        const std::size_t at = random() % (doc.size() + 1);
        const std::string& bit = bits[random() % bits.size()];
        if (random() % 2 == 0)
            doc.insert(at, bit);
        else if (at < doc.size())
            doc.erase(at, 1 + random() % 3);
    }
    return doc;
}

} // namespace gps_test
