// Awkward content of a GPX document: control characters, a damaged file, label
// offsets out of range, and the values of its keys.
#include "gpx_document_fixture.h"
#include "process_io.h"

#include "platform/progress.h"

using namespace gpxDocumentTest;

namespace {

// Notes and names holding a form feed, a byte 1 and a Windows path come back
// unchanged, from a file that xmllint accepts.
TEST_F(GpxDocumentTest, ControlCharactersAndBackslashesComeBack) {
    REQUIRE_PEER("xmllint");
    Fill();
    doc.Notes = "first page\fsecond page";
    auto it = doc.Points.begin();
    it->Notes = "D:\\nature\\photo.jpg";
    (++it)->Name = std::string("\x01") + "odd";
    doc.BaliseSets[0].Points[0].Notes = "a\\\r\nb";
    TRoute back;
    WriteLintAndRead(back);
    ASSERT_EQ(back.Points.size(), doc.Points.size());
    EXPECT_EQ(back.Notes, doc.Notes);
    EXPECT_EQ(back.Points.front().Notes, "D:\\nature\\photo.jpg");
    EXPECT_EQ(std::next(back.Points.begin())->Name, "\x01odd");
    EXPECT_EQ(back.BaliseSets[0].Points[0].Notes, "a\\\r\nb");
}

// Every control character in every text of the document (its name and notes,
// point names and notes, beacon names, releve labels and comments, a picture's
// link): the file passes xmllint, each text reads back as it was.
TEST_F(GpxDocumentTest, EveryControlCharacterInEveryTextComesBack) {
    REQUIRE_PEER("xmllint");
    for (int code = 0; code < 0x20; ++code) {
        SCOPED_TRACE(code);
        const auto text = [code](const char* field) {
            return std::string(field) + " " + static_cast<char>(code) + " end";
        };
        doc.Clear();
        MakeUtmFrame(doc.Scaler, 500000, 5000000, 1000);
        Fill();
        doc.Name = text("document");
        doc.Notes = text("notes");
        TWayPoint& first = doc.Points.front();
        first.Name = text("point");
        first.Notes = text("point notes");
        first.Picture = folder + text("picture") + ".jpg";
        doc.BaliseSets[0].Points[0].Name = text("beacon");
        doc.Releves.front().SetLabel(text("label"));
        doc.Releves.front().SetComment(text("comment"));
        TRoute back;
        WriteLintAndRead(back);
        ASSERT_EQ(back.Points.size(), doc.Points.size());
        EXPECT_EQ(back.Name, doc.Name);
        EXPECT_EQ(back.Notes, doc.Notes);
        EXPECT_EQ(back.Points.front().Name, first.Name);
        EXPECT_EQ(back.Points.front().Notes, first.Notes);
        EXPECT_EQ(back.Points.front().Picture, first.Picture);
        ASSERT_FALSE(back.BaliseSets.empty());
        ASSERT_FALSE(back.BaliseSets[0].Points.empty());
        EXPECT_EQ(back.BaliseSets[0].Points[0].Name, doc.BaliseSets[0].Points[0].Name);
        ASSERT_FALSE(back.Releves.empty());
        EXPECT_EQ(back.Releves.front().GetLabel(), doc.Releves.front().GetLabel());
        EXPECT_EQ(back.Releves.front().GetComment(), doc.Releves.front().GetComment());
    }
}

// A document followed by a great deal of blanks stops at once when the user
// asks: the blanks are not read to their end, and the document is left as it was.
TEST_F(GpxDocumentTest, StopIsHeardWhileThePaddingIsLookedAt) {
    Fill();
    const std::int64_t padding = std::int64_t{64} << 20;
    const std::string path = folder + "padded.gpx";
    testing_support::WriteBytes(path, GPXDocumentText(doc, "", true) +
                                          std::string(static_cast<std::size_t>(padding), ' '));
    platform::TCallbackProgress* shown = nullptr;
    platform::TCallbackProgress progress([&](std::int64_t, std::int64_t) { shown->Stop(); });
    shown = &progress;
    TRoute back;
    const std::int64_t before = testing_support::BytesReadByProcess();
    EXPECT_TRUE(ReadGPXDocument(back, path, false, progress).WasCancelled());
    EXPECT_LT(testing_support::BytesReadByProcess() - before, padding / 8)
        << "the blanks were read on after Stop";
    EXPECT_TRUE(back.Points.empty());
}

// A whole document followed by NUL bytes and more bytes reads whole, as a
// document and as a map's calibration: what follows its root is no part of it,
// in a document under 4 KB (whose NUL bytes are met in its head) and a larger one.
TEST_F(GpxDocumentTest, WhatFollowsAWholeDocumentIsNoPartOfIt) {
    Add(500100, 4999900, "A");
    Add(500400, 4999900, "B");
    doc.ComputeDistances();
    const std::string small = GPXDocumentText(doc, "", true);
    ASSERT_LT(small.size(), 4096u);
    Fill();
    const std::string larger = GPXDocumentText(doc, "", true);
    ASSERT_GT(larger.size(), 4096u);
    for (const std::string& text : {small, larger}) {
        for (const std::string& tail :
             {std::string(3000, '\0') + "trailing words", std::string("\0\x01\x02\xFF<", 5) + text,
              std::string("trailing words")}) {
            SCOPED_TRACE(std::to_string(text.size()) + " bytes, " + std::to_string(tail.size()) + " after");
            const std::string path = folder + "followed.gpx";
            testing_support::WriteBytes(path, text + tail);
            TRoute back;
            const platform::TOutcome read = ReadGPXDocument(back, path, false);
            EXPECT_TRUE(read.Ok()) << read.Message();
            EXPECT_EQ(back.Points.size(), text == small ? 2u : doc.Points.size());
            TRoute calibration;
            EXPECT_TRUE(ReadGPXDocument(calibration, path, true).Ok());
            EXPECT_NEAR(calibration.Scaler.origin.y, 5000000, 0.01);
        }
    }
}

// A document cut in its track is said with its line; the points before stay,
// from a file as from a pasted text.
TEST_F(GpxDocumentTest, DamagedDocumentKeepsWhatCameBeforeAndSaysSo) {
    testing_support::ScopedRecordingUi ui;
    Fill();
    const std::string whole = GPXDocumentText(doc, "", true);
    const std::size_t lastPoint = whole.rfind("<trkpt");
    ASSERT_NE(lastPoint, std::string::npos);
    const std::string cut = whole.substr(0, lastPoint + 10);
    const long line = std::count(cut.begin(), cut.end(), '\n') + 1;
    const std::string path = folder + "cut.gpx";
    testing_support::WriteBytes(path, cut);
    TRoute fromFile;
    ASSERT_TRUE(ReadGPXDocument(fromFile, path, false));
    EXPECT_EQ(fromFile.Points.size(), doc.Points.size() - 1);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->LastText().find("'" + path + "' is damaged at line " + std::to_string(line) + ": "),
              std::string::npos)
        << ui->LastText();
    EXPECT_NE(ui->LastText().find("What was read up to that place is kept."), std::string::npos);
    TRoute pasted;
    ASSERT_TRUE(ParseGPXDocument(pasted, cut, folder, false));
    EXPECT_EQ(pasted.Points.size(), doc.Points.size() - 1);
    ASSERT_EQ(ui->messages.size(), 2u);
    EXPECT_NE(ui->LastText().find("is damaged at line " + std::to_string(line)), std::string::npos);
    // A whole document says nothing.
    TRoute whole2;
    ASSERT_TRUE(ParseGPXDocument(whole2, whole, folder, false));
    EXPECT_EQ(ui->messages.size(), 2u);
}

