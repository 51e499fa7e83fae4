// The automatic receiver search: USB first, then rates outside and ports
// inside, the status lines of each try, and a stop between two tries.
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/receiver_port_search.h"

#include <gtest/gtest.h>

namespace {

// Both the order and the sizes matter: three ports at three rates make nine serial tries after
// USB, and the indexes and counts expected below rest on that.
const std::vector<std::string> kPorts = {"COM1", "COM2", "COM3"};
const std::vector<int> kRates = {130, 4800, 9600};

// Plays the receiver for SearchReceiverPort: the callbacks record each link tried and each status
// line. Both lists grow across runs, so each test case takes a fresh Search.
struct Search {
    std::vector<std::string> lines;
    std::vector<TReceiverLink> tried;
    TReceiverLink current;
    std::optional<TReceiverLink> answersOn;
    int stopAfter = -1; // tries before Stop is pressed

    std::optional<TReceiverLink> Run(bool magellan, const std::vector<std::string>& drives) {
        TPortSearchSteps steps;
        // The link must be stored here before detect runs, since detect takes no argument and
        // compares the stored one.
        steps.setup = [this](const TReceiverLink& link) {
            current = link;
            tried.push_back(link);
        };
        // With answersOn empty this is false for each try, so nothing is ever found.
        steps.detect = [this] { return answersOn && current == *answersOn; };
        steps.item = [this](const std::string& line) { lines.push_back(line); };
        // Counts the tries already set up: with 3, the third still runs and the request holds from
        // then on.
        steps.stopRequested = [this] { return stopAfter >= 0 && int(tried.size()) >= stopAfter; };
        return SearchReceiverPort(magellan, drives, kPorts, kRates, steps);
    }
};

TEST(ReceiverPortSearch, NothingAnsweringListsEveryPlaceInOrder) {
    Search search;
    // The drive is passed but not a Magellan's, so the first line names plain USB without the
    // folder.
    EXPECT_FALSE(search.Run(false, {"/media/u/A"}));
    ASSERT_EQ(search.lines.size(), 1u + kPorts.size() * kRates.size());
    EXPECT_EQ(search.lines[0], LoadStr(strid::GpsNotOn) + "USB");
    EXPECT_EQ(search.lines[0], "Not on USB");
    // Rates are the outer loop.
    EXPECT_EQ(search.lines[1], "Not on COM1:130");
    EXPECT_EQ(search.lines[2], "Not on COM2:130");
    EXPECT_EQ(search.lines[4], "Not on COM1:4800");
    EXPECT_EQ(search.lines.back(), "Not on COM3:9600");
    // One USB try for a receiver that is not a drive.
    EXPECT_TRUE(search.tried[0].usb);
    EXPECT_FALSE(search.tried[1].usb);
}

TEST(ReceiverPortSearch, StopsAtTheFirstPlaceThatAnswers) {
    struct Case {
        bool magellan;
        std::vector<std::string> drives;
        TReceiverLink answersOn;
        std::string lastLine;
        std::size_t lines;
    };
    // For COM3:4800 the count is USB, three ports at 130, then three at 4800, the last being the
    // hit: 7. With two drives, the one that stays silent adds no line.
    const Case cases[] = {
        {false, {}, {true, "", "", 0}, "Found on USB", 1},
        {true, {"/media/u/A", "/media/u/B"}, {true, "/media/u/B", "", 0}, "Found on USB /media/u/B", 1},
        {true, {}, {false, "", "COM3", 4800}, "Found on COM3:4800", 1 + 3 + 3},
        {false, {}, {false, "", "COM1", 9600}, "Found on COM1:9600", 1 + 6 + 1},
    };
    for (const Case& c : cases) {
        Search search;
        search.answersOn = c.answersOn;
        const auto found = search.Run(c.magellan, c.drives);
        ASSERT_TRUE(found) << c.lastLine;
        EXPECT_EQ(*found, c.answersOn);
        EXPECT_EQ(search.lines.back(), c.lastLine);
        EXPECT_EQ(search.lines.size(), c.lines) << c.lastLine;
    }
}

TEST(ReceiverPortSearch, AStopEndsTheSearchBeforeTheNextTry) {
    Search search;
    search.stopAfter = 3; // the USB try and two serial ones
    EXPECT_FALSE(search.Run(false, {}));
    EXPECT_EQ(search.tried.size(), 3u);
    // Three failed tries, then the line for the stop itself.
    ASSERT_EQ(search.lines.size(), 4u);
    EXPECT_EQ(search.lines.back(), "User cancel");
}

} // namespace
