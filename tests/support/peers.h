#pragma once
// Calls to the independent programs that check our formats and numbers
// (cs2cs, gdalinfo, tiffinfo, xmllint, crudini...). Under CI a missing peer
// fails the test; elsewhere the test is skipped with a message saying so.
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// True when the program is found on PATH.
bool HavePeer(const std::string& program);

// Runs a program with arguments (no shell), feeding input on standard input.
ProcessResult RunPeer(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input = {}, int timeoutMs = 60000);

// A fresh temporary folder, removed at exit; ends with "/".
std::string TempFolder();

// Reads and writes whole files as bytes.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// A number at the start of a text written with "." whatever the locale (a peer's
// output, a field of one of our files); NaN when none starts it.
double ParseNumber(const std::string& text);

} // namespace testing_support

// Use at the start of a test that needs a peer program.
#define REQUIRE_PEER(program)                                                                                \
    do {                                                                                                     \
        if (!testing_support::HavePeer(program)) {                                                           \
            if (std::getenv("CI")) FAIL() << "peer program missing under CI: " << (program);                 \
            GTEST_SKIP() << "peer program not installed: " << (program);                                     \
        }                                                                                                    \
    } while (0)
