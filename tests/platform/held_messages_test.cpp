// Messages wait while held and show afterwards in the order said; questions and
// everything else reach the provider at once.
#include "platform/held_messages.h"
#include "platform/ui_provider.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

namespace {

using platform::Answer;
using platform::Buttons;
using platform::MessageIcon;
using platform::TMessagesHeld;
using platform::Ui;

// Flattens what the recorder saw into one list in order of arrival, with "?" before a question, so
// that one comparison checks both the kind and the order.
std::vector<std::string> Texts(const testing_support::RecordingUi& ui) {
    std::vector<std::string> texts;
    for (const auto& m : ui.messages)
        texts.push_back((m.question ? "?" : "") + m.text);
    return texts;
}

TEST(MessagesHeld, MessagesWaitForTheReleaseAndQuestionsDoNot) {
    testing_support::ScopedRecordingUi ui;
    ui->answers.push_back(Answer::Yes);
    // Built after the recorder, so it is also destroyed before it: a hold still active at the end
    // of the scope has a provider to show its messages to.
    TMessagesHeld held;
    Ui().ShowMessage("T", "first", MessageIcon::Warning);
    EXPECT_EQ(Ui().Ask("T", "go on?", MessageIcon::Question, Buttons::YesNo), Answer::Yes);
    Ui().SetBusyCursor(true);
    EXPECT_TRUE(ui->busyNow) << "the wait cursor is not held";
    Ui().SetBusyCursor(false);
    Ui().ShowMessage("T", "second", MessageIcon::Error);
    // The question overtakes "first", which was said before it but is still waiting.
    EXPECT_EQ(Texts(*ui), (std::vector<std::string>{"?go on?"}));
    held.Release();
    EXPECT_EQ(Texts(*ui), (std::vector<std::string>{"?go on?", "first", "second"}));
    // Index 0 is the question, so the held messages sit at 1 and 2; each keeps the icon it was
    // said with.
    EXPECT_EQ(ui->messages[1].icon, MessageIcon::Warning);
    EXPECT_EQ(ui->messages[2].icon, MessageIcon::Error);
    Ui().ShowMessage("T", "after", MessageIcon::None);
    EXPECT_EQ(ui->LastText(), "after") << "the recording provider is back in place";
    held.Release(); // a second release shows nothing twice
    // Four in all: the question, the two held messages and the one said after the release.
    EXPECT_EQ(ui->messages.size(), 4u);
}

TEST(MessagesHeld, TheEndOfTheScopeReleasesAndHoldsNest) {
    testing_support::ScopedRecordingUi ui;
    {
        TMessagesHeld outer;
        Ui().ShowMessage("T", "outer", MessageIcon::None);
        {
            TMessagesHeld inner;
            Ui().ShowMessage("T", "inner", MessageIcon::None);
        }
        EXPECT_TRUE(ui->messages.empty()) << "the inner release hands its messages to the outer hold";
    }
    // Only the end of the outer scope shows anything: its own message first, then the one handed
    // over by the inner hold.
    EXPECT_EQ(Texts(*ui), (std::vector<std::string>{"outer", "inner"}));
}

TEST(MessagesHeld, AnOuterHoldReleasedFirstStopsHoldingAndLosesNothing) {
    testing_support::ScopedRecordingUi ui;
    // Kept by pointer so that the outer hold can be destroyed before the inner one, which the
    // reverse order of locals would not allow.
    auto outer = std::make_unique<TMessagesHeld>();
    Ui().ShowMessage("T", "one", MessageIcon::None);
    TMessagesHeld inner;
    outer->Release();
    EXPECT_EQ(Texts(*ui), (std::vector<std::string>{"one"}));
    Ui().ShowMessage("T", "two", MessageIcon::None);
    EXPECT_EQ(ui->messages.size(), 1u) << "the inner hold still holds";
    // "two" was said after the outer hold had let go, so the inner release must bring it to the
    // recorder and not leave it waiting in the outer hold.
    inner.Release();
    EXPECT_EQ(Texts(*ui), (std::vector<std::string>{"one", "two"}));
    Ui().ShowMessage("T", "three", MessageIcon::None);
    EXPECT_EQ(ui->LastText(), "three");
    outer.reset();
}

} // namespace

// Taken, the texts held are the caller's to say elsewhere: the release shows none of
// them, and what is said after the taking is held and shown as usual.
TEST(MessagesHeld, TakenTextsAreNotShown) {
    testing_support::ScopedRecordingUi ui;
    TMessagesHeld held;
    Ui().ShowMessage("T", "first", MessageIcon::Warning);
    Ui().ShowMessage("T", "second", MessageIcon::Error);
    // Taking hands over the bare texts in the order said and empties the hold, but does not end
    // it: "third" below still waits for the release.
    EXPECT_EQ(held.Take(), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(held.Take().empty()) << "taken once";
    Ui().ShowMessage("T", "third", MessageIcon::None);
    held.Release();
    EXPECT_EQ(Texts(*ui), (std::vector<std::string>{"third"}));
    EXPECT_TRUE(held.Take().empty()) << "nothing held once released";
}
