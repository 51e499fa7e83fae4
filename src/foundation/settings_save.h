#pragma once
// Saving of the settings objects (options, recent files, palettes) by the
// windows: whatever a save could not keep is said in one message, every failed
// section and every value not kept together, and each once in a run, so that no
// change is lost without a word and the user is not told again at every change.
#include <vector>

class TGenericOptions;

// Saves the settings; false when they could not be written.
bool SaveSettings(TGenericOptions& settings);
// Saves each of them; false when any could not be written. What none of them
// could keep is said in one message.
bool SaveSettings(const std::vector<TGenericOptions*>& settings);

// Forgets what was said (for tests).
void ResetSettingsFailureReport();
