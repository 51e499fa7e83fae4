/*
 * Opens regular files for Qt readers and turns an open's status into the outcome shown to the
 * user. OpenRegularDevice lets TRegularFile judge the name first and then hands its descriptor to
 * the QFile; the status it returns can go to FileStatusOutcome for the message.
 */
#include "foundation/file_status.h"

#include "foundation/c_format.h"
#include "foundation/string_table.h"

#include <QFile>

#include <cerrno>

platform::TOutcome FileStatusOutcome(platform::TFileStatus status, const std::string& name, int messageId,
                                     std::int64_t maxBytes) {
    switch (status) {
    case platform::TFileStatus::Ok:
        return {};
    case platform::TFileStatus::Cancelled:
        return platform::TOutcome::Cancelled();
    case platform::TFileStatus::NotRegular:
        return platform::TOutcome::Failure(
            qorUtil::FormatC(LoadStr(strid::NotARegularFile).c_str(), name.c_str()));
    case platform::TFileStatus::LinkLoop:
        return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::LinkLoops).c_str(), name.c_str()));
    case platform::TFileStatus::TooLarge:
        return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(strid::FileTooLarge).c_str(),
                                                            name.c_str(), static_cast<long long>(maxBytes)));
    // These three share the caller's messageId, formatted with the name after the switch.
    case platform::TFileStatus::Missing:
    case platform::TFileStatus::Folder:
    case platform::TFileStatus::Unreadable:
        break;
    }
    return platform::TOutcome::Failure(qorUtil::FormatC(LoadStr(messageId).c_str(), name.c_str()));
}

platform::TFileStatus OpenRegularDevice(const std::string& name, QFile& device, bool unbuffered,
                                        int* systemError) {
    platform::TRegularFile file;
    platform::TFileStatus status = file.Open(name);
    int error = file.SystemError();
    if (status == platform::TFileStatus::Ok) {
        const QIODevice::OpenMode mode = unbuffered ? QIODevice::ReadOnly | QIODevice::Unbuffered
                                                    : QIODevice::OpenMode(QIODevice::ReadOnly);
        if (device.open(file.Descriptor(), mode, QFileDevice::AutoCloseHandle)) {
            // With AutoCloseHandle the device closes the descriptor, so file must give it up or
            // there would be two owners.
            file.Release();
        } else {
            status = platform::TFileStatus::Unreadable;
            // The system open itself succeeded, so error holds no reason for this failure; a
            // general I/O error stands in for it.
            error = EIO;
        }
    }
    // Written on success too, so a caller should look at the status first.
    if (systemError) *systemError = error;
    return status;
}
