#include "ui/save_as_proposal.h"

#include <gtest/gtest.h>

TEST(SaveAsProposal, NamesAndFolders) {
    struct Case {
        const char* file;
        const char* name;
        const char* picture;
        const char* workDir;
        const char* lastUsed;
        const char* proposedName;
        const char* proposedFolder;
    } cases[] = {
        // The name alone, never the path: the dialog would make "-trips-alps.vmr" of it.
        {"/trips/alps.vmr", "alps", "/maps/alps.jpg", "/work/", "/last/", "alps.vmr", "/trips/"},
        {"/home/me/trips/route.vmr", "route", "", "", "", "route.vmr", "/home/me/trips/"},
        {"", "(untitled)", "/maps/top25.jpg", "/work/", "", "top25", "/maps/"},
        {"", "(UNTITLED)", "/maps/top25.jpg", "", "", "top25", "/maps/"},
        {"", "Crossing", "/maps/top25.jpg", "", "", "Crossing", "/maps/"},
        {"", "(untitled)", "/maps/my\\top.jpg", "", "", "my\\top", "/maps/"},
        {"", "Trip 1/2", "", "/work/", "", "Trip 1/2", "/work/"}, // a name, cleaned by the dialog
        {"", "(untitled)", "", "/work/", "/last/", "", "/work/"},
        {"", "(untitled)", "", "", "/last/", "", "/last/"},
        {"", "(untitled)", "", "", "", "", ""}, // the dialog's own folder
    };
    for (const Case& c : cases) {
        const TSaveAsProposal p =
            ProposeSaveAsName(c.file, c.name, "(untitled)", c.picture, {c.workDir, c.lastUsed});
        EXPECT_EQ(p.fileName, c.proposedName) << c.name << " " << c.picture;
        EXPECT_EQ(p.folder, c.proposedFolder) << c.name << " " << c.picture;
    }
}

TEST(SaveAsProposal, MapPictureNameAndFolder) {
    struct Case {
        const char* picture;
        const char* file;
        const char* workDir;
        const char* lastUsed;
        const char* proposedName;
        const char* proposedFolder;
    } cases[] = {
        {"/home/me/maps/top25.jpg", "/trips/a.vmr", "/work/", "", "top25.jpg", "/home/me/maps/"},
        // A picture named on Windows is read with its separators made "/".
        {"C:/maps/top25.jpg", "", "", "", "top25.jpg", "C:/maps/"},
        // A "\\" in a name of this system is a character of the name.
        {"/home/me/my\\maps.jpg", "", "", "", "my\\maps.jpg", "/home/me/"},
        {"", "/trips/a.vmr", "/work/", "", "", "/trips/"},
        {"", "", "/work/", "/last/", "", "/work/"},
        {"", "", "", "/last/", "", "/last/"},
    };
    for (const Case& c : cases) {
        const TSaveAsProposal p = ProposeMapPictureName(c.picture, c.file, {c.workDir, c.lastUsed});
        EXPECT_EQ(p.fileName, c.proposedName) << c.picture;
        EXPECT_EQ(p.folder, c.proposedFolder) << c.picture;
    }
}
