#pragma once
// Saving of the settings objects (options, recent files, palettes) by the
// windows: whatever a save could not keep is said in one message, every failed
// section and every value not kept together, and each once in a run, so that no
// change is lost without a word and the user is not told again at every change.
#include "platform/outcome.h"

#include <functional>
#include <vector>

class TGenericOptions;

// A store of the program's that is not a settings object (the map catalogue),
// saved with them: it saves when called and answers what it could not keep (a
// failure the user asked for, their No, is said by nobody).
using TOtherStore = std::function<platform::TOutcome()>;

// Saves the settings; false when they could not be written.
bool SaveSettings(TGenericOptions& settings);
// Saves each of them; false when any could not be written. What none of them
// could keep is said in one message.
bool SaveSettings(const std::vector<TGenericOptions*>& settings);
// The settings, then the other stores saved at the same time (closing the
// program): what none of them could keep is said in one message.
bool SaveSettings(const std::vector<TGenericOptions*>& settings, const std::vector<TOtherStore>& others);

// Forgets what was said (for tests).
void ResetSettingsFailureReport();
