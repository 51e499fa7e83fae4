#include "gps/files/gps_text_out.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/xml_writer.h"
#include "platform/atomic_file.h"
#include "platform/text_codec.h"

#include <algorithm>

namespace {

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

platform::TOutcome Save(const std::string& fileName, const std::string& bytes) {
    if (platform::WriteFileAtomically(fileName, bytes)) return {};
    return platform::TOutcome::Failure(
        qorUtil::FormatC(LoadStr(strid::CanNotSave).c_str(), fileName.c_str()));
}

} // namespace

platform::TOutcome SaveGpsText(const std::string& fileName, std::string_view utf8) {
    std::string bytes;
    if (!platform::AppendCp1252Exact(utf8, bytes)) {
        bytes = platform::kUtf8Bom;
        platform::AppendValidUtf8(utf8, bytes);
    }
    return Save(fileName, WithCrLf(bytes));
}

platform::TOutcome SaveGpsXml(const std::string& fileName, std::string_view utf8) {
    std::string bytes;
    TxmlWriter::AppendLatin1Xml(utf8, bytes);
    return Save(fileName, WithCrLf(bytes));
}
