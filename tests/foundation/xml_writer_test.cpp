#include "foundation/xml_writer.h"

#include "foundation/xml_text_escape.h"

#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::TempFolder;

namespace {

const std::string kXmlHeader = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>";

} // namespace

TEST(XmlWriter, EmptyElementsCloseThemselves) {
    std::string out;
    TxmlWriter w;
    w.OpenString(out, false);
    w.StartElement("gpx");
    w.AddAttribute("lat", "1");
    w.AddAttributeInt("lon", 2);
    w.StartElement("wpt");
    w.EndElement();
    w.EndElement();
    EXPECT_EQ(out, kXmlHeader + "\n<gpx>\n  <wpt lat=\"1\" lon=\"2\"/>\n</gpx>");
}

TEST(XmlWriter, TextStaysOnTheLineOfItsStartTag) {
    std::string out;
    TxmlWriter w;
    w.OpenString(out, false);
    w.StartElement("name");
    w.Text("a&b");
    w.EndElement();
    EXPECT_EQ(out, kXmlHeader + "\n<name>a&amp;b</name>");
}

TEST(XmlWriter, TextThenAChild) {
    std::string out;
    TxmlWriter w;
    w.OpenString(out, false);
    w.StartElement("a");
    w.Text("t");
    w.StartElement("b");
    w.Text("u");
    w.Text("v");
    w.CloseAll();
    EXPECT_EQ(out, kXmlHeader + "\n<a>t\n  <b>u\n    v</b>\n</a>");
}

TEST(XmlWriter, RepeatedAttributesJoin) {
    std::string out;
    TxmlWriter w;
    w.OpenString(out, true);
    w.AddAttribute("class", "x");
    w.AddAttribute("CLASS", "y");
    w.StartElement("td");
    w.EndElement();
    w.EndElement(); // nothing open: nothing happens
    EXPECT_EQ(out, "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<td class=\"x; y\"/>");
}

TEST(XmlWriter, EscapingByMode) {
    struct Case {
        bool html;
        const char* text;
        const char* attribute;
        const char* expected;
    } cases[] = {
        // "<br>" is a line break in HTML, and only there; "<b>" is text in both.
        {true, "1<br>2\r\n3<b>", "a\"b<c>&", "\n<p title=\"a&quot;b&lt;c&gt;&amp;\">1<br>2\\n3&lt;b&gt;</p>"},
        {true, "<br><br<br>>", "", "\n<p title=\"\"><br>&lt;br<br>&gt;</p>"},
        {false, "1<br>2\r\n3", "a\"b<c>&", "\n<p title=\"a&quot;b&lt;c&gt;&amp;\">1&lt;br&gt;2\\n3</p>"},
    };
    for (const auto& c : cases) {
        std::string out;
        TxmlWriter w;
        w.OpenString(out, c.html);
        w.AddAttribute("title", c.attribute);
        w.StartElement("p");
        w.Text(c.text);
        w.EndElement();
        EXPECT_EQ(out.substr(out.find('>') + 1), c.expected) << c.html;
    }
}

