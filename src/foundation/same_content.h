#pragma once
// Whether a file holds what a write would put there, told from its bytes as they
// are read, in pieces of any size: whoever reads the file for another reason
// (its digest for the record of exports) hands each piece on, so that the file
// is read once. What would be written is a file (a staged one) or bytes in
// memory; a line saying when it was written may differ (TReplaceTarget::stampLine):
// the same data, written before.
#include "platform/progress.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TSameContent {
public:
    // Against the file written; stampLine: how its stamp line starts (empty: none).
    TSameContent(std::string written, std::string stampLine);
    // Against bytes in memory, which must outlive the comparison.
    explicit TSameContent(std::string_view written);
    ~TSameContent();
    TSameContent(const TSameContent&) = delete;
    TSameContent& operator=(const TSameContent&) = delete;

    // The next piece of the file, in order from its first byte.
    void Add(std::string_view piece);
    // After the last piece: whether the file held what would be written.
    bool Same();
    // Known already to hold something else: the rest need not be read.
    bool Differs() const { return differs_; }

private:
    class TWritten;
    void Compare(std::string_view piece);
    void EndHead();

    std::unique_ptr<TWritten> written_;
    std::string stampLine_;
    std::string head_;         // the file's head, while its stamp line is looked for
    std::string_view pending_; // what would be written, not yet compared
    bool inHead_;
    bool differs_ = false;
};

// Reads the regular file path from its start into same, reporting to progress,
// until same differs: false where it could not be read, or Stop was pressed.
bool FeedFile(const std::string& path, TSameContent& same, platform::TProgress& progress);
