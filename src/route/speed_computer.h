#pragma once
// The set of speed profiles: those of "slopespeeds.txt", then the built-in ones
// the file lacks ("Trecking", "Running", "Mountain bike", "Road bike"). The current
// profile's index is also kept in the options ("Profile").
#include "foundation/generic_options.h"
#include "route/slope_speeds.h"

#include <cstdint>
#include <string>
#include <vector>

class TSpeedComputer : public TGenericOptions {
public:
    TSpeedComputer();

    // setDefault: the built-in profiles only. Otherwise reads or writes the profiles file.
    void Transfer(bool read, bool setDefault) override;
    // Appends each built-in profile whose name no profile has yet.
    virtual void AddBuiltInProfiles();

    // The first profile of that name, case ignored; null when none.
    TSlopeSpeeds* FindProfile(const std::string& name);
    // Null without profiles; an index outside the list first becomes 0.
    TSlopeSpeeds* CurrentProfile();
    bool IsModified() const;

    // The profiles file read: in the settings folder, else beside the program.
    static std::string ReadPath();
    // The profiles file written: in the settings folder.
    static std::string WritePath();

    std::vector<TSlopeSpeeds> Profiles;
    bool Loaded = false;
    std::vector<TSlopeSpeeds> Backup; // the slope-speed dialog's copy for Cancel
    std::int16_t Current = 0;
    // The last write of the profiles file failed (FailureMessage says why; the
    // one who saves says it, with SaveSettings).
    bool WriteFailed = false;
};

// The process-wide profile set, loaded on the first call.
TSpeedComputer* GetSpeedComputer();
