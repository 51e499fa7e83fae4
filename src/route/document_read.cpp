#include "route/document_read.h"

#include <map>
#include <utility>
#include <vector>

namespace {

struct TWaiting {
    const void* owner = nullptr;
    std::function<void()> then;
};

struct TReading {
    int depth = 0; // work inside other work
    std::vector<TWaiting> waiting;
};

// By document, while work reads it (the windows' thread only).
std::map<const TRoute*, TReading>& Reading() {
    static std::map<const TRoute*, TReading> reading;
    return reading;
}

} // namespace

TDocumentRead::TDocumentRead(const TRoute& document) : document_(document) {
    ++Reading()[&document_].depth;
}

TDocumentRead::~TDocumentRead() {
    const auto it = Reading().find(&document_);
    if (it == Reading().end() || --it->second.depth > 0) return;
    std::vector<TWaiting> waiting = std::move(it->second.waiting);
    Reading().erase(it);
    // Each may start other reading (and wait again): run from the list taken here.
    for (TWaiting& w : waiting)
        if (w.then) w.then();
}

bool TDocumentRead::Held(const TRoute& document) {
    return Reading().count(&document) != 0;
}

void TDocumentRead::AfterReading(const TRoute& document, const void* owner, std::function<void()> then) {
    const auto it = Reading().find(&document);
    if (it == Reading().end()) {
        then();
        return;
    }
    it->second.waiting.push_back({owner, std::move(then)});
}

void TDocumentRead::Forget(const void* owner) {
    for (auto& [document, reading] : Reading())
        for (TWaiting& w : reading.waiting)
            if (w.owner == owner) w.then = nullptr;
}
