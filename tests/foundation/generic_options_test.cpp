/*
 * Puts one sample options class, with a key for each kind of typed exchange, through real settings
 * files in a test folder. What Save writes is read by crudini, texts written by hand are read by
 * Load, and the fields are compared with the expected values or defaults. Later tests turn to the
 * file itself: which path is used, how often a save replaces it, what a killed program leaves, and
 * how unusable or write-protected files are treated. Where a test reads back what was saved, it
 * does so through a second object, so that the values can come only from the file.
 */
#include "foundation/generic_options.h"

#include "peers.h"
#include "recording_ui.h"
#include "replacement_counter.h"
#include "settings_test_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::WriteBytes;

namespace {

// One key of every typed exchange, in a section of its own.
class TSampleOptions : public TGenericOptions {
public:
    TSampleOptions() : TGenericOptions("Tervolen.ini", "Sample") {}
    // One list of keys serves loading, saving and setting defaults, so a key's name and default
    // text are the same in all three. Defaults are given as the text that would stand in the file,
    // such as "C08040" for the colour 0xC08040.
    void Transfer(bool read, bool setDefault) override {
        TransferColor(this, &Colour, "Colour", "C08040", read, setDefault);
        TransferString(this, &Text, "Text", "none", read, setDefault);
        TransferBool(this, &Flag, "Flag", "1", read, setDefault);
        TransferShort(this, &Short, "Short", "-7", read, setDefault);
        // The two last arguments are the lowest and highest value accepted: a 5 or a -1 in the
        // file gives the default 2, while 4 is kept.
        TransferShort(this, &Index, "Index", "2", read, setDefault, 0, 4);
        TransferInt(this, &Int, "Int", "9600", read, setDefault);
        TransferDouble(this, &Double, "Double", "0.5", read, setDefault);
        TransferRect(this, &Rect, "Rect", "", read, setDefault);
    }
    // The starting values of Colour, Text, Flag, Short, Index, Int and Double differ from their
    // defaults above, so a load or SetDefault that skipped one of them would show.
    std::uint32_t Colour = 0;
    std::string Text;
    bool Flag = false;
    std::int16_t Short = 0;
    std::int16_t Index = 0;
    std::int32_t Int = 0;
    double Double = 0;
    TRect Rect;
};

// A failed run of crudini is recorded with its error text but does not end the test; the caller's
// comparison still runs. The line end that crudini prints is taken off, as it is no part of the
// value.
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
    // Colours are written as hexadecimal of at least six digits, so 0x0000FF keeps its zeros.
    // Doubles keep six significant digits: 0.123456789 becomes 0.123457, and 0.00001234 goes to
    // the exponent form.
    const Case cases[] = {
        {"red", [](TSampleOptions& o) { o.Colour = 0x0000FF; }, "Colour", "0000FF"},
        {"blue-green-red", [](TSampleOptions& o) { o.Colour = 0xC08040; }, "Colour", "C08040"},
        {"default colour", [](TSampleOptions& o) { o.Colour = 0x1FFFFFFF; }, "Colour", "1FFFFFFF"},
        {"rectangle",
         [](TSampleOptions& o) {
             // The fields are left, top, right and bottom, but the file holds left, top, width and
             // height: 110 - 10 = 100 and 220 - 20 = 200.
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
        // Defaults first, so that the one field a case sets is the only one that departs from
        // them.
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
    // A number is read as far as it goes: "4800 baud" gives 4800 and "2,5" gives 2. A value that
    // cannot be read at all, or does not fit, gives the key's default: 40000 is past the 32767 of
    // a 16-bit number, so Short is -7. "yes" is no number either, and Flag is true because its
    // default is 1.
    const Case cases[] = {
        {"FF is red", "Colour=FF", [](const TSampleOptions& o) { return o.Colour == 0x0000FFu; }},
        {"lower-case hex", "Colour=1fffffff",
         [](const TSampleOptions& o) { return o.Colour == 0x1FFFFFFFu; }},
        {"colour not hex", "Colour=zz", [](const TSampleOptions& o) { return o.Colour == 0xC08040u; }},
        {"two of four", "Rect=5,6",
         [](const TSampleOptions& o) {
             // Missing numbers count as 0, so the width and height are 0 and the right and bottom
             // edges equal 5 and 6.
             return o.Rect == TRect{5, 6, 5, 6};
         }},
        {"rect", "Rect=10,20,100,200",
         [](const TSampleOptions& o) {
             // The reverse of the written form: right is 10 + 100 and bottom is 20 + 200.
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
        // No Save has run here to make the settings folder, so the test makes it. The file of the
        // previous case is overwritten, and each case reads just its own line.
        QDir().mkpath(QString::fromStdString(folder.configHome + "/Tervolen"));
        WriteBytes(o.GetIniPath(), std::string("[Sample]\r\n") + c.line + "\r\n");
        o.Load();
        EXPECT_TRUE(c.check(o));
    }
}

// As a file made elsewhere holds it: the program does not write a longer text
// (settings_size_test.cpp).
TEST(GenericOptions, LongTextsReadAsTheirFirst1023Characters) {
    SettingsTestFolder folder;
    TSampleOptions o;
    QDir().mkpath(QFileInfo(QString::fromStdString(o.GetIniPath())).absolutePath());
    WriteBytes(o.GetIniPath(), "[Sample]\r\nText=" + std::string(1500, 'x') + "\r\n");
    TSampleOptions back;
    back.Load();
    // Of the 1500 characters the last 477 are dropped; the text is neither refused nor replaced by
    // its default.
    EXPECT_EQ(back.Text, std::string(1023, 'x'));
}

TEST(GenericOptions, SetDefaultTouchesNoFileAndLeavesModifiedAlone) {
    SettingsTestFolder folder;
    TSampleOptions o;
    // Set beforehand, as a flag that was false from the start could not show whether SetDefault
    // clears it.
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
    // A new object is asked once the portable file exists; the one above was asked before and gave
    // the path in the config folder.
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
    // The change must still count as unsaved after the failure, so Modified may be cleared only by
    // a save that succeeded.
    o.Modified = true;
    EXPECT_FALSE(o.Save());
    EXPECT_TRUE(o.Modified);
}

namespace {

// Every field of the sample options from one number, so that a file read back
// tells whether all its keys come from the same save.
void SetGeneration(TSampleOptions& o, int generation) {
    o.Colour = static_cast<std::uint32_t>(generation);
    o.Text = "generation " + std::to_string(generation);
    o.Flag = generation % 2 == 1;
    // Kept within what the exchange accepts: below 1000 fits 16 bits, and 0 to 4 is the range of
    // Index. Generation 1007 gives Short 7 and Index 2. A value outside would read back as the
    // default and look like a mixed file.
    o.Short = static_cast<std::int16_t>(generation % 1000);
    o.Index = static_cast<std::int16_t>(generation % 5);
    o.Int = generation;
    // With six significant digits in the file, the half survives up to 99999.5.
    o.Double = generation + 0.5;
    o.Rect = TRect{generation, 1, generation + 10, 11};
}

// A single key from another save, or one fallen back to its default, makes this false. Exact
// comparison of the double is right because a half has an exact binary form.
bool IsGeneration(const TSampleOptions& o, int generation) {
    TSampleOptions expected;
    SetGeneration(expected, generation);
    return o.Colour == expected.Colour && o.Text == expected.Text && o.Flag == expected.Flag &&
           o.Short == expected.Short && o.Index == expected.Index && o.Int == expected.Int &&
           o.Double == expected.Double && o.Rect == expected.Rect;
}

} // namespace

// One dialog's Ok is one save: the file is replaced once, with every key.
TEST(GenericOptions, ASaveReplacesTheFileOnce) {
    SettingsTestFolder folder;
    TSampleOptions o;
    SetGeneration(o, 7);
    ASSERT_TRUE(o.Save()); // the file and its folder exist from now on
    // The counter starts after the first save, so that creating the folder and the file is not
    // counted.
    testing_support::ReplacementCounter replaced(o.GetIniPath());
    ASSERT_TRUE(replaced.Watching());
    // Another generation than the first, so the file read back below shows that the second save
    // reached it.
    SetGeneration(o, 8);
    ASSERT_TRUE(o.Save());
    EXPECT_EQ(replaced.Count(), 1);
    TSampleOptions back;
    back.Load();
    EXPECT_TRUE(IsGeneration(back, 8));
}

// Run only by the test below, as a copy of the program: saves generation after
// generation into the settings file of the folders the environment names, saying
// each one on its output.
TEST(GenericOptionsCopy, DISABLED_SavesGenerations) {
    // The config folder comes to the copy through XDG_CONFIG_HOME, but the program's folder has to
    // be set here, so that both processes settle on the same settings file.
    platform::SetApplicationFolder(qEnvironmentVariable("TERVOLEN_TEST_APP").toStdString());
    TSampleOptions o;
    // The bound is merely far off: the loop is meant to be ended by the kill.
    for (int generation = 1; generation < 1000000; ++generation) {
        SetGeneration(o, generation);
        ASSERT_TRUE(o.Save());
        std::printf("saved %d\n", generation);
        // Output to a pipe is held back in a buffer; without the flush the parent would not see
        // the lines as the saves happen, and could not time its kill by them.
        std::fflush(stdout);
    }
}

// A copy of the program killed while it saves leaves the old file or the new
// one, never keys of two saves.
TEST(GenericOptions, AProgramKilledWhileSavingLeavesTheOldOrTheNewFile) {
    // Shared by the rounds, so from the second round on the copy starts over a file that a killed
    // one left.
    SettingsTestFolder folder;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QProcess copy;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.configHome));
        environment.insert("TERVOLEN_TEST_APP", QString::fromStdString(folder.appFolder));
        copy.setProcessEnvironment(environment);
        // Starts this same test program again. The first flag is needed because gtest skips tests
        // whose names begin with DISABLED_, and the filter keeps the copy from running the other
        // tests.
        copy.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_also_run_disabled_tests",
                    "--gtest_filter=GenericOptionsCopy.DISABLED_SavesGenerations"});
        ASSERT_TRUE(copy.waitForStarted());
        // Killed after a few saves, at a moment that differs from round to round.
        int saved = 0;
        // Round 0 waits for 3 saves and round 3 for 18. One wake-up may bring several lines, so
        // the count can pass the target; a minute without output ends the wait.
        while (saved < 3 + round * 5 && copy.waitForReadyRead(60000))
            while (copy.canReadLine())
                if (copy.readLine().startsWith("saved ")) ++saved;
        // The copy gets no chance to finish or tidy up. Waiting for its end then makes sure that
        // nothing is still writing when the file is read.
        copy.kill();
        ASSERT_TRUE(copy.waitForFinished());
        TSampleOptions back;
        back.Load();
        // A lost file would pass this check with the default 9600; the next one catches it, as
        // Text would be "none" and not "generation 9600".
        EXPECT_GE(back.Int, 1);
        EXPECT_TRUE(IsGeneration(back, back.Int)) << "Int " << back.Int << ", Text " << back.Text;
    }
}

