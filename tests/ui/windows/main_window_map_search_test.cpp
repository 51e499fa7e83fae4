// The map search through the catalogue: finer and coarser maps, the map under
// the balise or releve shown, the neighbouring map at an edge.
#include "main_window_maps_fixture.h"

using namespace mainWindowTest;

// The question on an unapplied calibration comes only once the search has found
// a map, and is asked with the search's busy state and wait cursor gone; Cancel
// keeps the map and the edit, No opens the found map.
TEST_F(MainWindowMaps, TheMapSearchAsksOfAnUnappliedCalibrationOutsideItsBusyState) {
    const std::string coarse = WriteMap(folder, "coarse", 1000, 500000, 4800000, 10, {{505000, 4805000}});
    const std::string fine = WriteMap(folder, "fine", 1000, 504000, 4804000, 2);
    ASSERT_NO_FATAL_FAILURE(Catalogue({coarse, fine}));
    ShowWindowed();
    window->OpenDocument(coarse);
    struct Seen {
        bool busy, waitCursor;
    };
    std::vector<Seen> asked;
    ui->whileAsked = [&] { asked.push_back({window->IsBusy(), ui->busyNow}); };
    TCalibrationPage& page = window->CalibrationPage();
    const auto startEdit = [&] {
        page.AutoReferential(25000, 150);
        ASSERT_TRUE(window->Document().Scaler.editing);
    };
    ASSERT_NO_FATAL_FAILURE(startEdit());
    ui->messages.clear();
    ui->answers.push_back(platform::Answer::Cancel);
    Item("mnuMapPlus")->trigger();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->LastText(), LoadStr(strid::AskApplyScaleChanges));
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "coarse.png") << "Cancel keeps the map";
    EXPECT_TRUE(window->Document().Scaler.editing) << "and the edit";

    ui->answers.push_back(platform::Answer::No);
    Item("mnuMapPlus")->trigger();
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "fine.png");
    EXPECT_FALSE(window->Document().Scaler.editing);
    EXPECT_FALSE(window->IsBusy());
    ASSERT_EQ(asked.size(), 2u);
    for (const Seen& s : asked) {
        EXPECT_FALSE(s.busy);
        EXPECT_FALSE(s.waitCursor);
    }

    // Nothing finer than the fine map: no map, and no question.
    ASSERT_NO_FATAL_FAILURE(startEdit());
    ui->messages.clear();
    Item("mnuMapPlus")->trigger();
    EXPECT_TRUE(ui->messages.empty()) << ui->LastText();
    EXPECT_TRUE(window->Document().Scaler.editing);
    ui->whileAsked = nullptr;
}

// A coarse map (10 m per pixel) holds a finer one (2 m per pixel) around the
// current point: the search opens the finer, then finds nothing finer, then
// goes back to the coarser, keeping the current point in the middle.
TEST_F(MainWindowMaps, MapSearchOpensTheCataloguesFinerAndCoarserMaps) {
    const std::string coarse = WriteMap(folder, "coarse", 1000, 500000, 4800000, 10, {{505000, 4805000}});
    const std::string fine = WriteMap(folder, "fine", 1000, 504000, 4804000, 2);
    ASSERT_NO_FATAL_FAILURE(Catalogue({coarse, fine}));
    ShowWindowed();
    window->OpenDocument(coarse);
    ASSERT_EQ(window->Document().Scaler.picturePath, folder + "coarse.png");

    EXPECT_FALSE(Item("mnuMapPlus")->autoRepeat()) << "a held shortcut searches once";
    Item("mnuMapPlus")->trigger();
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "fine.png");
    EXPECT_FALSE(window->IsBusy()) << "busy is restored after the search";
    const TWayPoint& point = *window->Document().Current;
    EXPECT_NEAR(point.Screen.x, 500, 1);
    EXPECT_NEAR(point.Screen.y, 500, 1);
    auto* view = window->findChild<TMapView*>(QStringLiteral("scrollMain"));
    const int halfW = (view->width() - view->BarExtent()) / 2;
    EXPECT_NEAR(view->horizontalScrollBar()->value(), 500 - halfW, 19) << "centred on the point";

    Item("mnuMapPlus")->trigger();
    EXPECT_EQ(StatusText(), " No map found");
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "fine.png");

    Item("mnuMapMinus")->trigger();
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "coarse.png");
    EXPECT_FALSE(window->IsBusy());
}

// A big map (10 m a pixel) and a finer one (5 m a pixel) over part of it: the search
// compares metres per picture pixel, so the zoom the map is shown at changes nothing.
TEST_F(MainWindowMaps, MapSearchFindsTheFinerAndCoarserMapAtEveryZoom) {
    const std::string big = WriteMap(folder, "big", 1000, 500000, 4800000, 10, {{505000, 4805000}});
    const std::string finer = WriteMap(folder, "finer", 1000, 503000, 4803000, 5);
    ASSERT_NO_FATAL_FAILURE(Catalogue({big, finer}));
    ShowWindowed();
    auto* cbZoom = window->findChild<QComboBox*>(QStringLiteral("cbZoom"));
    for (const char* zoom : {"5 %", "50 %", "200 %"}) {
        window->OpenDocument(big);
        ASSERT_EQ(window->Document().Scaler.picturePath, folder + "big.png");
        window->SetZoomStep(cbZoom->findText(QString::fromLatin1(zoom)));
        ASSERT_EQ(cbZoom->currentText().toStdString(), zoom);
        Item("mnuMapPlus")->trigger();
        EXPECT_EQ(window->Document().Scaler.picturePath, folder + "finer.png") << "finer at " << zoom;
        Item("mnuMapMinus")->trigger();
        EXPECT_EQ(window->Document().Scaler.picturePath, folder + "big.png") << "coarser at " << zoom;
    }
}

