// The HTML road book: which points its tables list and what their leg columns
// show, the page left valid for tidy and Latin-1 with references, the document
// left unchanged, side pictures (map size guarded, copies of same-named pictures
// kept apart, thumbnails, web addresses), the duration table, and a screenshot
// of the page in headless Chromium beside the test program.
#include "output_test_support.h"

#include "../support/file_size_limit.h"
#include "../support/peers.h"
#include "../support/recording_ui.h"
#include "output/road_book.h"
#include "output/road_book_pictures.h"
#include "route/releve.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The cells of each table row (tr) in the table after the heading, as texts.
std::vector<std::vector<std::string>> Rows(const std::string& page, const std::string& heading) {
    std::vector<std::vector<std::string>> rows;
    std::size_t at = page.find("<h2>" + heading + "</h2>");
    if (at == std::string::npos) return rows;
    const std::size_t end = page.find("</table>", at);
    static const std::regex row(R"(<tr[^>]*>([\s\S]*?)</tr>)");
    static const std::regex cell(R"(<td[^>]*>\s*([\s\S]*?)\s*</td>)");
    const std::string table = page.substr(at, end - at);
    for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
        const std::string body = (*r)[1];
        std::vector<std::string> cells;
        for (auto c = std::sregex_iterator(body.begin(), body.end(), cell); c != std::sregex_iterator(); ++c)
            cells.push_back((*c)[1]);
        if (!cells.empty()) rows.push_back(cells);
    }
    return rows;
}

class RoadBookTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        GetOptions().DistanceUnit = duKilometers;
        folder = testing_support::TempFolder();
        if (const char* keep = std::getenv("KEEP_ROAD_BOOK")) folder = keep;
    }

    std::string Export(const std::string& name = "trip.htm") {
        // Each export replaces the page of the one before (the user agreed to it) and
        // the pictures it wrote itself (one opening of the window).
        const platform::TOutcome result =
            ExportRoadBook(route, options, folder + name,
                           [this](const std::string& t) { messages.push_back(t); }, {folder + name, scope});
        EXPECT_TRUE(result.Ok()) << result.Message();
        return testing_support::ReadBytes(folder + name);
    }

    // A, B, C, D of which only B is named.
    void FourPoints() {
        AddPoint(100, 100, 1000.0f);
        AddPoint(200, 100, 1010.0f);
        AddPoint(300, 100, 1020.0f);
        AddPoint(400, 100, 1030.0f);
        std::next(route.Points.begin())->Name = "B";
        route.ComputeDistances();
    }

    std::string folder;
    const TExportScope scope = NewExportScope();
    TRoadBookOptions options;
    std::vector<std::string> messages;
};

TEST_F(RoadBookTest, ForcedEndsAndNamedPointsAreListedWithTheLegToTheNextListedPoint) {
    FourPoints();
    options.Azimut = true;
    options.Slopes = true;
    const auto rows = Rows(Export(), "Route");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "...");
    EXPECT_EQ(rows[1][0], "B");
    EXPECT_EQ(rows[2][0], "...");
    // name, altitude, cumulated, leg, bearing, slope
    ASSERT_EQ(rows[0].size(), 6u);
    EXPECT_EQ(rows[0][1], "1000.0");
    EXPECT_EQ(rows[0][3], "0.100");
    EXPECT_NEAR(std::stod(rows[0][4]), 90.0, 1.5) << "east, within the grid convergence";
    EXPECT_EQ(rows[1][3], "0.201") << "B's leg reaches D (with the climb)";
    for (int column : {3, 4, 5})
        EXPECT_EQ(rows[2][column], "-");

    options.NamedOnly = true;
    const auto named = Rows(Export(), "Route");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0][0], "B");
    EXPECT_EQ(named[0][3], "-");
}

