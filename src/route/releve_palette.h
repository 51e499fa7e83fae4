#pragma once
// Colours of releves by their comment: a list of rules (identifier, colour); a
// releve whose comment holds an identifier, case ignored, takes the colour of the
// first such rule. Kept in the section "Releves" of Tervolen.ini.
#include "foundation/generic_options.h"
#include "route/route_color.h"

#include <string>
#include <vector>

class TRelevePalette : public TGenericOptions {
public:
    struct TColoredID {
        std::string ID;
        TColor Color = 0;
        friend bool operator==(const TColoredID&, const TColoredID&) = default;
    };

    TRelevePalette();
    void Transfer(bool read, bool setDefault) override;

    // The colour for a releve comment; clDefaultColor when no rule matches.
    TColor GetColor(const std::string& comment) const;

    std::vector<TColoredID> Rules;      // in order of priority
    std::vector<TColoredID> SavedRules; // the colours dialog's copy for Cancel

private:
    // Why rule number (from 1) is not saved, as the program says it.
    std::string RuleNotKeptText(int number, const std::string& id) const;
};

// The process-wide palette; an empty rule list is read again from the settings
// first, unless the user emptied it and it is not saved yet.
TRelevePalette* GetRelevePalette();
