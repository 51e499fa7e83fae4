// Documents cut short (a copy stopped half-way, a full disk in another program):
// what was read before the cut is kept, and the reader says the file is damaged,
// so that nobody saves the rest away without knowing.
#include "document_test_support.h"
#include "foundation/txt_file.h"

#include <unistd.h>

#include <iterator>

namespace {

class CutDocumentTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeUtmFrame(written.Scaler, 448000, 5411000, 1000);
        for (int i = 0; i < 1000; ++i)
            written.Points.push_back(PointAt(448000 + i, 5411000 + 3 * i, static_cast<float>(i)));
        TWayPoint beacon = PointAt(448500, 5411500, 900);
        beacon.Name = "Hut";
        written.BaliseSets[0].Points.push_back(beacon);
        for (const char* label : {"R1", "R2", "R3"}) {
            TReleve releve;
            releve.AddPoint(PointAt(448120, 5411230), written.Scaler);
            releve.AddPoint(PointAt(449120, 5411230), written.Scaler);
            releve.SetLabel(label);
            releve.SetComment(std::string("comment of ") + label);
            written.Releves.push_back(releve);
        }
        path = Folder().root + "walk.vmr";
        ASSERT_TRUE(written.WriteDocument(path, platform::TNameOrigin::User));
        text = testing_support::ReadBytes(path); // offsets in the file's own bytes
    }
    // The file cut at offset.
    void CutAt(std::size_t offset) { ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(offset)), 0); }
    // Where the line that begins with start begins.
    std::size_t LineStart(const std::string& start) const {
        const std::size_t at = text.find("\n" + start);
        EXPECT_NE(at, std::string::npos) << start;
        return at + 1;
    }
    std::string Damaged(const std::string& what) const { return "'" + path + "' is damaged: " + what; }

    TRoute written;
    TRoute read;
    std::string path;
    std::string text;
};

// Cut in the middle of the 600th point's record: the 599 whole records are kept,
// the last one as written (a record cut after "448599 54" would give y = 54).
TEST_F(CutDocumentTest, CutInsideARecordKeepsTheRecordsBeforeIt) {
    CutAt(LineStart("448599 5412797 ") + 9);
    read.Points.push_back(PointAt(1, 1));
    const platform::TOutcome outcome = read.ReadDocument(path);
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.KeptWhatWasRead());
    EXPECT_EQ(
        outcome.Message(),
        Damaged("its last line is cut short, and that line is not read. What was read before it is kept."));
    ASSERT_EQ(read.Points.size(), 599u);
    EXPECT_EQ(read.Points.back().Pos.x, 448598);
    EXPECT_EQ(read.Points.back().Pos.y, 5412794);
    EXPECT_TRUE(read.Releves.empty());
    EXPECT_EQ(read.FileName, path);
    EXPECT_FALSE(read.Modified);
    EXPECT_TRUE(ui->messages.empty()) << "the caller shows the message";
}

// Cut at a line end: the count line declares more records than the file holds.
TEST_F(CutDocumentTest, FewerPointsThanDeclaredIsDamage) {
    CutAt(LineStart("448599 5412797 "));
    const platform::TOutcome outcome = read.ReadDocument(path);
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.KeptWhatWasRead());
    EXPECT_EQ(outcome.Message(), Damaged("it declares 1000 points but holds 599. What was read is kept."));
    EXPECT_EQ(read.Points.size(), 599u);
}

// Cut after the route, before the releves, inside the beacon's record: the route
// is kept, and the cut is said. (A cut inside a name cannot be told from a name.)
TEST_F(CutDocumentTest, CutBeforeTheRelevesIsDamage) {
    CutAt(text.find("448500 5411500 ") + 9);
    const platform::TOutcome outcome = read.ReadDocument(path);
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.KeptWhatWasRead());
    EXPECT_NE(outcome.Message().find("its last line is cut short"), std::string::npos) << outcome.Message();
    EXPECT_EQ(read.Points.size(), 1000u);
    EXPECT_TRUE(read.BaliseSets[0].Points.empty()) << "the cut record is not read";
    EXPECT_TRUE(read.Releves.empty());
}

// Cut inside the releves at a line end: the whole releves before the cut are kept.
TEST_F(CutDocumentTest, FewerRelevesThanDeclaredIsDamage) {
    CutAt(LineStart("R2"));
    const platform::TOutcome outcome = read.ReadDocument(path);
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.KeptWhatWasRead());
    EXPECT_EQ(outcome.Message(), Damaged("it declares 3 releves but holds 1. What was read is kept."));
    ASSERT_EQ(read.Releves.size(), 1u);
    EXPECT_EQ(read.Releves[0].GetLabel(), "R1");
    EXPECT_EQ(read.Points.size(), 1000u);
}

// One record declared is said in the singular.
TEST_F(CutDocumentTest, OneDeclaredRecordIsSaidInTheSingular) {
    written.Releves.resize(1);
    ASSERT_TRUE(written.WriteDocument(path, platform::TNameOrigin::User));
    text = testing_support::ReadBytes(path);
    CutAt(LineStart("R1"));
    platform::TOutcome outcome = read.ReadDocument(path);
    EXPECT_EQ(outcome.Message(), Damaged("it declares 1 releve but holds 0. What was read is kept."));
    written.Points.resize(1);
    ASSERT_TRUE(written.WriteDocument(path, platform::TNameOrigin::User));
    text = testing_support::ReadBytes(path);
    CutAt(LineStart("448000 5411000 "));
    outcome = read.ReadDocument(path);
    EXPECT_EQ(outcome.Message(), Damaged("it declares 1 point but holds 0. What was read is kept."));
}

