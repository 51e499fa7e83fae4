#pragma once
// What the fuzz targets share: a provider that shows nothing (the readers'
// messages would flood the output and a question would block), and files
// holding the input in a folder of the run.
#include "platform/ui_provider.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fuzz {

class QuietUi : public platform::UiProvider {
public:
    void ShowMessage(const std::string&, const std::string&, platform::MessageIcon) override {}
    platform::Answer Ask(const std::string&, const std::string&, platform::MessageIcon,
                         platform::Buttons) override {
        return platform::Answer::Cancel;
    }
    std::vector<std::string> ChooseFile(const platform::FileDialogRequest&) override { return {}; }
    bool PickColor(std::uint32_t&, const std::vector<std::uint32_t>&) override { return false; }
    std::string BrowseForFolder(const std::string&, const std::string&) override { return {}; }
    void SetBusyCursor(bool) override {}
    bool OpenWithShell(const std::string&) override { return false; }
};

// Installs the quiet provider once.
inline void BeQuiet() {
    static const bool installed = [] {
        platform::SetUi(std::make_unique<QuietUi>());
        return true;
    }();
    (void)installed;
}

// A folder of the run, ending with "/": in memory (/dev/shm) where the system
// has it, since every file the writers save is synced to its disk, which
// would take most of each input's time.
// The folder goes when the run ends.
inline const std::string& Folder() {
    static const std::string folder = [] {
        char shm[] = "/dev/shm/tervolen_fuzz_XXXXXX";
        char name[] = "/tmp/tervolen_fuzz_XXXXXX";
        const char* made = mkdtemp(shm);
        if (!made) made = mkdtemp(name);
        if (!made) return std::string("/tmp/");
        // A plain array: it outlives every static string, whichever ends first.
        static char removeAtExit[sizeof shm];
        std::snprintf(removeAtExit, sizeof removeAtExit, "%s", made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return std::string(made) + "/";
    }();
    return folder;
}

// Writes the input as the file of that name in the run's folder; returns its path.
inline std::string WriteInput(const std::string& name, const unsigned char* data, size_t size) {
    const std::string path = Folder() + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

} // namespace fuzz
