#pragma once
// The one reader and writer of line-oriented text that every text format of the
// program goes through. Reading recognises byte-order marks (UTF-8, UTF-16 of
// either order); unmarked lines are UTF-8 when valid, else Windows-1252. Lines reach
// the caller as UTF-8 in Line (a line cut inside a character of a UTF-8 file
// stays UTF-8, without that character), each ended as text_ends.h says (LF,
// CR LF or a lone CR), whole up to MaxLineLength characters: a longer line
// ends the reading as a damaged file (see Damage), so that a file without line
// ends (a device, a picture) cannot take all memory. Writing converts UTF-8
// to Windows-1252 when all the file's text fits the code page and every line of
// it reads back as written, else writes the whole file in UTF-8 after a
// byte-order mark, so that no character is lost or misread; in
// text mode every "\n" ends as CR LF. The file is written to a temporary file
// renamed over the target on Close, and a failure is reported.
//
// Each open and the close come in two forms: OpenToRead, OpenToWrite and Save
// return the failure's message text, for the command that started the work to
// show; OpenRead, OpenWrite, Open and Close show that same text themselves. (An
// open closes what is open with Close, so a file left being written and failing
// to save is still shown, not lost.)
//
// Text conventions of the formats: a line starting with ";" is a comment unless its
// second character is "¤"; a line starting with "#" starts a section.
#include "platform/outcome.h"
#include "platform/progress.h"
#include "platform/write_target.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AtomicFile;
}

class TtxtFile {
public:
    TtxtFile();
    // Closes (and saves) what is open; a file being written when an exception ends its
    // writer is dropped, its target left as it was.
    virtual ~TtxtFile();
    TtxtFile(const TtxtFile&) = delete;
    TtxtFile& operator=(const TtxtFile&) = delete;

    std::string* Target = nullptr; // string mode: writes are appended here
    bool IsUnicode = false;        // the file read is UTF-16
    bool IsBigEndian = false;      // ... big-endian
    int BomLength = 0;             // 0, 2 or 3
    std::string Line;              // the current line, UTF-8, without its line end
    std::string FileName;          // name of the last open; empty after Close
    // The longest line read and written, in characters (code points), whatever
    // the file's encoding: a longer one ends the reading (Damage says so), or,
    // with CutLongLines, comes cut to this length (for a look at a file's head);
    // a save holding a longer one fails with its message and leaves the file as
    // it was. Counted in characters on both sides, a line that reads is written
    // back whatever encoding the save chooses (a line of Windows-1252 or UTF-16
    // takes up to three times its bytes in UTF-8). Every character counts, NUL
    // bytes and blanks too: a last line of nothing else is no line only within
    // the limit. No line of a text format comes near it (XML is read whole, not
    // by lines), and a file without line ends is known for damaged after this
    // many characters' worth of bytes (kMaxBytesPerCharacter each at most), not
    // after all of it.
    static constexpr std::size_t kMaxLineLength = std::size_t{2} << 20;
    static constexpr std::size_t kMaxBytesPerCharacter = 4; // of UTF-8
    std::size_t MaxLineLength = kMaxLineLength;
    bool CutLongLines = false;
    // For a file whose writer ends every line: a last line without its line end
    // is not given (the file was cut while written or copied) and Damage says so.
    // A format whose files may be saved by hand without a final line end rather
    // reads the last line and asks LastLineUnended whether it must read whole.
    bool LastLineMustEnd = false;
    // The format fixes Windows-1252 (a device's files, whose lines carry checksums
    // of their bytes): written in it whatever the readers' rule would make of a
    // line, never turned to UTF-8 (a character that the code page lacks becomes
    // "?": the writer gives the text its device's form first), and read in it
    // unless a byte-order mark says otherwise.
    bool FixedCp1252 = false;
    // Asked whether Stop was pressed while a line is looked for (a line may run on
    // for long); a stop ends the reading, and Cancelled then says so.
    void SetProgress(platform::TProgress* progress) { progress_ = progress; }
    bool Cancelled() const { return cancelled_; }