// A label offset beyond what a point keeps is held at the edge.
TEST_F(GpxDocumentTest, LabelOffsetsOutOfRangeAreHeld) {
    Fill();
    std::string text = GPXDocumentText(doc, "", true);
    const std::string offset = "<vmr:textoffset x=\"-12\" y=\"7\"/>";
    const std::size_t at = text.find(offset);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, offset.size(), "<vmr:textoffset x=\"1e10\" y=\"-1e300\"/>");
    TRoute back;
    ASSERT_TRUE(ParseGPXDocument(back, text, folder, false));
    const auto col = std::find_if(back.Points.begin(), back.Points.end(),
                                  [](const TWayPoint& p) { return p.Name == "Col"; });
    ASSERT_NE(col, back.Points.end());
    EXPECT_EQ(col->LabelDx, 32767);
    EXPECT_EQ(col->LabelDy, -32768);
}

TEST(GpxDocumentValues, KeyValuesColoursAndFlags) {
    std::map<std::string, std::string> pairs;
    EXPECT_EQ(ParseKeyValueText("trip color=#FF0000 names_visible=1", pairs), "trip");
    EXPECT_EQ(pairs["color"], "#FF0000");
    EXPECT_EQ(pairs["names_visible"], "1");
    EXPECT_EQ(ParseKeyValueText("", pairs), "");
    EXPECT_TRUE(pairs.empty());
    const std::pair<const char*, std::uint32_t> colours[] = {
        {"#FF0000", 0x0000FF}, {"#00FF80", 0x80FF00}, {"default", 0}, {"", 0}, {"#12", 0x12}};
    for (const auto& [text, colour] : colours)
        EXPECT_EQ(ParseGPXColor(text), colour) << text;
    const std::pair<const char*, bool> flags[] = {{"", false},  {"true", true}, {"YES", true}, {"on", true},
                                                  {"0", false}, {"2", true},    {"no", false}};
    for (const auto& [text, flag] : flags)
        EXPECT_EQ(ParseGPXBool(text), flag) << text;
}

} // namespace
