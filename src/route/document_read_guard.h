#pragma once
// The documents and beacon files being read, up the call chain. A beacon file
// already being read is refused (documents naming themselves or each other as
// beacon files); a document read as a trip is not, since a trip's own trips and
// beacon files are never read.
#include <string>

class TDocumentReadGuard {
public:
    explicit TDocumentReadGuard(const std::string& fileName);
    ~TDocumentReadGuard();
    TDocumentReadGuard(const TDocumentReadGuard&) = delete;
    TDocumentReadGuard& operator=(const TDocumentReadGuard&) = delete;
    // False when the file is already being read further up.
    bool Entered() const { return entered_; }

private:
    std::string key_;
    bool entered_ = false;
};

// Whether a companion's failure is to be said: once per message while documents
// are being read (a file named many times, or by many companions, is said once),
// always otherwise.
bool FirstTimeSaid(const std::string& message);
