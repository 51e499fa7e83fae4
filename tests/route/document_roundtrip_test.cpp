/*
 * Builds routes in memory, saves them, reads the file into a fresh TRoute and compares the two, to
 * prove that no text a user can type breaks the line-based format. Two of the tests skip the file
 * and call the escaping functions of document_format directly, which pins the exact written form.
 * The others go through WriteDocument and ReadDocument, so they also cover the order of sections
 * and records. The fixture's route is the source side throughout, and its frame must be set before
 * releve points are added.
 */
#include "document_test_support.h"
#include "foundation/txt_file.h"
#include "foundation/util_text.h"
#include "route/document_format.h"

#include <iterator>

namespace {

class DocumentRoundTripTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeUtmFrame(route.Scaler, 448000, 5411000, 1000);
    }
    // Needs the frame from SetUp, because AddPoint is given route.Scaler. The two points lie 1000
    // apart in x, and the tests check that both come back.
    TReleve Releve(const std::string& label, const std::string& comment) {
        TReleve releve;
        releve.AddPoint(PointAt(448120, 5411230), route.Scaler);
        releve.AddPoint(PointAt(449120, 5411230), route.Scaler);
        releve.SetLabel(label);
        releve.SetComment(comment);
        releve.SetDate(TtxtFile::ParseDateTime("2013 05 12 10:00:00"));
        return releve;
    }
    // A note as it reads back: its line ends CR LF, blanks around the whole note gone.
    static std::string CrLfNote(const std::string& note) { return qorUtil::Trimmed(note); }
    TRoute route;
};

// Free text whose lines begin with "#" (or look like the escaped form) reads back
// as written, and no section is lost to it.
TEST_F(DocumentRoundTripTest, TextThatLooksLikeSections) {
    // The second line already has the form that escaping gives to a "#" line. It must come back
    // with its prefix, not as "#already escaped".
    route.Notes = "#route via the col\r\n;\u00A4#already escaped\r\nplain";
    TWayPoint p = PointAt(448120, 5411230, 1250);
    p.Notes = "#releves\r\n#BALISES";
    route.Points.push_back(p);
    TWayPoint beacon = PointAt(448500, 5411500, 900);
    beacon.Name = "Hut";
    beacon.Notes = "#trips";
    route.BaliseSets[0].Points.push_back(beacon);
    // Label and comment each have a fixed place in a releve's block, so empty ones must read back
    // as empty too. An unescaped "#summit" in the comment place would end the section and drop the
    // releve.
    for (const auto& [label, comment] : std::vector<std::pair<std::string, std::string>>{
             {"R001", "#summit"}, {"", "no label"}, {";R2", ";comment"}, {"#R3", ""}})
        route.Releves.push_back(Releve(label, comment));
    const std::string path = Folder().root + "doc.vmr";
    ASSERT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));

    TRoute read;
    ASSERT_TRUE(read.ReadDocument(path));
    EXPECT_EQ(read.Notes, route.Notes);
    ASSERT_EQ(read.Points.size(), 1u);
    EXPECT_EQ(read.Points.front().Notes, p.Notes);
    ASSERT_EQ(read.BaliseSets.size(), 1u);
    ASSERT_EQ(read.BaliseSets[0].Points.size(), 1u);
    EXPECT_EQ(read.BaliseSets[0].Points[0].Notes, "#trips");
    ASSERT_EQ(read.Releves.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read.Releves[i].GetLabel(), route.Releves[i].GetLabel()) << i;
        EXPECT_EQ(read.Releves[i].GetComment(), route.Releves[i].GetComment()) << i;
        EXPECT_EQ(read.Releves[i].GetPointCount(), 2) << i;
    }
}

// Lines that files written before could hold read as they did.
TEST_F(DocumentRoundTripTest, EscapingLeavesOtherLinesAlone) {
    using namespace document_format;
    const char* unchanged[] = {"#", "plain", " #blank first", ";comment", ";\u00A4bitmap x", ""};
    // Each line is tried twice: unescaped alone, as when it comes from an older file, and after
    // escaping, as when it is saved now.
    for (const char* line : unchanged) {
        EXPECT_EQ(UnescapeLine(line), line);
        EXPECT_EQ(UnescapeLine(EscapeLine(line)), line);
    }
    EXPECT_EQ(EscapeLine("#x"), ";\u00A4#x");
    // One escape and one unescape must cancel out exactly. A decoder that removed every prefix
    // would return "#x" here.
    EXPECT_EQ(UnescapeLine(EscapeLine(";\u00A4;\u00A4#x")), ";\u00A4;\u00A4#x");
}

