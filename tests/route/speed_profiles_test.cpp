/*
 * Checks the speed profiles, which give a speed for a slope, and the wording of durations. A
 * TSpeedComputer gets its profiles from SetDefault or from Load, which reads slopespeeds.txt in
 * the settings folder and then adds the built-in profiles whose names the file does not use; Save
 * writes them back. Tests write the file's bytes themselves and catch the messages with a
 * recording interface, so both the parsing and what the user is told can be compared. A failed
 * Save keeps its reason for the caller to show.
 */
#include "route/format_duration.h"
#include "route/speed_computer.h"

#include "foundation/c_format.h"
#include "foundation/settings_save.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "other_user.h"
#include "recording_ui.h"
#include "route/segment_measures.h"
#include "route_test_support.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

using SpeedProfilesTest = RouteTest;

// The points are taken as given, without the sorting that loading does, so list them by rising
// slope.
TSlopeSpeeds Profile(std::vector<TSlopeSpeeds::TSSpeed> points) {
    TSlopeSpeeds p;
    p.Points = std::move(points);
    return p;
}

TEST_F(SpeedProfilesTest, SpeedAtInterpolatesBetweenPoints) {
    TSpeedComputer computer;
    computer.SetDefault();
    // Profile names are found whatever their case. The result is dereferenced at once, so the name
    // must exist.
    const TSlopeSpeeds& trecking = *computer.FindProfile("trecking");
    const TSlopeSpeeds& roadBike = *computer.FindProfile("Road bike");
    struct Case {
        const TSlopeSpeeds* profile;
        double slope;
        double speed;
    };
    const TSlopeSpeeds empty;
    const TSlopeSpeeds single = Profile({{3, 7.5}});
    const TSlopeSpeeds close = Profile({{0, 10}, {0.00005, 20}});
    // Beyond the first or last point the speed stays at that point's: 38 and 80 both give 1.0. No
    // points give 0. Two points only 0.00005 apart are not interpolated, so 0.00002 gives 10 where
    // interpolation would give 14.
    const Case cases[] = {
        {&trecking, -5, 4.55}, {&trecking, -4, 4.525}, {&trecking, -60, 1.7}, {&trecking, 38, 1.0},
        {&trecking, 80, 1.0},  {&roadBike, 1, 24.5},   {&empty, 12, 0.0},     {&single, -40, 7.5},
        {&single, 40, 7.5},    {&close, 0.00002, 10},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.profile->SpeedAt(c.slope), c.speed, 1e-9) << c.slope;
}

TEST_F(SpeedProfilesTest, SpeedBetweenUsesTheSlopeOfThePiece) {
    const TSlopeSpeeds profile = Profile({{0, 4}, {10, 2}});
    TWayPoint b = PointAt(0, 0, 100);
    TWayPoint a = PointAt(200, 0, 110);
    b.Dist3D = TDistance(0, duMeters);
    a.Dist3D = TDistance(200, duMeters);
    // The climb is 110 - 100 over 200 - 0 metres, 5 %, which lies halfway between 4 and 2. The
    // later point is the first argument.
    EXPECT_NEAR(profile.SpeedBetween(a, b), 3.0, 1e-9); // 5 %
}

TEST_F(SpeedProfilesTest, BuiltInProfilesInOrder) {
    TSpeedComputer computer;
    computer.SetDefault();
    ASSERT_EQ(computer.Profiles.size(), 4u);
    // The order matters, since the current profile is kept as an index into this list.
    const char* names[] = {"Trecking", "Running", "Mountain bike", "Road bike"};
    const std::size_t sizes[] = {17, 8, 12, 13};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(computer.Profiles[i].Name, names[i]);
        EXPECT_EQ(computer.Profiles[i].Points.size(), sizes[i]);
        EXPECT_FALSE(computer.Profiles[i].Modified);
    }
    EXPECT_FALSE(computer.IsModified());
}