// No page may hold a control character other than a tab or a line end (nor a
// reference to one): in text and attributes of HTML each is a blank, as a NUL
// is in the text export (before, all but the NUL were written raw).
TEST(XmlWriter, AControlCharacterInHtmlIsABlank) {
    // C0 but tab and line ends, DEL, and C1 in UTF-8 (C2 80 to C2 9F)
    std::vector<std::string> controls;
    for (int c = 0; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r') controls.emplace_back(1, static_cast<char>(c));
    controls.emplace_back("\x7F");
    for (int c = 0x80; c <= 0x9F; ++c)
        controls.push_back(std::string("\xC2") + static_cast<char>(c));
    for (const std::string& control : controls) {
        SCOPED_TRACE(testing::PrintToString(control));
        std::string out;
        TxmlWriter w;
        w.OpenString(out, true);
        w.AddAttribute("title", std::string("a") + control + "b<");
        w.StartElement("p");
        w.Text(std::string("c") + control + "d<br>e" + control);
        w.EndElement();
        EXPECT_EQ(out.substr(out.find('>') + 1), "\n<p title=\"a b&lt;\">c d<br>e </p>");
        // alone, with no character of markup beside it
        std::string plain;
        TxmlWriter p;
        p.OpenString(plain, true);
        p.AddAttribute("title", "a" + control + "b");
        p.StartElement("p");
        p.Text("c" + control + "d");
        p.EndElement();
        EXPECT_EQ(plain.substr(plain.find('>') + 1), "\n<p title=\"a b\">c d</p>");
    }
    // the characters beside C1 stay themselves
    std::string out;
    TxmlWriter w;
    w.OpenString(out, true);
    w.StartElement("p");
    w.Text("\xC2\xA0\xC3\x89\xE2\x82\xAC\xC3\x80");
    w.EndElement();
    EXPECT_EQ(out.substr(out.find('>') + 1), "\n<p>\xC2\xA0\xC3\x89\xE2\x82\xAC\xC3\x80</p>");
}

TEST(XmlWriter, MarkupIsWrittenAsItIsBesideText) {
    std::string out;
    TxmlWriter w;
    w.OpenString(out, true);
    w.StartElement("p");
    w.Text("a<br>");
    w.Markup("<br>");
    w.Text("b&");
    w.EndElement();
    EXPECT_EQ(out.substr(out.find('>') + 1), "\n<p>a<br>\n  <br>\n  b&amp;</p>");
}

TEST(XmlWriter, CloseAllWritesEveryClosingTagInnermostFirst) {
    std::string out;
    TxmlWriter w;
    w.OpenString(out, false);
    w.StartElement("a");
    w.StartElement("b");
    w.StartElement("c");
    w.Text("t");
    w.CloseAll();
    EXPECT_EQ(out, kXmlHeader + "\n<a>\n  <b>\n    <c>t</c>\n  </b>\n</a>");
}

TEST(XmlWriter, ACommentClosesAnOpenStartTag) {
    std::string out;
    TxmlWriter w;
    w.OpenString(out, false);
    w.StartElement("gpx");
    w.Comment("x -- y");
    w.StartElement("wpt");
    w.EndElement();
    w.EndElement();
    EXPECT_EQ(out, kXmlHeader + "\n<gpx>\n  <!-- x - - y -->\n  <wpt/>\n</gpx>");
}

TEST(XmlWriter, FilesAreWellFormedAndKeepEveryCharacter) {
    REQUIRE_PEER("xmllint");
    const std::string path = TempFolder() + "out.gpx";
    const std::string name = "Café € 東京 \"<&>\" -- 😀";
    {
        TxmlWriter w;
        ASSERT_TRUE(w.Open(path, false, platform::TNameOrigin::User));
        w.AddAttribute("creator", name);
        w.StartElement("gpx");
        w.Comment("made -- here");
        w.AddAttribute("lat", "45.5");
        w.StartElement("wpt");
        w.StartElement("name");
        w.Text(name);
        w.EndElement();
        w.StartElement("desc");
        w.Text("line 1\r\nline 2<br>");
        // the destructor closes the elements and saves the file
    }
    const std::string bytes = ReadBytes(path);
    EXPECT_NE(bytes.find("Caf\xE9 &#8364; &#26481;&#20140;"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);

    const auto lint = RunPeer("xmllint", {"--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    for (const std::string xpath : {"string(//name)", "string(/gpx/@creator)"}) {
        const auto r = RunPeer("xmllint", {"--xpath", xpath, path});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, name + "\n") << xpath;
    }
    const auto desc = RunPeer("xmllint", {"--xpath", "string(//desc)", path});
    EXPECT_EQ(desc.out, "line 1\\nline 2<br>\n");
}

TEST(XmlWriter, OpenFailureReturnsFalse) {
    testing_support::ScopedRecordingUi ui;
    TxmlWriter w;
    EXPECT_FALSE(w.Open(TempFolder() + "no/such/x.gpx", false, platform::TNameOrigin::User));
    EXPECT_EQ(ui->messages.size(), 1u);
}

// XML and HTML files never turn into UTF-8: a Greek name or a Polish folder is
// written as character references, in a file without a byte-order mark.
TEST(XmlWriter, ForeignCharactersAreReferencesInBothModes) {
    for (const bool html : {false, true}) {
        const std::string path = TempFolder() + (html ? "page.html" : "out.gpx");
        {
            TxmlWriter w;
            ASSERT_TRUE(w.Open(path, html, platform::TNameOrigin::User));
            w.AddAttribute("href", "/d/\u0141\u00F3d\u017A/m.jpg");
            w.StartElement("a");
            w.Text("\u03B1\u03B2 caf\u00E9");
        }
        const std::string bytes = ReadBytes(path);
        EXPECT_TRUE(bytes.starts_with("<")) << html;
        EXPECT_NE(bytes.find("/d/&#321;\xF3"
                             "d&#378;/m.jpg"),
                  std::string::npos)
            << bytes;
        EXPECT_NE(bytes.find("&#945;&#946; caf\xE9"), std::string::npos) << bytes;
    }
}

// Texts that XML cannot hold as they are (control characters, U+FFFF) or that
// an escape of ours would change (backslashes before "n" or "u") are written
// with our own escapes: the file passes xmllint, and every text reads back.
TEST(XmlWriter, OwnEscapesKeepEveryTextAndPassXmllint) {
    REQUIRE_PEER("xmllint");
    const std::vector<std::string> texts = {
        "D:\\nature\\photo.jpg", "page\fbreak",     "\x01start", "a\\\r\nb",     "line 1\r\nline 2",
        "\\\\server\\new",       "literal \\u000C", "cr\ronly",  "tab\tand\nlf", "\xEF\xBF\xBF end",
        "\\\\\\n three",         "ends with \\",    "\\x41 \\q", "nul\x1Fx",
    };
    const std::string path = TempFolder() + "escapes.gpx";
    {
        TxmlWriter w;
        ASSERT_TRUE(w.Open(path, false, platform::TNameOrigin::User));
        w.StartElement("gpx");
        for (const std::string& text : texts) {
            w.AddAttribute("href", text);
            w.StartElement("link");
            w.Text(text);
            w.EndElement();
        }
    }
    const auto lint = RunPeer("xmllint", {"--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const auto text = RunPeer("xmllint", {"--xpath", "string(//link[" + n + "])", path});
        const auto href = RunPeer("xmllint", {"--xpath", "string(//link[" + n + "]/@href)", path});
        ASSERT_EQ(text.exitCode, 0) << text.err;
        ASSERT_EQ(href.exitCode, 0) << href.err;
        // xmllint prints the text and a line end; XML gives CR LF as LF.
        std::string element = text.out.substr(0, text.out.size() - 1);
        EXPECT_EQ(UnescapeXmlText(element, true), texts[i]) << element;
        EXPECT_EQ(UnescapeXmlText(href.out.substr(0, href.out.size() - 1), false), texts[i]) << href.out;
    }
}

// Files written before the escapes read as they always did: "\n" is a line
// break, and any other backslash stays.
TEST(XmlWriter, TextsOfEarlierFilesReadAsBefore) {
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {"D:\\nature\\photo.jpg", "D:\r\nature\\photo.jpg"},
        {"a\\nb\\n", "a\r\nb\r\n"},
        {"C:\\temp\\x86\\u12", "C:\\temp\\x86\\u12"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\u0041", "\\u0041"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeXmlText(c.written, true), c.read) << c.written;
}

// A writer that an exception ends half-way leaves the file as it was: the end of its
// scope closed the open elements and saved the half written over it. Ended in the usual
// way, the elements still open are closed and the file saved.
TEST(XmlWriter, AWriterEndedByAnExceptionKeepsThePreviousFile) {
    const std::string path = TempFolder() + "doc.gpx";
    testing_support::WriteBytes(path, "previous\n");
    testing_support::ScopedRecordingUi ui;
    try {
        TxmlWriter w;
        ASSERT_TRUE(w.Open(path, false, platform::TNameOrigin::User));
        w.StartElement("gpx");
        throw std::runtime_error("Input/output error");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadBytes(path), "previous\n");
    {
        TxmlWriter w;
        ASSERT_TRUE(w.Open(path, false, platform::TNameOrigin::User));
        w.StartElement("gpx");
    }
    EXPECT_NE(ReadBytes(path).find("<gpx/>"), std::string::npos) << ReadBytes(path);
    EXPECT_TRUE(ui->messages.empty());
}
