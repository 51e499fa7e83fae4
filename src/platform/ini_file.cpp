#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/file_folder.h"
#include "platform/one_line_field.h"
#include "platform/system_info.h"
#include "platform/text_codec.h"
#include "platform/text_ends.h"

#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {
namespace {

// How the file was encoded; lines we write keep that encoding.
enum class Encoding { Ansi, Utf8Bom, Utf16Le, Utf16Be };

enum class Kind { Other, Section, Key };

// The line ends of text_ends.h, in a byte: a file has many lines.
enum class LineEnd : std::uint8_t { CrLf, Cr, Lf, CrCrLf, LfCr };
constexpr std::string_view kLineEnds[] = {"\r\n", "\r", "\n", "\r\r\n", "\n\r"};

LineEnd LineEndOf(std::string_view bytes) {
    for (std::size_t k = 0; k < std::size(kLineEnds); ++k)
        if (bytes == kLineEnds[k]) return static_cast<LineEnd>(k);
    return LineEnd::CrLf;
}

struct Line {
    std::string text; // decoded, UTF-8
    std::string raw;  // original bytes of ANSI and UTF-8 files, kept for lines we do not touch
    bool hasRaw = false;
    Kind kind = Kind::Other;
    QString folded;              // section or key name, case-folded
    std::string key;             // key name as written
    std::string value;           // value of a key line
    bool ended = true;           // false for the file's last line, read without a line end
    LineEnd end = LineEnd::CrLf; // its line end as read (new lines: CR LF)
    bool markOf = false;         // the end mark that followed the line before on its line
};

struct IniDocument {
    Encoding encoding = Encoding::Ansi;
    std::vector<Line> lines;
};

// The end mark is never part of a name or value.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlankOrEndMark(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlankOrEndMark(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Names compare as characters without regard to case, not only as ASCII bytes.
QString Folded(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toCaseFolded();
}

// Classifies a line: "[name]" starts a section, "key = value" is a key, the rest
// (comments, blanks, anything else) is kept as it stands.
Line Classified(std::string text) {
    Line line;
    line.text = std::move(text);
    const std::string_view t = Trim(line.text);
    if (!t.empty() && t.front() == '[') {
        std::string_view name = t.substr(1);
        if (const auto close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
        line.kind = Kind::Section;
        line.folded = Folded(Trim(name));
    } else if (!t.empty() && t.front() != ';') {
        if (const auto eq = t.find('='); eq != std::string_view::npos) {
            line.kind = Kind::Key;
            line.key = std::string(Trim(t.substr(0, eq)));
            line.value = std::string(Trim(t.substr(eq + 1)));
            line.folded = Folded(line.key);
        }
    }
    return line;
}

std::u16string Utf16Units(std::string_view bytes, bool littleEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
        units.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    return units;
}

bool IsUtf16(Encoding e) {
    return e == Encoding::Utf16Le || e == Encoding::Utf16Be;
}

// A Ctrl-Z that ends the file right after a line's text is the file's end mark,
// not part of that line: it becomes a line of its own, written back right after
// it, so that what is added to the file goes before it.
void SplitEndMark(IniDocument& doc) {
    if (doc.lines.empty() || doc.lines.back().ended) return;
    Line& last = doc.lines.back();
    const std::string& source = last.hasRaw ? last.raw : last.text;
    const std::size_t keep = EndMarkStart(source);
    if (keep == 0 || keep == source.size()) return;
    const std::string tail = source.substr(keep); // ASCII: as long in text as in bytes
    Line mark = Classified(tail);
    mark.raw = tail;
    mark.hasRaw = last.hasRaw;
    mark.ended = false;
    mark.markOf = true;
    last.text.resize(last.text.size() - tail.size());
    if (last.hasRaw) last.raw.resize(last.raw.size() - tail.size());
    doc.lines.push_back(std::move(mark));
}

// Lines end as in every text file (text_ends.h). A UTF-8 mark means UTF-8, a
// UTF-16 mark UTF-16; unmarked lines are UTF-8 when they are valid UTF-8, else
// Windows-1252.
IniDocument Parse(std::string_view body) {
    IniDocument doc;
    std::string decoded;
    if (body.starts_with("\xEF\xBB\xBF")) {
        doc.encoding = Encoding::Utf8Bom;
        body.remove_prefix(3);
    } else if (body.starts_with("\xFF\xFE") || body.starts_with("\xFE\xFF")) {
        const bool le = body.starts_with("\xFF\xFE");
        doc.encoding = le ? Encoding::Utf16Le : Encoding::Utf16Be;
        decoded = Utf16ToUtf8(Utf16Units(body.substr(2), le));
        body = decoded;
    }
    // Lines are large: counted first, so that the list is made once.
    std::size_t count = 1;
    for (std::size_t at = FindLineBreak(body, 0); at < body.size(); at = FindLineBreak(body, at)) {
        at = AfterLineBreak(body, at, true);
        ++count;
    }
    doc.lines.reserve(count);
    std::size_t start = 0;
    while (start < body.size()) {
        const std::size_t end = std::min(FindLineBreak(body, start), body.size());
        const std::string_view raw = body.substr(start, end - start);
        if (IsUtf16(doc.encoding)) {
            doc.lines.push_back(Classified(std::string(raw)));
        } else {
            Line line = Classified(DecodeUnmarkedLine(raw));
            line.raw = std::string(raw);
            line.hasRaw = true;
            doc.lines.push_back(std::move(line));
        }
        doc.lines.back().ended = end < body.size();
        start = end < body.size() ? AfterLineBreak(body, end, true) : end;
        if (end < start) doc.lines.back().end = LineEndOf(body.substr(end, start - end));
    }
    SplitEndMark(doc);
    return doc;
}

// A file in the code page stays in it while every line we wrote fits and reads
// back as written; else the whole file turns to UTF-8 with its mark, so that no
// character is lost (lines kept as they came read as they did).
Encoding EncodingToWrite(const IniDocument& doc) {
    if (doc.encoding != Encoding::Ansi) return doc.encoding;
    for (std::size_t i = 0; i < doc.lines.size(); ++i)
        if (!doc.lines[i].hasRaw && !Cp1252ReadsBack(doc.lines[i].text, i == 0)) return Encoding::Utf8Bom;
    return Encoding::Ansi;
}

// Lines end with CR LF; with keepEnds, the lines read keep the line ends they
// came with (new lines end with CR LF).
std::string Serialise(const IniDocument& doc, bool keepEnds) {
    const Encoding encoding = EncodingToWrite(doc);
    std::string text;
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const Line& line = doc.lines[i];
        if (line.hasRaw && encoding == doc.encoding)
            text += line.raw;
        else if (encoding == Encoding::Ansi)
            text += Utf8ToCp1252(line.text);
        else
            AppendValidUtf8(line.text, text);
        // The file's last line keeps its missing line end while it stays the
        // last, or only its end mark follows it.
        const bool last = i + 1 == doc.lines.size() || doc.lines[i + 1].markOf;
        if (line.ended && keepEnds)
            text += kLineEnds[static_cast<std::size_t>(line.end)];
        else if (line.ended || !last)
            text += "\r\n";
    }
    if (encoding == Encoding::Utf8Bom) return std::string(kUtf8Bom) + text;
    if (!IsUtf16(encoding)) return text;
    const bool le = encoding == Encoding::Utf16Le;
    std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU16String()) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += le ? lo : hi;
        out += le ? hi : lo;
    }
    return out;
}

