#pragma once
// Shared by the document tests: the real document reader installed for beacon
// files, messages recorded, and documents written from UTF-8 text as the files
// hold them (Windows-1252, CR LF).
#include "peers.h"
#include "platform/text_codec.h"
#include "recording_ui.h"
#include "route/balise_set.h"
#include "route/route.h"
#include "route_test_support.h"

#include <string>

class DocumentTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        DocumentReader().Install(
            [](TRoute& document, const std::string& fileName, platform::TProgress& progress) {
                return document.ReadDocument(fileName, progress);
            });
    }
    // The file under the test folder, its lines given with "\n".
    std::string WriteDocument(const std::string& name, const std::string& utf8) {
        std::string crlf;
        for (const char c : utf8) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        const std::string path = Folder().root + name;
        testing_support::WriteBytes(path, platform::Utf8ToCp1252(crlf));
        return path;
    }
    // The file's text in UTF-8, with its CR LF.
    static std::string ReadText(const std::string& path) {
        return platform::Cp1252ToUtf8(testing_support::ReadBytes(path));
    }
    static std::string Fixture(const std::string& name) {
        return std::string(TERVOLEN_TEST_DATA) + "/" + name;
    }
    // A file's text without its "Saved" line, the one line that changes from one writing to the next.
    static std::string WithoutSavedLine(const std::string& text) {
        const std::size_t at = text.find("; Saved ");
        if (at == std::string::npos) return text;
        return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
    }
    testing_support::ScopedRecordingUi ui;
};

// A small document header of the current version with the reference calibration block.
inline const char* kDocumentHead = "#TERVOLEN DATA FILE\n"
                                   "\n"
                                   "#VERSION\n"
                                   "42\n"
                                   "\n"
                                   "#REFERENCE\n"
                                   "GRID 0 (UTM/UPS)\n"
                                   "LEN 1000.0 3 (Meters)\n"
                                   "ORIGIN 10.000 246.220 448000 5411000\n"
                                   "X-AXIS 246.220 246.220\n"
                                   "Y-AXIS 10.000 10.000\n"
                                   "FEET 0\n"
                                   "ZONE 31 0\n"
                                   "DATUM 100 (WGS 84)\n"
                                   "METHOD 0\n"
                                   "EQU DEGREE: 1\n"
                                   "\n";
