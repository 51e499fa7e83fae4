#include "foundation/settings_save.h"

#include "foundation/c_format.h"
#include "foundation/generic_options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_messages.h"

namespace {

bool& FailureReported() {
    static bool reported = false;
    return reported;
}

} // namespace

bool SaveSettings(TGenericOptions& settings) {
    if (settings.Save()) return true;
    if (settings.Declined()) return false; // the user's No: nothing to say
    if (!FailureReported()) {
        FailureReported() = true;
        const std::string& why = settings.FailureMessage();
        qorUtil::ShowMessageFmt(
            "%s",
            why.empty()
                ? qorUtil::FormatC(LoadStr(strid::CanNotSave).c_str(), settings.GetIniPath().c_str()).c_str()
                : why.c_str());
    }
    return false;
}

void ResetSettingsFailureReport() {
    FailureReported() = false;
}
