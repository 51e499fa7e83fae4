// Names, notes and paths with characters that Windows-1252 lacks survive a save
// and a read: such a document is written whole in UTF-8 after a byte-order mark.
#include "document_test_support.h"

#include <QDir>

namespace {

const std::string kPolish = "\u0141\u00F3d\u017A";                                    // Łódź
const std::string kGreek = "\u039A\u03BF\u03C1\u03C5\u03C6\u03AE \u0391\u03B8\u03C9"; // Κορυφή Αθω

class DocumentForeignTextTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeUtmFrame(route.Scaler, 448000, 5411000, 1000);
    }
    // A file in a folder of that name under the test folder.
    std::string InFolder(const std::string& folder, const std::string& name, const std::string& bytes = "") {
        const std::string dir = Folder().root + folder + "/";
        QDir().mkpath(QString::fromStdString(dir));
        if (!bytes.empty()) testing_support::WriteBytes(dir + name, bytes);
        return dir + name;
    }
    TRoute route;
};

TEST_F(DocumentForeignTextTest, PolishFoldersAndGreekNamesSurviveSaveAndRead) {
    const std::string picture = InFolder("maps/" + kPolish, "mapa.jpg", "picture");
    route.Scaler.picturePath = picture;
    route.Notes = "Trip to " + kPolish + "\r\n" + kGreek;
    TWayPoint summit = PointAt(448120, 5411230, 1250);
    summit.Name = kGreek;
    summit.Notes = "\u00A4 marker, \u00B0 degree, " + kPolish;
    route.Points.push_back(summit);
    route.Points.push_back(PointAt(448900, 5410800, 1310));

    // A beacon file and a trip kept in the Polish folder too.
    TRoute other;
    MakeUtmFrame(other.Scaler, 448000, 5411000, 1000);
    TWayPoint hut = PointAt(448700, 5411700, 1100);
    hut.Name = "Schronisko " + kPolish;
    other.Points.push_back(hut);
    const std::string otherPath = InFolder("maps/" + kPolish, "szlak.vmr");
    ASSERT_TRUE(other.WriteDocument(otherPath, platform::TNameOrigin::User));
    route.AddBaliseSet(otherPath);
    ASSERT_TRUE(route.AddTrip(otherPath));

    const std::string path = InFolder("docs", "trip.vmr");
    ASSERT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));
    EXPECT_TRUE(testing_support::ReadBytes(path).starts_with("\xEF\xBB\xBF#TERVOLEN DATA FILE\r\n"));

    TRoute read;
    ASSERT_TRUE(read.ReadDocument(path));
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(read.Scaler.picturePath, picture);
    EXPECT_EQ(read.Notes, route.Notes);
    ASSERT_EQ(read.Points.size(), 2u);
    EXPECT_EQ(read.Points.front().Name, kGreek);
    EXPECT_EQ(read.Points.front().Notes, summit.Notes);
    ASSERT_EQ(read.BaliseSets.size(), 2u);
    EXPECT_EQ(read.BaliseSets[1].FileName, otherPath);
    ASSERT_EQ(read.BaliseSets[1].Points.size(), 1u);
    EXPECT_EQ(read.BaliseSets[1].Points[0].Name, hut.Name);
    ASSERT_EQ(read.Trips.size(), 1u);
    EXPECT_EQ(read.Trips[0].FileName, otherPath);

    // Written again, the same text.
    const std::string again = InFolder("docs", "again.vmr");
    ASSERT_TRUE(read.WriteDocument(again, platform::TNameOrigin::User));
    EXPECT_EQ(WithoutSavedLine(testing_support::ReadBytes(again)),
              WithoutSavedLine(testing_support::ReadBytes(path)));
}

// The same document without the foreign characters stays in Windows-1252, its
// markers single bytes.
TEST_F(DocumentForeignTextTest, ADocumentThatFitsTheCodePageHasNoMark) {
    TWayPoint summit = PointAt(448120, 5411230, 1250);
    summit.Name = "Sommet \u00E9t\u00E9";
    route.Points.push_back(summit);
    const std::string path = InFolder("docs", "plain.vmr");
    ASSERT_TRUE(route.WriteDocument(path, platform::TNameOrigin::User));
    const std::string bytes = testing_support::ReadBytes(path);
    EXPECT_TRUE(bytes.starts_with("#TERVOLEN DATA FILE\r\n"));
    EXPECT_NE(bytes.find("Sommet \xE9t\xE9"), std::string::npos) << bytes;
    EXPECT_FALSE(platform::LooksLikeUtf8(bytes));
}

} // namespace
