#pragma once
// The texts a window shows, as the user reads them, and the faults a reader
// sees in them: a multi-language key shown raw ("_close"), a format left
// unfilled ("%s", "%d"), text decoded in the wrong code page ("nÂ°"), an "&"
// printed where the control shows no mnemonic, a caption, label, list column or
// chosen list entry cut because its control is narrower than the text, and a
// button that moves under the mouse.
#include "foundation/windows/status_label.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

namespace windowTexts {

struct TShownText {
    QString where; // window / component
    QString text;
    bool mnemonics; // the control turns "&x" into an underlined x
};

// A "&" followed by a character, other than the "&&" that stands for one "&".
inline bool HasMnemonicMark(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (!text[i + 1].isSpace()) return true;
    }
    return false;
}

inline QStringList FaultsOf(const TShownText& shown) {
    QStringList faults;
    const QString& t = shown.text;
    if (t.size() > 1 && t[0] == QLatin1Char('_') && t[1].isLetter()) faults << QStringLiteral("raw key");
    static const QRegularExpression format(QStringLiteral("%[-+0#]*[0-9]*(\\.[0-9]+)?l?[sdfu]"));
    if (format.match(t).hasMatch()) faults << QStringLiteral("unfilled format");
    if (t.contains(QChar(0xC2)) || t.contains(QChar(0xC3))) faults << QStringLiteral("mojibake");
    if (!shown.mnemonics && HasMnemonicMark(t)) faults << QStringLiteral("\"&\" shown as text");
    return faults;
}

// Every text of the window and of its components (those of other windows it
// owns excepted): title, captions, labels, list items, column headers, hints,
// edit contents, menus.
inline std::vector<TShownText> ShownTexts(QWidget* window) {
    std::vector<TShownText> texts;
    const QString windowName = window->objectName();
    const auto add = [&](const QObject* o, const QString& text, bool mnemonics) {
        if (!text.isEmpty())
            texts.push_back({windowName + QLatin1String(" / ") + o->objectName(), text, mnemonics});
    };
    add(window, window->windowTitle(), false);
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (w->window() != window) continue;
        add(w, w->toolTip(), false);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(w, b->text(), true);
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const bool rich = l->textFormat() == Qt::RichText ||
                              (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
            QTextDocument document;
            document.setHtml(l->text());
            add(w, rich ? document.toPlainText() : l->text(), rich || l->buddy() != nullptr);
        }
        if (auto* g = qobject_cast<QGroupBox*>(w)) add(w, g->title(), true);
        if (auto* e = qobject_cast<QLineEdit*>(w)) add(w, e->text(), true);
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(w, tabs->tabText(i), true);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                add(w, combo->itemText(i), false);
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            for (auto* header : view->findChildren<QHeaderView*>()) {
                if (header->isHidden() || header->parent() != view) continue;
                for (int i = 0; i < header->count(); ++i)
                    add(w, view->model()->headerData(i, header->orientation()).toString(), false);
            }
        }
        if (auto* menu = qobject_cast<QMenu*>(w)) add(w, menu->title(), true);
        for (QAction* a : w->actions())
            add(a, a->text(), true);
    }
    return texts;
}

// "where: text (fault, fault)" for each faulty text of the window.
inline QStringList TextFaults(QWidget* window) {
    QStringList found;
    for (const TShownText& shown : ShownTexts(window)) {
        const QStringList faults = FaultsOf(shown);
        if (!faults.isEmpty())
            found << shown.where + QLatin1String(": \"") + shown.text + QLatin1String("\" (") +
                         faults.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    return found;
}

// The caption without its mnemonic marks, as drawn.
inline QString Drawn(const QString& caption) {
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        text += caption[i];
    }
    return text;
}

// Width of the widest line of a text in a widget's font.
inline int TextWidth(const QWidget* w, const QString& text) {
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        width = std::max(width, w->fontMetrics().horizontalAdvance(line));
    return width;
}

// The width a label needs for the text it draws: a plain text measured as drawn
// (its mnemonic marks taken out), a rich text by the label itself.
inline int LabelNeeds(const QLabel* l) {
    const bool rich = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (rich) return l->minimumSizeHint().width();
    const QString text = l->buddy() ? Drawn(l->text()) : l->text();
    const int frame = l->width() - l->contentsRect().width();
    return TextWidth(l, text) + frame + 2 * l->margin() + std::max(l->indent(), 0);
}

// The width a list with a drop-down needs to show its chosen entry whole, as the
// list itself reckons its size.
inline int ComboNeeds(const QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    const bool icon = !option.currentIcon.isNull();
    const QSize text(combo->fontMetrics().horizontalAdvance(option.currentText) +
                         (icon ? combo->iconSize().width() + 4 : 0),
                     combo->fontMetrics().height());
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo).width();
}

