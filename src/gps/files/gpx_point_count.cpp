/*
 * Counts trkpt tags by jumping from one "<" to the next, without parsing, so a tag inside an XML
 * comment counts too. Next remembers its stopping place for the following call.
 */
#include "gps/files/gpx_point_count.h"

#include "platform/text_codec.h"

#include <cstring>

namespace {

bool IsTagEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

// Whether the tag at p (after its "<" or "</") is named name, any case.
bool TagIs(const char* p, const char* end, std::string_view name) {
    // The size must exceed the name's, as the character after it is read too; that character keeps
    // "trkseg" from passing as "trk". A tag cut off by the end is not counted.
    return static_cast<std::size_t>(end - p) > name.size() &&
           platform::SameAsciiNoCase(std::string_view(p, name.size()), name) && IsTagEnd(p[name.size()]);
}

} // namespace

std::size_t TGpxPointCount::Next(std::string_view ahead, std::int64_t offset) {
    const char* end = ahead.data() + ahead.size();
    const char* p = ahead.data();
    // The bytes up to where the last count stopped belong to another track.
    if (done_ > offset && done_ <= offset + static_cast<std::int64_t>(ahead.size())) p += done_ - offset;
    std::size_t count = 0;
    while (p < end) {
        const void* tag = std::memchr(p, '<', static_cast<std::size_t>(end - p));
        if (!tag) {
            examined_ += static_cast<std::size_t>(end - p);
            p = end;
            break;
        }
        const char* at = static_cast<const char*>(tag);
        examined_ += static_cast<std::size_t>(at - p) + 1;
        p = at + 1;
        if (TagIs(p, end, "trkpt")) {
            ++count;
        } else if (TagIs(p, end, "trk") || (p < end && *p == '/' && TagIs(p + 1, end, "trk"))) {
            // Steps back to the "<", so the count stops before the track tag.
            p = at;
            break;
        }
    }
    done_ = offset + (p - ahead.data());
    return count;
}
