// GPX documents through the clipboard: in this program, and between two running
// programs on one X server (Xvfb), one copying and the other pasting.
#include "../../route/route_test_support.h"
#include "gps/gpx_document.h"
#include "gps/windows/gpx_clipboard.h"
#include "peer_wait.h"
#include "peers.h"
#include "platform/string_false_alarms.h"
#include "route/route.h"
#include "x_server.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>

#include <unistd.h>

namespace {

using testing_support::kPeerWaitMs;

class GpxClipboardTest : public RouteTest {};

TEST_F(GpxClipboardTest, DocumentCopiedAndPastedWithinTheProgram) {
    TRoute doc;
    doc.Clear();
    MakeUtmFrame(doc.Scaler, 500000, 5000000, 1000);
    doc.Name = "Copied";
    TWayPoint p = PointAt(500100.25, 4999900.75, 321.0f);
    p.Name = "One";
    p.SectionStart = true;
    doc.Points.push_back(p);
    // Known text without GPX goes in first, so the two refusals below don't depend on what the
    // clipboard held before, and the later success can only come from the write.
    QGuiApplication::clipboard()->setText(QStringLiteral("plain words"));
    EXPECT_FALSE(ClipboardHasGPX());
    TRoute untouched;
    untouched.Clear();
    EXPECT_FALSE(ReadGPXDocumentFromClipboard(untouched));

    WriteGPXDocumentToClipboard(doc);
    EXPECT_TRUE(ClipboardHasGPX());
    TRoute back;
    back.Clear();
    ASSERT_TRUE(ReadGPXDocumentFromClipboard(back));
    ASSERT_EQ(back.Points.size(), 1u);
    EXPECT_EQ(back.Points.front().Name, "One");
    // The quarter fractions are exact in binary and EXPECT_DOUBLE_EQ allows only 4 units in the
    // last place, so coordinates rounded on the way, say 500100.25 to 500100.3, fail here.
    EXPECT_DOUBLE_EQ(back.Points.front().Pos.x, 500100.25);
    EXPECT_DOUBLE_EQ(back.Points.front().Pos.y, 4999900.75);
    EXPECT_EQ(back.Name, "Copied");
}

using testing_support::XServer;

// Call this before start(), which is when the environment is handed over. It begins from the
// system environment because setProcessEnvironment replaces the whole set. Both peers need the
// same display, since the clipboard they share belongs to the X server.
void PeerEnvironment(QProcess& process, const std::string& display, const std::string& config) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(display));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config));
    process.setProcessEnvironment(env);
}

STRING_FALSE_ALARMS_OFF
TEST(GpxClipboardPeers, CopyInOneProgramPasteInAnother) {
    REQUIRE_PEER("Xvfb");
    // Declared before the two processes and so destroyed after them: when an ASSERT returns early,
    // ~QProcess kills a running peer while this object still exists.
    const XServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    const std::string config = testing_support::TempFolder();

    QProcess writer;
    PeerEnvironment(writer, x.Display(), config);
    writer.start(QStringLiteral(GPX_CLIPBOARD_PEER), {QStringLiteral("write")});
    ASSERT_TRUE(writer.waitForStarted(kPeerWaitMs));
    std::string said;
    // One deadline bounds the whole loop, not each wait. Output may arrive in pieces, "rea" then
    // "dy", so the search runs over all the text gathered so far. The wait returns false on
    // timeout or when the writer exits, which ends the loop.
    const QDeadlineTimer deadline(kPeerWaitMs);
    while (said.find("ready") == std::string::npos &&
           writer.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
        said += writer.readAllStandardOutput().toStdString();
    ASSERT_NE(said.find("ready"), std::string::npos) << writer.readAllStandardError().toStdString();

    // The writer is still running here on purpose: under X11 the program that owns the clipboard
    // supplies its content on request.
    QProcess reader;
    PeerEnvironment(reader, x.Display(), config);
    reader.start(QStringLiteral(GPX_CLIPBOARD_PEER), {QStringLiteral("read")});
    ASSERT_TRUE(reader.waitForFinished(2 * kPeerWaitMs)); // the reader waits for the clipboard itself
    const std::string out = reader.readAllStandardOutput().toStdString();
    EXPECT_EQ(reader.exitCode(), 0) << out << reader.readAllStandardError().toStdString();
    // Positions in degrees keep their fractions through the clipboard.
    EXPECT_EQ(out, "name=Clipboard walk points=3\n"
                   "P1 3.001234 45.004321\n"
                   "P2 3.002234 45.004321\n"
                   "P3 3.003234 45.004321\n");

    // Only now that the reader has finished may the writer see end of file on its standard input.
    writer.closeWriteChannel();
    if (!writer.waitForFinished(kPeerWaitMs)) writer.kill();
    EXPECT_EQ(writer.exitCode(), 0);
}
STRING_FALSE_ALARMS_ON

} // namespace
