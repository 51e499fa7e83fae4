// An export of many files (a road book of thousands of pictures) staged beside
// their targets and put in place, against the floor of the same files each
// written, synced and renamed over its name with plain system calls, in the
// same run. What a look for leftovers costs is paid once an export: the
// export stays within a small factor of the plain renames at every size.
#include "output/staged_files.h"
#include "platform/write_target.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A fresh folder of its own under the system's temporary folder.
std::string FreshFolder() {
    std::string folder = (std::filesystem::temp_directory_path() / "tervolen-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) std::abort();
    return folder + "/";
}

// The state folder (the records of what saves made) goes into a temporary folder too.
void OwnStateFolder() {
    static const std::string state = FreshFolder();
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
}

const std::string kPicture(2048, 'p');

std::string PictureName(const std::string& folder, int i) {
    return folder + "page_" + std::to_string(i) + "_map.jpg";
}

void BM_StagedExport(benchmark::State& state) {
    OwnStateFolder();
    const int files = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = FreshFolder();
        state.ResumeTiming();
        TStagedFiles staged;
        for (int i = 0; i < files; ++i)
            if (!staged.Stage(PictureName(folder, i), platform::TNameOrigin::Derived, kPicture).Ok())
                state.SkipWithError("not staged");
        if (!staged.Decide({}).Ok() || !staged.PutInPlace().Ok()) state.SkipWithError("not put in place");
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_StagedExport)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: each file written under a temporary name, synced, renamed over its name.
void BM_PlainRenames(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = FreshFolder();
        state.ResumeTiming();
        for (int i = 0; i < files; ++i) {
            const std::string name = PictureName(folder, i);
            const std::string temp = name + ".part";
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 ||
                ::write(fd, kPicture.data(), kPicture.size()) != static_cast<ssize_t>(kPicture.size()) ||
                ::fsync(fd) != 0 || ::rename(temp.c_str(), name.c_str()) != 0)
                state.SkipWithError("not written");
            if (fd >= 0) ::close(fd);
        }
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * files);
}
BENCHMARK(BM_PlainRenames)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
