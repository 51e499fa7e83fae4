#include "route/releve_palette.h"

#include "route/palette_section.h"

#include <QFileInfo>
#include <QString>

TRelevePalette::TRelevePalette() : TGenericOptions("Tervolen.ini", "Releves") {}

void TRelevePalette::Transfer(bool read, bool setDefault) {
    if (setDefault) {
        Rules.clear();
        return;
    }
    if (read) {
        Rules.clear();
        if (!QFileInfo(QString::fromStdString(GetIniPath())).isFile()) return;
        for (const auto& [id, colourText] : ReadSectionPairs(GetIniPath(), GetSection())) {
            TColoredID rule;
            rule.ID = QString::fromStdString(id).trimmed().toStdString();
            if (!IniTextToColor(colourText, rule.Color)) rule.Color = 0;
            Rules.push_back(rule);
        }
        return;
    }
    // A rule without identifier never matches: it is not written. An identifier
    // is read without the blanks at its ends, so it is written without them (a
    // setting keeps none), as it will be read.
    TKeyPairs pairs;
    for (const TColoredID& rule : Rules) {
        const std::string id = QString::fromStdString(rule.ID).trimmed().toStdString();
        if (!id.empty()) pairs.emplace_back(id, ColorToIniText(rule.Color));
    }
    platform::TSaveFailure failure;
    if (!WriteSectionPairs(GetIniPath(), GetSection(), "ID", "Color", pairs, failure))
        NoteWriteFailure(failure);
}

TColor TRelevePalette::GetColor(const std::string& comment) const {
    const QString text = QString::fromStdString(comment).toUpper();
    for (const TColoredID& rule : Rules) {
        if (rule.ID.empty()) continue; // an empty identifier never matches
        if (text.contains(QString::fromStdString(rule.ID).toUpper())) return rule.Color;
    }
    return clDefaultColor;
}

TRelevePalette* GetRelevePalette() {
    static TRelevePalette palette;
    // Rules the user deleted down to none, not yet saved, stay deleted: reading
    // the settings again would bring them back at the next redraw.
    if (palette.Rules.empty() && !palette.Modified) {
        const bool modified = palette.Modified;
        palette.Transfer(true, false);
        palette.Modified = modified;
    }
    return &palette;
}
