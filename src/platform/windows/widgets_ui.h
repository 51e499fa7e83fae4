#pragma once
// The message and dialog provider of the application, built on Qt widgets.
#include "platform/ui_provider.h"

#include <QString>
#include <QUrl>

namespace platform {

class WidgetsUi final : public UiProvider {
public:
    void ShowMessage(const std::string& caption, const std::string& text, MessageIcon icon) override;
    Answer Ask(const std::string& caption, const std::string& text, MessageIcon icon,
               Buttons buttons) override;
    std::vector<std::string> ChooseFile(const FileDialogRequest& request) override;
    bool PickColor(std::uint32_t& colour, const std::vector<std::uint32_t>& custom) override;
    std::string BrowseForFolder(const std::string& title, const std::string& initialFolder) override;
    void SetBusyCursor(bool busy) override;
    bool OpenWithShell(const std::string& nameOrUrl) override;

private:
    bool busy_ = false;
};

// The program's filter ("Name|*.a;*.b|Other|*.*|") as a Qt file dialog filter
// ("Name (*.a *.A *.b *.B);;Other (*)"): patterns also match the extension in
// capitals, and "*.*" matches every file as it does on Windows.
QString QtFileFilter(const std::string& filter);

// What OpenWithShell hands to the desktop: an address as it is; a file by its folder
// as the system resolves it (a ".." after a link leads beside the link's target,
// which a browser, removing ".." by text, would miss) and its own name.
QUrl ShellUrl(const std::string& nameOrUrl);

} // namespace platform