// The search looks under what the page shows: the selected balise on the balises
// page, the current releve on the releves page, else the current point.
TEST_F(MainWindowMaps, MapSearchLooksUnderTheBaliseOrReleveOfThePageShown) {
    // The route's point lies outside the finer map; the balise and the releve inside it.
    const std::string big = WriteMap(folder, "big", 1000, 500000, 4800000, 10, {{501000, 4801000}});
    const std::string finer = WriteMap(folder, "finer", 1000, 503000, 4803000, 5);
    ASSERT_NO_FATAL_FAILURE(Catalogue({big, finer}));
    ShowWindowed();
    const auto inFiner = [](double x, double y) {
        TPos pos;
        pos.x = x;
        pos.y = y;
        return pos;
    };
    const auto showPage = [&](const char* name) {
        window->Pages()->setCurrentWidget(window->findChild<QWidget*>(QLatin1String(name)));
    };
    window->OpenDocument(big);
    TRoute& doc = window->Document();
    showPage("tabRoute");
    Item("mnuMapPlus")->trigger();
    EXPECT_EQ(StatusText(), " No map found") << "the current point has no finer map";
    EXPECT_EQ(&*doc.Current, window->GetReferencePosition());

    if (doc.BaliseSets.empty()) doc.BaliseSets.resize(1);
    TWayPoint balise(inFiner(506000, 4806000), TAltitude(0.0f), true, false, "B", "", "", doc.Scaler);
    doc.BaliseSets[0].AddPoint(balise, doc.Scaler)->Selected = true;
    window->RefreshEditingPages();
    showPage("tabBalises");
    EXPECT_EQ(window->GetReferencePosition(), &doc.BaliseSets[0].Points[0]);
    Item("mnuMapPlus")->trigger();
    EXPECT_EQ(doc.Scaler.picturePath, folder + "finer.png");

    doc.Modified = false;
    window->OpenDocument(big);
    doc.NewReleve(inFiner(504000, 4804000), 100.0, 90.0, "");
    window->RefreshEditingPages();
    showPage("tabReleve");
    EXPECT_EQ(window->GetReferencePosition(), doc.Releves[0].GetFirstPoint());
    Item("mnuMapPlus")->trigger();
    EXPECT_EQ(doc.Scaler.picturePath, folder + "finer.png");
}

// An empty document searches under the middle of the view.
TEST_F(MainWindowMaps, ReferenceOfAnEmptyDocumentIsTheMiddleOfTheView) {
    const std::string big = WriteMap(folder, "big", 1000, 500000, 4800000, 10);
    ShowWindowed();
    window->OpenDocument(big);
    window->MapView()->horizontalScrollBar()->setValue(300);
    window->MapView()->verticalScrollBar()->setValue(200);
    const TRect visible = window->GetVisibleRect();
    const TWayPoint* reference = window->GetReferencePosition();
    ASSERT_NE(reference, nullptr);
    EXPECT_NEAR(reference->Pos.x, 500000 + 10.0 * (visible.left + visible.right) / 2, 10);
    EXPECT_NEAR(reference->Pos.y, 4810000 - 10.0 * (visible.top + visible.bottom) / 2, 10);
}

// Two maps side by side, the eastern one overlapping the western by 400 m: a
// Ctrl+click 40 pixels inside the western map's right edge opens the eastern map
// with the clicked place in view; 70 pixels inside it does nothing.
TEST_F(MainWindowMaps, CtrlClickNearAnEdgeOpensTheNeighbouringMap) {
    const std::string west = WriteMap(folder, "west", 1000, 500000, 4800000, 10, {{505000, 4805000}});
    const std::string east = WriteMap(folder, "east", 1000, 509600, 4800000, 10);
    ASSERT_NO_FATAL_FAILURE(Catalogue({west, east}));
    ShowWindowed();
    window->OpenDocument(west);
    ASSERT_EQ(window->Document().Scaler.picturePath, folder + "west.png");
    ASSERT_DOUBLE_EQ(window->Document().Scaler.zoom, 1.0);
    QWidget* box = window->MapView()->PaintBox();
    const auto ctrlClick = [&](QPoint at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(box->mapToGlobal(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::ControlModifier);
            QCoreApplication::sendEvent(box, &event);
        }
    };
    ctrlClick(QPoint(930, 500));
    EXPECT_EQ(window->Document().Scaler.picturePath, folder + "west.png") << "70 pixels inside: no edge";
    ctrlClick(QPoint(960, 500));
    ASSERT_EQ(window->Document().Scaler.picturePath, folder + "east.png");
    EXPECT_EQ(window->Document().Points.size(), 1u) << "the route stays";
    // The clicked place (509600 E) is the eastern map's left edge, at mid-height.
    const TRect visible = window->GetVisibleRect();
    EXPECT_EQ(visible.left, 0);
    EXPECT_NEAR((visible.top + visible.bottom) / 2.0, 500, window->MapView()->BarExtent() + 10);
}
