#include "foundation/compact_text.h"

#include <atomic>
#include <mutex>
#include <ostream>

namespace {

struct TEntry {
    std::string text;
    std::atomic<std::uint32_t> refs{0};
    std::uint32_t nextFree = 0;
};

// Entries come in blocks that are never moved or given back, so that a held
// handle reads its text without a lock; freed entries are reused first.
constexpr unsigned kBlockBits = 12;
constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
constexpr std::size_t kBlockCount = std::size_t{1} << (32 - kBlockBits);

// Plain constant-initialised state: nothing to destroy while static points still release their texts.
// The block table is a plain zero-filled array reached through atomic_ref: a million std::atomic
// members exceed what clang will evaluate as a constant initialiser.
constinit TEntry* gBlocks[kBlockCount]{};

std::atomic_ref<TEntry*> BlockAt(std::size_t block) { return std::atomic_ref<TEntry*>(gBlocks[block]); }
constinit std::mutex gMutex;
constinit std::uint32_t gFirstFree = 0;
constinit std::uint32_t gNextUnused = 1; // handle 0 is the empty text

TEntry& EntryOf(std::uint32_t id) {
    return BlockAt(id >> kBlockBits).load(std::memory_order_acquire)[id & (kBlockSize - 1)];
}

} // namespace

std::uint32_t TCompactText::Store(std::string_view text) {
    if (text.empty()) return 0;
    std::lock_guard lock(gMutex);
    std::uint32_t id = gFirstFree;
    if (id != 0) {
        gFirstFree = EntryOf(id).nextFree;
    } else {
        id = gNextUnused++;
        if ((id & (kBlockSize - 1)) == 0 || id == 1) {
            const std::size_t block = id >> kBlockBits;
            if (!BlockAt(block).load(std::memory_order_relaxed))
                BlockAt(block).store(new TEntry[kBlockSize], std::memory_order_release);
        }
    }
    TEntry& entry = EntryOf(id);
    entry.text.assign(text);
    entry.refs.store(1, std::memory_order_relaxed);
    return id;
}

void TCompactText::Retain(std::uint32_t id) {
    if (id != 0) EntryOf(id).refs.fetch_add(1, std::memory_order_relaxed);
}

void TCompactText::Release(std::uint32_t id) {
    if (id == 0) return;
    TEntry& entry = EntryOf(id);
    if (entry.refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    std::lock_guard lock(gMutex);
    std::string().swap(entry.text);
    entry.nextFree = gFirstFree;
    gFirstFree = id;
}

const std::string& TCompactText::str() const {
    static const std::string* const empty = new std::string;
    return id_ == 0 ? *empty : EntryOf(id_).text;
}

std::ostream& operator<<(std::ostream& out, const TCompactText& text) {
    return out << text.str();
}