TEST_F(RoadBookTest, ALegIntoANewSectionKeepsOnlyItsBearingAndSectionsGetSeparatorRows) {
    FourPoints();
    std::next(route.Points.begin(), 2)->SectionStart = true;
    std::next(route.Points.begin(), 2)->Name = "C";
    route.ComputeDistances();
    options.Azimut = true;
    options.Slopes = true;
    const std::string page = Export();
    const auto rows = Rows(page, "Route");
    ASSERT_EQ(rows.size(), 5u); // A, B, separator, C, D
    EXPECT_EQ(rows[1][3], "-");
    EXPECT_NEAR(std::stod(rows[1][4]), 90.0, 1.5);
    EXPECT_EQ(rows[1][5], "-");
    EXPECT_EQ(rows[2], std::vector<std::string>{"Section"});
    EXPECT_EQ(Count(page, "class=\"section\""), 1);
    // Shading alternates, starting without it.
    EXPECT_EQ(Count(page, "<tr class=\"darker_line\">"), 2);
}

TEST_F(RoadBookTest, ThePointsTakeWhatTheyLackFromBeaconsButTheDocumentKeepsItsOwn) {
    FourPoints();
    TWayPoint hut = PointAt(400300, 5000900, 1500.0f);
    hut.Name = "Refuge du lac";
    hut.Notes = "open in summer";
    route.BaliseSets[0].Points.push_back(hut);
    options.PointNotes = true;
    options.Balises = true;
    const TRoute before(route);
    const std::string page = Export();
    const auto rows = Rows(page, "Route");
    ASSERT_EQ(rows.size(), 4u) << "C is listed once it has the beacon's name";
    EXPECT_EQ(rows[1][0], "B");
    EXPECT_EQ(rows[2][0], "Refuge\xA0"
                          "du\xA0"
                          "lac")
        << "blanks as non-breaking spaces, in Latin-1";
    EXPECT_EQ(rows[2][4], "open in summer");
    EXPECT_TRUE(std::next(route.Points.begin(), 2)->Name.empty());
    EXPECT_TRUE(std::next(route.Points.begin(), 2)->Notes.empty());
    ASSERT_EQ(route.Points.size(), before.Points.size());
    const auto beacons = Rows(page, "Beacons");
    ASSERT_EQ(beacons.size(), 1u);
    EXPECT_EQ(beacons[0][1], "1500.0");
}

TEST_F(RoadBookTest, HiddenSetsAndBeaconsOffTheMapAreLeftOutOfTheBeaconTable) {
    TWayPoint on = PointAt(400500, 5000500, 0.0f);
    on.Name = "On";
    on.Interp = true;
    TWayPoint off = PointAt(403000, 5000500, 0.0f);
    off.Name = "Off";
    route.BaliseSets[0].Points = {on, off};
    TBaliseSet hidden;
    hidden.Visible = false;
    hidden.Points = {on};
    route.BaliseSets.push_back(hidden);
    options.Balises = true;
    const std::string page = Export();
    const auto rows = Rows(page, "Beacons");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "On");
    EXPECT_EQ(rows[0][1], "-") << "an interpolated beacon altitude";
    EXPECT_EQ(page.find("<h2>Route</h2>"), std::string::npos) << "no route table without points";
}

