#include "foundation/generic_options.h"

#include "peers.h"
#include "settings_test_folder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::WriteBytes;

namespace {

// One key of every typed exchange, in a section of its own.
class TSampleOptions : public TGenericOptions {
public:
    TSampleOptions() : TGenericOptions("Tervolen.ini", "Sample") {}
    void Transfer(bool read, bool setDefault) override {
        TransferColor(this, &Colour, "Colour", "C08040", read, setDefault);
        TransferString(this, &Text, "Text", "none", read, setDefault);
        TransferBool(this, &Flag, "Flag", "1", read, setDefault);
        TransferShort(this, &Short, "Short", "-7", read, setDefault);
        TransferShort(this, &Index, "Index", "2", read, setDefault, 0, 4);
        TransferInt(this, &Int, "Int", "9600", read, setDefault);
        TransferDouble(this, &Double, "Double", "0.5", read, setDefault);
        TransferRect(this, &Rect, "Rect", "", read, setDefault);
    }
    std::uint32_t Colour = 0;
    std::string Text;
    bool Flag = false;
    std::int16_t Short = 0;
    std::int16_t Index = 0;
    std::int32_t Int = 0;
    double Double = 0;
    TRect Rect;
};

std::string CrudiniGet(const std::string& path, const std::string& key) {
    const auto r = RunPeer("crudini", {"--get", path, "Sample", key});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string out = r.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace

TEST(GenericOptions, WrittenFormsAsAnotherIniReaderSeesThem) {
    REQUIRE_PEER("crudini");
    SettingsTestFolder folder;
    struct Case {
        const char* name;
        void (*set)(TSampleOptions&);
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"red", [](TSampleOptions& o) { o.Colour = 0x0000FF; }, "Colour", "0000FF"},
        {"blue-green-red", [](TSampleOptions& o) { o.Colour = 0xC08040; }, "Colour", "C08040"},
        {"default colour", [](TSampleOptions& o) { o.Colour = 0x1FFFFFFF; }, "Colour", "1FFFFFFF"},
        {"rectangle",
         [](TSampleOptions& o) {
             o.Rect = {10, 20, 110, 220};
         },
         "Rect", "10,20,100,200"},
        {"six digits", [](TSampleOptions& o) { o.Double = 0.123456789; }, "Double", "0.123457"},
        {"whole double", [](TSampleOptions& o) { o.Double = 25000.0; }, "Double", "25000"},
        {"small double", [](TSampleOptions& o) { o.Double = 0.00001234; }, "Double", "1.234e-05"},
        {"true", [](TSampleOptions& o) { o.Flag = true; }, "Flag", "1"},
        {"false", [](TSampleOptions& o) { o.Flag = false; }, "Flag", "0"},
        {"negative short", [](TSampleOptions& o) { o.Short = -32768; }, "Short", "-32768"},
        {"int", [](TSampleOptions& o) { o.Int = 115200; }, "Int", "115200"},
        {"text", [](TSampleOptions& o) { o.Text = "C:\\Cartes\\Chamonix.vmr"; }, "Text",
         "C:\\Cartes\\Chamonix.vmr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSampleOptions o;
        o.SetDefault();
        c.set(o);
        ASSERT_TRUE(o.Save());
        EXPECT_EQ(CrudiniGet(o.GetIniPath(), c.key), c.expected);
    }
}

TEST(GenericOptions, TextsReadFromTheFile) {
    SettingsTestFolder folder;
    struct Case {
        const char* name;
        const char* line; // written with CR LF under [Sample]
        bool (*check)(const TSampleOptions&);
    };
    const Case cases[] = {
        {"FF is red", "Colour=FF", [](const TSampleOptions& o) { return o.Colour == 0x0000FFu; }},
        {"lower-case hex", "Colour=1fffffff",
         [](const TSampleOptions& o) { return o.Colour == 0x1FFFFFFFu; }},
        {"colour not hex", "Colour=zz", [](const TSampleOptions& o) { return o.Colour == 0xC08040u; }},
        {"two of four", "Rect=5,6",
         [](const TSampleOptions& o) {
             return o.Rect == TRect{5, 6, 5, 6};
         }},
        {"rect", "Rect=10,20,100,200",
         [](const TSampleOptions& o) {
             return o.Rect == TRect{10, 20, 110, 220};
         }},
        {"0 is false", "Flag=0", [](const TSampleOptions& o) { return !o.Flag; }},
        {"flag not a number", "Flag=yes", [](const TSampleOptions& o) { return o.Flag; }},
        {"short", "Short=  -12", [](const TSampleOptions& o) { return o.Short == -12; }},
        {"short too big", "Short=40000", [](const TSampleOptions& o) { return o.Short == -7; }},
        {"index in range", "Index=4", [](const TSampleOptions& o) { return o.Index == 4; }},
        {"index past the table", "Index=5", [](const TSampleOptions& o) { return o.Index == 2; }},
        {"negative index", "Index=-1", [](const TSampleOptions& o) { return o.Index == 2; }},
        {"int with tail", "Int=4800 baud", [](const TSampleOptions& o) { return o.Int == 4800; }},
        {"empty int", "Int=", [](const TSampleOptions& o) { return o.Int == 9600; }},
        {"double", "Double=150.0", [](const TSampleOptions& o) { return o.Double == 150.0; }},
        {"double with comma", "Double=2,5", [](const TSampleOptions& o) { return o.Double == 2.0; }},
        {"double not a number", "Double=inf", [](const TSampleOptions& o) { return o.Double == 0.5; }},
        {"Windows-1252 text", "Text=Cr\xEAte",
         [](const TSampleOptions& o) { return o.Text == "Cr\u00EAte"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSampleOptions o;
        QDir().mkpath(QString::fromStdString(folder.configHome + "/Tervolen"));
        WriteBytes(o.GetIniPath(), std::string("[Sample]\r\n") + c.line + "\r\n");
        o.Load();
        EXPECT_TRUE(c.check(o));
    }
}

TEST(GenericOptions, LongTextsReadAsTheirFirst1023Characters) {
    SettingsTestFolder folder;
    TSampleOptions o;
    o.SetDefault();
    o.Text = std::string(1500, 'x');
    ASSERT_TRUE(o.Save());
    TSampleOptions back;
    back.Load();
    EXPECT_EQ(back.Text, std::string(1023, 'x'));
}

TEST(GenericOptions, SetDefaultTouchesNoFileAndLeavesModifiedAlone) {
    SettingsTestFolder folder;
    TSampleOptions o;
    o.Modified = true;
    o.SetDefault();
    EXPECT_EQ(o.Colour, 0xC08040u);
    EXPECT_EQ(o.Text, "none");
    EXPECT_TRUE(o.Flag);
    EXPECT_EQ(o.Short, -7);
    EXPECT_EQ(o.Int, 9600);
    EXPECT_EQ(o.Double, 0.5);
    EXPECT_EQ(o.Rect, TRect{});
    EXPECT_TRUE(o.Modified);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(o.GetIniPath())));
}

TEST(GenericOptions, LoadAndSaveClearModified) {
    SettingsTestFolder folder;
    TSampleOptions o;
    o.Modified = true;
    o.Load();
    EXPECT_FALSE(o.Modified);
    EXPECT_EQ(o.Int, 9600); // no file: defaults
    o.Modified = true;
    EXPECT_TRUE(o.Save());
    EXPECT_FALSE(o.Modified);
}

TEST(GenericOptions, IniBesideTheProgramWhenOneIsThere) {
    SettingsTestFolder folder;
    EXPECT_EQ(TSampleOptions().GetIniPath(), folder.ConfigIni());
    WriteBytes(folder.PortableIni(), "[Sample]\r\nInt=1\r\n");
    TSampleOptions portable;
    EXPECT_EQ(portable.GetIniPath(), folder.PortableIni());
    portable.Load();
    EXPECT_EQ(portable.Int, 1);
}

TEST(GenericOptions, FailedSaveIsReportedAndKeepsModified) {
    SettingsTestFolder folder;
    // The config folder cannot be created: a file stands where it should be.
    WriteBytes(folder.configHome, "not a folder");
    TSampleOptions o;
    o.SetDefault();
    o.Modified = true;
    EXPECT_FALSE(o.Save());
    EXPECT_TRUE(o.Modified);
}
