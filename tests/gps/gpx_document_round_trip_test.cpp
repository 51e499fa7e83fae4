// What a document file keeps, a GPX document keeps too: each case saves one
// document under a ".vmr" and a ".gpx" name, reads both back and compares them
// field by field; the GPX file also passes the GPX 1.1 schema and gpsbabel.
#include "../support/peers.h"
#include "../support/time_zone.h"
#include "calibration/map_position.h"
#include "foundation/c_format.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "gps/gpx_document.h"
#include "gps/gpx_document_services.h"
#include "gps_document_support.h"
#include "platform/hook.h"
#include "route/balise_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Turns documents into lines of text and compares the lines, so that a field lost or changed by
// the GPX format shows up as a differing line. Each case fills the fixture's document;
// SaveAndCompare then saves it under both names, reads both files and sets Fields of one reading
// against Fields of the other. The document file's reading is the reference, not the document in
// memory: what both formats drop alike goes unnoticed here. A field takes part only once
// PointFields or Fields prints it. The tests after the table of cases check names, time zones,
// announced losses and a foreign reader.
std::string Schema() {
    return std::string(TERVOLEN_TEST_DATA) + "/files/gpx11.xsd";
}

// The number of decimals is the tolerance of a comparison: two values are equal when they round to
// the same text.
std::string Num(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Every field of a point that the document file keeps.
std::string PointFields(const TWayPoint& p, const TScaler& scaler) {
    TSemicircle gps;
    // The call fills gps when it returns true, so gps is read only in that branch. The leading
    // word, "gps" or "xy", makes a point that changed its way of being stored differ even where
    // both places are close. Six decimals of a degree are about 0.1 m of latitude; grid positions
    // are held to the whole unit.
    std::string place = p.Pos.StoredByGpsPoint(gps, scaler) ? "gps " + Num(SemicirclesToDegrees(gps.lat), 6) +
                                                                  " " + Num(SemicirclesToDegrees(gps.lon), 6)
                                                            : "xy " + Num(p.Pos.x, 0) + " " + Num(p.Pos.y, 0);
    // Dates count days, so they are compared as whole seconds: 45000.25 gives 3888021600. Rounding
    // absorbs the last bits that a conversion through text or UTC may change.
    return place + " geographic=" + std::to_string(p.Pos.IsGeographic()) + " alt=" + p.Altitude.Text() +
           " interp=" + std::to_string(p.Interp) + " start=" + std::to_string(p.SectionStart) + " name=[" +
           p.Name + "] notes=[" + p.Notes + "] picture=[" + p.Picture +
           "] date=" + Num(std::round(p.Date * 86400), 0) + " symbol=" + std::to_string(p.Symbol) +
           " color=" + std::to_string(p.Color) + " label=" + std::to_string(p.LabelDx) + "," +
           std::to_string(p.LabelDy);
}

// The document as lines of text, one field or point a line.
std::vector<std::string> Fields(const TRoute& d) {
    std::vector<std::string> f;
    const TScaler& s = d.Scaler;
    // FileName is left out on purpose, since the two files differ by extension; SaveAndCompare
    // checks it apart.
    f.push_back("name=[" + d.Name + "] notes=[" + d.Notes + "]");
    f.push_back("calibrated=" + std::to_string(s.IsCalibrated()) +
                " grid=" + std::to_string(s.origin.gridType) + " zone=" + std::to_string(s.zone) +
                " southern=" + std::to_string(s.southern) + " datum=" + std::to_string(s.datum) +
                " fitted=" + std::to_string(s.fitted) + " origin=" + Num(s.origin.x, 0) + "," +
                Num(s.origin.y, 0) + " picture=[" + s.picturePath + "]");
    for (const TWayPoint& p : d.Points)
        f.push_back("point " + PointFields(p, s));
    for (const TBaliseSet& set : d.BaliseSets) {
        f.push_back("set file=[" + set.FileName + "] visible=" + std::to_string(set.Visible) + " names=" +
                    std::to_string(set.NamesVisible) + " points=" + std::to_string(set.Points.size()));
        // A linked set is compared by its file, flags and number of points; the points themselves
        // are listed only for an inline set, whose file name is empty.
        if (set.FileName.empty())
            for (const TWayPoint& p : set.Points)
                f.push_back("balise " + PointFields(p, s));
    }
    for (const TReleve& r : d.Releves) {
        // A releve without points keeps zero for both, and the guard keeps GetAzimuthDistance from
        // being called on it. The label offset below is guarded the same way before Points[0] is
        // read.
        double bearing = 0.0;
        double distance = 0.0;
        if (r.GetPointCount() > 0) r.GetAzimuthDistance(bearing, distance, s);
        f.push_back("releve label=[" + r.GetLabel() + "] comment=[" + r.GetComment() +
                    "] date=" + Num(std::round(r.GetDate() * 86400), 0) + " bearing=" + Num(bearing, 1) +
                    " distance=" + Num(distance, 0) + " label offset=" +
                    (r.Points.empty()
                         ? std::string()
                         : std::to_string(r.Points[0].LabelDx) + "," + std::to_string(r.Points[0].LabelDy)));
        // Only the place of these points is listed, in the two forms PointFields uses but without
        // the leading word; their other fields do not take part in the comparison.
        for (const TWayPoint& p : r.Points) {
            TSemicircle gps;
            f.push_back("  at " + (p.Pos.StoredByGpsPoint(gps, s)
                                       ? Num(SemicirclesToDegrees(gps.lat), 6) + " " +
                                             Num(SemicirclesToDegrees(gps.lon), 6)
                                       : Num(p.Pos.x, 0) + " " + Num(p.Pos.y, 0)));
        }
    }
    // As with linked sets, a trip is known by its link and display settings; its points are not
    // compared.
    for (const TRoute& trip : d.Trips)
        f.push_back("trip file=[" + trip.FileName + "] color=" + std::to_string(trip.GetColor()) +
                    " names=" + std::to_string(trip.NamesVisible));
    return f;
}

// One string with a line break after each field lets a failed EXPECT_EQ show a line by line
// difference instead of two whole vectors.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

// Typed is public because Releves, a free function, and the lambdas of the cases call it through a
// reference to the fixture. The folder stays protected, so lambdas that need it capture this.
class GpxDocumentRoundTrip : public GpsDocumentTest {
public:
    // A point as the user types it: in degrees or in the grid's own units.
    TWayPoint Typed(const char* x, const char* y, bool degrees) {
        // The unit in which text is parsed is a global option, set just before Parse. It is put
        // back to metres afterwards whatever it was before, so a test cannot rely on another unit
        // surviving a call.
        GetOptions().PositionUnit = degrees ? PosDisplayDegrees : PosDisplayMeters;
        TWayPoint p = PointAt(0, 0, 0.0f);
        p.Pos.Parse(x, y, doc.Scaler);
        GetOptions().PositionUnit = PosDisplayMeters;
        return p;
    }

protected:
    // Saved under both names and read back: the document file's reading and the GPX document's.
    void SaveAndCompare(const std::string& what) {
        // A failed ASSERT below leaves this helper only: the caller's loop goes on to its next
        // case, and the text in what tells which one failed.
        doc.ComputeDistances();
        const std::string vmr = folder + "rando.vmr";
        const std::string gpx = folder + "rando.gpx";
        // Saving under a user's name renames the document after the file, so both saves carry the
        // name "rando". The paths are the same for every case, each save replacing the files of
        // the case before.
        ASSERT_TRUE(doc.WriteDocument(vmr, platform::TNameOrigin::User)) << what;
        TRoute fromVmr;
        ASSERT_TRUE(fromVmr.ReadDocument(vmr)) << what;
        ASSERT_TRUE(doc.WriteDocument(gpx, platform::TNameOrigin::User)) << what;
        TRoute fromGpx;
        ASSERT_TRUE(fromGpx.ReadDocument(gpx)) << what;
        EXPECT_EQ(fromGpx.FileName, gpx);
        EXPECT_FALSE(fromGpx.Modified);
        // The document file's name differs by its extension only: its name is the same.
        EXPECT_EQ(Joined(Fields(fromGpx)), Joined(Fields(fromVmr))) << what;
        EXPECT_EQ(fromVmr.Name, "rando") << what;
        // Where xmllint is not installed the schema check is passed over and the test can still
        // succeed on the comparison alone.
        if (testing_support::HavePeer("xmllint")) {
            const auto lint = testing_support::RunPeer("xmllint", {"--noout", "--schema", Schema(), gpx});
            EXPECT_EQ(lint.exitCode, 0) << what << "\n" << lint.err;
        }
    }

    std::string folder = testing_support::TempFolder();
    TGpxDocumentServices services;
    // Declared after services, which it points to, so that it is destroyed first.
    platform::TScopedHook<TGpsServices> hook{GpsServices(), &services};
};

// One row of the table: what labels the failures, and fill changes the fixture's document, handed
// over cleared and calibrated.
struct TCase {
    const char* what;
    std::function<void(GpxDocumentRoundTrip&, TRoute&)> fill;
};

// Points of every kind: named with accents and markup, notes on two lines,
// a picture, a date, symbols (one the GPX symbol names lack), a colour, a
// label offset, sections, interpolated points holding an altitude.
void EveryPointField(GpxDocumentRoundTrip&, TRoute& d, const std::string& folder) {
    // The line break is CR LF and the markup characters need escaping in XML, so a reader that
    // normalises line ends or unescapes twice changes this text.
    d.Notes = "Départ tôt\r\n<b>eau</b> & \"pain\"";
    TWayPoint a = PointAt(500100, 4999900, 1560.0f);
    a.Name = "Pré de Madame Carle, été <&>";
    a.Notes = "parking\r\nplein";
    a.Date = 45000.25;
    a.Symbol = 18;
    // Red: colours hold red in the low byte, so "#FF0000" in a file is 0x0000FF here.
    a.Color = 0x0000FF;
    a.LabelDx = -12;
    a.LabelDy = 7;
    a.Picture = folder + "col été.jpg";
    a.SectionStart = true;
    d.Points.push_back(a);
    // An interpolated point with an altitude of its own, and a half metre that rounding to whole
    // metres would lose.
    TWayPoint b = PointAt(500400, 4999900, 1310.5f);
    b.Interp = true;
    d.Points.push_back(b);
    TWayPoint c = PointAt(500400, 4999500, 1700.5f);
    c.SectionStart = true;
    c.Symbol = 30000; // no GPX symbol name
    c.Name = "Łódź";
    d.Points.push_back(c);
    TWayPoint e = PointAt(500800, 4999500, 0.0f);
    e.Interp = true;
    e.Name = "";
    d.Points.push_back(e);
}

// With degrees set, the caller has already reset the calibration and the first releve is typed in
// degrees. Otherwise its two points share x = 500200 and lie 1000 m apart in y.
void Releves(GpxDocumentRoundTrip& t, TRoute& d, bool degrees) {
    TReleve releve;
    TWayPoint start = degrees ? t.Typed("-43.24", "-22.8", true) : PointAt(500200, 4999800);
    start.Name = "Relevé <1>";
    start.LabelDx = 5;
    releve.AddPoint(start, d.Scaler);
    releve.AddPoint(degrees ? t.Typed("-43.1", "-22.9", true) : PointAt(500200, 5000800), d.Scaler);
    releve.SetComment("vu du col, été");
    releve.SetDate(45001.5);
    d.AddReleve(releve);
    // A releve of a single point, with no second one to give a direction. It is placed in grid
    // units even when degrees is set, so that case mixes both kinds of position.
    TReleve empty;
    TWayPoint only = PointAt(500300, 4999300);
    only.Name = "";
    empty.AddPoint(only, d.Scaler);
    empty.SetComment("");
    empty.SetDate(45002.75);
    d.AddReleve(empty);
}

TEST_F(GpxDocumentRoundTrip, EveryFieldComesBackAsTheDocumentFileGivesIt) {
    // A zone away from UTC is imposed because GPX times are in UTC: on a machine running in UTC, a
    // forgotten conversion would pass unseen.
    const testing_support::ScopedTimeZone paris("Europe/Paris");
    const std::vector<TCase> cases = {
        {"every point field on a calibrated map",
         [this](GpxDocumentRoundTrip& t, TRoute& d) { EveryPointField(t, d, folder); }},
        {"every point field on a map without calibration",
         [this](GpxDocumentRoundTrip& t, TRoute& d) {
             // Works because the loop calibrates the document before it calls fill; the points
             // then have no calibration to be converted with.
             d.Scaler.Reset();
             EveryPointField(t, d, folder);
         }},
        {"points typed in degrees and in the grid without calibration",
         [](GpxDocumentRoundTrip& t, TRoute& d) {
             d.Scaler.Reset();
             TWayPoint far = t.Typed("-43.24", "-22.8", true);
             far.Name = "typed in degrees";
             far.SectionStart = true;
             d.Points.push_back(far);
             TWayPoint grid = t.Typed("1200", "3400", false);
             grid.Name = "typed in the grid";
             d.Points.push_back(grid);
             // A cleared route still has one inline set, which is why index 0 can be used without
             // adding a set.
             d.BaliseSets[0].AddPoint(t.Typed("-43.3", "-22.7", true), d.Scaler);
         }},
        {"points typed in degrees off a calibrated grid",
         [](GpxDocumentRoundTrip& t, TRoute& d) {
             // Both numbers are negative, far from the calibrated grid around 500000, 5000000, so
             // the position has to survive as degrees and not as a place on the map.
             TWayPoint far = t.Typed("-43.24", "-22.8", true);
             far.SectionStart = true;
             d.Points.push_back(far);
             d.Points.push_back(t.Typed("5.1", "45.2", true));
         }},
        {"releves on a calibrated map", [](GpxDocumentRoundTrip& t, TRoute& d) { Releves(t, d, false); }},
        {"releves typed in degrees without calibration",
         [](GpxDocumentRoundTrip& t, TRoute& d) {
             d.Scaler.Reset();
             Releves(t, d, true);
         }},
        {"balises of one set, with their flags",
         [](GpxDocumentRoundTrip&, TRoute& d) {
             TWayPoint hut = PointAt(500600, 4999600, 1500.0f);
             hut.Name = "Refuge \"du lac\"";
             hut.Symbol = 8;
             d.BaliseSets[0].AddPoint(hut, d.Scaler);
             TWayPoint spring = PointAt(500300, 4999700, 1234.5f);
             spring.Interp = true;
             d.BaliseSets[0].AddPoint(spring, d.Scaler);
         }},
        {"linked balise sets and trips",
         [this](GpxDocumentRoundTrip&, TRoute& d) {
             // The linked files are written first, since AddBaliseSet and AddTrip are given
             // existing files. The beacon file shares the document's calibration, which keeps its
             // positions comparable.
             TRoute beacons;
             beacons.Scaler.Assign(d.Scaler);
             TWayPoint b = PointAt(500500, 4999500, 1000.0f);
             b.Name = "linked";
             beacons.BaliseSets[0].AddPoint(b, beacons.Scaler);
             const std::string setFile = folder + "balises été.vmr";
             ASSERT_TRUE(beacons.WriteDocument(setFile, platform::TNameOrigin::User));
             TBaliseSet* set = d.AddBaliseSet(setFile);
             ASSERT_NE(set, nullptr);
             // The two flags get opposite values, so a reader that swaps them is caught.
             set->Visible = false;
             set->NamesVisible = true;
             TRoute trip;
             trip.Scaler.Assign(d.Scaler);
             trip.Points.push_back(PointAt(500000, 4999000, 900.0f));
             const std::string tripFile = folder + "trip.vmr";
             ASSERT_TRUE(trip.WriteDocument(tripFile, platform::TNameOrigin::User));
             ASSERT_TRUE(d.AddTrip(tripFile));
             d.Trips.back().SetColor(0x00FF00);
             d.Trips.back().NamesVisible = true;
             d.Points.push_back(PointAt(500100, 4999900, 1000.0f));
             d.Points.back().SectionStart = true;
         }},
        {"altitudes in feet",
         [](GpxDocumentRoundTrip&, TRoute& d) {
             // This global option stays on while SaveAndCompare writes and reads; the loop turns
             // it off before the next case.
             GetOptions().Feet = true;
             TWayPoint a = PointAt(500100, 4999900, 1310.5f);
             a.SectionStart = true;
             d.Points.push_back(a);
             TWayPoint b = PointAt(500200, 4999900, 4299.9f);
             b.Interp = true;
             d.Points.push_back(b);
         }},
        {"an empty document", [](GpxDocumentRoundTrip&, TRoute&) {}},
    };
    // The order matters: clearing, calibrating and resetting the option undo what the case before
    // left, and fill comes last because some cases remove the calibration again.
    for (const TCase& c : cases) {
        doc.Clear();
        MakeUtmFrame(doc.Scaler, 500000, 5000000, 1000);
        GetOptions().Feet = false;
        c.fill(*this, doc);
        SaveAndCompare(c.what);
    }
}

// Save As under a new ".gpx" name: the file reopens under that name, and so does
// the document saved.
TEST_F(GpxDocumentRoundTrip, TheNameOfTheFileSavedIsTheNameReadBack) {
    Add(500100, 4999900, "a");
    Add(500200, 4999900, "b");
    doc.ComputeDistances();
    ASSERT_TRUE(doc.WriteDocument(folder + "rando.vmr", platform::TNameOrigin::User));
    ASSERT_EQ(doc.Name, "rando");
    const std::string renamed = folder + "rando_doc.gpx";
    // The second save must replace the name "rando" given by the first one, in memory as well as
    // in the file.
    ASSERT_TRUE(doc.WriteDocument(renamed, platform::TNameOrigin::User));
    EXPECT_EQ(doc.Name, "rando_doc");
    const std::string text = testing_support::ReadBytes(renamed);
    // The search starts at the metadata element, so that the name of a track or point is not taken
    // for the document's.
    const std::size_t metadataName = text.find("<name>", text.find("<metadata>"));
    // 22 characters: 6 for the opening tag, 9 for the name and 7 for the closing tag.
    EXPECT_EQ(text.substr(metadataName, 22), "<name>rando_doc</name>") << text.substr(0, 600);
    // The "<" ends the old name, so "rando_doc<" does not match.
    EXPECT_EQ(text.find("rando<"), std::string::npos) << "the name before the save is nowhere";
    TRoute back;
    ASSERT_TRUE(back.ReadDocument(renamed));
    EXPECT_EQ(back.Name, "rando_doc");

    // Without route points there is no route to carry the name: the file gives it.
    TRoute balisesOnly;
    balisesOnly.Scaler.Assign(doc.Scaler);
    balisesOnly.BaliseSets[0].AddPoint(PointAt(500300, 4999700, 1000.0f), balisesOnly.Scaler);
    const std::string only = folder + "balises seules.gpx";
    ASSERT_TRUE(balisesOnly.WriteDocument(only, platform::TNameOrigin::User));
    TRoute backOnly;
    ASSERT_TRUE(backOnly.ReadDocument(only));
    EXPECT_EQ(backOnly.Name, "balises seules");
}

// Dates come back to the second in zones other than UTC, summer and winter.
TEST_F(GpxDocumentRoundTrip, DatesComeBackInOtherZones) {
    // One zone lies east of UTC and the other west, so an offset applied with the wrong sign or
    // left out shows in both directions.
    for (const char* zone : {"Europe/Paris", "America/Sao_Paulo"}) {
        const testing_support::ScopedTimeZone tz(zone);
        doc.Clear();
        MakeUtmFrame(doc.Scaler, 500000, 5000000, 1000);
        // The times are 06:00:00 and 12:00:17; the odd 17 seconds reveal a date cut to the minute.
        for (const double date : {45000.25, 45120.5 + 17.0 / 86400}) {
            // The size is read before Add puts the point in: x is 500100 for the first and 500200
            // for the second.
            TWayPoint& p = Add(500100 + doc.Points.size() * 100, 4999900);
            p.Date = date;
        }
        // Called while the zone is still in force, so that writing and reading convert with the
        // same rules.
        SaveAndCompare(zone);
    }
}

// What the format cannot hold is said before the save: the balise sets that the
// reader merges, and the flags of a set that it shows.
TEST_F(GpxDocumentRoundTrip, WhatAGpxDocumentCannotKeepIsNamed) {
    EXPECT_TRUE(WhatGPXDocumentLoses(doc).empty());
    doc.BaliseSets[0].AddPoint(PointAt(500300, 4999700, 1000.0f), doc.Scaler);
    EXPECT_TRUE(WhatGPXDocumentLoses(doc).empty()) << "one shown set holds nothing the reader drops";
    TBaliseSet second;
    second.AddPoint(PointAt(500600, 4999600, 1500.0f), doc.Scaler);
    doc.BaliseSets.push_back(second);
    doc.BaliseSets.emplace_back(); // an empty set is written by neither format
    // The document now has three sets, but the one without points does not count: the message
    // names 2, and comes once for the document, not once a set.
    const std::vector<std::string> two = WhatGPXDocumentLoses(doc);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0], qorUtil::FormatC(LoadStr(strid::GpxLosesBaliseSets).c_str(), 2));
    // Back to a single set with points, so that the merging message goes away and the flags alone
    // can be the cause of the next one.
    doc.BaliseSets.resize(1);
    doc.BaliseSets[0].NamesVisible = false;
    const std::vector<std::string> hidden = WhatGPXDocumentLoses(doc);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0], LoadStr(strid::GpxLosesSetFlags));
}

