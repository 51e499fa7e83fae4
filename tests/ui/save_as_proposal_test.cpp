#include "ui/save_as_proposal.h"

#include <gtest/gtest.h>

TEST(SaveAsProposal, NamesAndFolders) {
    struct Case {
        const char* file;
        const char* name;
        const char* picture;
        const char* workDir;
        const char* proposedName;
        const char* proposedFolder;
    } cases[] = {
        {"/trips/alps.vmr", "alps", "/maps/alps.jpg", "/work/", "/trips/alps.vmr", "/trips/"},
        {"", "(untitled)", "/maps/top25.jpg", "/work/", "top25", "/maps/"},
        {"", "(UNTITLED)", "/maps/top25.jpg", "", "top25", "/maps/"},
        {"", "Crossing", "/maps/top25.jpg", "", "Crossing", "/maps/"},
        {"", "(untitled)", "", "/work/", "", "/work/"},
        {"", "(untitled)", "", "", "", ""}, // the dialog's own folder
    };
    for (const Case& c : cases) {
        const TSaveAsProposal p = ProposeSaveAsName(c.file, c.name, "(untitled)", c.picture, c.workDir);
        EXPECT_EQ(p.fileName, c.proposedName) << c.name << " " << c.picture;
        EXPECT_EQ(p.folder, c.proposedFolder) << c.name << " " << c.picture;
    }
}