// A settings file that is a FIFO or a device, or one of unreasonable size, holds
// nobody up: it is said once, every key takes its default, and the file is
// never replaced.
TEST(GenericOptions, ASettingsFileThatIsNoSettingsFileGivesTheDefaultsAndIsSaidOnce) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        std::string message; // after the path
    };
    const Case cases[] = {
        {"fifo", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "' is not a regular file: the settings are neither read from it nor saved to it, and take their "
         "defaults."},
        {"device", [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); },
         "' is not a regular file: the settings are neither read from it nor saved to it, and take their "
         "defaults."},
        {"huge",
         [](const std::string& path) {
             // Over 20 million characters, well past the limit of 1048576. The readable Int=1 at
             // the top shows that nothing is taken from such a file: Int must be 9600, not 1.
             WriteBytes(path, "[Sample]\r\nInt=1\r\n" + std::string(20 << 20, 'x'));
         },
         "' holds more than 1048576 characters, which no settings file does: the settings are neither read "
         "from it nor saved to it, and take their defaults."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsTestFolder folder;
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.configHome + "/Tervolen")));
        // A failed ASSERT inside make leaves only the lambda, so the lstat below is what ends the
        // test if nothing was made.
        c.make(folder.ConfigIni());
        struct stat before {};
        // lstat and not stat: the device case is a symbolic link, and the link itself must stay,
        // not just the device it points to.
        ASSERT_EQ(lstat(folder.ConfigIni().c_str(), &before), 0);
        testing_support::ScopedRecordingUi ui;
        TSampleOptions o;
        // Neither the default 9600 nor the 1 in the huge file, so the value found afterwards tells
        // where it came from.
        o.Int = 5;
        o.Load();
        EXPECT_EQ(o.Int, 9600);
        EXPECT_EQ(o.Text, "none");
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, "'" + folder.ConfigIni() + c.message);
        // Another object on the same file adds no message, so the notice is not given once per
        // object.
        TSampleOptions second;
        second.Load();
        EXPECT_EQ(ui->messages.size(), 1u);
        o.Int = 4800;
        EXPECT_FALSE(o.Save());
        struct stat after {};
        ASSERT_EQ(lstat(folder.ConfigIni().c_str(), &after), 0);
        // The same inode and mode mean that the refused save put no regular file in place of the
        // FIFO, link or huge file.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
}

