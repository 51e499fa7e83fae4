#pragma once
// Saving of the settings objects (options, recent files) by the windows: a file
// that cannot be written is reported, once in a run, the first time a save
// fails, so that the changes are not lost without a word and the user is not
// told again at every change.
class TGenericOptions;

// Saves the settings; false when they could not be written (reported the first time).
bool SaveSettings(TGenericOptions& settings);

// Forgets that a failure was reported (for tests).
void ResetSettingsFailureReport();
