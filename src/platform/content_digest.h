#pragma once
// What a file holds, told by its size and a 64-bit digest of its bytes: taken
// as the bytes pass through a writer (no read of what was just written), or by
// one read of the file, with progress and Stop. A hand edit, even one that keeps
// the size and the times, changes the digest; the digest is made to tell such
// changes, not to resist someone forging a file.
#include "platform/progress.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct TContentMark {
    std::int64_t size = 0;
    std::uint64_t digest = 0;
    bool operator==(const TContentMark&) const = default;
};

// The digest of bytes given piece by piece, in any pieces.
class TContentDigest {
public:
    TContentDigest() { Reset(); }
    void Reset();
    void Add(std::string_view bytes);
    TContentMark Mark() const;

private:
    void Stripe(const unsigned char* stripe);
    std::array<std::uint64_t, 4> lanes_{};
    std::array<unsigned char, 32> pending_{};
    std::size_t pendingSize_ = 0;
    std::int64_t size_ = 0;
};

// Where the pieces of a file read go besides (a comparison made in the same read).
using TPieceSink = std::function<void(std::string_view piece)>;

// What the regular file open as fd holds, read once from its start, reporting
// the bytes read and handing each piece to pieces where given; nullopt when it
// could not be read, or when Stop was pressed (stopped then says so).
std::optional<TContentMark> MarkOfFile(int fd, TProgress& progress, bool& stopped,
                                       const TPieceSink& pieces = {});

// A staged file of an export (a temporary file of its maker, fd open on it),
// written through a writer of its own: the writer notes what it wrote, and the
// maker takes it (once; nullopt when none was noted since the file was made),
// by a descriptor or, once it closed it, by the file's device and inode.
void NoteStagedContent(int fd, const TContentMark& mark);
std::optional<TContentMark> TakeStagedContent(int fd);
std::optional<TContentMark> TakeStagedContent(std::uint64_t device, std::uint64_t inode);

} // namespace platform
