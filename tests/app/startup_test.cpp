// The built program started as a user starts it from a shell, with settings of
// its own, on an X server of the test's own under a window manager (openbox):
// the window shows, the document named on the command line opens, the map
// catalogue is read unless the map plug-in is on, a plug-in or a document that
// fails (missing, or throwing out of its first call) is said once and the program
// goes on. The message boxes are real: the test
// answers them with the keyboard (xdotool) and reads their text from the
// program's standard error (TERVOLEN_ECHO_MESSAGES).
#include "other_user.h"
#include "peer_wait.h"
#include "peers.h"
#include "platform/older_copy.h"
#include "x_server.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using testing_support::kPeerWaitMs;
using testing_support::ReadBytes;
using testing_support::RunPeer;
using testing_support::TempFolder;
using testing_support::WaitUntil;
using testing_support::WriteBytes;

std::string Plugin(const char* name) {
    return std::string(TERVOLEN_TEST_PLUGIN_DIR) + name;
}

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_PEER("Xvfb");
        REQUIRE_PEER("openbox");
        REQUIRE_PEER("xdotool");
        REQUIRE_PEER("xprop");
        ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
        // The peers called below (xdotool, xprop) find the server through DISPLAY;
        // this process itself draws offscreen.
        savedDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", QByteArray::fromStdString(x.Display()));
        wm.setProcessChannelMode(QProcess::MergedChannels);
        wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(wm.waitForStarted(kPeerWaitMs));
        // The manager owns the screen once it has set its supporting-window property; a
        // manager that ended will never set it: the wait ends on either, and says which.
        bool owned = false;
        WaitUntil(
            [&] {
                owned = RunPeer("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") !=
                        std::string::npos;
                return owned || wm.state() == QProcess::NotRunning || wm.waitForFinished(0);
            },
            50);
        ASSERT_TRUE(owned) << "openbox did not take the screen: "
                           << (wm.state() == QProcess::NotRunning
                                   ? "it ended with code " + std::to_string(wm.exitCode()) + ", saying " +
                                         wm.readAll().toStdString()
                                   : std::string("it was still starting"));
        QDir().mkpath(QString::fromStdString(config));
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
        wm.terminate();
        wm.waitForFinished(10000);
        qputenv("DISPLAY", savedDisplay);
    }

    // The settings the program reads: keys of section "Options", one "key=value" a line.
    void Settings(const std::vector<std::string>& options) {
        std::string ini = "[Options]\r\n";
        for (const std::string& line : options)
            ini += line + "\r\n";
        WriteBytes(config + "Tervolen.ini", ini);
    }

    // preload: a library loaded into the program before every other.
    void Start(const QStringList& arguments, const QString& preload = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!preload.isEmpty()) env.insert(QStringLiteral("LD_PRELOAD"), preload);
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(x.Display()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), QString::fromStdString(home));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home + "config"));
        env.insert(QStringLiteral("TERVOLEN_ECHO_MESSAGES"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(QString::fromStdString(home));
        program.setReadChannel(QProcess::StandardError);
        program.setStandardOutputFile(QProcess::nullDevice());
        program.start(QStringLiteral(TERVOLEN_PROGRAM), arguments);
        ASSERT_TRUE(program.waitForStarted(kPeerWaitMs)) << program.errorString().toStdString();
    }

    // The main window's caption ("Tervolen - <document>"), empty while none shows.
    std::string MainCaption() {
        const std::string ids = RunPeer("xdotool", {"search", "--onlyvisible", "--name", "^Tervolen - "}).out;
        if (ids.empty()) return {};
        const std::string id = ids.substr(0, ids.find('\n'));
        std::string name = RunPeer("xdotool", {"getwindowname", id}).out;
        while (!name.empty() && name.back() == '\n')
            name.pop_back();
        return name;
    }

    // Reads what the program said on standard error; each message box it opened
    // is answered with Return once it shows.
    void Drain(std::vector<std::string>& said) {
        while (program.canReadLine()) {
            std::string line = program.readLine().toStdString();
            while (!line.empty() && line.back() == '\n')
                line.pop_back();
            output += line + "\n";
            for (const char* kind : {"message: ", "question: "}) {
                if (line.rfind(kind, 0) != 0) continue;
                said.push_back(line.substr(std::string(kind).size()));
                Answer();
            }
        }
    }

    // Return pressed in the box (caption "Tervolen") once it shows and has the focus.
    void Answer() {
        std::string box;
        WaitUntil(
            [&] {
                box = RunPeer("xdotool", {"search", "--onlyvisible", "--name", "^Tervolen$"}).out;
                return !box.empty();
            },
            50);
        ASSERT_FALSE(box.empty()) << "no message box showed";
        box = box.substr(0, box.find('\n'));
        RunPeer("xdotool", {"windowactivate", "--sync", box});
        RunPeer("xdotool", {"key", "--clearmodifiers", "Return"});
        // Gone before the next one is looked for.
        const bool gone = WaitUntil(
            [&] {
                return RunPeer("xdotool", {"search", "--onlyvisible", "--name", "^Tervolen$"})
                           .out.find(box) == std::string::npos;
            },
            50);
        EXPECT_TRUE(gone) << "the message box stayed open";
    }

    // Runs the program's start-up until `done` holds (messages answered as they come),
    // or until the program ends. False when it took too long.
    bool StartUpUntil(const std::function<bool()>& done) {
        const QDeadlineTimer deadline(kPeerWaitMs);
        while (!deadline.hasExpired()) {
            program.waitForReadyRead(100);
            Drain(saidAtStart);
            if (done()) return true;
            if (program.state() == QProcess::NotRunning) {
                program.waitForFinished();
                Drain(saidAtStart);
                return done();
            }
        }
        return false;
    }

    // Closes the main window as a user does (Alt+F4 to the window manager) and waits
    // for the program to end; boxes that the close opens are answered too.
    void CloseAsAUser() {
        const std::string ids = RunPeer("xdotool", {"search", "--onlyvisible", "--name", "^Tervolen - "}).out;
        ASSERT_FALSE(ids.empty()) << "no main window to close";
        const std::string id = ids.substr(0, ids.find('\n'));
        RunPeer("xdotool", {"windowactivate", "--sync", id});
        RunPeer("xdotool", {"key", "--clearmodifiers", "alt+F4"});
        const QDeadlineTimer deadline(kPeerWaitMs);
        while (!deadline.hasExpired() && program.state() != QProcess::NotRunning) {
            program.waitForReadyRead(100);
            Drain(saidAtClose);
        }
        program.waitForFinished(1000);
        Drain(saidAtClose);
    }

    // Ended by itself, with exit code 0.
    void ExpectANormalEnd() {
        ASSERT_EQ(program.state(), QProcess::NotRunning) << "still running:\n" << output;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(program.exitCode(), 0) << output;
    }

    std::string Ini() { return ReadBytes(config + "Tervolen.ini"); }

    const testing_support::XServer x;
    QByteArray savedDisplay;
    QProcess wm;
    QProcess program;
    std::string home = TempFolder();
    std::string config = home + "config/Tervolen/";
    std::string output; // all the program wrote on standard error
    std::vector<std::string> saidAtStart, saidAtClose;
};