// The text tries the reader's tolerance: a comment line, a keyword in either case with blanks
// around it, points out of order, a point without a speed, and an end mark after which nothing is
// read.
TEST_F(SpeedProfilesTest, FileProfilesComeFirstAndReplaceBuiltInOnes) {
    // Written by hand in the profiles file's format.
    testing_support::WriteBytes(Folder().appFolder + "slopespeeds.txt", "; speed profiles\r\n"
                                                                        "  profile \r\n"
                                                                        "  running  \r\n"
                                                                        "5,6\r\n"
                                                                        "-5,8\r\n"
                                                                        "\r\n"
                                                                        "PROFILE\r\n"
                                                                        "Skating\r\n"
                                                                        "2\r\n"
                                                                        "#END\r\n"
                                                                        "PROFILE\r\n"
                                                                        "Never read\r\n");
    TSpeedComputer computer;
    computer.Load();
    // Two profiles from the file and three built-in ones: "running" takes the place of "Running",
    // as names are compared without regard to case.
    ASSERT_EQ(computer.Profiles.size(), 5u);
    EXPECT_EQ(computer.Profiles[0].Name, "running");
    // Points are sorted by slope on reading, which interpolation between neighbours relies on.
    EXPECT_EQ(computer.Profiles[0].Points, (std::vector<TSlopeSpeeds::TSSpeed>{{-5, 8}, {5, 6}}));
    // A profile from the file counts as modified from the start, unlike the built-in ones, so the
    // whole set reports itself as modified.
    EXPECT_TRUE(computer.Profiles[0].Modified);
    EXPECT_EQ(computer.Profiles[1].Name, "Skating");
    // A line with only a slope gives a speed of 0.
    EXPECT_EQ(computer.Profiles[1].Points, (std::vector<TSlopeSpeeds::TSSpeed>{{2, 0}}));
    EXPECT_EQ(computer.Profiles[2].Name, "Trecking");
    EXPECT_EQ(computer.Profiles[3].Name, "Mountain bike");
    EXPECT_EQ(computer.Profiles[4].Name, "Road bike");
    EXPECT_TRUE(computer.IsModified());
}

TEST_F(SpeedProfilesTest, ProfileLineAtTheEndAddsNothing) {
    testing_support::WriteBytes(Folder().appFolder + "slopespeeds.txt", "PROFILE\r\nA\r\n1,2\r\nPROFILE");
    TSpeedComputer computer;
    computer.Load();
    // A and the four built-in ones; a keyword with no name line after it makes no profile.
    ASSERT_EQ(computer.Profiles.size(), 5u);
    EXPECT_EQ(computer.Profiles[0].Name, "A");
    EXPECT_EQ(computer.Profiles[1].Name, "Trecking");
}

