#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "foundation/util_text.h"
#include "gps/aprs_sources.h"

#include <QString>

#include <random>

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    return QString::fromStdString(text).startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

constexpr const char* kAgwTraceFirstLine = "APRSMobileProviderAgw::APRSMobileProviderAgw";

} // namespace

APRSMobileProviderFile::APRSMobileProviderFile(const std::string& fileName, bool trace)
    : APRSMobileProvider(trace) {
    Draw = [engine = std::minstd_rand(std::random_device{}())]() mutable {
        return static_cast<int>(engine() & 0x7FFFFFFF);
    };
    Open(fileName);
}

APRSMobileProviderFile::~APRSMobileProviderFile() = default;

void APRSMobileProviderFile::Open(const std::string& fileName) {
    file_ = std::make_unique<TtxtFile>();
    status.clear();
    fileName_ = fileName;
    agwTrace_ = false;
    if (fileName.empty()) {
        status = LoadStr(strid::UnspecifiedFile);
        return;
    }
    // Said where the window shows its state; nothing is polled from a file not opened.
    if (const platform::TOutcome opened = file_->OpenToRead(fileName); !opened) {
        status = opened.Message();
        return;
    }
    if (file_->ReadDataLine())
        agwTrace_ = QString::fromStdString(file_->Line)
                        .compare(QLatin1String(kAgwTraceFirstLine), Qt::CaseInsensitive) == 0;
    Rewind();
}

// Back to the first line (after any byte-order mark): the file opened again.
bool APRSMobileProviderFile::Rewind() {
    return file_->OpenToRead(fileName_).Ok();
}

bool APRSMobileProviderFile::GetPosition(TGPSWayPoint& record) {
    if (!file_ || !file_->IsOpen()) return false;
    if (Draw() % 10 > 2) return false;
    std::string packet;
    if (agwTrace_) {
        bool found = false;
        while (file_->ReadDataLine())
            if (StartsWithNoCase(file_->Line, "Parsing data for APRS")) {
                found = true;
                break;
            }
        if (!found) {
            Rewind();
            return false;
        }
        if (!file_->ReadLine()) return false;
        packet = file_->Line;
        while (file_->ReadLine() && !qorUtil::Trimmed(file_->Line).empty())
            packet += file_->Line;
    } else {
        int failures = 0;
        while (!file_->ReadLine()) {
            if (++failures > 10) return false;
            Rewind();
        }
        packet = qorUtil::Trimmed(file_->Line);
    }
    return ParsePacket(packet, record);
}
