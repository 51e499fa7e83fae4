/*
 * Rebuilds a combo box from the list of one symbol set, giving an entry its picture only where the
 * loaded images hold one.
 */
#include "ui/windows/symbol_combo.h"

#include "route/gps_symbols.h"
#include "route/symbol_images.h"

#include <QComboBox>
#include <QPixmap>

#include <vector>

void FillSymbolCombo(QComboBox& combo, std::int8_t symbolSet) {
    std::vector<TSymbolListItem> items;
    FillSymbolList(items, symbolSet);
    const TImageList* pictures = GarminSymbolImages();
    combo.clear();
    for (const TSymbolListItem& item : items) {
        // A negative value has no picture, so -1 skips the lookup and the entry gets text only.
        const int picture = item.Value < 0 ? -1 : GetSymbolImageIndex(item.Value, false);
        if (pictures && picture >= 0 && picture < pictures->Count())
            combo.addItem(QPixmap::fromImage(pictures->Images[std::size_t(picture)]),
                          QString::fromStdString(item.Text), item.Value);
        else
            combo.addItem(QString::fromStdString(item.Text), item.Value);
    }
}
