/*
 * Saves each options object, then runs the other stores, going on past a failure so that the rest
 * are still written. What there is to say is gathered and shown in one message at the end, leaving
 * out what was said since the last ResetSettingsFailureReport. The result is false once a save or
 * store fails, is declined or is cancelled.
 */
#include "foundation/settings_save.h"

#include "foundation/c_format.h"
#include "foundation/generic_options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/util_messages.h"

#include <mutex>
#include <set>
#include <string>

namespace {

// What was said in this run: failures by their text, values not kept by the
// setting they belong to.
std::mutex& SaidMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& Said() {
    static std::set<std::string> said;
    return said;
}

// The insertion is itself the test, so looking up and recording what happen under one lock.
bool FirstTime(const std::string& what) {
    const std::lock_guard lock(SaidMutex());
    return Said().insert(what).second;
}

} // namespace

bool SaveSettings(TGenericOptions& settings) {
    return SaveSettings(std::vector<TGenericOptions*>{&settings});
}

bool SaveSettings(const std::vector<TGenericOptions*>& settings) {
    return SaveSettings(settings, {});
}

bool SaveSettings(const std::vector<TGenericOptions*>& settings, const std::vector<TOtherStore>& others) {
    bool saved = true;
    std::string text;
    const auto add = [&text](const std::string& said) {
        if (!text.empty()) text += "\n\n";
        text += said;
    };
    for (TGenericOptions* one : settings) {
        if (!one) continue;
        if (!one->Save()) {
            saved = false;
            if (one->Declined()) continue; // the user's No: nothing to say
            const std::string why =
                one->FailureMessage().empty()
                    ? qorUtil::FormatC(LoadStr(strid::CanNotSave).c_str(), one->GetIniPath().c_str())
                    : one->FailureMessage();
            if (FirstTime("failure\n" + why)) add(why);
            continue;
        }
        // Keyed by the setting, not its message: another refused value of the same setting stays
        // silent. The result is still true.
        for (const auto& [setting, why] : one->NotKept())
            if (FirstTime("not kept\n" + setting)) add(why);
    }
    for (const TOtherStore& store : others) {
        if (!store) continue;
        const platform::TOutcome outcome = store();
        if (outcome) continue;
        saved = false;
        if (!outcome.WasCancelled() && FirstTime("failure\n" + outcome.Message())) add(outcome.Message());
    }
    // Goes through "%s" because a path in the text may hold a percent sign.
    if (!text.empty()) qorUtil::ShowMessageFmt("%s", text.c_str());
    return saved;
}

void ResetSettingsFailureReport() {
    const std::lock_guard lock(SaidMutex());
    Said().clear();
}
