/*
 * Opens, saves and drops the text files that the class reads and writes. File opens go through
 * OpenFile, which first closes what was open, and closing ends in Save, where the input stream is
 * closed, the output committed or cancelled, and the state cleared. The forms that show a failure
 * wrap those that return it. Discard cancels the output before it closes, so that Save finds
 * nothing to commit.
 */
#include "foundation/txt_file.h"

#include "foundation/c_format.h"
#include "foundation/file_status.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_messages.h"
#include "foundation/write_permit.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <sys/stat.h>

namespace {

// String id's text with name in it, as a failure.
platform::TOutcome FailureNaming(int id, const std::string& name) {
    return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(id).c_str(), name.c_str()));
}

// For the showing forms: the failure's text shown once; whether there was none.
bool ShownWhenFailed(const platform::TOutcome& outcome) {
    // A cancelled outcome shows no message, yet still answers false.
    if (!outcome && !outcome.WasCancelled()) qorUtil::ShowMessageFmt("%s", outcome.Message().c_str());
    return outcome.Ok();
}

} // namespace

TtxtFile::TtxtFile() = default;

// Left by an exception half-written, the file would replace its target cut.
TtxtFile::~TtxtFile() {
    if (WriterEndedByException())
        Discard();
    else
        Close();
}

// Compares counts rather than asking for any exception: a file opened during unwinding, with 1 in
// flight, is still saved if the count is 1 when it is closed, and dropped at 2.
bool TtxtFile::WriterEndedByException() const {
    return out_ && std::uncaught_exceptions() > exceptionsAtOpen_;
}

bool TtxtFile::IsOpen() const {
    return in_ || out_ || Target;
}

platform::TOutcome TtxtFile::OpenFile(const std::string& name, bool write, platform::TNameOrigin origin) {
    // Must come before FileName is set, since Save clears it.
    Close();
    FileName = name;
    IsUnicode = IsBigEndian = false;
    BomLength = 0;
    if (!write) {
        platform::TRegularFile file;
        const platform::TFileStatus status = file.Open(name);
        if (status != platform::TFileStatus::Ok) return FileStatusOutcome(status, name, strid::CanNotOpen);
        in_ = ::fdopen(file.Descriptor(), "rb");
        // The stream owns the descriptor only once fdopen has succeeded, so file lets go of it
        // only then.
        if (in_) file.Release();
        if (!in_) return FailureNaming(strid::CanNotOpen, name);
        return {};
    }
    if (platform::TOutcome permitted = MayWrite(name, origin); !permitted) return permitted;
    auto file = std::make_unique<platform::AtomicFile>(name, origin);
    if (!file->Open()) return SaveFailure(name, file->Failure());
    // Kept only after a successful open, so a failed one leaves IsOpen false.
    out_ = std::move(file);
    exceptionsAtOpen_ = std::uncaught_exceptions();
    utf8_ = wrote_ = false;
    translateLineEnds_ = true;
    return {};
}

platform::TOutcome TtxtFile::OpenToRead(const std::string& name) {
    if (platform::TOutcome opened = OpenFile(name, false, platform::TNameOrigin::User); !opened)
        return opened;
    // One fill may bring fewer than the three bytes of the longest mark; a file shorter than that
    // ends the loop.
    while (buffer_.size() < 3 && FillBuffer()) {
    }
    const std::size_t n = buffer_.size();
    unsigned char mark[3] = {};
    std::copy_n(buffer_.begin(), std::min<std::size_t>(n, sizeof mark), mark);
    if (n >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        BomLength = 3;
    } else if (n >= 2 && ((mark[0] == 0xFE && mark[1] == 0xFF) || (mark[0] == 0xFF && mark[1] == 0xFE))) {
        IsUnicode = true;
        IsBigEndian = mark[0] == 0xFE;
        BomLength = 2;
    }
    // Reading and the section scan both start behind the mark, so its bytes never become part of
    // the first line.
    bufferPos_ = static_cast<std::size_t>(BomLength);
    utf8File_ = BomLength == 3;
    scannedEnd_ = lastLineStart_ = BomLength;
    struct stat st {};
    // 0 stands for an unknown size, which no file can end before.
    sizeAtOpen_ = ::fstat(::fileno(in_), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
    return {};
}

bool TtxtFile::OpenRead(const std::string& name) {
    return ShownWhenFailed(OpenToRead(name));
}

bool TtxtFile::Open(const std::string& name, const char* mode, platform::TNameOrigin origin) {
    const std::string_view m = mode ? mode : "";
    // A null or empty mode reads too, and origin then plays no part.
    if (!m.starts_with('w')) return OpenRead(name);
    if (!ShownWhenFailed(OpenFile(name, true, origin))) return false;
    // Set after the open, because OpenFile turns translation on.
    translateLineEnds_ = m.find('b') == std::string_view::npos;
    return true;
}

platform::TOutcome TtxtFile::OpenToWrite(const std::string& name, platform::TNameOrigin origin) {
    return OpenFile(name, true, origin);
}

bool TtxtFile::OpenWrite(const std::string& name, platform::TNameOrigin origin) {
    return ShownWhenFailed(OpenToWrite(name, origin));
}

void TtxtFile::OpenString(std::string& target) {
    // Save resets Target, so the new one is set afterwards.
    Close();
    Target = &target;
}

platform::TOutcome TtxtFile::Save() {
    platform::TOutcome outcome;
    if (in_) std::fclose(in_);
    in_ = nullptr;
    ResetReading();
    if (out_) {
        // Text still pending has to be passed on before the length test and the commit.
        Flush(true);
        if (LineTooLong()) {
            // What the reader would refuse is not written: the previous file stays.
            out_->Cancel();
            outcome = platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::SaveLineTooLong).c_str(),
                                                                   FileName.c_str(),
                                                                   static_cast<long long>(kMaxLineLength)));
        } else if (!out_->Commit()) {
            outcome = SaveFailure(FileName, out_->Failure());
        }
        out_.reset();
    }
    lineCharacters_ = longestLine_ = 0;
    pending_.clear();
    Target = nullptr;
    // Cleared last, as the failure texts above name the file.
    FileName.clear();
    return outcome;
}

bool TtxtFile::Close() {
    return ShownWhenFailed(Save());
}

void TtxtFile::Discard() {
    if (out_) out_->Cancel();
    out_.reset();
    pending_.clear();
    Close();
}
