// Documents typed by hand from the format's description (no fixture file: each
// case writes its own). How a document ends: a Ctrl-Z end mark, blanks after the last line end and
// a short but whole last record read without a word; a line of blanks is no
// point. In the route and in a beacon set alike.
#include "document_test_support.h"
#include "foundation/util_paths.h"
#include "line_ends.h"

#include <string>
#include <vector>

namespace {

class DocumentEndingTest : public DocumentTest {
protected:
    // A document of two route points and a beacon set of one, its last line
    // (a record of the section named by last) given apart.
    std::string Text(const std::string& lastSection, const std::string& lastRecord) const {
        std::string text = "#TERVOLEN DATA FILE\n#VERSION\n42\n#REFERENCE\nGRID 0 (UTM/UPS)\n"
                           "LEN 1000.0 3 (Meters)\nORIGIN 10.000 246.220 448000 5411000\n"
                           "X-AXIS 246.220 246.220\nY-AXIS 10.000 10.000\nFEET 0\nZONE 31 0\n"
                           "DATUM 100 (WGS 84)\nMETHOD 0\nEQU DEGREE: 1\n";
        if (lastSection == "#ROUTE")
            return text +
                   "#BALISES\nSET\n448500 5411500 900 0 NAME:Hut\n#ROUTE\n2 Points\n"
                   "448100 5411100 1000 0\n" +
                   lastRecord;
        return text + "#ROUTE\n2 Points\n448100 5411100 1000 0\n448200 5411200 1100 0\n#BALISES\nSET\n" +
               lastRecord;
    }
};

TEST_F(DocumentEndingTest, TheLastRecordIsJudgedByTheFormat) {
    const struct {
        const char* record;
        bool whole;
    } records[] = {
        {"448300 5411300 1200", true},                         // the numbers after the altitude count 0
        {"448300 5411300 1200 0 NAME:Top ^ 2026 12 16", true}, // a date without its time
        {"448300 5411300 1200 0 NAME:Top ^", true},            // a name ending in " ^"
        {"448300 5411300 1200 0 NAME:Top ^ 2026 12 16 10:", false},
        {"448300 5411300 1200 0 NAME:Top ^ 2026 1", false},
        {"448300 5411300 1200 0 NAME:Top \u00A4 ", false},
        {"448300 5411300 12.", false},
        {"448300 54113", false},
    };
    for (const char* section : {"#ROUTE", "#BALISES"}) {
        for (const auto& r : records) {
            SCOPED_TRACE(std::string(section) + " " + r.record);
            const std::string text = Text(section, r.record);
            TRoute ended;
            ASSERT_TRUE(ended.ReadDocument(WriteDocument("ended.vmr", text + "\n"))) << "a whole file";
            const std::string path = WriteDocument("unended.vmr", text);
            TRoute read;
            const platform::TOutcome outcome = read.ReadDocument(path);
            const std::size_t points = read.Points.size() + read.BaliseSets[0].Points.size();
            if (r.whole) {
                EXPECT_TRUE(outcome) << outcome.Message();
                EXPECT_EQ(points, 3u);
            } else {
                EXPECT_EQ(outcome.Message(), "'" + path +
                                                 "' is damaged: its last line is cut short, and that line is "
                                                 "not read. What was read before it is kept.");
                EXPECT_EQ(points, 2u);
            }
        }
    }
}

TEST_F(DocumentEndingTest, AnEndMarkAndBlanksAfterTheLastLineAreNoLine) {
    const char* const endings[] = {"\n\x1A", "\x1A", "\n   \n\t\n", "\n   ", "\n\n"};
    for (const char* section : {"#ROUTE", "#BALISES"}) {
        for (const char* ending : endings) {
            SCOPED_TRACE(std::string(section) + " ending of " + std::to_string(std::string(ending).size()));
            TRoute read;
            const platform::TOutcome outcome =
                read.ReadDocument(WriteDocument("end.vmr", Text(section, "448300 5411300 1200 0") + ending));
            EXPECT_TRUE(outcome) << outcome.Message();
            ASSERT_EQ(read.Points.size() + read.BaliseSets[0].Points.size(), 3u);
            for (const TWayPoint& p : read.Points)
                EXPECT_NE(p.Pos.x, 0.0) << "no point at (0, 0)";
        }
    }
}

// Inside the data a line of blanks is no record either: not a point at (0, 0)
// between two records, not the end of a record's picture and note lines; in a
// note it is a line of the note.
TEST_F(DocumentEndingTest, ALineOfBlanksInsideTheDataIsNoPoint) {
    for (const char* blanks : {"   ", "\t", " \t "}) {
        SCOPED_TRACE(testing::PrintToString(std::string(blanks)));
        const std::string b = std::string(blanks) + "\n";
        const std::string text =
            Text("#BALISES", "448500 5411500 900 0 NAME:Hut\n" + b + "448600 5411600 950 0 NAME:Col\n" + b +
                                 ";\u00A4bitmap hut.jpg\n" + b + ";\u00A4note\nfirst\n" + b +
                                 "third\n;\u00A4end\n" + b);
        TRoute read;
        const platform::TOutcome outcome = read.ReadDocument(WriteDocument("blanks.vmr", text));
        ASSERT_TRUE(outcome) << outcome.Message();
        EXPECT_EQ(read.Points.size(), 2u);
        const std::vector<TWayPoint>& beacons = read.BaliseSets[0].Points;
        ASSERT_EQ(beacons.size(), 2u);
        EXPECT_EQ(beacons[1].Name, "Col");
        EXPECT_EQ(qorUtil::FileNamePart(beacons[1].Picture), "hut.jpg");
        EXPECT_EQ(beacons[1].Notes, "first\r\n" + std::string(blanks) + "\r\nthird");
    }
}

// A document whose lines end in a lone CR (older Mac tools) reads as the
// same document with CR LF; its last record cut inside a number is still damage.
TEST_F(DocumentEndingTest, LoneCrLineEndsReadAsLines) {
    for (const char* section : {"#ROUTE", "#BALISES"}) {
        SCOPED_TRACE(section);
        std::string text = Text(section, "448300 5411300 1200 0\n");
        for (char& c : text)
            if (c == '\n') c = '\r';
        TRoute read;
        const platform::TOutcome outcome = read.ReadDocument(WriteDocument("cr.vmr", text));
        EXPECT_TRUE(outcome) << outcome.Message();
        EXPECT_EQ(read.Points.size() + read.BaliseSets[0].Points.size(), 3u);
        text.pop_back();
        text += " NAME:Top ^ 2026 1";
        const std::string path = WriteDocument("cr cut.vmr", text);
        TRoute cut;
        EXPECT_EQ(cut.ReadDocument(path).Message(), "'" + path +
                                                        "' is damaged: its last line is cut short, and that "
                                                        "line is not read. What was read before it is kept.");
        EXPECT_EQ(cut.Points.size() + cut.BaliseSets[0].Points.size(), 2u);
    }
}

// A document we saved, its line ends given any shape a copy may give them (CR LF
// replaced by a lone CR, by CR CR LF, by LF CR), reads whole: its last releve,
// whose comment is empty, is kept, and a save writes what was saved.
TEST_F(DocumentEndingTest, ASavedDocumentReadsWhateverShapeItsLineEndsTake) {
    TRoute written;
    MakeUtmFrame(written.Scaler, 448000, 5411000, 1000);
    written.Points.push_back(PointAt(448100, 5411100, 1000));
    written.Notes = "first\r\n\r\nthird";
    for (const char* comment : {"seen from the col", ""}) {
        const std::string label = *comment ? "R1" : "R2";
        TReleve releve;
        releve.AddPoint(PointAt(448120, 5411230), written.Scaler);
        releve.AddPoint(PointAt(449120, 5411230), written.Scaler);
        releve.SetLabel(label);
        releve.SetComment(comment);
        written.Releves.push_back(releve);
    }
    const std::string path = Folder().root + "saved.vmr";
    ASSERT_TRUE(written.WriteDocument(path, platform::TNameOrigin::User));
    const std::string saved = testing_support::ReadBytes(path);
    for (const char* end : {"\r", "\n", "\r\r\n", "\n\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        const std::string copy = Folder().root + "copy.vmr";
        testing_support::WriteBytes(copy, testing_support::WithLineEnds(saved, end));
        TRoute read;
        const platform::TOutcome outcome = read.ReadDocument(copy);
        EXPECT_TRUE(outcome) << outcome.Message();
        ASSERT_EQ(read.Releves.size(), 2u);
        EXPECT_EQ(read.Releves[0].GetComment(), "seen from the col");
        EXPECT_EQ(read.Releves[1].GetComment(), "");
        EXPECT_EQ(read.Releves[1].GetLabel(), "R2");
        EXPECT_EQ(read.Points.size(), 1u);
        EXPECT_EQ(read.Notes, written.Notes);
        ASSERT_TRUE(read.WriteDocument(copy, platform::TNameOrigin::User));
        EXPECT_EQ(WithoutSavedLine(testing_support::ReadBytes(copy)), WithoutSavedLine(saved));
    }
}

} // namespace
