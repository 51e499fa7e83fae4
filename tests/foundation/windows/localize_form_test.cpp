/*
 * Builds forms in code, runs them through LocalizeForm or SetFormLanguage, and compares the texts
 * that the widgets then show. A text is found in one of two ways: by a number tagged on the
 * component, or by a key such as "_close" standing in the text itself. Texts with neither must
 * come through unchanged. The current language and the drop-down handler outlive a form, so the
 * fixture resets both after each test.
 */
#include "foundation/lang_strings.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/localize_form.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The parent goes last, after the widget's own arguments, as Qt constructors expect: a table made
// with 1, 1 gets rows, columns, parent. Tag 0 means that no tag is set at all, while -1 is really
// stored.
template <typename T, typename... Args> T* Make(QWidget* parent, const char* name, int tag, Args&&... args) {
    T* w = new T(std::forward<Args>(args)..., parent);
    w->setObjectName(name);
    if (tag != 0) SetComponentTag(w, tag);
    return w;
}

// A group box marked so that its tag also numbers its buttons: with tag 4000 the title is text
// 4000 and the buttons are 4001, 4002 and so on. The mark has to be set before the form is
// localized.
QGroupBox* RadioGroup(QWidget* parent, const char* name, int tag, const QString& title,
                      const QStringList& items) {
    auto* group = Make<QGroupBox>(parent, name, tag, title);
    MarkRadioGroup(group);
    auto* layout = new QVBoxLayout(group);
    for (const QString& item : items)
        layout->addWidget(new QRadioButton(item, group));
    return group;
}

// Gives the texts in the order the buttons were created, which is the order of the items passed to
// RadioGroup.
QStringList RadioTexts(QGroupBox* group) {
    QStringList texts;
    for (QRadioButton* b : group->findChildren<QRadioButton*>())
        texts << b->text();
    return texts;
}

class LocalizeFormTest : public ::testing::Test {
protected:
    // Runs even when an assertion ended the test early, so the next one starts in language 0 and
    // without a handler that writes to another test's variables.
    void TearDown() override {
        SetCurrentLanguage(0);
        ComboDropDownHandler().Install(nullptr);
    }
};

} // namespace