// A folder where the settings file goes is said when read, as a FIFO is (it
// gave the defaults without a word); a write-protected settings file is kept
// unless the user agrees, and then keeps its mode.
TEST(GenericOptions, ASettingsFolderIsSaidAndAProtectedFileIsKeptUnlessTheUserAgrees) {
    {
        // In a block of its own, so that this folder and its recorded messages are gone before the
        // second half sets up its own.
        SettingsTestFolder folder;
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.ConfigIni())));
        testing_support::ScopedRecordingUi ui;
        TSampleOptions o;
        o.Load();
        EXPECT_EQ(o.Int, 9600);
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text,
                  "'" + folder.ConfigIni() +
                      "' is not a regular file: the settings are neither read from it nor saved to it, and "
                      "take their defaults.");
        o.Int = 4800;
        EXPECT_FALSE(o.Save());
        EXPECT_TRUE(QFileInfo(QString::fromStdString(folder.ConfigIni())).isDir());
    }
    SettingsTestFolder folder;
    TSampleOptions o;
    o.SetDefault();
    o.Int = 1200;
    ASSERT_TRUE(o.Save());
    // Protected only after the first save, which has to create the file without a question.
    ASSERT_EQ(chmod(folder.ConfigIni().c_str(), 0444), 0);
    const std::string before = ReadBytes(folder.ConfigIni());
    testing_support::ScopedRecordingUi ui;
    o.Int = 4800;
    // Refusing the question makes Save return false and leaves the bytes as they were; the same
    // unsaved change is then tried again with Yes.
    ui->answers = {platform::Answer::No};
    EXPECT_FALSE(o.Save());
    EXPECT_EQ(ReadBytes(folder.ConfigIni()), before);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->messages[0].question);
    ui->answers = {platform::Answer::Yes};
    EXPECT_TRUE(o.Save());
    TSampleOptions read;
    read.Load();
    EXPECT_EQ(read.Int, 4800);
    struct stat st {};
    ASSERT_EQ(stat(folder.ConfigIni().c_str(), &st), 0);
    // Writing by the owner is added to the protected mode, and group and others keep theirs: 0444
    // becomes 0644.
    EXPECT_EQ(st.st_mode & 0777, 0644u)
        << "the rest of the mode stays; its owner reads and writes what was saved";
}
