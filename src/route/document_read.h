#pragma once
// Work that reads the document while it lets events through (an export, a print)
// reads it as it stood when it began: what would change it in the background
// meanwhile (a fix the live position records, a map found for it) waits until no
// such work reads it, and is done then, so that nothing is lost and the document
// is modified as by any change. A save keeps its own rule (document_writer.cpp):
// it writes the document live, and a change made meanwhile keeps it modified.
#include <functional>

class TRoute;

class TDocumentRead {
public:
    explicit TDocumentRead(const TRoute& document);
    ~TDocumentRead();
    TDocumentRead(const TDocumentRead&) = delete;
    TDocumentRead& operator=(const TDocumentRead&) = delete;

    // Whether work reads the document now.
    static bool Held(const TRoute& document);
    // `then` runs once no work reads the document: at the end of the last one, or
    // at once when none does. What an owner asked is dropped with Forget(owner).
    static void AfterReading(const TRoute& document, const void* owner, std::function<void()> then);
    static void Forget(const void* owner);

private:
    const TRoute& document_;
};
