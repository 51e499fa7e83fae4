#include "foundation/trace.h"

#include "foundation/c_format.h"
#include "foundation/util_paths.h"
#include "platform/text_codec.h"
#include "platform/ui_provider.h"
#include "platform/write_target.h"

#include <QFile>

#include <mutex>

namespace qorUtil {
namespace {

std::mutex& TraceMutex() {
    static std::mutex m;
    return m;
}

bool& Started() {
    static bool started = false;
    return started;
}

// Appends to the trace file, or starts it afresh. The file is a log read while
// the program runs, so it is appended to in place rather than replaced.
void WriteTrace(const std::string& text, bool restart) {
    std::lock_guard lock(TraceMutex());
    const bool truncate = restart || !Started();
    Started() = true;
    std::string bytes;
    for (char c : platform::Utf8ToCp1252(text)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    const std::string path = TraceFileName();
    // Only a regular file or a new name: the open of a FIFO would wait for a
    // reader, and a device is no log.
    const platform::TWriteTargetKind kind = platform::InspectWriteTarget(path).kind;
    if (kind != platform::TWriteTargetKind::New && kind != platform::TWriteTargetKind::Regular) return;
    QFile file(QString::fromStdString(path));
    if (!file.open(truncate ? QIODevice::WriteOnly | QIODevice::Truncate
                            : QIODevice::WriteOnly | QIODevice::Append))
        return; // a trace line that cannot be written is lost silently
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

} // namespace

std::string TraceFileName() {
    return GetDesktopFolder() + platform::ApplicationTitle() + "-trace.txt";
}

void Trace(const char* format, ...) {
    if (!format) {
        WriteTrace(FormatC("%s TRACE FILE\n\n", platform::ApplicationTitle().c_str()), true);
        return;
    }
    va_list args;
    va_start(args, format);
    const std::string text = VFormatC(format, args);
    va_end(args);
    WriteTrace(text, false);
}

void TraceChar(unsigned char byte) {
    if (byte >= 32 && byte <= 127)
        Trace("%c", byte);
    else
        Trace("<%02X>", byte);
}

void TraceString(std::string_view bytes) {
    for (char c : bytes)
        TraceChar(static_cast<unsigned char>(c));
    Trace("\n");
}

void TraceDump(std::string_view bytes) {
    if (bytes.empty()) {
        Trace("** empty **\n");
        return;
    }
    std::string numbers, glyphs;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        numbers += FormatC("%03d ", b);
        glyphs += ' ';
        if (b < 33 || b > 127)
            glyphs += "\u00B7";
        else
            glyphs += c;
        glyphs += "  ";
    }
    Trace("%s\n%s\n", numbers.c_str(), glyphs.c_str());
}

void TraceDump(const void* bytes, int length) {
    TraceDump(length <= 0
                  ? std::string_view()
                  : std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(length)));
}

} // namespace qorUtil