// A file saved without a final line end reads its last point; one cut inside
// that point's line does not take it, and says so.
TEST_F(SpeedProfilesTest, ALastPointLineWithoutEnd) {
    // Without a line end, "3,4" is taken as whole, but "3", "3," and "3,4." may have lost
    // characters, so the point is left out and the user is told. The same "3" with a line end is
    // complete and reads as slope 3, speed 0. Blank lines or the old end-of-file character after
    // the last point do no harm.
    const struct {
        const char* text;
        std::size_t points;
        bool said;
    } cases[] = {{"PROFILE\r\nA\r\n1,2\r\n3,4", 2, false},
                 {"PROFILE\r\nA\r\n1,2\r\n3,", 1, true},
                 {"PROFILE\r\nA\r\n1,2\r\n3", 1, true},
                 {"PROFILE\r\nA\r\n1,2\r\n3,4.", 1, true},
                 {"PROFILE\r\nA\r\n1,2\r\n3,4\r\n\x1A", 2, false},
                 {"PROFILE\r\nA\r\n1,2\r\n3,4\x1A", 2, false},
                 {"PROFILE\r\nA\r\n1,2\r\n3,4\r\n   \r\n\t\r\n  ", 2, false},
                 {"PROFILE\r\nA\r\n1,2\r\n3\r\n", 2, false}, // ended: read as it stands
                 {"PROFILE\rA\r1,2\r3,4\r", 2, false},       // lone CRs (older Mac tools)
                 {"PROFILE\rA\r1,2\r3,4", 2, false},
                 {"PROFILE\rA\r1,2\r3,", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so that the message count starts at none.
        testing_support::ScopedRecordingUi ui;
        testing_support::WriteBytes(Folder().appFolder + "slopespeeds.txt", c.text);
        TSpeedComputer computer;
        computer.Load();
        ASSERT_EQ(computer.Profiles[0].Name, "A");
        EXPECT_EQ(computer.Profiles[0].Points.size(), c.points);
        // Stops the test on a wrong count, as the text of the last message is read next.
        ASSERT_EQ(ui->messages.size(), c.said ? 1u : 0u);
        if (c.said) {
            EXPECT_NE(ui->LastText().find("its last line is cut short"), std::string::npos);
        }
    }
}

TEST_F(SpeedProfilesTest, WriteThenReadKeepsTheFileResolutionAndUnnamedProfiles) {
    TSpeedComputer computer;
    // More decimals than the file keeps: slopes are written with one and speeds with two, so 4.26
    // and 3.333 come back as 4.3 and 3.33.
    computer.Profiles = {Profile({{4.26, 3.333}}), Profile({{-10, 5}, {10, 2}})};
    computer.Profiles[0].Name = "Mine";
    // An unnamed profile keeps its points: its name line is empty.
    ASSERT_TRUE(computer.Save());
    EXPECT_EQ(testing_support::ReadBytes(TSpeedComputer::WritePath()),
              "PROFILE\r\nMine\r\n4.3,3.33\r\n\r\nPROFILE\r\n\r\n-10.0,5.00\r\n10.0,2.00\r\n\r\n");

    TSpeedComputer reread;
    reread.Load();
    // Two profiles from the file plus the four built-in ones. The empty name line must be taken as
    // a name, or "-10.0,5.00" would become the name and its point would be lost.
    ASSERT_EQ(reread.Profiles.size(), 6u);
    EXPECT_EQ(reread.Profiles[0].Points, (std::vector<TSlopeSpeeds::TSSpeed>{{4.3, 3.33}}));
    EXPECT_EQ(reread.Profiles[1].Name, "");
    EXPECT_EQ(reread.Profiles[1].Points, (std::vector<TSlopeSpeeds::TSSpeed>{{-10, 5}, {10, 2}}));
    // Writing added no built-in profile; reading adds them again.
    EXPECT_EQ(reread.Profiles[2].Name, "Trecking");
}

// The profiles' save answers why it failed, the reason and "Failed to write
// file" in one text, which whoever saves them says with the other settings
// saved at that time (before, the save showed two messages of its own).
TEST_F(SpeedProfilesTest, WriteFailureIsReported) {
    // The record of reported failures outlives a test, so it is reset before and after; otherwise
    // an earlier failure could affect what is shown here, or this one a later test.
    ResetSettingsFailureReport();
    testing_support::ScopedRecordingUi ui;
    const std::string path = TSpeedComputer::WritePath();
    // A folder in the file's place makes the write fail for any user, even the super-user, whom
    // permissions would not stop.
    QDir().mkpath(QString::fromStdString(path)); // a folder where the file goes
    TSpeedComputer computer;
    computer.SetDefault();
    EXPECT_FALSE(computer.Save());
    EXPECT_TRUE(computer.WriteFailed);
    // Save stays silent and only keeps the text; SaveSettings below is what shows it, once.
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    const std::string why =
        "Can not save '" + path + "': it is not a regular file.\nFailed to write file : " + path;
    EXPECT_EQ(computer.FailureMessage(), why);
    EXPECT_FALSE(SaveSettings(computer));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->LastText(), why);
    ResetSettingsFailureReport();
}

