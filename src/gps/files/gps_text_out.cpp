#include "gps/files/gps_text_out.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/xml_writer.h"
#include "platform/atomic_file.h"
#include "platform/text_codec.h"

#include <algorithm>

namespace {

// The XML writer's own encoding, reached from outside a writer.
class TXmlEncoder : public TxmlWriter {
public:
    std::string Encode(std::string_view utf8) const {
        std::string bytes;
        EncodeForFile(utf8, bytes); // never fails: what the code page lacks becomes "&#N;"
        return bytes;
    }
};

std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            out.append(text.substr(start));
            break;
        }
        out.append(text.substr(start, end - start));
        out.append("\r\n");
        start = end + 1;
    }
    return out;
}

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

platform::TOutcome Save(const std::string& fileName, const std::string& bytes) {
    if (platform::WriteFileAtomically(fileName, bytes)) return {};
    return platform::TOutcome::Failure(
        qorUtil::FormatC(LoadStr(strid::CanNotSave).c_str(), fileName.c_str()));
}

} // namespace

platform::TOutcome SaveGpsText(const std::string& fileName, std::string_view utf8) {
    if (IsAscii(utf8)) return Save(fileName, WithCrLf(utf8)); // the same bytes in every encoding
    std::string bytes = platform::Utf8ToCp1252(utf8);
    if (platform::Cp1252ToUtf8(bytes) != utf8) bytes = "\xEF\xBB\xBF" + std::string(utf8);
    return Save(fileName, WithCrLf(bytes));
}

platform::TOutcome SaveGpsXml(const std::string& fileName, std::string_view utf8) {
    if (IsAscii(utf8)) return Save(fileName, WithCrLf(utf8));
    return Save(fileName, WithCrLf(TXmlEncoder().Encode(utf8)));
}
