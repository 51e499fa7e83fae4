/*
 * Walks a window's object tree and replaces its texts by string number, in two separate passes.
 * LocalizeForm loads the text for a number already set as a component's tag. TranslateForm also
 * finds numbers from the present texts, through ParseLangRef and TranslateText, and writes them
 * back for later passes to use. Both take their objects from Components, and use Caption to read
 * and write the text of unlike widgets in one way. The drop-down handler is process-wide and must
 * be set before AdjustCombos runs, or that run adds no watch to the combo boxes.
 */
#include "foundation/windows/localize_form.h"

#include "foundation/lang_strings.h"
#include "foundation/string_table.h"
#include "platform/exception_barrier.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

// Where a translated hint and a translated radio item keep "text NUL number".
constexpr char kHintRefProperty[] = "tervolenHintRef";
constexpr char kTextRefProperty[] = "tervolenTextRef";
constexpr char kRadioGroupProperty[] = "tervolenRadioGroup";

QString FromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string ToUtf8(const QString& s) {
    return s.toUtf8().toStdString();
}

// A group box that merely holds radio buttons is no radio group: its buttons
// carry numbers of their own.
bool IsRadioGroup(const QObject* o) {
    return qobject_cast<const QGroupBox*>(o) && o->property(kRadioGroupProperty).toBool();
}

// Child order matters: LocalizeComponent gives button i the string tag + 1 + i. Buttons nested in
// an inner widget are not items.
QList<QRadioButton*> RadioItems(QObject* group) {
    return group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
}

// Radio items belong to their group, and the inner parts of combo boxes and item
// views are no components of the window.
bool IsPartOfComponent(const QObject* o, const QWidget* form) {
    if (qobject_cast<const QRadioButton*>(o) && IsRadioGroup(o->parent())) return true;
    // The walk starts at the parent, so a combo box or a table itself still counts; only what lies
    // inside one is left out.
    for (const QObject* p = o->parent(); p && p != form; p = p->parent()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p)) return true;
    }
    return false;
}

// The components of a window in creation order: the window itself first.
std::vector<QObject*> Components(QWidget* form) {
    std::vector<QObject*> list{form};
    for (QObject* o : form->findChildren<QObject*>()) {
        if (!IsPartOfComponent(o, form)) list.push_back(o);
    }
    return list;
}

