#include "foundation/unfinished_save.h"

#include "foundation/c_format.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_messages.h"
#include "platform/older_copy.h"

std::vector<std::string> TakeUnfinishedSaveMessages(const std::string& path) {
    std::vector<std::string> messages;
    for (const platform::TUnfinishedSave& save : platform::UnfinishedSavesOf(path)) {
        messages.push_back(
            qorUtil::FormatC(LoadStr(strid::SaveUnfinished).c_str(), path.c_str(), save.copy.c_str()));
        platform::ForgetUnfinishedSave(save);
    }
    return messages;
}

void SayUnfinishedSaves(const std::string& path) {
    for (const std::string& message : TakeUnfinishedSaveMessages(path))
        qorUtil::ShowMessageFmt("%s", message.c_str());
}
