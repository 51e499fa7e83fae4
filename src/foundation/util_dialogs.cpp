/*
 * Prepares what the platform's choosers need and hands back what the user picked.
 * ExecuteFileDialog splits and cleans the proposed name before it fills the request, and PickColor
 * offers colours that SystemColor takes from the current Qt palette. The folder chooser and the
 * shell call pass straight through to the platform's provider.
 */
#include "foundation/util_dialogs.h"

#include "foundation/util_guards.h"
#include "foundation/util_paths.h"
#include "platform/ui_provider.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

#include <string_view>
#include <vector>

namespace qorUtil {
namespace {

// The search goes on behind the inserted text, so a replacement is not matched again: with the
// first rule below, four backslashes become two, not one. from must not be empty, or the loop
// would match at every position.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Red goes in the lowest byte and alpha is dropped: red 255, green 128, blue 0 gives 0x000080FF.
std::uint32_t ToBgr(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
           static_cast<std::uint32_t>(c.blue()) << 16;
}

// Whether a proposed name is a path: absolute, or in a folder that exists; a
// name such as "Trip 1/2" is only a name.
bool NamesAFolder(const std::string& name) {
    // FolderPart of "Trip 1/2" is "Trip 1/", a relative folder, so isDir looks for it under the
    // process's current folder.
    const std::string folder = FolderPart(name);
    if (folder.empty()) return false;
    return folder.front() == '/' || QFileInfo(QString::fromStdString(folder)).isDir();
}

} // namespace

std::string CleanDefaultFileName(std::string name) {
    // The rules run one after the other over the whole name, and none produces text that another
    // one matches, so their order does not matter. "a:b/c?" becomes "a-b-c-".
    static constexpr std::pair<std::string_view, std::string_view> rules[] = {
        {"\\\\", "\\"}, {"/", "-"}, {"*", "-"}, {"?", "-"}, {"\"", "-"},
        {"<", "["},     {">", "]"}, {"|", "-"}, {":", "-"},
    };
    for (const auto& [from, to] : rules)
        ReplaceAll(name, from, to);
    return name;
}

std::string ExecuteFileDialog(const std::string& defaultExt, const std::string& filter,
                              const std::string& defaultName, bool save, const std::string& title,
                              const std::string& initialFolder) {
    platform::FileDialogRequest request;
    request.save = save;
    request.title = title;
    request.filter = filter;
    request.defaultExt = defaultExt;
    // A path proposes its folder as the dialog's folder: cleaned whole, its
    // separators would fold the folder into the name.
    if (NamesAFolder(defaultName)) {
        // "/home/u/Trip:1" proposes the name "Trip-1" in "/home/u/"; the folder itself is not
        // cleaned, and the initialFolder argument is not used.
        request.fileName = CleanDefaultFileName(FileNamePart(defaultName));
        request.initialFolder = FolderPart(defaultName);
    } else {
        request.fileName = CleanDefaultFileName(defaultName);
        request.initialFolder = initialFolder;
    }
    request.mustExist = !save;
    request.confirmOverwrite = save;
    const std::vector<std::string> chosen = platform::ChooseFiles(request);
    return chosen.empty() ? std::string() : chosen.front();
}

std::uint32_t SystemColor(int index) {
    // The Windows system colours 0 to 15 (scroll bar, desktop, captions, menu, window,
    // frame, texts, borders, workspace, selection, button face) from the palette.
    static constexpr QPalette::ColorRole roles[16] = {
        QPalette::Mid,
        QPalette::Dark,
        QPalette::Highlight,
        QPalette::Highlight,
        QPalette::Window,
        QPalette::Base,
        QPalette::Shadow,
        QPalette::WindowText,
        QPalette::Text,
        QPalette::HighlightedText,
        QPalette::Light,
        QPalette::Midlight,
        QPalette::Mid,
        QPalette::Highlight,
        QPalette::HighlightedText,
        QPalette::Button,
    };
    // Keeps the index inside the table; any other index gives 0, which is black.
    if (index < 0 || index > 15) return 0;
    const QPalette palette = QGuiApplication::palette();
    // Entries 2 and 3 share the Highlight role, so only the colour group tells them apart.
    const QPalette::ColorGroup group = index == 3 ? QPalette::Inactive : QPalette::Active;
    return ToBgr(palette.color(group, roles[index]));
}

bool PickColor(std::uint32_t& colour) {
    std::vector<std::uint32_t> custom;
    // The position in the list is the system colour's index, 0 to 15.
    for (int i = 0; i < 16; ++i)
        custom.push_back(SystemColor(i));
    return platform::Ui().PickColor(colour, custom);
}

std::string BrowseForFolder(const std::string& title, const std::string& initialFolder) {
    return platform::Ui().BrowseForFolder(title, initialFolder);
}

bool ShellOpen(const std::string& nameOrUrl) {
    // The guard lives until the function returns, so the busy cursor covers the whole call below.
    TWaitCursor wait;
    return platform::Ui().OpenWithShell(nameOrUrl);
}

} // namespace qorUtil
