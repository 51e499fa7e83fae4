#pragma once
// Progress of a document read in bytes of the file.
#include "foundation/txt_file.h"
#include "platform/progress.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>

// Progress of a document read in bytes of the file, reported and asked about Stop
// every few thousand records.
class TDocumentReadProgress {
public:
    TDocumentReadProgress(platform::TProgress& progress, const TtxtFile& file) : progress_(progress) {
        struct stat st {};
        if (::stat(file.FileName.c_str(), &st) == 0) total_ = st.st_size;
    }
    // One record of lineBytes read; false when the user asked to stop.
    bool Step(std::size_t lineBytes) {
        done_ += static_cast<std::int64_t>(lineBytes) + 2;
        if (++records_ % 4096 != 0) return true;
        progress_.Report(std::min(done_, total_), total_);
        return !progress_.Cancelled();
    }
    void Done() { progress_.Report(total_, total_); }
    // For the files the document names: they report their own reading.
    platform::TProgress& Progress() { return progress_; }

private:
    platform::TProgress& progress_;
    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
    std::int64_t records_ = 0;
};