// Profiles that could not be read are said once, when read, and are never
// replaced by the built-in ones without the user's word (before, the next Ok
// of the slope-speeds dialog wrote the built-in profiles over them).
TEST_F(SpeedProfilesTest, ProfilesThatCouldNotBeReadAreReplacedOnlyWithTheUsersWord) {
    const std::string path = TSpeedComputer::WritePath();
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    // The line of 3 << 20 = 3145728 digits makes Load refuse the file, although its beginning is
    // well formed.
    const std::string mine = "PROFILE\r\nMine\r\n1,2\r\n" + std::string(3 << 20, '9') + "\r\n";
    testing_support::WriteBytes(path, mine);
    testing_support::ScopedRecordingUi ui;
    TSpeedComputer computer;
    computer.Load();
    ASSERT_EQ(ui->messages.size(), 1u) << "the damage is said when the file is read";
    EXPECT_FALSE(ui->messages[0].question);
    EXPECT_NE(ui->messages[0].text.find(path), std::string::npos);
    // Gives Save a reason to write.
    computer.Modified = true;
    // The answer has to be queued before Save, which asks during the call.
    ui->answers = {platform::Answer::No};
    computer.Save();
    EXPECT_EQ(testing_support::ReadBytes(path), mine);
    ASSERT_EQ(ui->messages.size(), 2u) << "asked, and no failure shown after the No";
    EXPECT_TRUE(ui->messages[1].question);
    EXPECT_NE(ui->messages[1].text.find(path), std::string::npos);
    // No further answer is queued: the second Save must neither ask again nor write.
    computer.Save();
    EXPECT_EQ(ui->messages.size(), 2u) << "the No holds for the run";
    EXPECT_EQ(testing_support::ReadBytes(path), mine);
}

TEST_F(SpeedProfilesTest, CurrentProfileFollowsTheOption) {
    TSpeedComputer computer;
    computer.SetDefault();
    // There are four profiles, so 7 is out of range: the first is used and the index itself is put
    // back to 0.
    computer.Current = 7;
    EXPECT_EQ(computer.CurrentProfile(), &computer.Profiles[0]);
    EXPECT_EQ(computer.Current, 0);
    computer.Profiles.clear();
    // With no profiles there is nothing to fall back to, so callers must expect a null pointer.
    EXPECT_EQ(computer.CurrentProfile(), nullptr);
}

TEST(FormatDurationTest, Texts) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Seconds are cut, not rounded, and are shown only below 30 minutes, so 30:59 reads "30
    // minutes". Units that are zero are left out, and zero or negative time gives an empty text.
    // 1e12 seconds would be over 11 million days, so the days stop at 65535 and the hours and
    // minutes at their highest values.
    const Case cases[] = {
        {0, ""},
        {59.9, "59 seconds"},
        {61, "1 minute 1 second"},
        {29 * 60 + 59, "29 minutes 59 seconds"},
        {30 * 60, "30 minutes"},
        {30 * 60 + 59, "30 minutes"},
        {3600, "1 hour"},
        {3661, "1 hour 1 minute"},
        {86400 + 3661, "1 day 1 hour 1 minute"},
        {2 * 86400, "2 days"},
        {-3600, ""},                              // no negative time
        {1e12, "65535 days 23 hours 59 minutes"}, // counts stop at their 16 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

TEST(FormatDurationTest, DateSpansAreTakenToTheMillisecond) {
    const double noon = 45000.5;
    // A date near 45000 held as a double is only good to a bit under a microsecond, so the
    // difference can fall a hair short of 1140 seconds. Cut as it is, that would read "18 minutes
    // 59 seconds"; rounding to the millisecond first prevents it.
    const double later = noon + (19 * 60) / 86400.0; // 12:19:00
    EXPECT_EQ(FormatDuration(DateSpanSeconds(noon, later)), "19 minutes");
    // The span does not depend on the order of the dates.
    EXPECT_EQ(FormatDuration(DateSpanSeconds(later, noon)), "19 minutes");
    EXPECT_EQ(DateSpanSeconds(noon, noon + 1.5 / 86400.0), 1.5);
    EXPECT_EQ(FormatDuration(DateSpanSeconds(noon, noon + 59.9 / 86400.0)), "59 seconds"); // still truncated
}

} // namespace