// Names, labels and notes that look like the record's markers, the note's end
// line or a section line, or that begin or end with blanks, read back unchanged,
// with every field around them and every point of the document.
TEST_F(DocumentRoundTripTest, AwkwardTextsReadBackUnchanged) {
    // In a point record " ^ " leads to the date, " ¤ " to the symbol, " ¢ " to the colour and " ª
    // " to the label offsets, so "x ª 2 3" could pass for a name followed by offsets 2 and 3.
    // "50%20 off" and ";¤coded" imitate the coded form of a name itself.
    const std::string awkward[] = {
        "a ^ b",        "a \u00A4 b",  "a \u00A2 b",  "a \u00AA b",   "x \u00AA 2",  "x \u00AA 2 3",
        "ends ^",       "ends \u00A4", "ends \u00AA", " lead",        "trail ",      "  both  ",
        ";\u00A4coded", ";\u00A4end",  "50%20 off",   "100% sure",    "NAME:inside", "tab\there",
        "#hash",        ";semicolon",  "^ first",     "\u00AA first", "a  ^  b",     "M\u00E9t\u00E9o ^ x",
    };
    // A bare ";¤end" line closes a note, so an unescaped one would cut the note short and leave
    // the rest to be read as something else. ";¤endless" and "end" merely resemble it.
    const std::string awkwardNotes[] = {
        ";\u00A4end",         ";\u00A4END", "  ;\u00A4End  ", ";\u00A4;\u00A4end",
        ";\u00A4 ;\u00A4end", "#ROUTE",     ";\u00A4#ROUTE",  "before\r\n;\u00A4end\r\nafter",
        ";\u00A4endless",     "end",
    };
    std::vector<TWayPoint> points;
    for (const std::string& name : awkward) {
        TWayPoint p = PointAt(448100 + 10.0 * static_cast<double>(points.size()), 5411100, 1250);
        p.Name = name;
        // Every field after the name gets a value of its own, so a name split at a false marker
        // shows up as a wrong date, symbol, colour or offset.
        p.Date = TtxtFile::ParseDateTime("2013 05 12 09:30:00");
        p.Symbol = 18;
        p.Color = 0x00FF00;
        p.LabelDx = 4;
        p.LabelDy = -12;
        points.push_back(p);
    }
    for (const std::string& note : awkwardNotes) {
        TWayPoint p = PointAt(448100 + 10.0 * static_cast<double>(points.size()), 5411100, 1250);
        p.Name = "noted";
        p.Notes = note;
        points.push_back(p);
    }
    TWayPoint plain = PointAt(449000, 5411100, 1250); // no field after the name
    plain.Name = "ends ^";
    points.push_back(plain);
    route.Points.assign(points.begin(), points.end());
    // The same points go into the beacon set, so both sections are tested with identical records.
    route.BaliseSets[0].Points.assign(points.begin(), points.end());
    for (const std::string& label : awkward)
        route.Releves.push_back(Releve(label, label));
    const std::string path = Folder().root + "awkward.vmr";
    ASSERT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));

    TRoute read;
    ASSERT_TRUE(read.ReadDocument(path));
    ASSERT_EQ(read.Points.size(), points.size());
    ASSERT_EQ(read.BaliseSets.size(), 1u);
    ASSERT_EQ(read.BaliseSets[0].Points.size(), points.size());
    auto it = read.Points.begin();
    for (std::size_t i = 0; i < points.size(); ++i, ++it) {
        for (const TWayPoint* got : {&*it, &read.BaliseSets[0].Points[i]}) {
            const TWayPoint& want = points[i];
            SCOPED_TRACE("\"" + want.Name + "\" / \"" + want.Notes + "\"");
            EXPECT_EQ(got->Name, want.Name);
            EXPECT_EQ(got->Notes, CrLfNote(want.Notes));
            EXPECT_EQ(got->Date, want.Date);
            EXPECT_EQ(got->Symbol, want.Symbol);
            EXPECT_EQ(got->Color, want.Color);
            EXPECT_EQ(got->LabelDx, want.LabelDx);
            EXPECT_EQ(got->LabelDy, want.LabelDy);
        }
    }
    // The comments aren't compared here, but one taken for a section line would drop its releve
    // and change this count.
    ASSERT_EQ(read.Releves.size(), std::size(awkward));
    for (std::size_t i = 0; i < read.Releves.size(); ++i) {
        EXPECT_EQ(read.Releves[i].GetLabel(), awkward[i]);
        EXPECT_EQ(read.Releves[i].GetPointCount(), 2);
    }
}