TEST_F(RoadBookTest, ThePageIsLatin1WithReferencesAndTidyFindsNoError) {
    REQUIRE_PEER("tidy");
    FourPoints();
    route.Name = "Tour \u00E9t\u00E9 \u20AC \u0391\u03B8\u03AE\u03BD\u03B1";
    route.Notes = "line one\nline two";
    route.Points.begin()->Notes = "<b>&";
    route.Points.begin()->Symbol = 18;
    options.PointNotes = true;
    options.Symbols = true;
    options.Duration = true;
    options.Azimut = true;
    options.BaliseFormat = &route.Scaler;
    const std::string page = Export();
    EXPECT_NE(page.find("charset=ISO-8859-1"), std::string::npos);
    EXPECT_NE(page.find("Tour \xE9t\xE9 &#8364; &#913;&#952;&#942;&#957;&#945;"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;&amp;"), std::string::npos);
    EXPECT_NE(page.find("line one<br>"), std::string::npos);
    EXPECT_NE(page.find("Coord. : "), std::string::npos);
    EXPECT_NE(page.find("UTM zone\xA0: 31 North"), std::string::npos);
    const auto tidy =
        testing_support::RunPeer("tidy", {"-e", "-q", "-latin1", "-language", "en", folder + "trip.htm"});
    EXPECT_LT(tidy.exitCode, 2) << tidy.err; // 1: warnings only, 2: errors
    // The one warning left is HTML 4's accessibility hint: tables without a summary.
    std::istringstream lines(tidy.err);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) {
            EXPECT_NE(line.find("lacks \"summary\" attribute"), std::string::npos) << line;
        }
}

TEST_F(RoadBookTest, MapPictureSizeKeepsTheExtentsProportionsAndGuardsAFlatExtent) {
    struct Case {
        int extentWidth, extentHeight;
        bool made;
        int width, height;
    } cases[] = {
        {1280, 400, true, 640, 200}, {400, 1200, true, 200, 600}, {300, 200, true, 300, 200},
        {0, 900, true, 600, 600},    {800, 0, true, 600, 600},    {0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0;
        int h = 0;
        EXPECT_EQ(roadBook::MapPictureSize(c.extentWidth, c.extentHeight, w, h), c.made);
        if (c.made) {
            EXPECT_EQ(w, c.width) << c.extentWidth << "x" << c.extentHeight;
            EXPECT_EQ(h, c.height) << c.extentWidth << "x" << c.extentHeight;
        }
    }
}

// Notes on the page break where the readers break their lines: each line end,
// as they count it, is one "<br>" (before, CR CR LF and LF CR gave two).
TEST_F(RoadBookTest, EachLineEndOfTheNotesIsOneBreak) {
    const struct {
        const char* notes;
        const char* html;
    } cases[] = {
        {"a\r\r\nb", "a<br>\nb"},
        {"a\n\rb", "a<br>\nb"},
        {"a\r\nb", "a<br>\nb"},
        {"a\r\rb", "a<br>\n<br>\nb"},
        {"a\n\nb<", "a<br>\n<br>\nb&lt;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.notes));
        EXPECT_EQ(roadBook::LineBreaksToHtml(c.notes), c.html);
    }
}

// A NUL or another control character (other than a tab or a line end) typed
// or pasted into a text is a blank in the page, as a NUL is in the text export:
// no page may hold one, nor a reference to one; tidy drops one without a word,
// gluing the words around it, and xmllint stops at it (before, the page held
// every one but the NUL raw).
TEST_F(RoadBookTest, AControlCharacterInANameANoteOrACommentIsABlank) {
    REQUIRE_PEER("tidy");
    REQUIRE_PEER("xmllint");
    FourPoints();
    TReleve releve;
    releve.AddPoint(PointAt(400200, 5000800), route.Scaler);
    releve.AddPoint(PointAt(400600, 5000500), route.Scaler);
    route.AddReleve(releve);
    options.PointNotes = true;
    for (int code = 0; code < 0x20; ++code) {
        if (code == '\t' || code == '\n' || code == '\r') continue;
        SCOPED_TRACE(code);
        const auto joined = [code](const char* before, const char* after) {
            return std::string(before) + static_cast<char>(code) + after;
        };
        route.Notes = joined("route", "notes");
        route.Points.begin()->Name = joined("point", "name");
        route.Points.begin()->Notes = joined("point", "notes\r\n") + joined("second", "line");
        route.Releves.back().SetComment(joined("releve", "comment"));
        const std::string page = Export();
        EXPECT_EQ(page.find(static_cast<char>(code)), std::string::npos);
        EXPECT_EQ(page.find("&#" + std::to_string(code) + ";"), std::string::npos);
        const auto tidy =
            testing_support::RunPeer("tidy", {"-q", "-latin1", "--wrap", "0", folder + "trip.htm"});
        EXPECT_LT(tidy.exitCode, 2) << tidy.err;
        for (const char* text :
             {"route notes", "point name", "point notes<br>", "second line", "releve comment"}) {
            EXPECT_NE(page.find(text), std::string::npos) << text;
            EXPECT_NE(tidy.out.find(text), std::string::npos) << text << "\n" << tidy.out;
        }
        const auto lint = testing_support::RunPeer("xmllint", {"--html", "--noout", folder + "trip.htm"});
        EXPECT_EQ(lint.err.find("Char 0x"), std::string::npos) << lint.err;
        EXPECT_EQ(lint.err.find("Invalid char"), std::string::npos) << lint.err;
    }
}

// A picture whose file name holds a control character is copied under that
// name and linked by the name's URL escape, which browsers resolve to it: the
// page holds no control character, and no blank names another file (a tab and
// a line end, which browsers drop from an address, are escaped too).
TEST_F(RoadBookTest, APictureNamedWithAControlCharacterIsLinkedByItsEscape) {
    REQUIRE_PEER("xmllint");
    FourPoints();
    const std::string source = testing_support::TempFolder();
    QImage small(80, 60, QImage::Format_RGB32);
    small.fill(Qt::red);
    const char* const names[] = {"p\x01q.jpg", "p\tq.jpg", "p\x1Fq.jpg"};
    const char* const links[] = {"p%01q.jpg", "p%09q.jpg", "p%1Fq.jpg"};
    auto it = route.Points.begin();
    for (const char* name : names) {
        ASSERT_TRUE(small.save(QString::fromStdString(source + name), "JPG"));
        (it++)->Picture = source + name;
    }
    options.PointPictures = true;
    const std::string page = Export();
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(links[i]);
        EXPECT_NE(page.find("<a href=\"" + std::string(links[i]) + "\">"), std::string::npos);
        EXPECT_NE(page.find("src=\"" + std::string(links[i]) + "\""), std::string::npos);
        EXPECT_EQ(QImage(QString::fromStdString(folder + names[i])).size(), QSize(80, 60));
    }
    for (char c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r') EXPECT_EQ(page.find(c), std::string::npos) << int(c);
    const auto lint = testing_support::RunPeer("xmllint", {"--html", "--noout", folder + "trip.htm"});
    EXPECT_EQ(lint.err.find("Invalid char"), std::string::npos) << lint.err;
}

// A web address keeps its "%", "#" and "?" and its letters, and escapes every
// control character, a C1 control (two bytes in UTF-8) among them, which the page
// would otherwise hold as a blank: the link leads where the address said.
TEST_F(RoadBookTest, AWebAddressEscapesItsControlCharactersC1Too) {
    struct Case {
        std::string address, link;
    };
    const Case cases[] = {
        {"https://example.org/a%20b.jpg?x=1#y", "https://example.org/a%20b.jpg?x=1#y"},
        {"https://example.org/a\x01"
         "b\tc\x7F.jpg",
         "https://example.org/a%01b%09c%7F.jpg"},
        {"https://example.org/a\xC2\x85"
         "b.jpg",
         "https://example.org/a%C2%85"
         "b.jpg"},
        {"https://example.org/\xC2\x80\xC2\x9F.jpg", "https://example.org/%C2%80%C2%9F.jpg"},
        {"https://example.org/\xC2\xA0\xC3\xA9t\xC3\xA9.jpg",
         "https://example.org/\xC2\xA0\xC3\xA9t\xC3\xA9.jpg"},
        {"https://example.org/\xC2", "https://example.org/\xC2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roadBook::WebAddress(c.address), c.link) << c.address;

    FourPoints();
    route.Points.begin()->Picture = "https://example.org/a\xC2\x85"
                                    "b.jpg";
    options.PointPictures = true;
    const std::string page = Export();
    EXPECT_NE(page.find("<a href=\"https://example.org/a%C2%85b.jpg\">"), std::string::npos);
    EXPECT_NE(page.find("src=\"https://example.org/a%C2%85b.jpg\""), std::string::npos);
}

TEST_F(RoadBookTest, AOnePointRouteStillGetsItsMapPicture) {
    AddPoint(500, 400, 1000.0f);
    const std::string page = Export("one point.htm");
    EXPECT_NE(page.find("<title>one_point</title>"), std::string::npos);
    EXPECT_NE(page.find("src=\"one_point_map.jpg\""), std::string::npos);
    const QImage map(QString::fromStdString(folder + "one_point_map.jpg"));
    EXPECT_FALSE(map.isNull());
    EXPECT_GT(map.width(), 0);
    EXPECT_GT(map.height(), 0);
}

TEST_F(RoadBookTest, FitPictureSizeReducesLargePicturesIntoTheBox) {
    struct Case {
        int w, h;
        bool thumbnail;
        int width, height;
    } cases[] = {{640, 480, true, 100, 75},
                 {300, 600, true, 50, 100},
                 {80, 60, false, 80, 60},
                 {50, 0, false, 100, 100}};
    for (const Case& c : cases) {
        int width = 0;
        int height = 0;
        EXPECT_EQ(roadBook::FitPictureSize(c.w, c.h, 100, width, height), c.thumbnail);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(RoadBookTest, SameNamedPicturesFromTwoFoldersGetCopiesOfTheirOwn) {
    FourPoints();
    const std::string source = testing_support::TempFolder();
    QDir().mkpath(QString::fromStdString(source + "one"));
    QDir().mkpath(QString::fromStdString(source + "two"));
    MapPattern(640, 480).save(QString::fromStdString(source + "one/photo.jpg"));
    QImage small(80, 60, QImage::Format_RGB32);
    small.fill(Qt::red);
    small.save(QString::fromStdString(source + "two/photo.jpg"));
    auto it = route.Points.begin();
    it->Picture = source + "one/photo.jpg";
    (++it)->Picture = source + "two/photo.jpg";
    (++it)->Picture = "https://example.org/view.jpg";
    (++it)->Picture = source + "missing.jpg";
    options.PointPictures = true;
    const std::string page = Export();
    EXPECT_NE(page.find("<a href=\"photo.jpg\">"), std::string::npos);
    EXPECT_NE(page.find("src=\"photo_small.jpg\""), std::string::npos);
    EXPECT_NE(page.find("width=\"100\" height=\"75\""), std::string::npos);
    EXPECT_NE(page.find("<a href=\"photo_2.jpg\">"), std::string::npos);
    EXPECT_NE(page.find("width=\"80\" height=\"60\""), std::string::npos);
    EXPECT_NE(page.find("<a href=\"https://example.org/view.jpg\">"), std::string::npos);
    EXPECT_NE(
        page.find(
            "src=\"https://example.org/view.jpg\" alt=\"https://example.org/view.jpg\" width=\"100\"/>"),
        std::string::npos);
    EXPECT_NE(page.find("missing.jpg does not exist"), std::string::npos);
    EXPECT_EQ(QImage(QString::fromStdString(folder + "photo.jpg")).size(), QSize(640, 480));
    EXPECT_EQ(QImage(QString::fromStdString(folder + "photo_2.jpg")).size(), QSize(80, 60));
    EXPECT_EQ(QImage(QString::fromStdString(folder + "photo_small.jpg")).size(), QSize(100, 75));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "view.jpg")));
}

// Two exports into one folder at once: the picture copies that one holds until
// its page is written are no leftovers for the other, even when the picture is
// old (the copy took the picture's time at once, and the other export removed
// it as an hour-old leftover; the first export then failed).
TEST_F(RoadBookTest, PictureCopiesOfOneExportAreNoLeftoversForAnother) {
    const std::string source = testing_support::TempFolder();
    const std::string photo = source + "photo.jpg";
    ASSERT_TRUE(MapPattern(320, 240).save(QString::fromStdString(photo)));
    const timespec old[2] = {{0, UTIME_OMIT}, {time(nullptr) - 2 * 86400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, photo.c_str(), old, 0), 0);
    TStagedFiles first;
    TStagedFiles second;
    roadBook::TCopyNames firstNames;
    roadBook::TCopyNames secondNames;
    TPictureLink link;
    const TSideJudge judge{0, platform::NoProgress()};
    ASSERT_TRUE(PictureLinkFor(photo, folder, firstNames, first, {}, judge, link));
    ASSERT_TRUE(PictureLinkFor(photo, folder, secondNames, second, {}, judge, link));
    ASSERT_TRUE(second.PutInPlace());
    EXPECT_TRUE(first.PutInPlace()) << "the other export took the copy for a leftover";
    EXPECT_EQ(QImage(QString::fromStdString(folder + "photo.jpg")).size(), QSize(320, 240));
    // In place, the copy keeps the picture's time, as a copy of it.
    struct stat copy {};
    ASSERT_EQ(stat((folder + "photo.jpg").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mtime, old[1].tv_sec);
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files).size(), 2) << "copy and thumbnail";
}

TEST_F(RoadBookTest, TheDurationTableHasTheWholeRouteThenEachSection) {
    FourPoints();
    options.Duration = true;
    EXPECT_EQ(Rows(Export(), "Duration").size(), 1u); // the whole route alone
    std::next(route.Points.begin(), 1)->SectionStart = true;
    std::next(route.Points.begin(), 3)->SectionStart = true;
    route.ComputeDistances();
    const auto rows = Rows(Export(), "Duration");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], "Whole route");
    EXPECT_EQ(rows[1][0].substr(0, 9), "Section 1");
    EXPECT_EQ(rows[3][0].substr(0, 9), "Section 3");
}

TEST_F(RoadBookTest, APageThatCannotBeWrittenIsAFailureAndMakesNoSideFile) {
    FourPoints();
    const platform::TOutcome result = ExportRoadBook(route, options, folder + "missing/trip.htm");
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.Message().find("Can not save"), std::string::npos);
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).entryList(QDir::Files).isEmpty());
}