// Cut inside the calibration block, at a line end or inside a line: said, not
// left for a map framed by defaults.
TEST_F(CutDocumentTest, CutInsideTheCalibrationIsDamage) {
    for (const std::size_t cut : {LineStart("X-AXIS"), LineStart("X-AXIS") + 10}) {
        SCOPED_TRACE(cut);
        testing_support::WriteBytes(path, text.substr(0, cut));
        const platform::TOutcome outcome = read.ReadDocument(path);
        ASSERT_FALSE(outcome);
        EXPECT_TRUE(outcome.KeptWhatWasRead());
        EXPECT_EQ(outcome.Message(), Damaged("it ends inside its map calibration, which is not read whole."));
        EXPECT_TRUE(read.Points.empty());
    }
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
}

// The whole file reads as before: no word.
TEST_F(CutDocumentTest, TheWholeFileIsNoDamage) {
    const platform::TOutcome outcome = read.ReadDocument(path);
    ASSERT_TRUE(outcome) << outcome.Message();
    EXPECT_EQ(read.Points.size(), 1000u);
    EXPECT_EQ(read.Releves.size(), 3u);
}

// A trip or a beacon file that is cut keeps what was read, and says so once.
TEST_F(CutDocumentTest, ACutTripOrBeaconFileKeepsWhatWasRead) {
    CutAt(LineStart("448599 5412797 ") + 9);
    TRoute document;
    MakeUtmFrame(document.Scaler, 448000, 5411000, 1000);
    EXPECT_FALSE(document.AddTrip(path));
    ASSERT_EQ(document.Trips.size(), 1u);
    EXPECT_EQ(document.Trips[0].Points.size(), 599u);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->LastText().find("its last line is cut short"), std::string::npos);

    // Only named points of a document are beacons: the cut is before "Hut".
    TBaliseSet set;
    const platform::TOutcome beacons = set.Load(path, document.Scaler);
    EXPECT_FALSE(beacons);
    EXPECT_TRUE(beacons.KeptWhatWasRead());
    EXPECT_TRUE(set.Points.empty());
}

// A file cut inside a record's fields: what the record starts is not all there.
TEST_F(CutDocumentTest, ACutInsideTheFieldsOfTheLastRecordIsDamage) {
    const std::string record = "448599 5412797 599 0 NAME:Top ^ 2020 05 01 10:11:12 \u00A4 7 \u00AA 3 -4";
    // Whole by the format's rules: the position and altitude, then fields that
    // may be missing; a marker is one with its blank after it, and the number
    // after the last marker is not cut inside.
    const struct {
        std::size_t keep; // bytes of the record left
        bool whole;
    } cases[] = {{9, false},           {15, false}, {19, true},  {20, true},
                 {21, true},           {26, true},  {33, false}, {43, true},
                 {46, false},          {51, true},  {55, false}, {57, true},
                 {59, true},           {60, false}, {61, true},  {record.size() - 1, false},
                 {record.size(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(record.substr(0, c.keep));
        const std::string cut = text.substr(0, LineStart("448599 5412797 ")) + record.substr(0, c.keep);
        testing_support::WriteBytes(path, platform::Utf8ToCp1252(cut));
        TRoute document;
        const platform::TOutcome outcome = document.ReadDocument(path);
        ASSERT_FALSE(outcome) << "the file ends before its 1000 points";
        EXPECT_EQ(outcome.Message(),
                  c.whole ? Damaged("it declares 1000 points but holds 600. What was read is kept.")
                          : Damaged("its last line is cut short, and that line is not read. What was read "
                                    "before it is kept."));
        EXPECT_EQ(document.Points.size(), c.whole ? 600u : 599u);
    }
}

// Documents typed from the format's description: counts that disagree, releves
// ended by a "#" comment, sections in any order and no line end after the last
// line read whole, without a word, and so do the documents naming them.
class HandTypedDocumentTest : public DocumentTest {};

TEST_F(HandTypedDocumentTest, ReadWholeWithTheirRecordsCounted) {
    const struct {
        const char* name;
        std::size_t points, beacons, releves, named;
        const char* lastPointName;
        const char* lastReleveComment;
    } cases[] = {
        {"document_route_then_sections.vmr", 6, 1, 1, 1, "", "first"},
        {"document_releve_comment_hash.vmr", 2, 0, 1, 0, "", "first"},
        {"document_sections_out_of_order.vmr", 3, 1, 2, 1, "End", "second"},
        {"document_no_final_newline.vmr", 3, 0, 0, 1, "Summit", ""},
        {"document_releves_last_no_newline.vmr", 1, 0, 2, 0, "", "last one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Fixture(c.name);
        TRoute document;
        const platform::TOutcome outcome = document.ReadDocument(path);
        ASSERT_TRUE(outcome) << outcome.Message();
        ASSERT_EQ(document.Points.size(), c.points);
        EXPECT_EQ(document.Points.back().Name, c.lastPointName);
        EXPECT_EQ(document.BaliseSets[0].Points.size(), c.beacons);
        ASSERT_EQ(document.Releves.size(), c.releves);
        if (c.releves) {
            EXPECT_EQ(document.Releves.back().GetComment(), c.lastReleveComment);
        }

        // Named as a trip and as a beacon file: read the same, and nothing to say.
        TRoute naming;
        MakeUtmFrame(naming.Scaler, 448000, 5411000, 1000);
        EXPECT_TRUE(naming.AddTrip(path));
        EXPECT_EQ(naming.Trips.back().Points.size(), c.points);
        // As a beacon file: its beacons and named route points.
        naming.AddBaliseSet(path);
        EXPECT_EQ(naming.BaliseSets.back().Points.size(), c.beacons + c.named);
        EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    }
}

} // namespace
