#pragma once
// The targets that a write of the program may meet, made in a test folder, for
// the tables of cases that show what each writer does with them: the open
// document, a file the write did not create, a protected file, links, a FIFO, a
// device, a file that could not be read and a name at the folder's limit.
#include "platform/hook.h"
#include "platform/outcome.h"
#include "platform/ui_provider.h"
#include "platform/write_target.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

enum class TTarget {
    Held,         // a file the program holds open (the document)
    Theirs,       // a regular file that the write did not create
    Protected,    // a regular file without write bits
    LinkToFile,   // a link to a regular file beside it (path + ".real")
    LinkToNone,   // a link to a name that does not exist yet (path + ".real")
    Fifo,         // a FIFO
    LinkToDevice, // a link to a device node made beside it (path + ".dev"; a FIFO where
                  // this user may not make a device), never to one of the machine's
    Unread,       // a regular file its reader could not read (marked so)
};

const char* TargetName(TTarget target);

// What every file case holds before the write.
inline const std::string kTargetBefore = "before the write";

// Puts at path what the case names (a Held target is a file of its own: the
// caller holds it with ScopedHeldFiles).
void PlaceTarget(TTarget target, const std::string& path);

// What the write left: whether the file (where a link leads) holds something
// else than kTargetBefore now; a FIFO, a link and a device stay what they were
// (checked, and a failure of the test where they did not).
bool TargetReplaced(TTarget target, const std::string& path);

// A file name of `bytes` bytes ending in extension (with its dot).
std::string NameOfLength(std::size_t bytes, const std::string& extension);

// One row of a writer's table: what the user answers, what the write asks and
// refuses (string ids, each naming the target), and whether the file was replaced.
struct TTargetCase {
    TTarget target;
    std::vector<platform::Answer> answers;
    std::vector<int> asked; // the questions, in order (each text starts with the id's, naming the path)
    int refused = 0;        // the outcome's message, 0 when the write went on or the user said No
    bool replaced = false;  // else kept: a No when it asked, a file reused as it is when not
};

class RecordingUi;
using TTargetText = std::function<std::string(int id, const std::string& path)>;

// Runs a row: places its target at path (held as the open document for that
// row), answers the questions as the row says, writes, and checks the outcome,
// the questions the user saw and the file. text(id, path): the program's text
// of the id naming path.
void RunTargetCase(const TTargetCase& row, const std::string& path, RecordingUi& ui,
                   const std::function<platform::TOutcome()>& write, const TTargetText& text);

// The files the program holds open, for the life of the guard.
class ScopedHeldFiles {
public:
    explicit ScopedHeldFiles(std::vector<std::string> files);
    ~ScopedHeldFiles();
    ScopedHeldFiles(const ScopedHeldFiles&) = delete;
    ScopedHeldFiles& operator=(const ScopedHeldFiles&) = delete;

private:
    class THeld final : public platform::THeldFiles {
    public:
        std::vector<std::string> files;
        std::vector<std::string> replaced;
        std::vector<std::string> Files() const override { return files; }
        void Replaced(const std::string& file) override { replaced.push_back(file); }
    };
    THeld held_;
    platform::TScopedHook<platform::THeldFiles> hook_;

public:
    // The held files that a write the user agreed to replaced.
    const std::vector<std::string>& Replaced() const { return held_.replaced; }
};

} // namespace testing_support
