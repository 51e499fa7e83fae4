#pragma once
// Messages said while a file is being read wait until the reading has ended (its
// wait cursor, status line and Stop button gone), then show in the order they
// were said. Questions are asked at once: the reading needs their answers.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class UiProvider;

class TMessagesHeld {
public:
    TMessagesHeld();
    ~TMessagesHeld();
    TMessagesHeld(const TMessagesHeld&) = delete;
    TMessagesHeld& operator=(const TMessagesHeld&) = delete;

    // Puts the provider back and shows what was held; the destructor does it too.
    void Release();
    // The texts held so far, which are then not shown: work in the background says
    // them where they stop no one.
    std::vector<std::string> Take();

private:
    class THolder;
    THolder* holder_ = nullptr; // owned by the provider slot while installed
};

} // namespace platform
