/*
 * Turns the platform's records of unfinished saves into messages for the user. Taking the messages
 * consumes the records, and the two Say functions for unfinished saves show what the matching Take
 * function returns. SaySettled is a separate path: it is installed as a callback and shows its
 * message directly.
 */
#include "foundation/unfinished_save.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_messages.h"
#include "platform/older_copy.h"

#include <cstring>

namespace {

// Each save's message, naming the file as path does; the records go.
std::vector<std::string> Take(const std::vector<platform::TUnfinishedSave>& saves, const std::string* path) {
    std::vector<std::string> messages;
    for (const platform::TUnfinishedSave& save : saves) {
        // With a path the message spells the file as the caller did; with null it uses the target
        // held in the record.
        const std::string& named = path ? *path : save.target;
        messages.push_back(
            qorUtil::FormatC(LoadStr(strid::SaveUnfinished).c_str(), named.c_str(), save.copy.c_str()));
        // The record goes once its message is built, so the returned list is all that is left to
        // show: a caller that drops it loses the messages.
        platform::ForgetUnfinishedSave(save);
    }
    return messages;
}

void Say(const std::vector<std::string>& messages) {
    // The text goes through "%s" because a "%" in a file name would otherwise be read as a format
    // directive.
    for (const std::string& message : messages)
        qorUtil::ShowMessageFmt("%s", message.c_str());
}

// error is an errno value: 0 picks the plain message, any other the one that also names the record
// and gives the system's reason.
void SaySettled(const platform::TUnfinishedSave& save, int error) {
    const std::string message =
        error == 0 ? qorUtil::FormatC(LoadStr(strid::SaveSettledEarlier).c_str(), save.target.c_str(),
                                      save.copy.c_str())
                   : qorUtil::FormatC(LoadStr(strid::SaveSettledRecordStays).c_str(), save.target.c_str(),
                                      save.copy.c_str(), save.record.c_str(), std::strerror(error));
    qorUtil::ShowMessageFmt("%s", message.c_str());
}

} // namespace

std::vector<std::string> TakeUnfinishedSaveMessages(const std::string& path) {
    return Take(platform::UnfinishedSavesOf(path), &path);
}

std::vector<std::string> TakeEveryUnfinishedSaveMessage() {
    return Take(platform::EveryUnfinishedSave(), nullptr);
}

void SayUnfinishedSaves(const std::string& path) {
    Say(TakeUnfinishedSaveMessages(path));
}

void SayEveryUnfinishedSave() {
    Say(TakeEveryUnfinishedSaveMessage());
}

void SaySettledUnfinishedSaves() {
    platform::SettledSaveNotice().Install(&SaySettled);
}
