/*
 * Keeps the one UI provider and the application title in function-local statics, starting with a
 * provider that needs no screen. Calls reach the provider through Ui(), which dereferences the
 * slot unchecked, so SetUi refills it before returning. ChooseFiles passes the request on and then
 * claims the files picked for opening.
 */
#include "platform/ui_provider.h"

#include "platform/save_temps.h"

#include <cstdio>

namespace platform {
namespace {

class HeadlessUi final : public UiProvider {
public:
    void ShowMessage(const std::string& caption, const std::string& text, MessageIcon) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    Answer Ask(const std::string& caption, const std::string& text, MessageIcon icon, Buttons b) override {
        ShowMessage(caption, text, icon);
        // OkCancel and YesNoCancel both give Cancel; a box with Ok alone has no other answer.
        return b == Buttons::YesNo ? Answer::No : b == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    std::vector<std::string> ChooseFile(const FileDialogRequest&) override { return {}; }
    bool PickColor(std::uint32_t&, const std::vector<std::uint32_t>&) override { return false; }
    std::string BrowseForFolder(const std::string&, const std::string&) override { return {}; }
    void SetBusyCursor(bool) override {}
    bool OpenWithShell(const std::string&) override { return false; }
};

std::unique_ptr<UiProvider>& Slot() {
    static std::unique_ptr<UiProvider> provider = std::make_unique<HeadlessUi>();
    return provider;
}

std::string& Title() {
    static std::string title = "Tervolen";
    return title;
}

} // namespace

UiProvider& Ui() {
    return *Slot();
}

std::vector<std::string> ChooseFiles(const FileDialogRequest& request) {
    std::vector<std::string> chosen = Ui().ChooseFile(request);
    if (!request.save)
        for (const std::string& file : chosen)
            KeepSaveLeftover(file);
    return chosen;
}

std::unique_ptr<UiProvider> SetUi(std::unique_ptr<UiProvider> provider) {
    auto previous = std::move(Slot());
    // Null brings the headless provider back. A reference taken from Ui() earlier lives only as
    // long as the caller keeps the returned provider.
    Slot() = provider ? std::move(provider) : std::make_unique<HeadlessUi>();
    return previous;
}

const std::string& ApplicationTitle() {
    return Title();
}
void SetApplicationTitle(const std::string& title) {
    Title() = title;
}

} // namespace platform