// Ordinary names are written as they always were; files written before read as they did.
TEST_F(DocumentRoundTripTest, OrdinaryNamesAreWrittenAsBefore) {
    using namespace document_format;
    // Where a mark occurs in these names, it lacks a blank on at least one side, so it can't be
    // taken for a separator and needs no coding.
    for (const char* name :
         {"Col de la Croix", "P1", "", "a^b", "50%", "caf\u00E9 \u00A4b", "x\u00AA 2", "end"}) {
        EXPECT_EQ(EscapeName(name), name);
        EXPECT_EQ(UnescapeName(name), name);
    }
    // The prefix flags a coded name, and coding the blank before the mark is enough: "a%20^ b" no
    // longer contains " ^ ". The blank after it stays.
    EXPECT_EQ(EscapeName("a ^ b"), ";\u00A4a%20^ b");
    EXPECT_EQ(EscapeName(" x "), ";\u00A4%20x%20");
    EXPECT_EQ(UnescapeName(";\u00A4a%2"), "a%2"); // a cut escape stays as it is
    EXPECT_EQ(EscapeLine(";\u00A4end"), ";\u00A4;\u00A4end");
    EXPECT_EQ(EscapeLine("end"), "end");
    // The end line is matched as a whole, not by its beginning.
    EXPECT_EQ(EscapeLine(";\u00A4endless"), ";\u00A4endless");
}

// A document with every kind of content: written, read and written again, the same file.
TEST_F(DocumentRoundTripTest, EveryKindOfContentSurvives) {
    route.Notes = "Two days\r\naround the lake";
    TWayPoint a = PointAt(448120, 5411230, 1250);
    a.SectionStart = true;
    a.Name = "Col";
    a.Date = TtxtFile::ParseDateTime("2013 05 12 09:30:00");
    a.Symbol = 18;
    a.LabelDx = 4;
    a.LabelDy = -12;
    a.Notes = "water at the hut\r\nsecond line";
    a.Picture = Folder().root + "photos/col.jpg";
    TWayPoint b = PointAt(448900, 5410800, 1310.5f);
    b.Interp = true;
    b.Color = 0x0000FF;
    TWayPoint c = PointAt(449000, 5410000, 1000);
    c.SectionStart = true;
    route.Points = {a, b, c};
    TWayPoint beacon = PointAt(449500, 5410100, 1400);
    beacon.Name = "Spring";
    beacon.Symbol = 8;
    route.BaliseSets[0].Points.push_back(beacon);
    route.BaliseSets[0].NamesVisible = false;
    route.Releves.push_back(Releve("R001", "summit"));
    // GetFirstPoint gives access to the releve stored in the route, so the offset is set after it
    // has been added.
    route.Releves.back().GetFirstPoint()->LabelDx = 3;

    // A beacon file and a trip, both documents beside it.
    TRoute other;
    MakeUtmFrame(other.Scaler, 448000, 5411000, 1000);
    TWayPoint hut = PointAt(448700, 5411700, 1100);
    hut.Name = "Hut";
    other.Points.push_back(hut);
    // The linked document is saved first, so that a file exists at that path when it is added as a
    // beacon file and as a trip.
    ASSERT_TRUE(other.WriteDocument(Folder().root + "other.vmr", platform::TNameOrigin::User));
    route.AddBaliseSet(Folder().root + "other.vmr");
    ASSERT_TRUE(route.AddTrip(Folder().root + "other.vmr"));
    route.Trips.back().SetColor(0x00FF00);
    route.Trips.back().NamesVisible = true;

    const std::string first = Folder().root + "first.vmr";
    // Both files lie in the same folder, so links written relative to it have the same text in
    // each.
    const std::string second = Folder().root + "second.vmr";
    ASSERT_TRUE(route.WriteDocument(first, platform::TNameOrigin::User));
    TRoute read;
    ASSERT_TRUE(read.ReadDocument(first));
    ASSERT_TRUE(read.WriteDocument(second, platform::TNameOrigin::User));
    // Equal files show that reading lost nothing that was written. Content missing from both would
    // go unnoticed, hence the checks on sections and values that follow.
    EXPECT_EQ(WithoutSavedLine(ReadText(second)), WithoutSavedLine(ReadText(first)));
    for (const char* section : {"#NOTES", "#REFERENCE", "#ROUTE", "#BALISES", "#RELEVES", "#TRIPS"})
        EXPECT_NE(ReadText(first).find(section), std::string::npos) << section;
    EXPECT_EQ(read.Points.size(), 3u);
    EXPECT_EQ(std::next(read.Points.begin())->Color, 0x0000FFu);
    EXPECT_EQ(read.Points.front().Picture, a.Picture);
    EXPECT_EQ(read.Trips.size(), 1u);
    // One set holds the document's own beacon and the other is the linked file.
    EXPECT_EQ(read.BaliseSets.size(), 2u);
}

} // namespace