    // Closes what is open, then opens name for reading, byte-order mark tested.
    // Fails with "Can not open '<name>'" when the file is missing, a folder or
    // cannot be read, and with "'<name>' is not a regular file" for a FIFO or a
    // device (whose open or reads could wait or run on for ever); nothing is shown.
    platform::TOutcome OpenToRead(const std::string& name);
    // Closes what is open, then opens name for writing in text mode; origin: who
    // chose the name (the write permit's question depends on it). Fails with
    // "Can not save '<name>'. Check that the file is not read-only." (or the
    // system's reason where it says more); nothing is shown.
    platform::TOutcome OpenToWrite(const std::string& name, platform::TNameOrigin origin);
    // Closes; a file being written is saved over the target. Fails, when it could
    // not be written, with the text of OpenToWrite; nothing is shown.
    platform::TOutcome Save();

    // The same, showing the failure's text and answering false.
    bool OpenRead(const std::string& name);
    bool OpenWrite(const std::string& name, platform::TNameOrigin origin);
    bool Close();
    // Closes what is open, then opens name: mode "r..." reads, "w..." writes ("b"
    // keeps "\n" as LF; origin: who chose the name). On failure shows the text of
    // OpenToRead or OpenToWrite and returns false.
    bool Open(const std::string& name, const char* mode, platform::TNameOrigin origin);
    // From now on writes are appended to target as they are ("\n" stays LF).
    void OpenString(std::string& target);
    // Closes, dropping a file being written: its target stays as it was (a stopped save).
    void Discard();
    bool IsOpen() const;

    // Reading.
    // Next line into Line; false at end of file, at a line too long, at a last line
    // cut short (LastLineMustEnd) and once Stop was pressed.
    bool ReadLine();
    // After reading: the failure "'<name>' is damaged: ..." when a line was too
    // long, with LastLineMustEnd when the last line was cut short (what came
    // before it was read), or when the file ended before the size it had at open
    // (it shrank while read); success otherwise.
    platform::TOutcome Damage() const;
    // The line in Line is the file's last and has no line end: the file may have
    // been cut inside it. A caller that finds it does not read whole drops it
    // with DropCutLastLine, and Damage then says the file was cut.
    // A Ctrl-Z that ends the file is its end mark, not a line's end, and blanks
    // after the last line end are no line: neither is given (text_ends.h).
    bool LastLineUnended() const { return lastLineUnended_; }
    void DropCutLastLine() { lastLineCut_ = true; }
    // A reader that finds the file cut where only it can tell (a block ending
    // before its last line) gives Damage the message to say.
    void MarkDamaged(std::string message) {
        if (damage_.empty()) damage_ = std::move(message);
    }
    // The last read found the end of the file (not a line, not a stop).
    bool AtEnd() const { return atEnd_; }
    // Bytes of the file read so far, for progress.
    long long BytesRead() const;
    // Line holds nothing but blanks: no record in any format.
    bool IsBlank() const;
    bool IsComment() const;
    // Next data line, skipping comments and blank lines; false at end of file or
    // at a section line, which stays in Line.
    bool ReadDataLine();
    // From the current line on (from the first with rewind), the first section line
    // whose start equals name ("#ROUTE"), letters compared without regard to case.
    bool FindSection(const char* name, bool rewind);
    // Lines up to the end of file or the next section line (left in Line), joined
    // with CR LF, trailing blanks and control characters removed.
    std::string ReadMultiLine();
    void SavePos();
    void RestorePos();

    // Writing (to the file, or into Target).
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Write(std::string_view text);
    void WriteComment(const char* format, ...) __attribute__((format(printf, 2, 3))); // "; " + text
    void WriteMultiLine(std::string_view text); // CR LF as "\n", then "\n"
    void WriteDateTime(double dateTime);        // "yyyy mm dd hh:nn:ss"

