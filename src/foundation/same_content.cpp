#include "foundation/same_content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>
#include <vector>

namespace {

// The stamp line is looked for in the head of a file only: the writers put it
// before their data, and a file is never held whole for it.
constexpr std::size_t kStampHead = 65536;

// A file's bytes, read piece by piece: each call gives the next piece, empty at the end.
class TPieces {
public:
    // from: the offset of the first byte given.
    explicit TPieces(const std::string& path, off_t from = 0)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ >= 0 && from > 0 && ::lseek(fd_, from, SEEK_SET) != from) failed_ = true;
    }
    ~TPieces() {
        if (fd_ >= 0) ::close(fd_);
    }
    TPieces(const TPieces&) = delete;
    TPieces& operator=(const TPieces&) = delete;
    bool Ok() const { return fd_ >= 0 && !failed_; }
    int Fd() const { return fd_; }
    std::string_view Next() {
        if (fd_ < 0 || failed_) return {};
        for (;;) {
            const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
            if (got >= 0) return {buffer_.data(), static_cast<std::size_t>(got)};
            if (errno != EINTR) {
                failed_ = true;
                return {};
            }
        }
    }

private:
    int fd_;
    bool failed_ = false;
    std::array<char, 65536> buffer_{};
};

// The first line of head that starts, after blanks, with stampLine: its start,
// and the offset after its line end; npos when none ends within head.
std::pair<std::size_t, std::size_t> StampAt(std::string_view head, std::string_view stampLine) {
    for (std::size_t line = 0; line < head.size();) {
        const std::size_t end = head.find('\n', line);
        if (end == std::string_view::npos) break;
        const std::size_t text = head.find_first_not_of(" \t", line);
        if (text < end && head.substr(text).starts_with(stampLine)) return {line, end + 1};
        line = end + 1;
    }
    return {std::string_view::npos, 0};
}

} // namespace

// What would be written: its head, then its bytes from an offset, piece by piece.
class TSameContent::TWritten {
public:
    explicit TWritten(std::string file) : file_(std::move(file)) {}
    explicit TWritten(std::string_view bytes) : bytes_(bytes), inMemory_(true) {}

    std::string Head() {
        if (inMemory_) return std::string(bytes_.substr(0, kStampHead));
        TPieces file(file_);
        std::string head;
        for (std::string_view piece = file.Next(); !piece.empty() && head.size() < kStampHead;
             piece = file.Next())
            head.append(piece.substr(0, kStampHead - head.size()));
        return head;
    }
    void Start(std::size_t from) {
        if (inMemory_)
            bytes_.remove_prefix(std::min(from, bytes_.size()));
        else
            pieces_ = std::make_unique<TPieces>(file_, static_cast<off_t>(from));
    }
    std::string_view Next() {
        if (inMemory_) return std::exchange(bytes_, std::string_view());
        return pieces_ ? pieces_->Next() : std::string_view();
    }
    bool Ok() const { return inMemory_ || (pieces_ && pieces_->Ok()); }

private:
    std::string file_;
    std::string_view bytes_;
    bool inMemory_ = false;
    std::unique_ptr<TPieces> pieces_;
};

TSameContent::TSameContent(std::string written, std::string stampLine)
    : written_(std::make_unique<TWritten>(std::move(written))), stampLine_(std::move(stampLine)),
      inHead_(!stampLine_.empty()) {
    if (!inHead_) written_->Start(0);
}

TSameContent::TSameContent(std::string_view written)
    : written_(std::make_unique<TWritten>(written)), inHead_(false) {
    written_->Start(0);
}

TSameContent::~TSameContent() = default;

void TSameContent::Add(std::string_view piece) {
    if (differs_) return;
    if (!inHead_) {
        Compare(piece);
        return;
    }
    head_.append(piece);
    if (head_.size() >= kStampHead) EndHead();
}

// The heads are known: up to their stamp lines they must be the same, and the
// rest is compared from after them. A stamp line that only one of them has (or
// neither) leaves nothing aside.
void TSameContent::EndHead() {
    inHead_ = false;
    const std::string theirs = written_->Head();
    const std::string_view mine = std::string_view(head_).substr(0, kStampHead);
    auto [at, after] = StampAt(mine, stampLine_);
    auto [otherAt, otherAfter] = StampAt(theirs, stampLine_);
    if (at == std::string_view::npos || otherAt == std::string_view::npos) {
        at = after = otherAt = otherAfter = 0;
    } else if (mine.substr(0, at) != std::string_view(theirs).substr(0, otherAt)) {
        differs_ = true;
        return;
    }
    written_->Start(otherAfter);
    const std::string rest = head_.substr(after);
    head_.clear();
    head_.shrink_to_fit();
    Compare(rest);
}

void TSameContent::Compare(std::string_view piece) {
    while (!piece.empty() && !differs_) {
        if (pending_.empty()) pending_ = written_->Next();
        if (pending_.empty()) {
            differs_ = true; // the file goes on past what would be written
            return;
        }
        const std::size_t n = std::min(piece.size(), pending_.size());
        if (piece.substr(0, n) != pending_.substr(0, n)) differs_ = true;
        piece.remove_prefix(n);
        pending_.remove_prefix(n);
    }
}

bool TSameContent::Same() {
    if (inHead_) EndHead();
    if (differs_ || !pending_.empty()) return false;
    return written_->Next().empty() && written_->Ok();
}

bool FeedFile(const std::string& path, TSameContent& same, platform::TProgress& progress) {
    TPieces file(path);
    struct stat st {};
    if (!file.Ok() || ::fstat(file.Fd(), &st) != 0) return false;
    std::int64_t done = 0;
    for (std::string_view piece = file.Next(); !piece.empty() && !same.Differs(); piece = file.Next()) {
        same.Add(piece);
        done += static_cast<std::int64_t>(piece.size());
        progress.Report(done, st.st_size);
        if (progress.Cancelled()) return false;
    }
    return file.Ok();
}