// "where: text (needs N, has M)" for each visible caption of the window that is
// wider (or, for labels and check and radio boxes, taller) than its control, each list column narrower than
// its caption or texts, each list with a drop-down too narrow for its chosen entry, each tab bar that hides
// tabs behind its arrows, each scrolled area that scrolls sideways, and a window title wider than the
// window's title bar leaves for it.
inline QStringList CutTexts(QWidget* window) {
    QStringList cut;
    const QString windowName = window->objectName();
    const auto cutWhere = [&](const QWidget* w, const QString& text, int needed, int has, const char* what) {
        if (needed > has)
            cut << windowName + QLatin1String(" / ") + w->objectName() + QLatin1String(": \"") + text +
                       QLatin1String("\" (") + QLatin1String(what) + QLatin1String("needs ") +
                       QString::number(needed) + QLatin1String(", has ") + QString::number(has) +
                       QLatin1Char(')');
    };
    const auto check = [&](const QWidget* w, const QString& text, int needed, int has) {
        cutWhere(w, text, needed, has, "");
    };
    // Cut from above or below: a control lower than its text, or one its window squeezes.
    const auto checkHeight = [&](const QWidget* w, const QString& text, int needed, int has) {
        cutWhere(w, text, needed, has, "height: ");
    };
    // The title bar keeps room for the icon and three buttons.
    const QString title = window->windowTitle();
    check(window, title, QFontMetrics(QApplication::font()).horizontalAdvance(title) + 120, window->width());
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w->window() != window || !w->isVisible() || w->width() <= 1) continue;
        if (auto* l = qobject_cast<QLabel*>(w);
            l && !l->wordWrap() && l->pixmap().isNull() && !l->text().isEmpty()) {
            // A status line shortens a long text with "…" and holds it whole in its tool tip.
            if (!dynamic_cast<const TStatusLabel*>(l)) check(w, l->text(), LabelNeeds(l), l->width());
            checkHeight(w, l->text(), l->fontMetrics().height(), l->height());
        } else if (auto* combo = qobject_cast<QComboBox*>(w);
                   combo && !combo->isEditable() && !combo->currentText().isEmpty())
            check(w, combo->currentText(), ComboNeeds(combo), combo->width());
        else if (auto* tree = qobject_cast<QTreeView*>(w); tree && tree->model() && !tree->isHeaderHidden()) {
            const QHeaderView* header = tree->header();
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c)) continue;
                const int needed = std::max(static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(c),
                                            header->sectionSizeHint(c));
                check(w,
                      QStringLiteral("column \"%1\"")
                          .arg(tree->model()->headerData(c, Qt::Horizontal).toString()),
                      needed, header->sectionSize(c));
            }
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            // A text that wraps is cut only where the box is lower than its lines.
            const bool wraps = w->hasHeightForWidth();
            check(w, static_cast<QAbstractButton*>(w)->text(),
                  wraps ? w->minimumSizeHint().width() : w->sizeHint().width(), w->width());
            checkHeight(w, static_cast<QAbstractButton*>(w)->text(),
                        wraps ? w->heightForWidth(w->width()) : w->minimumSizeHint().height(), w->height());
        } else if (auto* b = qobject_cast<QPushButton*>(w); b && !b->text().isEmpty())
            check(w, b->text(), TextWidth(w, Drawn(b->text())) + 4, w->width());
        else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty())
            check(w, g->title(), TextWidth(w, Drawn(g->title())) + 8, w->width());
        else if (auto* list = qobject_cast<QListView*>(w);
                 list && list->model() && list->model()->rowCount() > 0)
            check(w, QStringLiteral("list items"), list->sizeHintForColumn(0), list->viewport()->width());
        else if (auto* bar = qobject_cast<QTabBar*>(w))
            check(w, QStringLiteral("tabs"), bar->sizeHint().width(), bar->width());
        else if (auto* scroll = qobject_cast<QScrollArea*>(w);
                 scroll && scroll->objectName() != QLatin1String("scrollMain") && // the map itself scrolls
                 scroll->horizontalScrollBar()->isVisible())
            check(w, QStringLiteral("scrolls sideways"), scroll->widget() ? scroll->widget()->width() : 1,
                  scroll->viewport()->width());
    }
    return cut;
}

// Where each visible button of the window is on the screen, by name and caption.
using TButtonPlaces = std::map<QString, QRect>;

inline TButtonPlaces ButtonPlaces(QWidget* window) {
    TButtonPlaces places;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible())
            places[b->objectName() + QLatin1String(" \"") + b->text() + QLatin1Char('"')] =
                QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    return places;
}

// "where: button moved from (x, y) to (x, y)" for each button that is no longer
// where it was.
inline QStringList MovedButtons(const TButtonPlaces& before, QWidget* window) {
    QStringList moved;
    const TButtonPlaces after = ButtonPlaces(window);
    for (const auto& [name, place] : before) {
        const auto now = after.find(name);
        if (now != after.end() && now->second.topLeft() != place.topLeft())
            moved << window->objectName() + QLatin1String(" / ") + name +
                         QStringLiteral(" moved from (%1, %2) to (%3, %4)")
                             .arg(place.x())
                             .arg(place.y())
                             .arg(now->second.x())
                             .arg(now->second.y());
    }
    return moved;
}

} // namespace windowTexts