namespace {

// The only test that fetches the process-wide profile set: its first call loads it.
TEST_F(SpeedProfilesTest, SingletonLoadsOnceAndResetsAProfileIndexOutOfRange) {
    // Has to come before the first GetSpeedComputer call, which reads the file.
    testing_support::WriteBytes(Folder().appFolder + "slopespeeds.txt", "PROFILE\r\nSki\r\n0,10\r\n");
    // Out of range for the five profiles loaded. The option is put back to 0 and the options are
    // marked modified, so that the corrected index gets saved; the flag is lowered first to make
    // that visible.
    GetOptions().Profile = 7;
    GetOptions().Modified = false;
    TSpeedComputer* computer = GetSpeedComputer();
    ASSERT_EQ(computer->Profiles.size(), 5u);
    EXPECT_EQ(computer->Profiles[0].Name, "Ski");
    EXPECT_EQ(GetOptions().Profile, 0);
    EXPECT_TRUE(GetOptions().Modified);
    EXPECT_EQ(computer->Current, 0);
    // The set's own flag stays down, yet IsModified answers true because it also looks at the
    // profiles.
    EXPECT_FALSE(computer->Modified);
    EXPECT_TRUE(computer->IsModified()); // a file profile with points
    // Changes the shared object: a second load would bring the count back to five.
    computer->Profiles.pop_back();
    EXPECT_EQ(GetSpeedComputer()->Profiles.size(), 4u); // not read again
}

// A settings folder that cannot be made (its parent is another user's) is said
// with the system's reason when the profiles are written, not as a folder that
// does not exist.
TEST(SpeedProfilesFolder, AFolderThatCannotBeMadeSaysWhy) {
    const std::string home = testing_support::OtherUserFolder() + "config";
    // Run by the super-user, the folder belongs to root and 0755 keeps the other user from
    // writing; run by anyone else, 0555 takes the write permission from the owner too. Either way
    // making a folder inside fails with EACCES.
    ASSERT_EQ(mkdir(home.c_str(), geteuid() == 0 ? 0755 : 0555), 0); // the super-user's
    // qgetenv returns an empty value for a variable that is unset as well as for an empty one, so
    // whether it existed is noted separately.
    const bool hadHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home));
    // Taken after the variable is set, because the settings folder is found through it.
    const std::string path = TSpeedComputer::WritePath();
    // The outcome comes back as text. Should Save show a message itself, the prefix makes the
    // comparison below fail and tells why.
    const std::string said = testing_support::RunAsOtherUser([] {
        testing_support::ScopedRecordingUi ui;
        TSpeedComputer computer;
        computer.SetDefault();
        computer.Save();
        // Said by whoever saves the profiles, with the settings saved with them.
        return ui->messages.empty() ? computer.FailureMessage()
                                    : "shown by the save: " + ui->messages[0].text;
    });
    if (hadHome)
        qputenv("XDG_CONFIG_HOME", oldHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // Gives the owner write permission again, which the folder lacks when the test is not run by
    // the super-user.
    chmod(home.c_str(), 0755);
    // The expected text names the file, the folder that could not be made and the system's reason,
    // followed by the line common to failed writes.
    EXPECT_EQ(said, qorUtil::FormatC(LoadStr(strid::SaveFolderNotMade).c_str(), path.c_str(),
                                     (home + "/Tervolen").c_str(), std::strerror(EACCES)) +
                        "\nFailed to write file : " + path);
}

} // namespace