TEST_F(RoadBookTest, APageThatFailsLeavesThePreviousPicturesAndNoTemporaryFile) {
    FourPoints();
    // Each export after the first replaces the pictures of the one before: the user agrees.
    testing_support::ScopedRecordingUi ui;
    ui->answers.assign(20, platform::Answer::Yes);
    const std::string source = testing_support::TempFolder();
    MapPattern(320, 240).save(QString::fromStdString(source + "photo.jpg"));
    route.Points.begin()->Picture = source + "photo.jpg";
    options.PointPictures = true;
    const std::string firstPage = Export();
    const QStringList files = QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name);
    ASSERT_TRUE(files.contains("trip_map.jpg") && files.contains("trip_curve.gif") &&
                files.contains("photo.jpg") && files.contains("photo_small.jpg"))
        << files.join(' ').toStdString();
    std::map<QString, std::string> before;
    for (const QString& f : files)
        before[f] = testing_support::ReadBytes(folder + f.toStdString());

    // Another route, another picture, and notes that make the page far larger
    // than any picture: the disk fills while the page is written.
    AddPoint(900, 700, 1500.0f);
    route.ComputeDistances();
    QImage other(400, 300, QImage::Format_RGB32);
    other.fill(Qt::blue);
    other.save(QString::fromStdString(source + "photo.jpg"));
    route.Notes = std::string(4 << 20, 'n');
    platform::TOutcome result;
    {
        testing_support::ScopedFileSizeLimit full(2 << 20);
        result = ExportRoadBook(route, options, folder + "trip.htm", {}, folder + "trip.htm");
    }
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.Message().find("Can not save"), std::string::npos);
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name), files);
    for (const auto& [f, bytes] : before)
        EXPECT_TRUE(testing_support::ReadBytes(folder + f.toStdString()) == bytes) << f.toStdString();

    // Once the page can be written, page and pictures change together; the
    // changed picture is copied beside the earlier copy, which may be the user's.
    route.Notes.clear();
    const std::string page = Export();
    EXPECT_NE(page, firstPage);
    EXPECT_NE(testing_support::ReadBytes(folder + "trip_map.jpg"), before["trip_map.jpg"]);
    EXPECT_EQ(QImage(QString::fromStdString(folder + "photo_2.jpg")).size(), QSize(400, 300));
    EXPECT_NE(page.find("<a href=\"photo_2.jpg\">"), std::string::npos);
    QStringList grown = files + QStringList{"photo_2.jpg", "photo_2_small.jpg"};
    grown.sort();
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files, QDir::Name), grown);
}

