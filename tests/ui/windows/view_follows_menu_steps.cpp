// The steps of the Display and Options menus and of the options page.
#include "view_follows_changes_fixture.h"

namespace mainWindowTest {

// Builds the ordered steps that change the view from the Display and Options menus, then from the
// options page. A step pairs a name with a preparation and the change itself, and `none` fills the
// preparation where nothing has to be set up. Order matters, since steps build on the state left
// before them: the second mnuShowAlt trigger reverses the first, and the page steps need the
// tabOptions that "route colour chosen" opens. `trip` is captured by value because the lambdas
// outlive this call.
std::vector<TStep> ViewFollowsChanges::MenuSteps(const std::string& trip) {
    const auto none = [](T&) {};
    return {
        // ---- The Display and Options menus ----
        {"Show un-named points with altitude (off)", none, [](T& t) { t.Item("mnuShowAlt")->trigger(); }},
        {"Show un-named points with altitude (on)", none, [](T& t) { t.Item("mnuShowAlt")->trigger(); }},
        {"Grid overlay, OK", none,
         [](T& t) {
             t.WithDialog<TfrmSpecialGrid>(
                 [](TfrmSpecialGrid& dialog) {
                     dialog.cbStep->setCurrentIndex(dialog.cbStep->findText(QStringLiteral("0.25")));
                     dialog.btOk->click();
                 },
                 [&t] { t.Item("mnuSpecialGrid")->trigger(); });
         }},
        {"Palettes, OK",
         [](T& t) {
             GetOptions().RoutePalette = pmSlopes;
             GetSlopePalette()->Intervals = {{-100, 100, 0x00FF00}};
             t.OptionsSet();
         },
         [](T& t) {
             t.WithDialog<TfrmPalettes>(
                 [](TfrmPalettes& dialog) {
                     dialog.btDefaultClick();
                     dialog.btOkClick();
                 },
                 [&t] { t.Item("mnuPalettes")->trigger(); });
         }},
        {"Overlay with other routes, OK",
         [trip](T& t) {
             // The options outlast a step, so the pmSlopes set for the Palettes step is switched
             // off before the overlay is drawn.
             GetOptions().RoutePalette = pmNone;
             t.OptionsSet();
             TRoute other;
             // The calibration is copied before the points are added, so the second route lies on
             // the same map, from pixel (60, 300) to (300, 380).
             other.Scaler.Assign(t.Doc().Scaler);
             other.AddPoint(MapAt(QPoint(60, 300)), TAltitude(800.0f), false, false, "", "");
             other.AddPoint(MapAt(QPoint(300, 380)), TAltitude(800.0f), false, false, "", "");
             ASSERT_TRUE(other.WriteDocument(trip, platform::TNameOrigin::User));
         },
         [trip](T& t) {
             t.WithDialog<TfrmTrips>(
                 [trip](TfrmTrips& dialog) {
                     dialog.AddFiles({trip});
                     dialog.accept();
                 },
                 [&t] { t.Item("mnuTrips")->trigger(); });
         }},
        {"point notes typed", none,
         [](T& t) {
             t.Item("mnuPointNotes")->trigger();
             // The notes window is still open when trigger() returns, so it is found among the
             // main window's children, without WithDialog.
             auto* notes = t.window->findChild<TfrmPointNotes*>();
             ASSERT_NE(notes, nullptr);
             notes->memNotes->setPlainText(QStringLiteral("a spring"));
             // setPlainText leaves the text document marked unmodified, unlike real typing, so the
             // flag is set by hand before the commit.
             notes->memNotes->document()->setModified(true);
             notes->CommitNotes();
             notes->close();
         }},
        {"Hide tabs", none, [](T& t) { t.Item("mnuHideTabs")->trigger(); }},
        {"Show tabs", none, [](T& t) { t.Item("mnuHideTabs")->trigger(); }},
        // ---- The options page ----
        {"route colour chosen", [](T& t) { t.Open("tabOptions"); },
         [](T& t) {
             TOptionsPage& page = t.Options();
             page.cbColors->setCurrentIndex(0);
             page.cbColorsClick();
             // The XOR inverts the 24 colour bits, so the new colour differs whatever was shown:
             // 0x0000FF becomes 0xFFFF00.
             page.panColors->SetColour(page.panColors->Colour() ^ 0xFFFFFF);
             page.OnChangeOption(page.panColors);
         }},
        {"pen width chosen", none,
         [](T& t) {
             TOptionsPage& page = t.Options();
             page.cbSizes->setCurrentIndex(0);
             page.cbColorsClick();
             page.udSize->setValue(page.udSize->value() + 3);
         }},
        {"route palette chosen", none,
         [](T& t) {
             TOptionsPage& page = t.Options();
             // The enum value is used as the list index, so the entries of cbRoutePalette must
             // stand in the order of the palette modes.
             page.cbRoutePalette->setCurrentIndex(pmRelativeAltitudes);
             page.OnChangeOption(page.cbRoutePalette);
         }},
        {"transparency ticked", none,
         [](T& t) {
             TOptionsPage& page = t.Options();
             page.chkTransparent->setChecked(!page.chkTransparent->isChecked());
             page.OnChangeOption(page.chkTransparent);
         }},
        {"referential shown", none,
         [](T& t) {
             TOptionsPage& page = t.Options();
             page.chkRepere->setChecked(!page.chkRepere->isChecked());
             page.OnChangeOption(page.chkRepere);
         }},
        {"options Undo", none, [](T& t) { t.Options().btRestoreOptions->click(); }},
    };
}

} // namespace mainWindowTest
