// The folder of a file, in both its forms, from the one rule of where it ends.
#include "platform/file_folder.h"
#include "platform/write_target.h"

#include <gtest/gtest.h>

TEST(FileFolder, BothFormsComeFromTheLastSlash) {
    const struct {
        const char* path;
        const char* part; // FolderPartOf
        const char* of;   // FolderOf
    } cases[] = {
        {"/maps/walk.vmr", "/maps/", "/maps"},
        {"/walk.vmr", "/", "/"},
        {"walk.vmr", "", "."},
        {"trips/a\\b.vmr", "trips/", "trips"}, // a backslash is part of a Linux name
        {"", "", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::FolderPartOf(c.path), c.part) << c.path;
        EXPECT_EQ(platform::FolderOf(c.path), c.of) << c.path;
    }
}