// Hand-made hostile texts of a document: script behind a web address, a
// system file as a point picture, and markup typed into names and notes.
TEST_F(RoadBookTest, UserTextsAndPictureLinksCarryNoMarkupScriptOrForeignFiles) {
    REQUIRE_PEER("tidy");
    FourPoints();
    const std::string source = testing_support::TempFolder();
    testing_support::WriteBytes(source + "passwd", "root:x:0:0:root:/root:/bin/bash\n");
    testing_support::WriteBytes(source + "fake.jpg", "not a picture at all");
    route.Notes = "line one<br>still line one<script>alert(1)</script>";
    auto it = route.Points.begin();
    it->Picture = "javascript:alert(document.domain)//http://x.org/a.jpg";
    it->Notes = "a<br>b";
    (++it)->Picture = source + "passwd";
    (++it)->Picture = source + "fake.jpg";
    (++it)->Picture = "HTTPS://example.org/view.jpg";
    options.PointPictures = true;
    options.PointNotes = true;
    const std::string page = Export();
    // The script text is no web address: no link or picture is made of it.
    EXPECT_EQ(page.find("=\"javascript:"), std::string::npos) << page;
    EXPECT_NE(page.find("javascript:alert(document.domain)//http://x.org/a.jpg does not exist"),
              std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // A typed "<br>" is the one markup kept: a line break.
    EXPECT_NE(page.find("line one<br>still line one&lt;script&gt;"), std::string::npos) << page;
    EXPECT_NE(page.find("a<br>b"), std::string::npos);
    EXPECT_NE(page.find("passwd is not a picture"), std::string::npos);
    EXPECT_NE(page.find("fake.jpg is not a picture"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"HTTPS://example.org/view.jpg\">"), std::string::npos);
    const QStringList files = QDir(QString::fromStdString(folder)).entryList(QDir::Files);
    EXPECT_FALSE(files.contains("passwd"));
    EXPECT_FALSE(files.contains("fake.jpg"));
    const auto tidy =
        testing_support::RunPeer("tidy", {"-e", "-q", "-latin1", "-language", "en", folder + "trip.htm"});
    EXPECT_LT(tidy.exitCode, 2) << tidy.err;
}

TEST_F(RoadBookTest, ScreenshotInHeadlessChromium) {
    REQUIRE_PEER("chromium");
    FourPoints();
    route.Name = "Col de la Croix";
    route.Notes = "Départ tôt.";
    TReleve releve;
    TWayPoint start = PointAt(400200, 5000800);
    start.Name = "Tour";
    releve.AddPoint(start, route.Scaler);
    releve.AddPoint(PointAt(400600, 5000500), route.Scaler);
    route.AddReleve(releve);
    options = {&route.Scaler, false, true, true, true, true, true, false, true};
    const std::string shots = QCoreApplication::applicationDirPath().toStdString() + "/";
    folder = shots + "road_book/";
    QDir().mkpath(QString::fromStdString(folder));
    Export("road book.htm");
    const std::string png = shots + "road_book.png";
    QFile::remove(QString::fromStdString(png));
    // Headless chromium now and then dies of a signal while starting on a loaded
    // machine, before it reads the page: such a run says nothing of the page, and is
    // tried again with a new profile. A page it fails on still fails every time.
    testing_support::ProcessResult r;
    for (int attempt = 0; attempt < 3 && (attempt == 0 || r.exitCode == -1); ++attempt) {
        const std::string profile = testing_support::TempFolder();
        r = testing_support::RunPeer(
            "chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update", "--disable-sync",
                         "--user-data-dir=" + profile, "--window-size=1000,1300", "--screenshot=" + png,
                         "file://" + folder + "road book.htm"});
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage shot(QString::fromStdString(png));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.width(), 1000);
    // The table's pale yellow background is on the page.
    bool yellow = false;
    for (int y = 0; y < shot.height() && !yellow; y += 4)
        for (int x = 0; x < shot.width() && !yellow; x += 4)
            yellow = shot.pixel(x, y) == qRgb(255, 255, 183) || shot.pixel(x, y) == qRgb(240, 240, 183);
    EXPECT_TRUE(yellow);
}

} // namespace

