#pragma once
// The print window on a four-point document, shown, and what its tests do with
// it as the user would: type into a field and leave it, click, look at the preview.
#include "../output_test_support.h"

#include "foundation/print_params.h"
#include "output/windows/print_dialog.h"
#include "peers.h"
#include "recording_ui.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>

#include <string>

class PrintDialogTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        AddPoint(150, 150, 100.0f);
        AddPoint(600, 300, 350.0f);
        AddPoint(800, 650, 200.0f, true);
        AddPoint(850, 700, 210.0f);
        folder = testing_support::TempFolder();
        dialog.resize(900, 640);
        dialog.show();
        dialog.Setup(&route, &params);
    }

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

    testing_support::ScopedRecordingUi ui;
    TPrintParams params;
    TfrmPrint dialog;
    std::string folder;
};
