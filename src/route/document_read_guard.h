#pragma once
// The documents being read, up the call chain: a document that names itself,
// directly or through its beacon files, is not read again inside its own read.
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
