#pragma once
// What a window shows in its fields, as lines of text: each named control with
// its text, choice, check mark, items, and whether it is shown and enabled. Two
// states compare line by line; the first lines that differ tell which field.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>

#include <string>
#include <vector>

namespace mainWindowTest {

inline void DescribeTreeItem(const QTreeWidgetItem* item, const std::string& indent, std::string& out) {
    for (int column = 0; column < item->columnCount(); ++column)
        out += indent + item->text(column).toStdString() + "|";
    out += item->checkState(0) == Qt::Checked ? " [x]" : "";
    out += item->isSelected() ? " *" : "";
    out += "\n";
    for (int i = 0; i < item->childCount(); ++i)
        DescribeTreeItem(item->child(i), indent + "  ", out);
}

// One control: empty for a control that shows nothing of the document.
inline std::string DescribeControl(const QWidget* w) {
    std::string value;
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        value = edit->text().toStdString();
    else if (const auto* combo = qobject_cast<const QComboBox*>(w))
        value = combo->currentText().toStdString() + " (" + std::to_string(combo->count()) + " items)";
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        value = button->isCheckable() ? (button->isChecked() ? "[x]" : "[ ]") : button->text().toStdString();
    else if (const auto* label = qobject_cast<const QLabel*>(w))
        value = label->text().toStdString();
    else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        value = spin->text().toStdString();
    else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        value = plain->toPlainText().toStdString();
    else if (const auto* rich = qobject_cast<const QTextEdit*>(w))
        value = rich->toPlainText().toStdString();
    else if (const auto* list = qobject_cast<const QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            value += "\n    " + list->item(i)->text().toStdString() + (i == list->currentRow() ? " *" : "");
    } else if (const auto* tree = qobject_cast<const QTreeWidget*>(w)) {
        std::string items;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            DescribeTreeItem(tree->topLevelItem(i), "    ", items);
        value = "\n" + items;
    } else
        return {};
    return value;
}

// The named controls under root (root's own windows left out: they are described
// on their own), and whether each is shown and enabled.
inline std::vector<std::string> ShownState(const QWidget* root, const std::vector<QString>& skipped = {}) {
    std::vector<std::string> lines;
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->isWindow() ||
            std::count(skipped.begin(), skipped.end(), w->objectName()))
            continue;
        bool inOtherWindow = false;
        for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
            inOtherWindow = inOtherWindow || p->isWindow();
        if (inOtherWindow) continue;
        std::string shown = DescribeControl(w);
        if (shown.empty() && !qobject_cast<const QLabel*>(w) && !qobject_cast<const QLineEdit*>(w)) continue;
        lines.push_back(w->objectName().toStdString() + (w->isVisibleTo(root) ? "" : " (hidden)") +
                        (w->isEnabled() ? "" : " (disabled)") + ": " + shown);
    }
    return lines;
}

// The lines of `shown` that `afresh` does not have, and the other way round.
inline std::string StateDifference(const std::vector<std::string>& shown,
                                   const std::vector<std::string>& afresh) {
    std::string out;
    for (std::size_t i = 0; i < std::max(shown.size(), afresh.size()); ++i) {
        const std::string a = i < shown.size() ? shown[i] : "(none)";
        const std::string b = i < afresh.size() ? afresh[i] : "(none)";
        if (a != b) out += "  shown:  " + a + "\n  afresh: " + b + "\n";
    }
    return out;
}

} // namespace mainWindowTest