// A "\\" in the page's name is a character of it: the pictures that the page
// names are the files written beside it.
TEST_F(RoadBookTest, ABackslashInThePagesNameLeadsToItsPictures) {
    AddPoint(500, 400, 1000.0f);
    AddPoint(600, 450, 1000.0f);
    route.ComputeDistances();
    const std::string page = Export("my\\walk.htm");
    static const std::regex source("src=\"([^\"]*)\"");
    int count = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), source); it != std::sregex_iterator();
         ++it) {
        ++count;
        // The address escapes the "\\", which browsers would take for a "/".
        const std::string named =
            QUrl::fromPercentEncoding(QByteArray::fromStdString((*it)[1].str())).toStdString();
        EXPECT_EQ((*it)[1].str().rfind("my%5Cwalk", 0), 0u) << (*it)[1].str();
        EXPECT_EQ(named.rfind("my\\walk", 0), 0u) << named;
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + named)))
            << "the page names " << named << ", which is not in " << folder;
    }
    EXPECT_GT(count, 0);
}

// A file name holding a character that an address reads otherwise ("#" starts
// a fragment, "?" a query, "%" an escape; browsers take "\\" for "/", and a ":"
// before any "/" ends a scheme) is linked by that character's URL escape: every
// link and picture of the page resolves to the file written beside it, the
// page's own map and curve among them (before, "a#b_map.jpg" led to a file "a",
// and "100%.jpg" was no valid address).
TEST_F(RoadBookTest, EveryAddressOfThePageResolvesToItsFileWhateverItsName) {
    REQUIRE_PEER("xmllint");
    REQUIRE_PEER("tidy");
    FourPoints();
    const std::string source = testing_support::TempFolder();
    QImage small(80, 60, QImage::Format_RGB32);
    small.fill(Qt::red);
    QImage large(400, 300, QImage::Format_RGB32); // linked through its thumbnail
    large.fill(Qt::blue);
    // With a blank at a name's start (browsers drop blanks at an address's ends),
    // a C1 control (no character of Windows-1252) and a letter beyond ASCII.
    const std::vector<std::string> names = {
        "a#b.jpg", "100%.jpg", "why?.jpg", "c:d\\e.jpg", " photo x\xC2\x85y.jpg", "\xC3\xA9t\xC3\xA9.jpg"};
    AddPoint(500, 100, 1040.0f);
    AddPoint(600, 100, 1050.0f);
    route.ComputeDistances();
    ASSERT_EQ(route.Points.size(), names.size());
    auto point = route.Points.begin();
    for (const std::string& name : names) {
        ASSERT_TRUE((name == "100%.jpg" ? large : small).save(QString::fromStdString(source + name), "JPG"));
        (point++)->Picture = source + name;
    }
    options.PointPictures = true;
    const std::string pageName = "a#b?100%.htm";
    const std::string page = Export(pageName);

    const QUrl base = QUrl::fromLocalFile(QString::fromStdString(folder + pageName));
    static const std::regex address(R"re((src|href)="([^"]*)")re");
    std::set<std::string> linked;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), address); it != std::sregex_iterator();
         ++it) {
        const std::string text = (*it)[2].str();
        SCOPED_TRACE(text);
        const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
        EXPECT_FALSE(url.hasFragment());
        EXPECT_FALSE(url.hasQuery());
        const QFileInfo file(base.resolved(url).toLocalFile());
        EXPECT_TRUE(file.isFile()) << file.filePath().toStdString();
        EXPECT_EQ(file.absolutePath().toStdString() + "/", folder);
        linked.insert(file.fileName().toStdString());
    }
    for (const std::string& name : names)
        EXPECT_EQ(linked.count(name), 1u) << name;
    EXPECT_EQ(linked.count("100%_small.jpg"), 1u);
    EXPECT_EQ(linked.count("a#b?100%_map.jpg"), 1u);
    EXPECT_EQ(linked.count("a#b?100%_curve.gif"), 1u);

    const auto lint = testing_support::RunPeer("xmllint", {"--html", "--noout", folder + pageName});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    const auto tidy =
        testing_support::RunPeer("tidy", {"-e", "-q", "-latin1", "-language", "en", folder + pageName});
    EXPECT_LT(tidy.exitCode, 2) << tidy.err;
    EXPECT_EQ(tidy.err.find("escap"), std::string::npos) << tidy.err;
}

// A page named through a link and "..": the page and its pictures go where the
// system resolves that name (beside the link's target), as the browser opens it;
// nothing is written beside the link.
TEST_F(RoadBookTest, APageNamedThroughALinkAndDotDotGoesWhereTheSystemResolvesIt) {
    AddPoint(500, 400, 1000.0f);
    AddPoint(600, 450, 1000.0f);
    route.ComputeDistances();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "elsewhere/deep")));
    ASSERT_TRUE(QFile::link(QString::fromStdString(folder + "elsewhere/deep"),
                            QString::fromStdString(folder + "lnk")));
    const platform::TOutcome result = ExportRoadBook(route, options, folder + "lnk/../trip.htm", {}, {});
    ASSERT_TRUE(result.Ok()) << result.Message();
    for (const char* name : {"trip.htm", "trip_map.jpg", "trip_curve.gif"}) {
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "elsewhere/" + name))) << name;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + name))) << name << " beside the link";
    }
    EXPECT_EQ(roadBook::PicturesNamedAfter(folder + "lnk/../trip.htm").front(),
              folder + "lnk/../trip_map.jpg");
}
