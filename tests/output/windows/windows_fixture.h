#pragma once
// What the export and print windows' tests start from: the first points of one walk
// on the output tests' calibrated map, a folder of the test's own, the user's answers
// scripted; the export window set up on that document, its pages clicked as a user
// clicks them; the print window shown on it, its fields typed into and left, its
// boxes clicked, its preview looked at.
#include "../output_test_support.h"

#include "foundation/options.h"
#include "foundation/print_params.h"
#include "output/windows/export_dialog.h"
#include "output/windows/print_dialog.h"
#include "peers.h"
#include "recording_ui.h"
#include "window_wait.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstddef>
#include <iterator>
#include <string>

class WindowsTest : public OutputTest {
protected:
    // The walk's first `points` points (the third starts a section).
    void AddWalk(std::size_t points) {
        static const struct {
            double x, y;
            float altitude;
            bool sectionStart;
        } walk[] = {{150, 150, 100.0f, false},
                    {600, 300, 350.0f, false},
                    {800, 650, 200.0f, true},
                    {850, 700, 210.0f, false}};
        for (std::size_t i = 0; i < points && i < std::size(walk); ++i)
            AddPoint(walk[i].x, walk[i].y, walk[i].altitude, walk[i].sectionStart);
    }
    // The document is `name` in a folder of the test's own, and no export folder is
    // remembered: the export window proposes that folder.
    void NameDocument(const std::string& name) {
        folder = testing_support::TempFolder();
        route.FileName = folder + name;
        GetOptions().ExportDirHTML.clear();
    }

    testing_support::ScopedRecordingUi ui;
    std::string folder;
};

class ExportWindowTest : public WindowsTest {
protected:
    // The window set up on the document, as each opening sets it up.
    void Open() { dialog.Setup(&route, {&route.Scaler}, {"UTM"}, 0); }
    // Clicks the tab of the index-th page.
    void ClickTab(int index) {
        QTabBar* bar = dialog.pgExport->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(dialog.pgExport->currentIndex(), index);
    }
    // Clicks the tab of kind's page.
    void ClickPage(TExportKind kind) {
        for (int i = 0; i < dialog.pgExport->count(); ++i)
            if (dialog.pgExport->widget(i)->property("exportKind").toInt() == kind) ClickTab(i);
        ASSERT_EQ(dialog.ExportKind(), kind);
    }

    TfrmExport dialog;
};

class PrintDialogTest : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        AddWalk(4);
        folder = testing_support::TempFolder();
        dialog.resize(900, 640);
        dialog.show();
        dialog.Setup(&route, &params);
    }

    // The window activated as the window system activates it: its fields then take the keys.
    void Activate() { ASSERT_TRUE(testing_support::ActivateWindow(dialog)); }
    template <class T> T* Child(const char* name) {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Types into a field and leaves it.
    void Type(const char* name, const char* text) {
        QLineEdit* edit = Child<QLineEdit>(name);
        edit->setText(QString::fromUtf8(text));
        dialog.OnInputChange(edit);
    }
    // Shows the page that holds the field, as a click on its tab does.
    void ShowPageOf(const char* name) {
        auto* pages = Child<QTabWidget>("tabPrint");
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(Child<QWidget>(name))) pages->setCurrentIndex(i);
    }
    // Clicks into the field, on its page, and types over what it shows, as a user does
    // (the window active).
    void TypeOver(const char* name, const char* text) {
        ShowPageOf(name);
        QLineEdit* edit = Child<QLineEdit>(name);
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_EQ(dialog.focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    void Click(const char* name) {
        QAbstractButton* button = Child<QAbstractButton>(name);
        button->click();
    }
    QImage Preview() { return Child<QWidget>("ptbPreview")->grab().toImage(); }
    // The document saved as "route.vmr" and the window opened on it: its list of maps.
    QComboBox* MapsOfSavedDocument() {
        const std::string document = folder + "route.vmr";
        if (!route.WriteDocument(document, platform::TNameOrigin::User)) return nullptr;
        route.FileName = document;
        dialog.Setup(&route, &params);
        QComboBox* maps = Child<QComboBox>("cbMaps");
        return maps->isEnabled() ? maps : nullptr;
    }
    void SetFit(int mode) {
        Child<QComboBox>("cbFit")->setCurrentIndex(mode);
        dialog.rdgFitModeClick();
    }
    // The elevation-curve page at 100 m along and 100 m up per centimetre, a named summit on it.
    void ShowCurvePage() {
        std::next(route.Points.begin())->Name = "Summit";
        params.ScaleX = 0.1;
        params.ScaleXUnit = duKilometers;
        params.ScaleY = 100.0f;
        dialog.Setup(&route, &params);
        Child<QTabWidget>("tabPrint")->setCurrentWidget(Child<QWidget>("tsDeniv"));
    }
    static int Ink(const QImage& image) {
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != qRgb(255, 255, 255);
        return ink;
    }

    TPrintParams params;
    TfrmPrint dialog;
};
