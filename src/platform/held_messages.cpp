/*
 * Puts a provider in front of the current one that queues messages and passes every other request
 * straight on. The guard keeps a plain pointer to it, while the provider slot owns it and it owns
 * the provider it covers. Release undoes this and shows the queue; Take empties the queue first,
 * so those texts are never shown.
 */
#include "platform/held_messages.h"

#include "platform/ui_provider.h"

#include <string>
#include <utility>
#include <vector>

namespace platform {

class TMessagesHeld::THolder final : public UiProvider {
public:
    struct THeld {
        std::string caption, text;
        MessageIcon icon;
    };
    std::unique_ptr<UiProvider> inner;
    std::vector<THeld> held;
    bool holding = true;

    void ShowMessage(const std::string& caption, const std::string& text, MessageIcon icon) override {
        if (holding)
            held.push_back({caption, text, icon});
        else
            inner->ShowMessage(caption, text, icon);
    }
    Answer Ask(const std::string& caption, const std::string& text, MessageIcon icon,
               Buttons buttons) override {
        return inner->Ask(caption, text, icon, buttons);
    }
    std::vector<std::string> ChooseFile(const FileDialogRequest& request) override {
        return inner->ChooseFile(request);
    }
    bool PickColor(std::uint32_t& colour, const std::vector<std::uint32_t>& custom) override {
        return inner->PickColor(colour, custom);
    }
    std::string BrowseForFolder(const std::string& title, const std::string& initialFolder) override {
        return inner->BrowseForFolder(title, initialFolder);
    }
    void SetBusyCursor(bool busy) override { inner->SetBusyCursor(busy); }
    bool OpenWithShell(const std::string& nameOrUrl) override { return inner->OpenWithShell(nameOrUrl); }
};

TMessagesHeld::TMessagesHeld() {
    auto holder = std::make_unique<THolder>();
    // The address is taken before the move, which leaves the local pointer null.
    holder_ = holder.get();
    holder_->inner = SetUi(std::move(holder));
}

TMessagesHeld::~TMessagesHeld() {
    Release();
}

std::vector<std::string> TMessagesHeld::Take() {
    std::vector<std::string> texts;
    if (!holder_) return texts;
    for (const THolder::THeld& m : holder_->held)
        texts.push_back(m.text);
    // Captions and icons go too; holding continues, and later messages queue afresh.
    holder_->held.clear();
    return texts;
}

void TMessagesHeld::Release() {
    if (!holder_) return;
    // Clearing the pointer first makes a second Release, such as the destructor's, do nothing.
    THolder* holder = std::exchange(holder_, nullptr);
    // The queue is moved out because the holder may be destroyed before it is shown.
    std::vector<THolder::THeld> held = std::move(holder->held);
    if (&Ui() == holder) {
        SetUi(std::move(holder->inner)); // destroys the holder
    } else {
        // Another provider was installed meanwhile (a nested hold released out of
        // order): this one stays in place and only stops holding.
        holder->holding = false;
        // If the outer of two holds ends first, its messages go straight to the provider beneath,
        // past the inner hold's queue. The inner one later puts this holder back in the slot, and
        // its messages pass through.
        for (const THolder::THeld& m : held)
            holder->inner->ShowMessage(m.caption, m.text, m.icon);
        return;
    }
    for (const THolder::THeld& m : held)
        Ui().ShowMessage(m.caption, m.text, m.icon);
}

} // namespace platform
