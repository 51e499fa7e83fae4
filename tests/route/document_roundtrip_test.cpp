#include "document_test_support.h"
#include "foundation/txt_file.h"
#include "route/document_format.h"

#include <iterator>

namespace {

class DocumentRoundTripTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeUtmFrame(route.Scaler, 448000, 5411000, 1000);
    }
    TReleve Releve(const std::string& label, const std::string& comment) {
        TReleve releve;
        releve.AddPoint(PointAt(448120, 5411230), route.Scaler);
        releve.AddPoint(PointAt(449120, 5411230), route.Scaler);
        releve.SetLabel(label);
        releve.SetComment(comment);
        releve.SetDate(TtxtFile::ParseDateTime("2013 05 12 10:00:00"));
        return releve;
    }
    TRoute route;
};

// Free text whose lines begin with "#" (or look like the escaped form) reads back
// as written, and no section is lost to it.
TEST_F(DocumentRoundTripTest, TextThatLooksLikeSections) {
    route.Notes = "#route via the col\r\n;\u00A4#already escaped\r\nplain";
    TWayPoint p = PointAt(448120, 5411230, 1250);
    p.Notes = "#releves\r\n#BALISES";
    route.Points.push_back(p);
    TWayPoint beacon = PointAt(448500, 5411500, 900);
    beacon.Name = "Hut";
    beacon.Notes = "#trips";
    route.BaliseSets[0].Points.push_back(beacon);
    for (const auto& [label, comment] : std::vector<std::pair<std::string, std::string>>{
             {"R001", "#summit"}, {"", "no label"}, {";R2", ";comment"}, {"#R3", ""}})
        route.Releves.push_back(Releve(label, comment));
    const std::string path = Folder().root + "doc.vmr";
    ASSERT_TRUE(route.WriteDocument(path));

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
    for (const char* line : unchanged) {
        EXPECT_EQ(UnescapeLine(line), line);
        EXPECT_EQ(UnescapeLine(EscapeLine(line)), line);
    }
    EXPECT_EQ(EscapeLine("#x"), ";\u00A4#x");
    EXPECT_EQ(UnescapeLine(EscapeLine(";\u00A4;\u00A4#x")), ";\u00A4;\u00A4#x");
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
    route.Releves.back().GetFirstPoint()->LabelDx = 3;

    // A beacon file and a trip, both documents beside it.
    TRoute other;
    MakeUtmFrame(other.Scaler, 448000, 5411000, 1000);
    TWayPoint hut = PointAt(448700, 5411700, 1100);
    hut.Name = "Hut";
    other.Points.push_back(hut);
    ASSERT_TRUE(other.WriteDocument(Folder().root + "other.vmr"));
    route.AddBaliseSet(Folder().root + "other.vmr");
    ASSERT_TRUE(route.AddTrip(Folder().root + "other.vmr"));
    route.Trips.back().SetColor(0x00FF00);
    route.Trips.back().NamesVisible = true;

    const std::string first = Folder().root + "first.vmr";
    const std::string second = Folder().root + "second.vmr";
    ASSERT_TRUE(route.WriteDocument(first));
    TRoute read;
    ASSERT_TRUE(read.ReadDocument(first));
    ASSERT_TRUE(read.WriteDocument(second));
    EXPECT_EQ(WithoutSavedLine(ReadText(second)), WithoutSavedLine(ReadText(first)));
    for (const char* section : {"#NOTES", "#REFERENCE", "#ROUTE", "#BALISES", "#RELEVES", "#TRIPS"})
        EXPECT_NE(ReadText(first).find(section), std::string::npos) << section;
    EXPECT_EQ(read.Points.size(), 3u);
    EXPECT_EQ(std::next(read.Points.begin())->Color, 0x0000FFu);
    EXPECT_EQ(read.Points.front().Picture, a.Picture);
    EXPECT_EQ(read.Trips.size(), 1u);
    EXPECT_EQ(read.BaliseSets.size(), 2u);
}

} // namespace