// Lines [first, last) of the first section of that name; nothing when absent.
std::optional<std::pair<std::size_t, std::size_t>> FindSection(const IniDocument& doc,
                                                               const std::string& section) {
    const QString wanted = Folded(Trim(section));
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (doc.lines[i].kind != Kind::Section || doc.lines[i].folded != wanted) continue;
        std::size_t end = i + 1;
        while (end < doc.lines.size() && doc.lines[end].kind != Kind::Section)
            ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const IniDocument& doc, std::size_t first, std::size_t last,
                                   const std::string& key) {
    const QString wanted = Folded(Trim(key));
    for (std::size_t i = first; i < last; ++i)
        if (doc.lines[i].kind == Kind::Key && doc.lines[i].folded == wanted) return i;
    return std::nullopt;
}

std::string FirstChars(std::string_view utf8, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) return std::string(utf8.substr(0, i));
            ++chars;
        }
    }
    return std::string(utf8);
}

// A bare file name lives in the settings folder, as the system's private-profile
// functions put bare names in a folder of their own.
std::string Resolve(const std::string& path) {
    if (path.find('/') != std::string::npos) return path;
    return ConfigFolder() + path;
}

// What the size limit counts, the same on reading and on writing: the
// characters of the file as its reader takes them, a line end the characters
// it ends with (so a file in Windows-1252 counts its bytes). A file read
// within the limit stays within it when a value turns it to UTF-8 (whose
// characters take more bytes), so that what is read can be saved again, and
// what is saved is read again.
std::int64_t ProfileSize(std::string_view bytes) {
    std::int64_t size = 0;
    const auto characters = [](std::string_view utf8) {
        std::int64_t n = 0;
        for (const char c : utf8)
            n += (static_cast<unsigned char>(c) & 0xC0) != 0x80; // the bytes that start a character
        return n;
    };
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const bool le = bytes.starts_with("\xFF\xFE");
        // A low surrogate after a high one ends a character counted; any other
        // unit is a character of its own, a lone surrogate read as U+FFFD.
        bool afterHigh = false;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto high = static_cast<unsigned char>(bytes[le ? i + 1 : i]);
            const bool low = high >= 0xDC && high <= 0xDF;
            size += !(low && afterHigh);
            afterHigh = high >= 0xD8 && high <= 0xDB;
        }
    } else {
        // Marked UTF-8 or unmarked: a line of valid UTF-8 with multi-byte
        // sequences is read as UTF-8, any other as Windows-1252
        // (DecodeUnmarkedLine, for both); line ends are ASCII, so the pieces
        // between them are the reader's lines. The mark itself is no character.
        if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
        for (std::size_t start = 0; start <= bytes.size();) {
            std::size_t end = start;
            bool high = false;
            for (; end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r'; ++end)
                high = high || static_cast<unsigned char>(bytes[end]) >= 0x80;
            const std::string_view line = bytes.substr(start, end - start);
            size += high && LooksLikeUtf8(line) ? characters(line) : static_cast<std::int64_t>(line.size());
            size += end < bytes.size(); // the line-end byte
            start = end + 1;
        }
    }
    return size;
}

