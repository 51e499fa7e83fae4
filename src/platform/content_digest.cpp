/*
 * Computes a 64-bit digest of content fed in pieces of any length, and keeps marks (byte count
 * plus digest) of open files for a later caller. Add runs whole 32-byte stripes through four lanes
 * and holds the remainder back; Mark folds lanes and remainder into a result without changing the
 * state. MarkOfFile drives both over a regular file. Separately, NoteStagedContent stores a mark
 * under the file's device and inode, and TakeStagedContent hands it out once; a single mutex
 * guards that table.
 */
#include "platform/content_digest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

// A 64-bit digest in four lanes of 8-byte words, as fast as the bytes come from
// the disk (the constants and rounds of the well-known public XXH64 design).
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

std::uint64_t RotateLeft(std::uint64_t x, int by) {
    // by must stay between 1 and 63: with 0 the right shift would be by 64, which is undefined.
    return (x << by) | (x >> (64 - by));
}

std::uint64_t Word64(const unsigned char* p) {
    // Built byte by byte, lowest address least significant, so the digest is the same on any byte
    // order and p needs no alignment.
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | p[i];
    return word;
}

std::uint32_t Word32(const unsigned char* p) {
    // Widened before shifting: a byte of 0x80 or more moved up 24 bits would not fit a signed int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
    return RotateLeft(lane + word * kPrime2, 31) * kPrime1;
}

std::uint64_t Merge(std::uint64_t hash, std::uint64_t lane) {
    return (hash ^ Round(0, lane)) * kPrime1 + kPrime4;
}

} // namespace

void TContentDigest::Reset() {
    // The starting lanes of XXH64 with seed 0; the sums wrap, as unsigned arithmetic may.
    lanes_ = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    pendingSize_ = 0;
    size_ = 0;
}

void TContentDigest::Stripe(const unsigned char* stripe) {
    for (std::size_t i = 0; i < 4; ++i)
        lanes_[i] = Round(lanes_[i], Word64(stripe + 8 * i));
}

void TContentDigest::Add(std::string_view bytes) {
    // An empty piece may have no bytes behind it at all (a null pointer).
    if (bytes.empty()) return;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    size_ += static_cast<std::int64_t>(left);
    if (pendingSize_ > 0) {
        // With 20 bytes pending, a piece of 50 gives 12 to complete the stripe; of the other 38,
        // 32 go straight through and 6 become pending.
        const std::size_t take = std::min(left, pending_.size() - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, p, take);
        pendingSize_ += take;
        p += take;
        left -= take;
        if (pendingSize_ < pending_.size()) return;
        Stripe(pending_.data());
        pendingSize_ = 0;
    }
    for (; left >= 32; p += 32, left -= 32)
        Stripe(p);
    std::memcpy(pending_.data(), p, left);
    pendingSize_ = left;
}

TContentMark TContentDigest::Mark() const {
    std::uint64_t hash = 0;
    // Below 32 bytes no stripe has run, so the lanes hold only their starting values and are left
    // out.
    if (size_ >= 32) {
        hash = RotateLeft(lanes_[0], 1) + RotateLeft(lanes_[1], 7) + RotateLeft(lanes_[2], 12) +
               RotateLeft(lanes_[3], 18);
        for (const std::uint64_t lane : lanes_)
            hash = Merge(hash, lane);
    } else {
        hash = kPrime5;
    }
    hash += static_cast<std::uint64_t>(size_);
    const unsigned char* p = pending_.data();
    std::size_t left = pendingSize_;
    // A remainder of 15 bytes goes in as one 8-byte word, one 4-byte word and three single bytes.
    for (; left >= 8; p += 8, left -= 8)
        hash = RotateLeft(hash ^ Round(0, Word64(p)), 27) * kPrime1 + kPrime4;
    if (left >= 4) {
        hash = RotateLeft(hash ^ (static_cast<std::uint64_t>(Word32(p)) * kPrime1), 23) * kPrime2 + kPrime3;
        p += 4;
        left -= 4;
    }
    for (; left > 0; ++p, --left)
        hash = RotateLeft(hash ^ (*p * kPrime5), 11) * kPrime1;
    // Spreads the high bits into the low ones, so that a late change reaches the whole result.
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    hash ^= hash >> 32;
    return {size_, hash};
}

std::optional<TContentMark> MarkOfFile(int fd, TProgress& progress, bool& stopped, const TPieceSink& pieces) {
    // Tells a cancelled read from a failed one, as both return nullopt.
    stopped = false;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const std::int64_t total = st.st_size;
    TContentDigest digest;
    std::vector<char> buffer(1 << 20);
    for (off_t at = 0;;) {
        // pread takes its own offset and leaves the descriptor's position alone; a short read just
        // moves the offset by what came.
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        const std::string_view piece(buffer.data(), static_cast<std::size_t>(got));
        digest.Add(piece);
        // The piece points into the buffer, which the next read overwrites.
        if (pieces) pieces(piece);
        at += got;
        progress.Report(at, total);
        if (progress.Cancelled()) {
            stopped = true;
            return std::nullopt;
        }
    }
    return digest.Mark();
}

namespace {

using TFileKey = std::pair<dev_t, ino_t>;

std::mutex& NotesLock() {
    static std::mutex lock;
    return lock;
}

std::map<TFileKey, TContentMark>& Notes() {
    static std::map<TFileKey, TContentMark> notes;
    return notes;
}

std::optional<TFileKey> KeyOf(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
    return TFileKey{st.st_dev, st.st_ino};
}

} // namespace

void NoteStagedContent(int fd, const TContentMark& mark) {
    const std::optional<TFileKey> key = KeyOf(fd);
    if (!key) return;
    const std::lock_guard<std::mutex> hold(NotesLock());
    Notes()[*key] = mark;
}

std::optional<TContentMark> TakeStagedContent(int fd) {
    const std::optional<TFileKey> key = KeyOf(fd);
    if (!key) return std::nullopt;
    // Called without the lock: the overload takes it, and a std::mutex must not be locked twice by
    // one thread.
    return TakeStagedContent(key->first, key->second);
}

std::optional<TContentMark> TakeStagedContent(std::uint64_t device, std::uint64_t inode) {
    const TFileKey key{static_cast<dev_t>(device), static_cast<ino_t>(inode)};
    const std::lock_guard<std::mutex> hold(NotesLock());
    const auto note = Notes().find(key);
    if (note == Notes().end()) return std::nullopt;
    // Copied before the erase, which invalidates the iterator.
    const TContentMark mark = note->second;
    Notes().erase(note);
    return mark;
}

} // namespace platform
