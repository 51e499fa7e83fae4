#pragma once
// How many track points a GPX track about to be read holds, as far as a look at
// the tags ahead can tell: a million points read into a list of their number are
// read much faster than into a list that grows. A track's points are those up
// to the next track tag, start or end (a nested or empty track ends the count),
// so the counts of one document add up to at most its number of point tags.
// One look per document: the counts of all its tracks read each byte once.
#include <cstddef>
#include <cstdint>
#include <string_view>

class TGpxPointCount {
public:
    // ahead: the document's bytes after a track's start tag that are at hand,
    // offset: where they start in the document, each call further on.
    std::size_t Next(std::string_view ahead, std::int64_t offset);
    // Bytes looked at so far.
    std::size_t Examined() const { return examined_; }

private:
    std::int64_t done_ = -1; // where in the document the last count stopped
    std::size_t examined_ = 0;
};