// The window shows, then the document named on the command line opens in it; the
// program ends when the window is closed, and its recent files name the document.
TEST_F(ProgramStart, ShowsTheWindowThenOpensTheDocumentOfTheCommandLine) {
    Settings({"UseMapPlugin=0"});
    const std::string document = home + "walk.vmr";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TERVOLEN_TEST_DOCUMENT), QString::fromStdString(document)));
    ASSERT_NO_FATAL_FAILURE(Start({QString::fromStdString(document)}));
    ASSERT_TRUE(StartUpUntil([&] { return MainCaption().find(" - walk") != std::string::npos; }))
        << "caption: " << MainCaption() << "\n"
        << output;
    EXPECT_TRUE(saidAtStart.empty()) << saidAtStart.front();
    ASSERT_NO_FATAL_FAILURE(CloseAsAUser());
    ExpectANormalEnd();
    EXPECT_TRUE(saidAtClose.empty()) << saidAtClose.front();
    EXPECT_NE(Ini().find("=" + document + "\r\n"), std::string::npos) << "the recent files:\n" << Ini();
}

// Under a file-size limit (ulimit -f) with standard error a file already at the
// limit, Qt's first warning (here its plug-in messages, written while the
// application object is made) meets the limit before anything else runs: the
// program goes on to show its window rather than end by the limit's signal.
TEST_F(ProgramStart, AFileSizeLimitMetByTheFirstWarningDoesNotEndTheProgram) {
    Settings({"UseMapPlugin=0"});
    const std::string log = home + "errors.log";
    constexpr rlim_t kLimit = 4096;
    WriteBytes(log, std::string(kLimit, 'e'));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(x.Display()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home + "config"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(home));
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QString::fromStdString(log), QIODevice::Append);
    program.setChildProcessModifier([] {
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0) {
            limit.rlim_cur = kLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    program.start(QStringLiteral(TERVOLEN_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(kPeerWaitMs)) << program.errorString().toStdString();
    const QDeadlineTimer deadline(kPeerWaitMs);
    while (!deadline.hasExpired() && program.state() != QProcess::NotRunning && MainCaption().empty())
        program.waitForFinished(100);
    ASSERT_EQ(program.state(), QProcess::Running)
        << "ended by " << (program.exitStatus() == QProcess::CrashExit ? "signal " : "exit code ")
        << program.exitCode();
    EXPECT_FALSE(MainCaption().empty()) << "no window showed";
    EXPECT_EQ(ReadBytes(log).size(), kLimit) << "nothing written past the limit";
}

// A document on the command line that cannot be opened (missing, or a folder) is
// said once; the program goes on with its window and ends normally.
TEST_F(ProgramStart, ADocumentThatCannotBeOpenedIsSaidAndTheProgramGoesOn) {
    Settings({"UseMapPlugin=0"});
    const std::string folder = home + "folder.vmr";
    QDir().mkpath(QString::fromStdString(folder));
    for (const std::string& named : {home + "missing.vmr", folder}) {
        SCOPED_TRACE(named);
        saidAtStart.clear();
        saidAtClose.clear();
        ASSERT_NO_FATAL_FAILURE(Start({QString::fromStdString(named)}));
        ASSERT_TRUE(StartUpUntil([&] { return !saidAtStart.empty() && !MainCaption().empty(); })) << output;
        ASSERT_EQ(saidAtStart.size(), 1u) << output;
        EXPECT_NE(saidAtStart[0].find(named), std::string::npos) << saidAtStart[0];
        ASSERT_NO_FATAL_FAILURE(CloseAsAUser());
        ExpectANormalEnd();
        EXPECT_TRUE(saidAtClose.empty()) << saidAtClose.front();
    }
}

// A plug-in named in the settings that is not there: said once with the path that
// was tried (a bare name is looked up in the program's folder), then the program
// goes on with picture maps and ends normally.
TEST_F(ProgramStart, APluginNamedInTheSettingsThatIsMissingIsSaidOnceAndTheProgramGoesOn) {
    Settings({"UseMapPlugin=1", "MapPlugin=no_such_plugin.so"});
    ASSERT_NO_FATAL_FAILURE(Start({}));
    ASSERT_TRUE(StartUpUntil([&] { return !MainCaption().empty(); })) << output;
    const std::string tried =
        QFileInfo(QStringLiteral(TERVOLEN_PROGRAM)).absolutePath().toStdString() + "/no_such_plugin.so";
    ASSERT_EQ(saidAtStart.size(), 1u) << output;
    EXPECT_EQ(saidAtStart[0], "Failed to load plugin:\\n" + tried);
    ASSERT_NO_FATAL_FAILURE(CloseAsAUser());
    ExpectANormalEnd();
    EXPECT_TRUE(saidAtClose.empty()) << saidAtClose.front();
    // Switched off in memory: the close saves the options only when one of them
    // changed, and none did here, so the file keeps what the user wrote.
    EXPECT_NE(Ini().find("UseMapPlugin=1\r\n"), std::string::npos) << Ini();
}

// The map catalogue is read at start-up when the plug-in is off, and not touched
// when it is on: a catalogue that cannot be read (a folder of its name) is said at
// start-up in the first case only.
TEST_F(ProgramStart, TheCatalogueIsReadAtStartUpOnlyWithoutThePlugin) {
    QDir().mkpath(QString::fromStdString(config + "maps.dat"));
    const struct {
        bool plugin;
        std::size_t said;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugin ? "plug-in on" : "plug-in off");
        saidAtStart.clear();
        saidAtClose.clear();
        Settings(
            {c.plugin ? "UseMapPlugin=1" : "UseMapPlugin=0", "MapPlugin=" + Plugin("affine_map_plugin.so")});
        ASSERT_NO_FATAL_FAILURE(Start({}));
        ASSERT_TRUE(StartUpUntil([&] { return saidAtStart.size() >= c.said && !MainCaption().empty(); }))
            << output;
        ASSERT_EQ(saidAtStart.size(), c.said) << output;
        if (c.said) EXPECT_NE(saidAtStart[0].find("maps.dat"), std::string::npos) << saidAtStart[0];
        ASSERT_NO_FATAL_FAILURE(CloseAsAUser());
        ExpectANormalEnd();
    }
}

// A plug-in that throws out of its first call at start-up fails as a missing one:
// said once, in its own words, and the program goes on with its window and picture
// maps, and ends normally when closed.
TEST_F(ProgramStart, APluginThatThrowsAtStartUpIsSaidOnceAndTheProgramGoesOn) {
    const std::string plugin = Plugin("throwing_map_plugin.so");
    Settings({"UseMapPlugin=1", "MapPlugin=" + plugin});
    ASSERT_NO_FATAL_FAILURE(Start({}));
    ASSERT_TRUE(StartUpUntil([&] { return !MainCaption().empty(); })) << output;
    ASSERT_EQ(saidAtStart.size(), 1u) << output;
    EXPECT_EQ(saidAtStart[0], "Error with plugin:\\n" + plugin + "\\nThe map plug-in failed to zoom");
    ASSERT_NO_FATAL_FAILURE(CloseAsAUser());
    ExpectANormalEnd();
    EXPECT_TRUE(saidAtClose.empty()) << saidAtClose.front();
}

// Saves in place killed half-way since the last run (the settings, a document,
// an export the program never opens) are said at the next start, once each,
// naming the copy of the older content: the settings by their load, the
// document before it opens and not again when it does. The start after says nothing.
TEST_F(ProgramStart, EverySaveKilledHalfWayIsSaidOnceAtTheNextStart) {
    testing_support::UseTemporaryStateFolder();
    // The settings: the other user's file in a folder that takes no new file from them.
    for (const std::string& folder : {home, home + "config/", config})
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    Settings({"UseMapPlugin=0"});
    const std::string ini = config + "Tervolen.ini";
    ASSERT_EQ(chown(ini.c_str(), testing_support::OtherUserId(), testing_support::OtherGroupId()), 0);
    const std::string document =
        testing_support::OtherUsersFileInRefusingFolder("walk.vmr", ReadBytes(TERVOLEN_TEST_DOCUMENT));
    const std::string track = testing_support::OtherUsersFileInRefusingFolder("track.gpx", "older track");
    ASSERT_FALSE(document.empty());
    ASSERT_FALSE(track.empty());
    // The settings and the document are written again as they are, so that they still read.
    ASSERT_TRUE(testing_support::KillSaveAfterWriting(ini, Ini()));
    ASSERT_TRUE(testing_support::KillSaveAfterWriting(document, ReadBytes(document)));
    ASSERT_TRUE(testing_support::KillSaveAfterWriting(track, "half"));
    const auto unfinished = [](const std::string& path) {
        const std::vector<platform::TUnfinishedSave> saves = platform::UnfinishedSavesOf(path);
        EXPECT_EQ(saves.size(), 1u) << path;
        return "The last save of '" + path +
               "' did not finish: the file may hold part of the new content and part of the older "
               "one.\\nThe older content is kept in '" +
               (saves.empty() ? std::string() : saves[0].copy) + "'.";
    };
    const std::vector<platform::TUnfinishedSave> trackSaves = platform::UnfinishedSavesOf(track);
    ASSERT_EQ(trackSaves.size(), 1u);
    const std::string settingsSaid = unfinished(ini);
    std::vector<std::string> othersSaid = {unfinished(document), unfinished(track)};
    std::sort(othersSaid.begin(), othersSaid.end());

    ASSERT_NO_FATAL_FAILURE(Start({QString::fromStdString(document)}));
    ASSERT_TRUE(StartUpUntil([&] { return MainCaption().find(" - walk") != std::string::npos; }))
        << "caption: " << MainCaption() << "\n"
        << output;
    ASSERT_EQ(saidAtStart.size(), 3u) << output;
    EXPECT_EQ(saidAtStart[0], settingsSaid) << "the settings' own, as they are read";
    std::vector<std::string> said(saidAtStart.begin() + 1, saidAtStart.end());
    std::sort(said.begin(), said.end());
    EXPECT_EQ(said, othersSaid);
    ASSERT_NO_FATAL_FAILURE(CloseAsAUser());
    ExpectANormalEnd();
    EXPECT_TRUE(saidAtClose.empty()) << saidAtClose.front();

    saidAtStart.clear();
    ASSERT_NO_FATAL_FAILURE(Start({}));
    ASSERT_TRUE(StartUpUntil([&] { return !MainCaption().empty(); })) << output;
    EXPECT_TRUE(saidAtStart.empty()) << saidAtStart.front();
    ASSERT_NO_FATAL_FAILURE(CloseAsAUser());
    ExpectANormalEnd();
    EXPECT_EQ(ReadBytes(trackSaves[0].copy), "older track") << "the copy stays where the user was told";
}

} // namespace

// A failure that nothing below main catches, met at start-up (here the main
// window failing to show): main's barrier says it once in its own words, and the
// program ends by itself, saying with its exit code that it did not start.
TEST_F(ProgramStart, AFailureThatReachesMainIsSaidOnceAndTheProgramEndsWithAFailure) {
    ASSERT_NO_FATAL_FAILURE(Start({}, QStringLiteral(TERVOLEN_THROWING_SHOW)));
    ASSERT_TRUE(StartUpUntil([&] { return program.state() == QProcess::NotRunning; })) << output;
    ASSERT_EQ(saidAtStart.size(), 1u) << output;
    EXPECT_EQ(saidAtStart[0], "The main window could not be shown.");
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), 1) << output;
    EXPECT_TRUE(MainCaption().empty());
}
