// The one decision of a write that makes several files refuses, before it asks
// anything, every target that neither way of writing may write: a new name in a
// folder that takes no new file, a protected file there. It says so as the write
// permit says it, so that no file of the write is made before another is refused.
#include "foundation/replace_decision.h"
#include "foundation/write_permit.h"

#include "other_user.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using testing_support::OtherUserFolder;
using testing_support::RunAsOtherUser;
using testing_support::ScopedRecordingUi;

namespace {

void Write(const std::string& path, const std::string& content) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
}

} // namespace

TEST(ReplaceDecisionRefusal, WhatNeitherWayMayWriteIsRefusedBeforeAnyQuestion) {
    const std::string theirs = testing_support::OtherUsersFileInRefusingFolder("track.gpx", "older track");
    ASSERT_FALSE(theirs.empty());
    const std::string locked = theirs.substr(0, theirs.rfind('/') + 1); // refuses the other user new files
    Write(locked + "closed.eta", "the super-user's, protected from the other user");
    ASSERT_EQ(chmod((locked + "closed.eta").c_str(), 0644), 0);
    const std::string open = OtherUserFolder() + "open/";
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    Write(open + "asked.gpx", "a file the decision would ask about");
    ASSERT_EQ(
        chown((open + "asked.gpx").c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()),
        0);

    const struct {
        const char* name;
        std::string refused; // the second target; the first is asked.gpx, which the decision would ask about
        bool questionAsked;  // no refusal: asked, answered Yes, and decided
    } cases[] = {
        {"a new name in a folder that takes none", locked + "track.eta", false},
        {"a protected file in such a folder", locked + "closed.eta", false},
        {"another user's writable file there (written in place)", theirs, true},
        {"a new name in an open folder", open + "track.eta", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = RunAsOtherUser([&] {
            ScopedRecordingUi ui;
            ui->answers = {platform::Answer::Yes};
            std::vector<TReplaceTarget> targets{{open + "asked.gpx", platform::TNameOrigin::User},
                                                {c.refused, platform::TNameOrigin::Derived}};
            const platform::TOutcome decided = DecideReplacements(targets, {});
            const platform::TOutcome permit = MayWrite(c.refused, platform::TNameOrigin::Derived);
            return std::to_string(ui->messages.size()) + "|" + (decided ? "decided" : decided.Message()) +
                   "|" + (permit ? "decided" : permit.Message());
        });
        const std::size_t bar = said.find('|');
        ASSERT_NE(bar, std::string::npos) << said;
        const std::size_t second = said.find('|', bar + 1);
        const std::string asked = said.substr(0, bar);
        const std::string decided = said.substr(bar + 1, second - bar - 1);
        const std::string permit = said.substr(second + 1);
        EXPECT_EQ(asked, c.questionAsked ? "1" : "0");
        if (c.questionAsked) {
            EXPECT_EQ(decided, "decided");
        } else {
            // The permit's own words, and not a question first.
            EXPECT_NE(permit, "decided");
            EXPECT_EQ(decided, permit);
        }
    }
}
