// A damaged GPS file named as a beacon set: the beacons read before its fault
// stay, and the message says the file is damaged, also when no beacon came
// before the fault, whether the set is loaded alone, added to a document or
// named by a document.
#include "document_test_support.h"

#include <string>

namespace {

const std::string kGpxHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
const std::string kWaypoint = "<wpt lat=\"48.858000\" lon=\"2.294500\"><name>Tower</name></wpt>\n";

class DamagedBeaconFile : public DocumentTest {
protected:
    struct TShape {
        const char* what;
        std::string name;  // the file's name in the test folder
        std::string bytes; // what it holds
        std::size_t beacons;
        std::string message; // the start of what is said
    };
    std::vector<TShape> Shapes() {
        const std::string root = Folder().root;
        return {
            {"GPX cut before its first waypoint", "first.gpx", kGpxHead + "<wpt lat=\"48.8\" lon", 0,
             "'" + root + "first.gpx' is damaged at line 3: "},
            {"GPX cut after a waypoint", "after.gpx", kGpxHead + kWaypoint + "<wpt lat=\"48.8\" lon", 1,
             "'" + root + "after.gpx' is damaged at line 4: "},
            {"waypoints all off the earth", "off.wpt",
             "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nReserved 3\r\n"
             "1,Tower,148.858,2.2945,41469.5,0,1,3,0,65535,iron,0,0,0,1000,6,0,17\r\n",
             0, "'" + root + "off.wpt' is damaged: 1 of its points have no place on the earth"},
        };
    }
};

TEST_F(DamagedBeaconFile, TheSetSaysTheFileIsDamagedAndKeepsWhatWasRead) {
    TScaler scaler;
    MakeUtmFrame(scaler, 448000, 5411000, 10000);
    for (const TShape& shape : Shapes()) {
        const std::string path = Folder().root + shape.name;
        testing_support::WriteBytes(path, shape.bytes);
        TBaliseSet set;
        const platform::TOutcome read = set.Load(path, scaler);
        EXPECT_FALSE(read.Ok()) << shape.what;
        EXPECT_TRUE(read.KeptWhatWasRead()) << shape.what;
        EXPECT_EQ(read.Message().rfind(shape.message, 0), 0u) << shape.what << ": " << read.Message();
        EXPECT_EQ(set.Points.size(), shape.beacons) << shape.what;
    }
    EXPECT_TRUE(ui->messages.empty()) << "the caller says it";
}

// Added to a document as the Balises page's Include does, and named by a
// document that is opened: the set stands with what was read, and the message
// is said once.
TEST_F(DamagedBeaconFile, ADocumentSaysItOnceAndKeepsTheSet) {
    for (const TShape& shape : Shapes()) {
        const std::string path = Folder().root + shape.name;
        testing_support::WriteBytes(path, shape.bytes);
        {
            TRoute route;
            MakeUtmFrame(route.Scaler, 448000, 5411000, 10000);
            ui->messages.clear();
            TBaliseSet* set = route.AddBaliseSet(path);
            ASSERT_NE(set, nullptr) << shape.what;
            EXPECT_EQ(set->Points.size(), shape.beacons) << shape.what;
            ASSERT_EQ(ui->messages.size(), 1u) << shape.what;
            EXPECT_EQ(ui->messages[0].text.rfind(shape.message, 0), 0u) << ui->messages[0].text;
        }
        {
            TRoute route;
            ui->messages.clear();
            const std::string document = WriteDocument(
                "names.vmr", std::string(kDocumentHead) + "#BALISES\nSET " + shape.name + "\nVISIBLE 1\n");
            ASSERT_TRUE(route.ReadDocument(document).Ok()) << shape.what;
            ASSERT_FALSE(route.BaliseSets.empty()) << shape.what;
            EXPECT_EQ(route.BaliseSets.back().FileName, path) << shape.what;
            EXPECT_EQ(route.BaliseSets.back().Points.size(), shape.beacons) << shape.what;
            ASSERT_EQ(ui->messages.size(), 1u) << shape.what;
            EXPECT_EQ(ui->messages[0].text.rfind(shape.message, 0), 0u) << ui->messages[0].text;
        }
    }
}

} // namespace