// Both functions hold the object by raw pointer: a Caption is for use at once, while the object
// lives.
struct Caption {
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

// QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
// grandparent. Null for a widget that is no page.
QTabWidget* TabOwner(QWidget* page) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// The caption of a control; none for components that have no caption.
std::optional<Caption> ControlCaption(QObject* o, QWidget* form) {
    // Tested before the types, so that the form gives its window title whatever kind of widget it
    // is.
    if (o == form)
        return Caption{[form] { return form->windowTitle(); },
                       [form](const QString& s) { form->setWindowTitle(s); }};
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return Caption{[b] { return b->text(); }, [b](const QString& s) { b->setText(s); }};
    if (auto* l = qobject_cast<QLabel*>(o))
        return Caption{[l] { return l->text(); }, [l](const QString& s) { l->setText(s); }};
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return Caption{[g] { return g->title(); }, [g](const QString& s) { g->setTitle(s); }};
    if (auto* w = qobject_cast<QWidget*>(o)) {
        // A label or button used directly as a page has returned above with its own text, not the
        // tab's. The index is looked up at each call, so a moved tab is still found.
        if (QTabWidget* tabs = TabOwner(w)) {
            return Caption{[tabs, w] { return tabs->tabText(tabs->indexOf(w)); },
                           [tabs, w](const QString& s) { tabs->setTabText(tabs->indexOf(w), s); }};
        }
    }
    return std::nullopt;
}

std::optional<Caption> MenuCaption(QObject* o) {
    if (auto* m = qobject_cast<QMenu*>(o))
        return Caption{[m] { return m->title(); }, [m](const QString& s) { m->setTitle(s); }};
    if (auto* a = qobject_cast<QAction*>(o))
        return Caption{[a] { return a->text(); }, [a](const QString& s) { a->setText(s); }};
    return std::nullopt;
}

// TranslateText on a text whose remembered form ("text NUL number") is kept in a
// property; the remembered form counts only while its visible part is still shown.
bool TranslateRemembered(QObject* o, const char* property, const Caption& caption) {
    const QString shown = caption.get();
    std::string text = ToUtf8(shown);
    const QByteArray remembered = o->property(property).toByteArray();
    const std::string_view rememberedText(remembered.constData(), static_cast<size_t>(remembered.size()));
    // A text that other code has set since the last translation no longer matches: it is then
    // looked up afresh, not replaced from the old entry.
    if (!remembered.isEmpty() && VisibleText(rememberedText) == text) text = std::string(rememberedText);
    if (!TranslateText(text)) return false;
    o->setProperty(property, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    caption.set(FromUtf8(std::string(VisibleText(text))));
    return true;
}

// A caption translated through its tag: -1 nothing; 0 the tag is first found
// from the caption (and becomes -1 when there is none).
void TranslateTagged(int& tag, const Caption& caption) {
    if (tag == -1) return;
    if (tag == 0) {
        // Once found, the number replaces the caption as the source: the next pass goes straight
        // to GetLangString, whatever the caption then shows. The caller has to store the changed
        // tag.
        tag = ParseLangRef(ToUtf8(caption.get()));
        if (tag == 0) {
            tag = -1;
            return;
        }
    }
    caption.set(FromUtf8(GetLangString(tag)));
}

void LocalizeComponent(QObject* o, QWidget* form) {
    const int tag = ComponentTag(o);
    if (tag == 0) return;
    const std::string text = LoadStr(tag);
    // The first number decides for the whole component: when it has no text, the further items of
    // a combo box or radio group keep theirs too.
    if (text.empty()) return;
    if (const auto menu = MenuCaption(o)) {
        menu->set(FromUtf8(text));
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
        for (int i = 0; i < combo->count(); ++i) {
            // With tag 500 the items take strings 500, 501, 502; an item without a string keeps
            // its text and the next ones still get theirs.
            const std::string item = LoadStr(tag + i);
            if (!item.empty()) combo->setItemText(i, FromUtf8(item));
        }
        return;
    }
    if (const auto caption = ControlCaption(o, form)) caption->set(FromUtf8(text));
    if (IsRadioGroup(o)) {
        const auto items = RadioItems(o);
        for (int i = 0; i < items.size(); ++i) {
            // The title has taken the tag itself, so the items start one later: with tag 500 the
            // first button takes 501.
            const std::string item = LoadStr(tag + 1 + i);
            if (!item.empty()) items[i]->setText(FromUtf8(item));
        }
    }
}

void TranslateCombo(QComboBox* combo) {
    int tag = ComponentTag(combo);
    // An empty box keeps tag 0, so that a later pass looks at it again once it has items.
    if (tag == -1 || combo->count() == 0) return;
    if (tag == 0) {
        tag = ParseLangRef(ToUtf8(combo->itemText(0)));
        // Stored before the return: -1 keeps later passes from searching a box whose first item
        // gave no number.
        SetComponentTag(combo, tag == 0 ? -1 : tag);
        if (tag == 0) return;
    }
    const int selected = combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, FromUtf8(GetLangString(tag + i)));
    combo->setCurrentIndex(selected);
}

void TranslateColumns(QObject* o) {
    if (auto* table = qobject_cast<QTableWidget*>(o)) {
        for (int c = 0; c < table->columnCount(); ++c) {
            QTableWidgetItem* item = table->horizontalHeaderItem(c);
            if (!item) continue;
            // A column without a stored tag reads as 0, not looked at yet. The result is stored
            // back below, -1 included.
            int tag = item->data(kColumnTagRole).toInt();
            TranslateTagged(tag, Caption{[item] { return item->text(); },
                                         [item](const QString& s) { item->setText(s); }});
            item->setData(kColumnTagRole, tag);
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(o)) {
        QTreeWidgetItem* header = tree->headerItem();
        for (int c = 0; header && c < tree->columnCount(); ++c) {
            int tag = header->data(c, kColumnTagRole).toInt();
            TranslateTagged(tag, Caption{[header, c] { return header->text(c); },
                                         [header, c](const QString& s) { header->setText(c, s); }});
            header->setData(c, kColumnTagRole, tag);
        }
    }
}

void TranslateComponent(QObject* o, QWidget* form) {
    if (MenuCaption(o)) return; // menu items are no controls
    auto* widget = qobject_cast<QWidget*>(o);
    // The hint comes first because the branches for combo boxes and tables return early. It
    // remembers its entry in its own property and leaves the component's tag alone.
    if (widget && !widget->toolTip().isEmpty()) {
        TranslateRemembered(o, kHintRefProperty,
                            Caption{[widget] { return widget->toolTip(); },
                                    [widget](const QString& s) { widget->setToolTip(s); }});
    }
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
        TranslateCombo(combo);
        return;
    }
    if (qobject_cast<QTableWidget*>(o) || qobject_cast<QTreeWidget*>(o)) {
        TranslateColumns(o);
        return;
    }
    const auto caption = ControlCaption(o, form);
    if (!caption) return;
    int tag = ComponentTag(o);
    TranslateTagged(tag, *caption);
    SetComponentTag(o, tag);
    // Items are translated only under a title that has a number. Each remembers its own entry,
    // unlike in LocalizeComponent, where they count on from the group's tag.
    if (tag == -1 || !IsRadioGroup(o)) return;
    for (QRadioButton* item : RadioItems(o)) {
        TranslateRemembered(
            item, kTextRefProperty,
            Caption{[item] { return item->text(); }, [item](const QString& s) { item->setText(s); }});
    }
}

// AdjustCombos looks for this name among a combo box's children, so that repeated runs do not add
// a second watch.
constexpr char kDropDownWatchName[] = "tervolenDropDownWatch";

// Calls the drop-down handler when the combo box's list is shown.
class DropDownWatch : public QObject {
public:
    // A child of the combo box and deleted with it, so the watch needs no other owner.
    explicit DropDownWatch(QComboBox* combo) : QObject(combo), combo_(combo) {
        setObjectName(QLatin1String(kDropDownWatchName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The hook is tested at each showing, so a handler removed later is not called. The
        // barrier keeps an exception out of Qt's event dispatch; returning false lets the popup
        // show as usual.
        if (event->type() == QEvent::Show && ComboDropDownHandler())
            platform::Barrier([this] { ComboDropDownHandler().Call(combo_); });
        return false;
    }

private:
    QComboBox* combo_;
};

// Without a screen the height is 0, which AdjustCombos turns into one visible item.
int ScreenHeight(const QWidget* w) {
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

} // namespace

int ComponentTag(const QObject* component) {
    return component->property(kTagProperty).toInt();
}

void SetComponentTag(QObject* component, int tag) {
    component->setProperty(kTagProperty, tag);
}

void MarkRadioGroup(QObject* group) {
    group->setProperty(kRadioGroupProperty, true);
}

void LocalizeForm(QWidget* form) {
    for (QObject* o : Components(form))
        LocalizeComponent(o, form);
    AdjustCombos(form);
}

void SetFormLanguage(QWidget* form, int language) {
    // Comes first, since TranslateForm translates into the current language.
    SetCurrentLanguage(language);
    TranslateForm(form);
    AdjustCombos(form);
}

void TranslateForm(QWidget* form) {
    for (QObject* o : Components(form))
        TranslateComponent(o, form);
}

void AdjustCombos(QWidget* form) {
    for (QComboBox* combo : form->findChildren<QComboBox*>()) {
        int itemHeight = combo->count() > 0 ? combo->view()->sizeHintForRow(0) : 0;
        // Covers an empty box and a view that gives no height, and keeps the division below from
        // zero. On a screen 1080 high, rows of 18 give 60 visible items.
        if (itemHeight <= 0) itemHeight = 13;
        combo->setMaxVisibleItems(std::max(1, ScreenHeight(combo) / itemHeight));
        // A box passed over here gets its watch from a later call, once a handler is set.
        if (!ComboDropDownHandler()) continue;
        QWidget* popup = combo->view()->parentWidget();
        if (!popup) continue;
        if (!combo->findChild<QObject*>(QLatin1String(kDropDownWatchName), Qt::FindDirectChildrenOnly))
            popup->installEventFilter(new DropDownWatch(combo));
    }
}

platform::THook<void(QComboBox*)>& ComboDropDownHandler() {
    // Created at the first call and shared by all forms; a handler is set through the returned
    // reference.
    static platform::THook<void(QComboBox*)> hook;
    return hook;
}