    // path made absolute against the folder of FileName; web addresses unchanged.
    std::string AbsolutePath(const std::string& path) const;
    // "%d %d %d %d:%d:%d" (year, month, day, hour, minute, second; a year below 1000
    // takes 2000 more; missing time fields count 0) to days since 1899-12-30; 0 when
    // there is no date or it does not exist.
    static double ParseDateTime(std::string_view text);
    static std::string FormatDateTime(double dateTime);
    // The picture beside a file: name without its extension + ".jpg" ".jpeg" ".bmp"
    // ".gif" ".png" ".tif" ".tiff" (each also in capitals), then without a second
    // extension; empty when none exists.
    static std::string FindImageFile(const std::string& name);

protected:
    // A file being written whose writer an exception is ending now: dropped, never
    // saved half-written over its target.
    bool WriterEndedByException() const;
    // UTF-8 text appended to bytes as the file holds it in its code page; false
    // when a character does not fit or a line would read back otherwise, and the
    // file is then written in UTF-8. fileStart: nothing was written before.
    virtual bool EncodeForFile(std::string_view utf8, bool fileStart, std::string& bytes) const;

private:
    // Open without showing: the failure carries string messageId with the name.
    platform::TOutcome OpenFile(const std::string& name, bool write, platform::TNameOrigin origin);

    // A section line met while reading on from the start of the file.
    struct SectionLine {
        long offset;
        std::string text;
    };

    void Flush(bool all);
    void StartAgainInUtf8();
    bool ReadUtf16Line(std::u16string& units);
    int ReadUnit(); // one UTF-16 code unit, -1 at end of file
    int ReadByte(); // -1 at end of file
    // The next line of bytes, its line end included, as a view into the buffer.
    bool ReadByteLine(std::string_view& bytes);
    // What a search for one byte found, in offsets of the file: the first at or
    // after from lies at found, or (found -1) none lies before to.
    struct TByteSearch {
        long from = 0;
        long to = 0;
        long found = -1;
    };
    std::size_t FindByte(char b, TByteSearch& search, std::size_t from) const;
    std::size_t FindLineBreak(std::size_t from); // the first CR or LF at or after from; npos when none
    bool FillBuffer(); // more of the file into the buffer; false when nothing more came
    long Tell() const;
    void Seek(long offset);
    void ResetReading();

    std::FILE* in_ = nullptr;
    std::unique_ptr<platform::AtomicFile> out_;
    int exceptionsAtOpen_ = 0; // the exceptions in flight when out_ was opened
    bool translateLineEnds_ = true;
    bool utf8_ = false;   // the file being written has turned to UTF-8
    bool wrote_ = false;  // bytes were passed to the file being written
    std::string pending_; // written text not yet passed to the file
    long position_ = 0;
    // Reading goes through a buffer of its own, so that a look-ahead line given back
    // with RestorePos is not read from the file again.
    std::vector<char> buffer_; // bytes of the file from bufferStart_ on
    long bufferStart_ = 0;
    std::size_t bufferPos_ = 0;
    // Every section line before scannedEnd_ is listed in sections_, so that a search
    // from the start of the file jumps over what is already known.
    std::vector<SectionLine> sections_;
    long scannedEnd_ = 0;
    long lastLineStart_ = 0; // start of the line that ends at scannedEnd_
    TByteSearch crSearch_, lfSearch_;
    bool utf8File_ = false;    // by its mark, or a line read before as UTF-8
    bool tooLong_ = false;     // a line longer than MaxLineLength ended the reading
    bool skipRest_ = false;    // the rest of a line given cut is passed over
    bool lastLineCut_ = false; // the file ends inside a line that is not read
    bool lastLineUnended_ = false;
    long long sizeAtOpen_ = 0; // of a regular file
    bool shrunk_ = false;      // it ended before that size
    std::string damage_;       // said by a reader with MarkDamaged
    bool atEnd_ = false;
    bool cancelled_ = false;
    // Characters of the line being written so far and of the longest line (the
    // same in Windows-1252 and in UTF-8, should the file turn to it).
    std::size_t lineCharacters_ = 0, longestLine_ = 0;
    void MeasureLines(std::string_view encoded);
    bool LineTooLong() const;
    platform::TProgress* progress_ = nullptr;
    bool Stopped(); // Stop was pressed (asked of progress_)
};