// The most bytes a file within the limit can hold: four a character.
constexpr std::int64_t kMaxProfileFileBytes = 4 * kMaxProfileBytes;

// The last parsed form of each file with the bytes it came from: reading many keys
// one at a time reads the bytes each time (cheap) but parses them once.
struct Cache {
    std::mutex mutex;
    std::map<std::string, std::pair<std::string, IniDocument>> files;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The parsed file, or null when it is missing or not read; status says which.
// A file that is not a regular one, or larger than kMaxProfileBytes, is not read:
// a FIFO would hold the program at its start, and /dev/zero never ends. Call with
// the cache locked.
IniDocument* Parsed(Cache& cache, const std::string& path, TFileStatus& status) {
    std::string bytes;
    status = ReadRegularFile(path, kMaxProfileFileBytes, bytes);
    if (status == TFileStatus::Ok && ProfileSize(bytes) > kMaxProfileBytes) status = TFileStatus::TooLarge;
    if (status != TFileStatus::Ok) {
        cache.files.erase(path);
        return nullptr;
    }
    auto it = cache.files.find(path);
    if (it == cache.files.end() || it->second.first != bytes) {
        IniDocument doc = Parse(bytes);
        it = cache.files.insert_or_assign(path, std::make_pair(std::move(bytes), std::move(doc))).first;
    }
    return &it->second.second;
}

// Copies of the program that save settings at the same time take turns, so that
// each one edits the file as the one before left it. A copy that holds the turn
// for long (stopped in a debugger) is not waited for beyond a few seconds.
class TFolderTurn {
public:
    explicit TFolderTurn(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~TFolderTurn() {
        if (fd_ >= 0) ::close(fd_); // also ends the turn
    }
    TFolderTurn(const TFolderTurn&) = delete;
    TFolderTurn& operator=(const TFolderTurn&) = delete;

private:
    int fd_;
};

// A value holding a line break would split into lines of its own and could
// forge keys; each line end is written as a space, as in every other file.
std::string OneLine(const std::string& value) {
    return OneLineField(value);
}

// A value's characters once made one line and trimmed as the reader trims it:
// what the length limit weighs.
std::size_t ValueChars(const std::string& value) {
    const std::string line = OneLine(value);
    std::size_t chars = 0;
    for (const char c : Trim(line))
        chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return chars;
}

// What the reader makes of the line written for a value: the one rule that says
// whether a value reads back as written.
std::string ReadBackOf(const std::string& value) {
    return FirstChars(Classified("k=" + OneLine(value)).value, kMaxProfileValueChars);
}

// The first value that would not read back as written refuses the write; the
// failure names it and says why.
bool ValueRefused(const std::vector<std::pair<std::string, std::string>>& keys, TSaveFailure* failure) {
    for (const auto& [key, value] : keys) {
        if (ProfileValueReadsBack(value)) continue;
        if (failure) ProfileValueRefusal(key, value, *failure);
        return true;
    }
    return false;
}

// New key lines go after the last non-blank line of the section, before the
// blanks that part it from the next one.
void InsertAtSectionEnd(IniDocument& doc, std::pair<std::size_t, std::size_t> range,
                        std::vector<Line> lines) {
    std::size_t insertAt = range.second;
    while (insertAt > range.first && Trim(doc.lines[insertAt - 1].text).empty())
        --insertAt;
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                     std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

// Where a new section goes: at the end of the file, but before its end mark
// (a Ctrl-Z) and the blank lines around it, which stay the file's end.
std::size_t EndOfSections(const IniDocument& doc) {
    std::size_t at = doc.lines.size();
    bool marked = false;
    while (at > 0 && Trim(doc.lines[at - 1].text).empty()) {
        const std::string& text = doc.lines[at - 1].text;
        marked = marked || EndMarkStart(text) < text.size();
        --at;
    }
    return marked ? at : doc.lines.size();
}

void AppendSection(IniDocument& doc, const std::string& section, std::vector<Line> keys) {
    keys.insert(keys.begin(), Classified("[" + section + "]"));
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(EndOfSections(doc)),
                     std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
}

// Sets one key: updated in place (a line that holds the value already stays as
// it stands), else appended at the end of its section, else the section and the
// key appended at the end of the file.
void SetKey(IniDocument& doc, const std::string& section, const std::string& key, const std::string& value) {
    const std::string clean = OneLine(value);
    if (const auto range = FindSection(doc, section)) {
        if (const auto at = FindKey(doc, range->first, range->second, key)) {
            if (doc.lines[*at].value != Trim(clean)) {
                Line changed = Classified(doc.lines[*at].key + "=" + clean);
                changed.end = doc.lines[*at].end;
                doc.lines[*at] = std::move(changed);
            }
        } else {
            InsertAtSectionEnd(doc, *range, {Classified(std::string(Trim(key)) + "=" + clean)});
        }
    } else {
        AppendSection(doc, section, {Classified(std::string(Trim(key)) + "=" + clean)});
    }
}

// Reads the file (never replacing one that exists but is not read), lets change
// edit it, saves it atomically in one replacement and keeps the cache in step.
template <class Change> bool Edit(const std::string& path, Change change, TSaveFailure* failure = nullptr) {
    const std::string file = Resolve(path);
    const QString folder = QFileInfo(QString::fromStdString(file)).absolutePath();
    if (const int error = MakeFolders(folder.toStdString()); error != 0) {
        if (failure) {
            *failure = {};
            failure->error = error;
        }
        return false;
    }
    const TFolderTurn turn(folder.toStdString());
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    TFileStatus status;
    IniDocument* parsed = Parsed(cache, file, status);
    // A file that could not be read is written over only once the user agreed
    // (its keys are lost either way: the program never had them).
    const bool replaced =
        (status == TFileStatus::Unreadable || status == TFileStatus::TooLarge) && AgreedToReplaceUnread(file);
    if (status != TFileStatus::Ok && status != TFileStatus::Missing && !replaced) return false;
    // The cached form is taken, not copied (a file of many lines is large in
    // memory): the cache holds what the file holds again below.
    IniDocument doc = parsed ? std::move(*parsed) : IniDocument{};
    cache.files.erase(file);
    change(doc);
    // Every line ends with CR LF, unless that takes the file beyond what its
    // reader takes: a file of lone CRs or LFs read within the limit is then
    // written back with the line ends it came with, not doubled beyond it.
    std::string bytes = Serialise(doc, false);
    if (ProfileSize(bytes) > kMaxProfileBytes) bytes = Serialise(doc, true);
    // A file its reader would refuse is not written: the previous one stays,
    // and the failure says why.
    if (const std::int64_t size = ProfileSize(bytes); size > kMaxProfileBytes) {
        if (failure) {
            *failure = {};
            failure->kind = TSaveFailureKind::TooLarge;
            failure->size = size;
            failure->limit = kMaxProfileBytes;
        }
        return false;
    }
    TSaveFailure failed;
    if (!WriteFileAtomically(file, bytes, TNameOrigin::User, failed)) {
        if (failure) *failure = failed;
        cache.files.erase(file);
        return false;
    }
    // Cache what the file now holds.
    IniDocument written = Parse(bytes);
    cache.files.insert_or_assign(file, std::make_pair(std::move(bytes), std::move(written)));
    return true;
}

} // namespace

std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& defaultValue) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    TFileStatus status;
    const IniDocument* doc = Parsed(cache, Resolve(path), status);
    if (!doc) return defaultValue;
    const auto range = FindSection(*doc, section);
    if (!range) return defaultValue;
    const auto at = FindKey(*doc, range->first, range->second, key);
    if (!at) return defaultValue;
    return FirstChars(doc->lines[*at].value, kMaxProfileValueChars);
}

