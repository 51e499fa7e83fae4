#include "peers.h"
#include "recording_ui.h"
#include "route/undo.h"
#include "route_test_support.h"

#include <QAction>
#include <functional>
#include <vector>

namespace {

class UndoTest : public RouteTest {
protected:
    // The document's points as its history: one point more per action.
    void Act(TUndo& undo, TRoute& document, const std::string& label) {
        undo.Push(document, label);
        document.Points.push_back(PointAt(static_cast<double>(document.Points.size()), 0));
    }
    QAction menu{"Undo"};
    testing_support::ScopedRecordingUi ui;
};

TEST_F(UndoTest, TwentySnapshotsKept) {
    TUndo undo(&menu);
    TRoute document;
    for (int i = 0; i < 25; ++i)
        Act(undo, document, "point creation");
    EXPECT_EQ(undo.Count(), 20u);
    for (int i = 0; i < 20; ++i)
        undo.Undo(document);
    EXPECT_EQ(document.Points.size(), 5u); // as before the sixth push
    EXPECT_TRUE(ui->messages.empty());
    undo.Undo(document);
    EXPECT_EQ(ui->LastText(), "Can not cancel");
    EXPECT_EQ(document.Points.size(), 5u);
}

// Undo after Save As: the content comes back, the document stays the file it
// was saved as, and it is modified since that file holds the later content.
TEST_F(UndoTest, UndoKeepsTheNameAndPathAndAfterASaveLeavesTheDocumentModified) {
    TUndo undo(&menu);
    TRoute document;
    document.FileName = "/trips/walk.vmr";
    document.Name = "walk";
    Act(undo, document, "point creation");
    document.Modified = false; // Save As
    document.FileName = "/trips/walk copy.vmr";
    document.Name = "walk copy";
    undo.DocumentSaved(document);
    undo.Undo(document);
    EXPECT_TRUE(document.Points.empty());
    EXPECT_EQ(document.FileName, "/trips/walk copy.vmr");
    EXPECT_EQ(document.Name, "walk copy");
    EXPECT_TRUE(document.Modified);
}

// An import or a GPS download names the document after what it brought: undone,
// the document has its own name back, and the file it was opened from.
TEST_F(UndoTest, UndoGivesBackTheNameTheActionChanged) {
    TUndo undo(&menu);
    TRoute document;
    document.FileName = "/trips/walk.vmr";
    document.Name = "walk";
    undo.Push(document, "GPS data download");
    document.Name = "ACTIVE LOG";
    document.Points.push_back(PointAt(1, 0));
    undo.Undo(document);
    EXPECT_TRUE(document.Points.empty());
    EXPECT_EQ(document.Name, "walk");
    EXPECT_EQ(document.FileName, "/trips/walk.vmr");
}

TEST_F(UndoTest, FiveAboveTwoThousandPoints) {
    TUndo undo(&menu);
    TRoute document;
    for (int i = 0; i < 2001; ++i)
        document.Points.push_back(PointAt(i, 0));
    for (int i = 0; i < 6; ++i)
        undo.Push(document, "x");
    EXPECT_EQ(undo.Count(), 5u);

    // A stack already longer than the lowered limit keeps its length.
    TUndo full(&menu);
    TRoute small;
    for (int i = 0; i < 20; ++i)
        full.Push(small, "x");
    full.Push(document, "x");
    EXPECT_EQ(full.Count(), 20u);
}

// A document replaced whole (an import) moves into its snapshot: the points are the
// very nodes it held, the current point with them, and Undo gives all of it back.
TEST_F(UndoTest, ReplacedDocumentMovesIntoItsSnapshotAndComesBackWhole) {
    TUndo undo(&menu);
    TRoute document;
    document.Name = "walk";
    document.FileName = "/trips/walk.vmr";
    document.Modified = false;
    for (int i = 0; i < 2001; ++i)
        document.Points.push_back(PointAt(i, 0));
    document.SetCurrent(std::next(document.Points.begin(), 7));
    const TWayPoint* node = &*document.Current;
    undo.PushReplaced(document, "Import");
    EXPECT_TRUE(document.Points.empty());
    EXPECT_TRUE(document.Current == document.Points.end());
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(menu.text().toStdString(), "&Cancel Import");
    document.Points.push_back(PointAt(5, 5)); // what the import brings
    document.Name = "track";
    undo.Undo(document);
    ASSERT_EQ(document.Points.size(), 2001u);
    EXPECT_EQ(&*document.Current, node) << "moved, not copied";
    EXPECT_EQ(std::distance(document.Points.begin(), document.Current), 7);
    EXPECT_EQ(document.Name, "walk");
    EXPECT_EQ(document.FileName, "/trips/walk.vmr");
    EXPECT_FALSE(document.Modified);
    // A large snapshot counts as one under the lowered limit, as a copied one does.
    for (int i = 0; i < 6; ++i) {
        TRoute large(document);
        undo.PushReplaced(large, "x");
    }
    EXPECT_EQ(undo.Count(), 5u);
}

TEST_F(UndoTest, ModifiedFlagAndMenu) {
    TUndo undo(&menu);
    TRoute document;
    document.Modified = false; // just saved
    undo.Push(document, "delete point");
    EXPECT_TRUE(document.Modified);
    EXPECT_TRUE(menu.isEnabled());
    EXPECT_EQ(menu.text().toStdString(), "&Cancel delete point");
    undo.Undo(document);
    EXPECT_FALSE(document.Modified);
    undo.Push(document, "x");
    undo.Clear();
    EXPECT_FALSE(menu.isEnabled());
    EXPECT_EQ(menu.text().toStdString(), "Can not cancel");
}

// A change made while the document is saved (a notes or point-notes window
// stays usable) may be in the file in part, whether the writer had passed it or
// not: after it, no step is as saved, and the document stays modified until
// saved again. Without such a change, the state saved is as saved.
TEST_F(UndoTest, AfterASaveWithAChangeMadeMeanwhileNoStepIsAsSaved) {
    struct Case {
        const char* what;
        std::function<void(TRoute&)> change; // as the window makes it
    };
    const std::vector<Case> cases{
        {"route notes, written before", [](TRoute& d) { d.Notes = "typed during the save"; }},
        {"the last point's notes, written after", [](TRoute& d) { d.Points.back().Notes.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TUndo undo(&menu);
        TRoute document;
        for (int i = 0; i < 5000; ++i) // enough to report while it is written
            document.Points.push_back(PointAt(i, 0));
        document.Points.back().Notes = "the key is under the stone";
        document.Notes = "before";
        document.Modified = false;
        undo.Push(document, "notes");
        document.Notes = "saved";
        const std::string file = testing_support::TempFolder() + "walk.vmr";
        bool changed = false;
        platform::TCallbackProgress progress([&](std::int64_t done, std::int64_t total) {
            if (changed || done >= total) return;
            changed = true;
            undo.Push(document, "notes");
            c.change(document);
        });
        ASSERT_TRUE(document.WriteDocument(file, platform::TNameOrigin::User, progress));
        ASSERT_TRUE(changed);
        undo.DocumentSaved(document);
        EXPECT_TRUE(document.Modified) << "the change made meanwhile is not known to be in the file";

        undo.Undo(document);
        EXPECT_EQ(document.Notes, "saved");
        EXPECT_EQ(document.Points.back().Notes, "the key is under the stone");
        EXPECT_TRUE(document.Modified) << "the file may hold the change in part";
        undo.Undo(document);
        EXPECT_EQ(document.Notes, "before");
        EXPECT_TRUE(document.Modified);
    }

    // Nothing changed meanwhile: the state saved is as saved
    TUndo undo(&menu);
    TRoute document;
    for (int i = 0; i < 5000; ++i)
        document.Points.push_back(PointAt(i, 0));
    document.Notes = "before";
    document.Modified = false;
    undo.Push(document, "notes");
    document.Notes = "saved";
    const std::string file = testing_support::TempFolder() + "walk.vmr";
    ASSERT_TRUE(document.WriteDocument(file, platform::TNameOrigin::User, platform::NoProgress()));
    undo.DocumentSaved(document);
    EXPECT_FALSE(document.Modified);
    undo.Push(document, "notes");
    document.Notes = "after";
    EXPECT_TRUE(document.Modified);
    undo.Undo(document);
    EXPECT_EQ(document.Notes, "saved");
    EXPECT_FALSE(document.Modified) << "what the file holds";
    undo.Undo(document);
    EXPECT_EQ(document.Notes, "before");
    EXPECT_TRUE(document.Modified);
}

// Whatever else writes over the document's file (an export the user let replace
// it) leaves no undo step as saved.
TEST_F(UndoTest, AfterTheFileIsWrittenOverNoStepIsAsSaved) {
    TUndo undo(&menu);
    TRoute document;
    document.Modified = false;
    Act(undo, document, "point creation");
    document.Modified.FileReplaced();
    undo.FileReplaced();
    undo.Undo(document);
    EXPECT_TRUE(document.Points.empty());
    EXPECT_TRUE(document.Modified);
}

} // namespace
