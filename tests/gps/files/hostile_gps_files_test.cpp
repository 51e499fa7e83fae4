// GPS files that would hold the program for ever: a device or a FIFO named as a
// file to import, and a line that never ends; and an export through a link.
#include "gps/files/gps_data.h"
#include "gps/files/gps_readers.h"
#include "gps/files/gpx_file.h"
#include "gps_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <sys/stat.h>
#include <unistd.h>

// Each is refused at once, with the program's message, whatever its extension
// (a ".gpx" is read whole by the XML reader, the others line by line).
TEST(HostileGpsFiles, DevicesFifosAndFoldersAreRefusedAtOnce) {
    const std::string folder = testing_support::TempFolder();
    for (const char* name : {"pipe.gpx", "pipe.txt", "pipe.wpt"})
        ASSERT_EQ(mkfifo((folder + name).c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (folder + "zero.gpx").c_str()), 0);
    for (const std::string& path :
         {std::string("/dev/zero"), std::string("/dev/urandom"), folder + "pipe.gpx", folder + "pipe.txt",
          folder + "pipe.wpt", folder + "zero.gpx"}) {
        TGPSFile data;
        const platform::TOutcome read = data.Load(path, false, nullptr, true);
        ASSERT_FALSE(read) << path;
        EXPECT_FALSE(read.WasCancelled()) << path;
        EXPECT_EQ(read.Message(), "'" + path + "' is not a regular file: it is not read.");
        EXPECT_TRUE(data.IsEmpty()) << path;
    }
    // The XML readers, which read a file whole, on their own.
    TGPSFile data;
    TGpsReadContext context;
    context.fileName = folder + "pipe.gpx";
    EXPECT_EQ(LoadGPX(data, context).Message(),
              "'" + context.fileName + "' is not a regular file: it is not read.");
}

// Stop pressed while the reader looks for the end of a line that never comes
// ends the load, at once and as stopped.
TEST(HostileGpsFiles, StopEndsTheLoadInsideALineThatNeverEnds) {
    const std::string path = gps_test::WriteFile("endless.txt", "");
    ASSERT_EQ(truncate(path.c_str(), off_t{1} << 32), 0); // 4 GB without a line end
    platform::TCallbackProgress progress;
    progress.Stop();
    TGPSFile data;
    const platform::TOutcome read = data.Load(path, false, nullptr, true, progress);
    EXPECT_TRUE(read.WasCancelled()) << read.Message();
}

// A regular file without a line end is known for damaged within its first
// megabytes, whatever its size, not after the whole of it is held in memory.
TEST(HostileGpsFiles, AFileWithoutLineEndsIsDamagedWithinItsFirstMegabytes) {
    const std::string path = gps_test::WriteFile("one line.txt", "");
    ASSERT_EQ(truncate(path.c_str(), off_t{8} << 20), 0);
    TGPSFile data;
    const platform::TOutcome read = data.Load(path, false, nullptr, true);
    ASSERT_FALSE(read);
    EXPECT_NE(read.Message().find("is damaged: it holds a line longer than"), std::string::npos)
        << read.Message();
    EXPECT_TRUE(data.IsEmpty());
}

// A GPX export through a symbolic link writes the file the link leads to; the
// link stays.
TEST(HostileGpsFiles, AnExportThroughASymbolicLinkWritesTheLinkedFile) {
    const std::string folder = testing_support::TempFolder();
    const std::string linked = folder + "kept.gpx";
    const std::string link = folder + "export.gpx";
    testing_support::WriteBytes(linked, "old");
    ASSERT_EQ(symlink("kept.gpx", link.c_str()), 0);
    TGPSFile data;
    TGPSWayPoint w;
    w.name = "HUT";
    data.waypoints.push_back(w);
    ASSERT_TRUE(SaveGPX(data, link, TGpxMetadata{}, platform::TNameOrigin::User));
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    TGPSFile back;
    ASSERT_TRUE(back.Load(linked, false, nullptr, true));
    ASSERT_EQ(back.waypoints.size(), 1u);
    EXPECT_EQ(back.waypoints[0].name, "HUT");
}

// A large sparse file of zero bytes named as GPS data, whatever its extension,
// is refused without being read whole: the XML reader (which reads a file
// whole, as the document reader does) from its first bytes, before any
// progress is reported; the loader as a file without line ends. The data are empty.
TEST(HostileGpsFiles, AFileOfZeroBytesIsRefusedFromItsHead) {
    for (const char* name : {"zeros.gpx", "zeros.tcx", "zeros.txt", "zeros.plt"}) {
        const std::string path = gps_test::WriteFile(name, "");
        ASSERT_EQ(truncate(path.c_str(), off_t{64} << 20), 0);
        std::int64_t reported = 0;
        platform::TCallbackProgress progress(
            [&reported](std::int64_t done, std::int64_t) { reported = std::max(reported, done); });
        TGPSFile data;
        data.AddTrack().points.resize(3);
        const platform::TOutcome read = data.Load(path, false, nullptr, true, progress);
        ASSERT_FALSE(read) << name;
        EXPECT_NE(read.Message().find("is damaged: it holds a line longer than"), std::string::npos)
            << read.Message();
        EXPECT_EQ(reported, 0) << name;
        EXPECT_TRUE(data.IsEmpty()) << name;
        // The XML reader on its own, as the document reader calls it.
        TGpsReadContext context;
        context.fileName = path;
        context.progress = &progress;
        TGPSFile xml;
        EXPECT_EQ(LoadGPX(xml, context).Message(), path + "\nThis file is not a GPS file") << name;
        EXPECT_EQ(reported, 0) << name;
    }
}