// gpsbabel reads the document's points, altitudes and names from the file.
TEST_F(GpxDocumentRoundTrip, GpsbabelReadsTheFileWithItsExtensions) {
    REQUIRE_PEER("gpsbabel");
    // Called directly on the calibrated document that the fixture starts with, without the loop's
    // preparation.
    EveryPointField(*this, doc, folder);
    doc.ComputeDistances();
    const std::string path = folder + "babel.gpx";
    ASSERT_TRUE(doc.WriteDocument(path, platform::TNameOrigin::User));
    // The -t option makes gpsbabel handle tracks, and "-F -" sends its own GPX to standard output,
    // where the checks read it.
    const auto out =
        testing_support::RunPeer("gpsbabel", {"-t", "-i", "gpx", "-f", path, "-o", "gpx", "-F", "-"});
    ASSERT_EQ(out.exitCode, 0) << out.err;
    // The name is escaped again by gpsbabel's writer: "<&>" appears as "&lt;&amp;&gt;", which
    // shows that it was unescaped once on the way in.
    EXPECT_NE(out.out.find("Pré de Madame Carle, été &lt;&amp;&gt;"), std::string::npos) << out.out;
    EXPECT_NE(out.out.find("<ele>1560.000</ele>"), std::string::npos) << out.out;
}

} // namespace