TEST_F(LocalizeFormTest, TaggedComponentsTakeTheirTexts) {
    // The gaps are deliberate: 4004, 4101 and 4999 have no entry, and the components that lead to
    // them must keep the text they were built with.
    const ScopedStrings texts({{4000, "Units"},
                               {4001, "Metres"},
                               {4002, "Feet"},
                               {4003, "Miles"},
                               {4100, "First"},
                               {4102, "Third"},
                               {4200, "Options"},
                               {4300, "File"},
                               {4400, "Page"},
                               {4500, "Name:"}});
    QWidget form;
    SetComponentTag(&form, 4200);
    auto* bar = new QMenuBar(&form);
    QMenu* file = bar->addMenu(QStringLiteral("&Fichier"));
    SetComponentTag(file, 4300);
    QAction* newItem = file->addAction(QStringLiteral("&Nouveau"));
    newItem->setObjectName("mnuNew");
    // This number is not among the texts above, so "&New" has to come from the program's own
    // strings.
    SetComponentTag(newItem, strid::MenuNew);
    QAction* untagged = file->addAction(QStringLiteral("&Ouvrir"));
    auto* keep = Make<QPushButton>(&form, "btKeep", 4999, QStringLiteral("Annuler"));
    auto* label = Make<QLabel>(&form, "lbName", 4500, QStringLiteral("Nom :"));
    QGroupBox* group = RadioGroup(&form, "rgUnits", 4000, "Unités", {"Mètres", "Pieds", "Milles"});
    // One button more than there are texts: "d" would be 4004, so it stays while the three before
    // it change.
    QGroupBox* shortGroup = RadioGroup(&form, "rgShort", 4000, "Unités", {"a", "b", "c", "d"});
    // A plain group box: its radio buttons keep numbers of their own.
    auto* plainGroup = Make<QGroupBox>(&form, "grpFrom", 4000, QStringLiteral("De"));
    auto* tagged = Make<QRadioButton>(plainGroup, "opRecord", 4102, QStringLiteral("Relevé"));
    // A tag of -1 stands for no text. In a plain box the button's position gives it no number
    // either, so "Point :" stays.
    auto* untaggedRadio = Make<QRadioButton>(plainGroup, "opClic", -1, QStringLiteral("Point :"));
    // Items count from the tag itself, not from the one after it as radio buttons do: item 0 is
    // 4100, item 1 is 4101, item 2 is 4102.
    auto* combo = Make<QComboBox>(&form, "cbOrder", 4100);
    combo->addItems({"Premier", "Deuxième", "Troisième"});
    auto* tabs = Make<QTabWidget>(&form, "tabMain", 0);
    auto* page = new QWidget;
    page->setObjectName("tsPage");
    // The tag sits on the page, but its text appears on the tab that the tab widget draws for it.
    SetComponentTag(page, 4400);
    tabs->addTab(page, QStringLiteral("Onglet"));

    LocalizeForm(&form);

    EXPECT_EQ(newItem->text(), "&New");
    EXPECT_EQ(untagged->text(), "&Ouvrir");
    EXPECT_EQ(file->title(), "File");
    EXPECT_EQ(form.windowTitle(), "Options");
    EXPECT_EQ(keep->text(), "Annuler"); // 4999 has no text
    EXPECT_EQ(label->text(), "Name:");
    EXPECT_EQ(group->title(), "Units");
    EXPECT_EQ(RadioTexts(group), QStringList({"Metres", "Feet", "Miles"}));
    EXPECT_EQ(RadioTexts(shortGroup), QStringList({"Metres", "Feet", "Miles", "d"})); // 4004 has no text
    EXPECT_EQ(plainGroup->title(), "Units");
    EXPECT_EQ(tagged->text(), "Third");
    EXPECT_EQ(untaggedRadio->text(), "Point :");
    EXPECT_EQ(combo->itemText(0), "First");
    EXPECT_EQ(combo->itemText(1), "Deuxième"); // 4101 has no text
    EXPECT_EQ(combo->itemText(2), "Third");
    EXPECT_EQ(tabs->tabText(0), "Page");
}

// After the first pass the keys are gone from the widgets, which show translated words instead.
// Later passes can succeed only if the first one remembered which text belongs where, so the test
// goes to language 1 and back to 0.
TEST_F(LocalizeFormTest, SwitchingLanguagesRestoresEveryText) {
    QWidget form;
    auto* route = Make<QPushButton>(&form, "btRoute", 0, QStringLiteral("_transfer_route"));
    route->setToolTip(QStringLiteral("_tranfser_map"));
    auto* plain = Make<QPushButton>(&form, "btPlain", 0, QStringLiteral("Bouton"));
    plain->setToolTip(QStringLiteral("Une aide"));
    // Tagged with the number of a key instead of showing the key, so "Fermer" is replaced although
    // it does not look like one.
    auto* close = Make<QLabel>(&form, "lbClose", FindLangStringId("_close"), QStringLiteral("Fermer"));
    QGroupBox* group = RadioGroup(&form, "rgFolder", 0, "_sync_dir_box",
                                  {"_use_device_folder", "_use_specific_folder", "Fixe"});
    auto* combo = Make<QComboBox>(&form, "cbAction", 0);
    combo->addItems({"_transfer_route", "_tranfser_map", "_reload_tracks"});
    // Selects the last item, so that check can tell whether rewriting the items moved the
    // selection.
    combo->setCurrentIndex(2);
    auto* tree = Make<QTreeWidget>(&form, "lvTracks", 0);
    tree->setHeaderLabels({"_untitled", "Taille"});
    auto* table = Make<QTableWidget>(&form, "tbFiles", 0, 1, 1);
    table->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("_reading_file")));

    // routeText serves twice, for the button and for the first combo item, since both began with
    // the same key.
    const auto check = [&](const char* routeText, const char* mapHint, const char* closeText, const char* box,
                           const QStringList& radios, const char* reload, const char* untitled,
                           const char* reading) {
        EXPECT_EQ(route->text(), routeText);
        EXPECT_EQ(route->toolTip(), mapHint);
        EXPECT_EQ(plain->text(), "Bouton");
        EXPECT_EQ(plain->toolTip(), "Une aide");
        EXPECT_EQ(close->text(), closeText);
        EXPECT_EQ(group->title(), box);
        EXPECT_EQ(RadioTexts(group), radios);
        EXPECT_EQ(combo->itemText(0), routeText);
        EXPECT_EQ(combo->itemText(2), reload);
        EXPECT_EQ(combo->currentIndex(), 2);
        EXPECT_EQ(tree->headerItem()->text(0), untitled);
        EXPECT_EQ(tree->headerItem()->text(1), "Taille");
        EXPECT_EQ(table->horizontalHeaderItem(0)->text(), reading);
    };

    SetFormLanguage(&form, 0);
    EXPECT_EQ(GetCurrentLanguage(), 0);
    check("Transfer Route", "Transfer Map", "Close", "Synchronization folder",
          {"Use device synchronization folder:", "Use a specific synchronization folder:", "Fixe"},
          "Refresh list", "<untitled>", "Reading: ");
    // The pass leaves its finding in the tag: -1 for a text that is no key, the number of the
    // string for one that is.
    EXPECT_EQ(ComponentTag(plain), -1);
    EXPECT_EQ(ComponentTag(route), FindLangStringId("_transfer_route"));

    SetFormLanguage(&form, 1);
    EXPECT_EQ(GetCurrentLanguage(), 1);
    check("Transférer le parcours", "Transférer la carte", "Fermer", "Dossier de synchronisation",
          {"Utiliser le dossier de synchronisation de l'appareil :",
           "Utiliser un dossier de synchronisation spécifique :", "Fixe"},
          "Actualiser la liste", "<sans titre>", "Lecture : ");

    SetFormLanguage(&form, 0);
    check("Transfer Route", "Transfer Map", "Close", "Synchronization folder",
          {"Use device synchronization folder:", "Use a specific synchronization folder:", "Fixe"},
          "Refresh list", "<untitled>", "Reading: ");
}

