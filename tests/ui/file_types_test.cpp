/*
 * Checks how the program's document type is made known to a desktop: the MIME package and desktop
 * entry as text, the icon pictures, and the files that RegisterFileTypesForUser writes. The tests
 * that register first point the XDG folders into a temporary folder with ScopedXdgHome, then read
 * the result from the recorded messages. The files under TERVOLEN_SOURCE_DATA are what the
 * generated texts and installed icons are compared with, and outside programs judge the XML and
 * the pictures.
 */
#include "ui/file_types.h"
#include "ui/program_icon.h"

#include "peers.h"
#include "recording_ui.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

// XDG_DATA_HOME and XDG_CONFIG_HOME in a temporary folder for the lifetime of a test.
class ScopedXdgHome {
public:
    // The old values are read in the initializer list, before the body overwrites them. root must
    // end with a slash, as the folder names are joined straight to it.
    explicit ScopedXdgHome(const std::string& root)
        : oldData(qgetenv("XDG_DATA_HOME")), oldConfig(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(root + "data"));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root + "config"));
    }
    // The environment belongs to the whole process, so later tests would otherwise still see the
    // temporary folders.
    ~ScopedXdgHome() {
        Restore("XDG_DATA_HOME", oldData);
        Restore("XDG_CONFIG_HOME", oldConfig);
    }

private:
    // A variable that was unset and one that was empty both arrive here as empty. Both end up
    // unset, which the XDG rules treat alike.
    static void Restore(const char* name, const QByteArray& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray oldData;
    QByteArray oldConfig;
};

} // namespace

TEST(FileTypes, MimePackageIsWellFormedXml) {
    REQUIRE_PEER("xmllint");
    const std::string folder = testing_support::TempFolder();
    // The name holds "<", "&" and ">", which would break the XML if they were put in unescaped.
    testing_support::WriteBytes(folder + "vmr.xml", VmrMimePackage("Tervolen <&> File"));
    // With --noout the parsed document is not printed, and the exit code tells whether it parsed.
    const auto result = testing_support::RunPeer("xmllint", {"--noout", folder + "vmr.xml"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST(FileTypes, DesktopEntryListsBothTypesAndQuotesTheProgram) {
    const std::string entry = DesktopEntry("Tervolen", "/opt/my maps/tervolen");
    EXPECT_NE(entry.find("MimeType=application/x-tervolen-vmr;application/gpx+xml;\n"), std::string::npos);
    // The path has a space, so without the quotes it would be split into two arguments. %f is
    // where the desktop puts the file to open, and stays outside the quotes.
    EXPECT_NE(entry.find("Exec=\"/opt/my maps/tervolen\" %f\n"), std::string::npos);
    // The line breaks on both sides make this match the whole line: a bare name, looked up in the
    // icon theme, and not a path.
    EXPECT_NE(entry.find("\nIcon=tervolen\n"), std::string::npos) << entry;
}

// The PNG pictures of the icon are what rsvg-convert renders from its drawing, pixel
// for pixel, as ImageMagick compares them.
TEST(FileTypes, TheIconPicturesAreRenderedFromItsDrawing) {
    REQUIRE_PEER("rsvg-convert");
    REQUIRE_PEER("compare");
    const std::string folder = testing_support::TempFolder();
    const std::string icons = TERVOLEN_SOURCE_DATA "/icons/";
    for (const int size : ProgramIconSizes()) {
        SCOPED_TRACE(size);
        const std::string rendered = folder + std::to_string(size) + ".png";
        const auto render =
            testing_support::RunPeer("rsvg-convert", {"-w", std::to_string(size), "-h", std::to_string(size),
                                                      icons + "tervolen.svg", "-o", rendered});
        ASSERT_EQ(render.exitCode, 0) << render.err;
        // The AE metric counts the pixels that differ and prints the count on the error stream,
        // hence compared.err below. "null:" throws away the difference picture.
        const auto compared = testing_support::RunPeer(
            "compare",
            {"-metric", "AE", icons + "tervolen-" + std::to_string(size) + ".png", rendered, "null:"});
        EXPECT_EQ(compared.exitCode, 0) << "pixels that differ: " << compared.err;
    }
}

// Compared byte for byte, so a change to either generating function needs the same change in the
// packaged file. The packaged entry starts the program by its bare name, not by a path.
TEST(FileTypes, PackagedFilesMatchWhatTheProgramRegisters) {
    EXPECT_EQ(testing_support::ReadBytes(TERVOLEN_SOURCE_DATA "/tervolen-vmr.xml"),
              VmrMimePackage("Tervolen File"));
    EXPECT_EQ(testing_support::ReadBytes(TERVOLEN_SOURCE_DATA "/tervolen.desktop"),
              DesktopEntry("Tervolen", "tervolen"));
}

// The shared-mime-info database built from our package knows ".vmr".
TEST(FileTypes, RegistrationTeachesTheMimeDatabaseTheDocumentType) {
    REQUIRE_PEER("update-mime-database");
    const std::string root = testing_support::TempFolder();
    // Must stand before the registration, which finds its folders through these variables.
    const ScopedXdgHome home(root);
    testing_support::ScopedRecordingUi ui;
    platform::SetApplicationTitle("Tervolen");
    RegisterFileTypesForUser();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->LastText(), "File extension registered");
    // globs2 is written by update-mime-database, so the type found here shows that the database
    // was rebuilt and not only that the package was copied. Its lines begin with a weight, which
    // the search leaves out.
    const std::string globs = testing_support::ReadBytes(root + "data/mime/globs2");
    EXPECT_NE(globs.find("application/x-tervolen-vmr:*.vmr"), std::string::npos) << globs;
    EXPECT_NE(testing_support::ReadBytes(root + "data/applications/tervolen.desktop").find("MimeType="),
              std::string::npos);
    // The icon the desktop entry names, in the user's icon theme.
    const std::string icons = TERVOLEN_SOURCE_DATA "/icons/";
    for (const int size : ProgramIconSizes()) {
        const std::string png =
            testing_support::ReadBytes(root + "data/icons/hicolor/" + std::to_string(size) + "x" +
                                       std::to_string(size) + "/apps/tervolen.png");
        // Checked apart, because two empty results would pass the comparison that follows.
        EXPECT_FALSE(png.empty()) << size;
        EXPECT_EQ(png, testing_support::ReadBytes(icons + "tervolen-" + std::to_string(size) + ".png"))
            << size;
    }
    EXPECT_EQ(testing_support::ReadBytes(root + "data/icons/hicolor/scalable/apps/tervolen.svg"),
              testing_support::ReadBytes(icons + "tervolen.svg"));
}

TEST(FileTypes, AFolderThatCannotBeWrittenSaysSo) {
    const std::string root = testing_support::TempFolder();
    // A regular file under that name stops folders from being made below it for any user, while
    // root would pass over missing write permission.
    testing_support::WriteBytes(root + "data", "a file where the data folder should be");
    const ScopedXdgHome home(root);
    testing_support::ScopedRecordingUi ui;
    RegisterFileTypesForUser();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->LastText(), "Unable to register file extension");
    EXPECT_EQ(ui->messages.back().icon, platform::MessageIcon::Warning);
}
