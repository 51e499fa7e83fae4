#pragma once
// The lines of an APRS replay file, read a bounded piece at a time: the mobiles
// window polls the file ten times a second on the user-interface thread, so no
// poll may read on until a line ends or the file ends. Where a poll stops, the
// next one goes on; a file that grows meanwhile (a trace being written) is read
// on. A line ends as in every text file (text_ends.h), and is given as soon as
// its text ends: of its line end, only the units the rule still needs to see
// are held. Where the file ends, as far as it is written, inside a line, that
// line's bytes are kept, as its rest may still be written. Lines are decoded as every text file is
// (byte-order marks, UTF-16, UTF-8 or Windows-1252 unmarked), and a line is held to kMaxLine bytes: the rest
// of a longer one is passed over, a piece per poll.
#include "platform/outcome.h"
#include "platform/regular_file.h"

#include <cstdint>
#include <string>
#include <vector>

class TReplayLines {
public:
    static constexpr std::size_t kMaxLine = 4096;
    // What one read of the file takes at most.
    static constexpr std::int64_t kChunk = 64 * 1024;

    enum class TNext {
        Line,  // Line holds the next line
        End,   // the end of the file, as far as it is written (an unended line kept)
        Later, // the budget is spent inside a line: the next call goes on
    };

    // Opens name (a regular file only), its byte-order mark passed over; the
    // failure's message otherwise.
    platform::TOutcome Open(const std::string& name);
    bool IsOpen() const { return file_.IsOpen(); }
    // The next line into Line, reading no more of the file than budget bytes,
    // which it lowers by what it read.
    TNext Next(std::int64_t& budget);
    // The file ends, as far as it is written, inside a line, whose bytes are held.
    bool Unended() const;
    // What is held taken as the file's end: the line it ends inside, or the empty
    // line that the second of two CRs ends, into Line; false when there is none
    // (blanks after the last line end are no line).
    bool TakeUnended();
    // How far the file is read (the end of what is held).
    std::int64_t ReadTo() const { return bufferStart_ + static_cast<std::int64_t>(buffer_.size()); }
    // The file now holds fewer bytes than were read of it: it was cut or written anew.
    bool Shrunk() const;

    std::string Line;
    // Bytes read from the file since it was opened, and bytes held now.
    std::int64_t BytesRead() const { return bytesRead_; }
    std::size_t BytesHeld() const;

private:
    bool Fill(std::int64_t& budget);
    void Take(std::size_t count);
    void Deliver();

    platform::TRegularFile file_;
    int unit_ = 1; // bytes of a code unit: 2 in a UTF-16 file
    bool bigEndian_ = false;
    bool utf8_ = false;            // marked UTF-8
    std::int64_t bufferStart_ = 0; // file offset of buffer_[0]
    std::vector<char> buffer_;     // bytes read, not yet taken into a line
    std::size_t position_ = 0;     // the first byte of buffer_ not taken
    std::string pending_;          // bytes of the line being read
    bool cut_ = false;             // the line passed kMaxLine: its rest is passed over
    bool endHeld_ = false;         // position_ is at the line end of a line given
    std::int64_t bytesRead_ = 0;
};