bool ProfileValueReadsBack(const std::string& value) {
    return ReadBackOf(value) == value;
}

void ProfileValueRefusal(const std::string& key, const std::string& value, TSaveFailure& failure) {
    failure = {};
    failure.value = std::string(Trim(key));
    const std::size_t chars = ValueChars(value);
    if (chars > kMaxProfileValueChars) {
        failure.kind = TSaveFailureKind::ValueTooLong;
        failure.size = static_cast<std::int64_t>(chars);
        failure.limit = static_cast<std::int64_t>(kMaxProfileValueChars);
    } else {
        failure.kind = TSaveFailureKind::ValueNotAsWritten;
    }
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value, TSaveFailure* failure) {
    return WriteProfileStrings(path, section, {{key, value}}, failure);
}

bool WriteProfileStrings(const std::string& path, const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& keys,
                         TSaveFailure* failure) {
    if (ValueRefused(keys, failure)) return false;
    return Edit(
        path,
        [&](IniDocument& doc) {
            for (const auto& [key, value] : keys)
                SetKey(doc, section, key, value);
        },
        failure);
}

TFileStatus ProfileFileStatus(const std::string& path) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    TFileStatus status;
    Parsed(cache, Resolve(path), status);
    return status;
}

TProfileSection::TProfileSection(const std::string& path, const std::string& section) {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    const IniDocument* doc = Parsed(cache, Resolve(path), status_);
    if (!doc) return;
    if (const auto range = FindSection(*doc, section))
        for (std::size_t i = range->first; i < range->second; ++i)
            if (doc->lines[i].kind == Kind::Key) // the first of a name counts, as for ReadProfileString
                values_.emplace(doc->lines[i].folded.toStdString(),
                                FirstChars(doc->lines[i].value, kMaxProfileValueChars));
}