// The remembered key must not win over a hint set since: the second pass has to give the text of
// "_untitled", not "_close" in the other language.
TEST_F(LocalizeFormTest, HintSetAgainByCodeIsReadAfresh) {
    QWidget form;
    auto* button = Make<QPushButton>(&form, "btGo", 0, QStringLiteral("Go"));
    button->setToolTip(QStringLiteral("_close"));
    SetFormLanguage(&form, 1);
    EXPECT_EQ(button->toolTip(), "Fermer");
    button->setToolTip(QStringLiteral("_untitled"));
    SetFormLanguage(&form, 0);
    EXPECT_EQ(button->toolTip(), "<untitled>");
}

TEST_F(LocalizeFormTest, CombosShowTheScreenAndCallTheDropDownHandler) {
    QWidget form;
    auto* combo = Make<QComboBox>(&form, "cbSort", 0);
    combo->addItems({"a", "b", "c"});
    auto* empty = Make<QComboBox>(&form, "cbEmpty", 0);
    // Kept for the handler, which captures nothing: this run's own, whatever a run before left.
    static QComboBox* dropped;
    static int calls;
    dropped = nullptr;
    calls = 0;
    ComboDropDownHandler().Install([](QComboBox* c) {
        dropped = c;
        ++calls;
    });
    LocalizeForm(&form);
    LocalizeForm(&form); // a second pass does not call the handler twice

    // The list may be as long as the screen is high, in whole rows: 1080 pixels and rows of 18
    // give 60 entries. A combo without items has no row to measure and counts 13 pixels a row,
    // which gives 83.
    const int screenHeight = combo->screen()->geometry().height();
    const int itemHeight = combo->view()->sizeHintForRow(0);
    // Stops here when there is no usable row height, since the next check divides by it.
    ASSERT_GT(itemHeight, 0);
    EXPECT_EQ(combo->maxVisibleItems(), screenHeight / itemHeight);
    EXPECT_EQ(empty->maxVisibleItems(), screenHeight / 13);

    form.show();
    combo->showPopup();
    EXPECT_EQ(dropped, combo);
    EXPECT_EQ(calls, 1);
    // Closes the popup before the form that owns the combo goes out of scope.
    combo->hidePopup();
}
