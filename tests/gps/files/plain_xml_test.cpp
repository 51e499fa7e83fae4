// The plain scanner against QXmlStreamReader: the same documents read both
// ways through TXmlScan give the same parts, attributes and texts, or the
// plain scanner gives up and the document is read in full.
#include "gps/files/gps_xml.h"
#include "gps_test_support.h"
#include "xml_scan_parts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One document of the table and what is expected of the plain scanner on it. A false plain does
// not mean the XML is malformed: the document type and the non-ASCII name are legal XML, yet both
// are left to the full reader.
struct TCase {
    const char* what;
    std::string xml;
    bool plain; // read by the plain scanner itself, else given up
};

using gps_test::ScanParts;

// Has to stay defined above kCases: both are built at run time in their order of definition, and
// the first case adds kHead to its own text.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";

// The rows give no expected parts, since the full reader supplies them when the test runs. In the
// CDATA row the section ends at the last "]]>", so "<![CDATA[<y> & ]]]]>" holds "<y> & ]]" and the
// text of b is "x<y> & ]]z".
const TCase kCases[] = {
    {"GPX as written",
     kHead +
         "<gpx xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\" "
         "xsi:schemaLocation=\"a b\">\n  <trk><name>T</name><trkseg>\n    <trkpt lat=\"45.1\" lon=\"6.2\">"
         "<ele>12.5</ele><time>2013-07-14T08:00:00Z</time></trkpt>\n  </trkseg></trk>\n</gpx>\n",
     true},
    {"no declaration, empty elements, single quotes",
     "<gpx><wpt lat='1' lon = '2'/><wpt LAT=\"3\"></wpt></gpx>", true},
    {"entities and character references",
     "<a><b x=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x42;&#xe9;\">&lt;x&gt; &amp;amp; "
     "&#233;&#x20AC;&#x1F600;</b></a>",
     true},
    {"CDATA, comments and instructions within text",
     "<?pi before?><!-- c --><a><b>x<![CDATA[<y> & ]]]]>z</b><c>p<!-- q -->r</c><d>s<?t u?>v</d>"
     "<e><![CDATA[]]></e></a><!-- after --><?pi after?>\n",
     true},
    {"line ends in text and attributes",
     "<a>\r\n<b x=\"1\r\n2\t3\n4\r5\" "
     "y=\"&#10;&#13;&#9;\">l1\r\nl2\rl3\n</b><c><![CDATA[m\r\nn]]></c></a>\r\n",
     true},
    {"UTF-8 text",
     "<?xml version='1.0' encoding='utf-8'?><a n=\"caf\xC3\xA9\"><b>\xE2\x82\xAC \xF0\x9F\x98\x80</b></a>",
     true},
    {"ISO-8859-1 declared, ASCII bytes", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a><b>x</b></a>",
     true},
    {"text followed by a start tag", "<trk><name>x<y/></name><name> N </name></trk>", true},
    {"the program's escapes", "<a><b x=\"a\\\\b\">l1\\nl2</b></a>", true},
    {"end of the root before more content", "<gpx><wpt lat=\"1\"/></gpx><gpx/>", false},
    {"prefixed names declared", "<r xmlns:p=\"u\"><p:a p:x=\"1\" x=\"2\"/></r>", true},
    {"undeclared prefix", "<r><p:a/></r>", false},
    {"undeclared attribute prefix", "<r><a p:x=\"1\"/></r>", false},
    {"prefix out of scope", "<r><a xmlns:p=\"u\"/><p:b/></r>", false},
    {"duplicate attribute", "<r><a x=\"1\" x=\"2\"/></r>", false},
    {"one namespace twice", "<r xmlns:p=\"u\" xmlns:q=\"u\"><a p:x=\"1\" q:x=\"2\"/></r>", false},
    {"document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"ent\">]>\n<a><b>&e;</b></a>",
     false},
    {"unknown entity", "<a><b>x &e; y</b><c>z</c></a>", false},
    {"bare ampersand", "<a><b>x & y</b><c>z</c></a>", false},
    {"less-than in an attribute", "<a><b x=\"<\"/><c>z</c></a>", false},
    {"mismatched end tag", "<a><b>x</c><c>z</c></a>", false},
    {"cut document", "<a><b>x</b><c>z", false},
    {"cut tag", "<a><b>x</b><c", false},
    {"text before the root", "x<a/>", false},
    {"no root", "<?xml version=\"1.0\"?>\n", false},
    {"empty", "", false},
    {"declaration not at the start", "\n<?xml version=\"1.0\"?><a/>", false},
    {"version 1.1", "<?xml version=\"1.1\"?><a/>", false},
    {"declaration without version", "<?xml encoding=\"UTF-8\"?><a/>", false},
    {"double dash in a comment", "<a><!-- x -- y --><b/></a>", false},
    {"CDATA end in text", "<a><b>x ]]> y</b></a>", false},
    {"character reference to no character", "<a><b>&#0;</b><c>&#xFFFE;</c></a>", false},
    {"upper-case X in a reference", "<a><b>&#X41;</b></a>", false},
    {"attribute without blank", "<a><b x=\"1\"y=\"2\"/></a>", false},
    {"attribute without quotes", "<a><b x=1/></a>", false},
    {"non-ASCII name", "<a><b\xC3\xA9>x</b\xC3\xA9></a>", false},
    {"C1 control", "<a><b>\xC2\x85</b></a>", false},
    {"unicode non-character", "<a><b>\xEF\xBF\xBE</b></a>", false},
    {"other non-characters", "<a><b>\xEF\xB7\x90 \xF0\x9F\xBF\xBE \xF4\x8F\xBF\xBD</b></a>", true},
    // Bytes that are no UTF-8 are Windows-1252 to both readers, declared or not.
    {"surrogate written as UTF-8", "<a><b>\xED\xA0\x80</b></a>", true},
    {"CESU-8 pair", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b>\xED\xA0\xBD\xED\xB8\x80</b></a>", true},
    {"overlong form in a comment", "<a><!-- \xE0\x92\x9E --><b x=\"\xC3\xA9\">y</b></a>", true},
    {"beyond U+10FFFF", "<a><b>\xF4\x90\x80\x80</b></a>", true},
    {"standalone in capitals", "<?xml version=\"1.0\" standalone=\"YES\"?><a/>", false},
    {"version with a blank", "<?xml version=\"1.0 \"?><a/>", false},
    {"encoding named in capitals", "<?xml version=\"1.0\" encoding=\"Utf-8\" standalone=\"yes\"?><a>x</a>",
     true},
    {"PI named xml inside", "<a><?xml version=\"1.0\"?></a>", false},
    {"xml prefix", "<a xml:lang=\"fr\"/>", false},
    {"empty prefix declaration", "<a xmlns:p=\"\"/>", false},
    {"blank in an end tag", "<a><b>x</b ></a >", true},
    {"an instruction first", "<?xml-stylesheet href=\"s\"?><a/>", true},
    {"namespace declared twice", "<a xmlns:p=\"u\" xmlns:p=\"v\"/>", false},
    {"default namespace declared twice", "<a xmlns=\"u\" xmlns=\"v\"/>", false},
    {"two colons in a name", "<a xmlns:p=\"u\"><p:b:c/></a>", false},
};

class PlainXmlCase : public testing::TestWithParam<TCase> {};

// The full reader sets the expectation, so this proves that the two readers agree, not that either
// is right. Both scan the same file, each through its own TXmlScan.
TEST_P(PlainXmlCase, ReadsAsTheFullReaderOrGivesUp) {
    const TCase& c = GetParam();
    const std::string file = gps_test::WriteFile("doc.xml", c.xml);
    TXmlScan full;
    // Without a second argument Open chooses the full reader; the true passed further down asks
    // for the plain scanner.
    ASSERT_TRUE(full.Open(file).Ok());
    const std::vector<std::string> expected = ScanParts(full);
    // Holds for the malformed rows too: a fault in the document shows in the full reader's parts,
    // not as giving up.
    EXPECT_FALSE(full.GaveUp());

    TXmlScan plain;
    ASSERT_TRUE(plain.Open(file, true).Ok());
    std::vector<std::string> parts = ScanParts(plain);
    // Checked in both directions: a scanner that starts to accept a row marked false fails here,
    // just as one that gives up on a row marked true.
    EXPECT_EQ(plain.GaveUp(), !c.plain) << c.what;
    if (c.plain) {
        EXPECT_EQ(parts, expected) << c.what;
        // Equal parts alone would also pass if both readers stopped at the same fault, so a row
        // marked plain must be read to its end as well.
        EXPECT_EQ(expected.back(), "ended") << c.what;
    } else {
        // Read again in full after giving up: the full reader's parts and message.
        plain.Restart();
        // The same object reads again without a second Open. The assignment drops the parts
        // gathered before giving up, so the comparison covers the second reading alone, which has
        // to start from the top of the document.
        parts = ScanParts(plain);
        EXPECT_EQ(parts, expected) << c.what;
    }
}

// Makes one test per row, named by the row's index because no name generator is given. A row
// inserted in the middle renumbers those after it; the text in what identifies a case in the
// messages.
INSTANTIATE_TEST_SUITE_P(Documents, PlainXmlCase, testing::ValuesIn(kCases));

// A GPX document damaged in many small ways, each read both ways: the same
// parts, or the plain scanner gives up and the full reader's parts and message.
TEST(PlainXml, DamagedDocumentsReadAsTheFullReaderReadsThem) {
    // Holds one of each thing the scanner treats in its own way (both kinds of quotes, an entity,
    // CDATA, a two-byte character, CR LF, a comment, an instruction), so that damage can fall on
    // or beside any of them.
    const std::string seed =
        kHead + "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:xsi=\"x\" xsi:schemaLocation=\"a b\">"
                "<wpt lat=\"1\" lon=\"2\"><name>a &amp; b \xC3\xA9</name><cmt>x<![CDATA[y]]>z</cmt></wpt>\r\n"
                "<trk><name>T</name><trkseg><trkpt lat='3' lon=\"4\"><ele>5</ele>"
                "<time>2013-07-14T08:00:00Z</time></trkpt><!-- c --><?pi d?></trkseg></trk></gpx>\n";
    // Some pieces are harmless in the right place, such as "&#10;" or a blank, and others break
    // the document. "\xC3" alone is half a UTF-8 sequence, and "q:" needs the declaration that is
    // the last piece of the list.
    const std::vector<std::string> bits = {
        "<",    ">",   "&",      ";",  "\"", "'",    "\r",   "\n",           "]]>",           "!",
        "--",   "?",   ":",      "=",  " ",  "\xC3", "\xFF", "&#0;",         "&#10;",         "<![CDATA[",
        "<!--", "-->", "<?p ?>", "/>", "</", "q:",   "&lt;", "\xEF\xBF\xBE", "xmlns:q=\"u\" "};
    // The fixed seed repeats the same sequence of numbers on every run, so a failing document
    // comes back. One generator serves all rounds: drawing one number more or less changes every
    // later document.
    std::mt19937 random(39);
    const std::string file = gps_test::WriteFile("damaged.xml", "");
    // Counts the documents the plain scanner read to the end by itself. Without it the test would
    // still pass if the scanner gave up on every one and the full reader were compared with
    // itself.
    int plainReads = 0;
    for (int n = 0; n < 1500; ++n) {
        // The remainder is 0 to 2, so each document gets one to three damages: a draw of 7 leaves
        // 1 and asks for two.
        const std::string doc = gps_test::Mutated(seed, bits, random, 1 + static_cast<int>(random() % 3));
        testing_support::WriteBytes(file, doc);
        TXmlScan full;
        ASSERT_TRUE(full.Open(file).Ok());
        const std::vector<std::string> expected = ScanParts(full);
        TXmlScan plain;
        ASSERT_TRUE(plain.Open(file, true).Ok());
        std::vector<std::string> parts = ScanParts(plain);
        // Here either result is allowed, unlike in the table, because nobody has sorted the
        // damaged documents beforehand. What must hold is that the final parts match.
        if (plain.GaveUp()) {
            plain.Restart();
            parts = ScanParts(plain);
        } else {
            ++plainReads;
        }
        // Stops at the first difference and prints the document that caused it.
        ASSERT_EQ(parts, expected) << doc;
    }
    // Many damages leave a document that is still well-formed.
    EXPECT_GT(plainReads, 100);
}

// A GPX file that the plain scanner gives up on half-way is read in full from
// the start: nothing it read before stays twice.
TEST(PlainXml, AGpxFileGivenUpHalfWayIsReadOnceInFull) {
    std::string gpx =
        "<?xml version=\"1.0\"?>\n<gpx><wpt lat=\"1\" lon=\"2\"><name>W</name></wpt><trk><trkseg>";
    for (int i = 0; i < 100; ++i)
        gpx += "<trkpt lat=\"45\" lon=\"6\"/>";
    // The undeclared entity comes last on purpose: by then the plain scanner has passed a whole
    // waypoint and a track of 100 points, which the second reading meets again.
    gpx += "</trkseg></trk><wpt lat=\"3\" lon=\"4\"><name>a &unknown; b</name></wpt></gpx>\n";
    const std::string file = gps_test::WriteFile("half.gpx", gpx);
    TGPSFile data;
    // An empty track is there before the load, to show that dropping the half-read data leaves
    // alone what the caller already had.
    data.AddTrack();
    // With false as the last argument the load adds to the data; the tests that pass true expect
    // only what the file holds.
    const platform::TOutcome outcome = data.Load(file, false, nullptr, false);
    ASSERT_FALSE(outcome.Ok());
    // The wording is that of QXmlStreamReader, which shows that the full reader had the last word.
    EXPECT_NE(outcome.Message().find("Entity 'unknown' not declared"), std::string::npos)
        << outcome.Message();
    // One track from before and one from the file. Had the first reading stayed, there would be
    // three tracks, or 200 points in the second one, and the waypoint W twice.
    ASSERT_EQ(data.tracks.size(), 2u);
    EXPECT_EQ(data.tracks[1].points.size(), 100u);
    ASSERT_EQ(data.waypoints.size(), 2u);
    EXPECT_EQ(data.waypoints[0].name, "W");
    // The waypoint with the fault is kept with the text before the entity, "a ", less its trailing
    // blank.
    EXPECT_EQ(data.waypoints[1].name, "a");
}

// Bytes that only look like UTF-8 (a surrogate pair written as two sequences,
// an overlong form) make the file Windows-1252, as for every text file: each
// waypoint is read, none is lost to a decoding fault.
TEST(PlainXml, BytesThatOnlyLookLikeUtf8ReadAsWindows1252) {
    // The declaration says UTF-8, but the bytes decide. The name is six bytes that would be two
    // surrogates, and the comment holds an overlong form.
    const std::string gpx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx>"
                            "<wpt lat=\"1\" lon=\"2\"><name>A</name></wpt>"
                            "<wpt lat=\"3\" lon=\"4\"><name>\xED\xA0\xBD\xED\xB8\x80</name></wpt>"
                            "<!-- \xE0\x92\x9E --><wpt lat=\"5\" lon=\"6\"><name>C</name></wpt></gpx>\n";
    TGPSFile data;
    const platform::TOutcome outcome = data.Load(gps_test::WriteFile("cesu.gpx", gpx), false, nullptr, true);
    ASSERT_TRUE(outcome.Ok()) << outcome.Message();
    ASSERT_EQ(data.waypoints.size(), 3u);
    // Six bytes give six characters. The last tells Windows-1252 from ISO-8859-1: byte 80 is the
    // euro sign in the first and a control character in the second.
    EXPECT_EQ(data.waypoints[1].name, "\u00ED\u00A0\u00BD\u00ED\u00B8\u20AC");
    // This waypoint stands after both odd sequences, so its name shows that reading went on past
    // them.
    EXPECT_EQ(data.waypoints[2].name, "C");
}

} // namespace