std::string TProfileSection::Read(const std::string& key, const std::string& defaultValue) const {
    const auto it = values_.find(Folded(Trim(key)).toStdString());
    return it == values_.end() ? defaultValue : it->second;
}

std::vector<std::pair<std::string, std::string>> ReadProfileSection(const std::string& path,
                                                                    const std::string& section) {
    std::vector<std::pair<std::string, std::string>> keys;
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    TFileStatus status;
    const IniDocument* doc = Parsed(cache, Resolve(path), status);
    if (!doc) return keys;
    if (const auto range = FindSection(*doc, section))
        for (std::size_t i = range->first; i < range->second; ++i)
            if (doc->lines[i].kind == Kind::Key)
                keys.emplace_back(doc->lines[i].key, FirstChars(doc->lines[i].value, kMaxProfileValueChars));
    return keys;
}

bool WriteProfileSection(const std::string& path, const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& keys,
                         TSaveFailure* failure) {
    if (ValueRefused(keys, failure)) return false;
    return Edit(
        path,
        [&](IniDocument& doc) {
            std::vector<Line> lines;
            for (const auto& [key, value] : keys)
                lines.push_back(Classified(std::string(Trim(key)) + "=" + OneLine(value)));
            auto range = FindSection(doc, section);
            if (!range) {
                AppendSection(doc, section, std::move(lines));
                return;
            }
            const auto first = doc.lines.begin() + static_cast<std::ptrdiff_t>(range->first);
            const auto removed =
                std::remove_if(first, doc.lines.begin() + static_cast<std::ptrdiff_t>(range->second),
                               [](const Line& line) { return line.kind == Kind::Key; });
            const std::size_t kept = static_cast<std::size_t>(removed - first);
            doc.lines.erase(removed, doc.lines.begin() + static_cast<std::ptrdiff_t>(range->second));
            InsertAtSectionEnd(doc, {range->first, range->first + kept}, std::move(lines));
        },
        failure);
}

} // namespace platform
