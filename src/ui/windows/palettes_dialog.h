#pragma once
// The palettes dialog: edits the interval lists of the slope, altitude and speed
// palettes with a preview of an elevation curve coloured by the palette being
// edited (a generated sample profile or the document route). OK saves the
// palettes that changed; Cancel brings back the intervals of the opening.
#include "foundation/windows/dialog_base.h"
#include "route/range_palette.h"
#include "route/route.h"

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TColourList;
class TColourPanel;

class TfrmPalettes : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmPalettes(QWidget* parent);
    ~TfrmPalettes() override;

    void AddPalette(TRangePalette* palette, const std::string& name);
    bool HasPalettes() const { return !palettes_.empty(); }
    TRoute* FRoute = nullptr;

    TRangePalette* CurrentPalette();
    TRangePalette::TInterval* SelectedInterval();
    void ShowPalette(TRangePalette* palette);
    void TransferInterval(TRangePalette::TInterval* interval, bool fromControls);
    // Whether the text typed in a bound's field can be the interval's; refused with a
    // message naming the field, the interval's bound shown again, when not.
    bool TypedBoundTaken(QLineEdit* edit);
    void ApplyEdit(bool fromControls);
    bool SelectMatchingInterval();
    void btAddClick();
    void btDeleteClick();
    void btSplitClick();
    void btDefaultClick();
    void btOkClick();
    void btCancelClick();
    // The preview as shown.
    QImage RenderPreview(const QSize& size);
    const TRoute& SampleRoute() const { return sampleRoute_; }

    QComboBox* cbPalettes = nullptr;
    TColourList* lvPalette = nullptr;
    QLineEdit* txFrom = nullptr;
    QLineEdit* txTo = nullptr;
    TColourPanel* panColor = nullptr;
    QRadioButton* rdgRoute = nullptr;
    QPushButton* btOk = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void PaintPreview(QPainter& painter, const QRect& area);

    std::vector<TRangePalette*> palettes_;
    TRoute sampleRoute_;
    bool updating_ = false;
    class TPaintBox* tpbCurve_ = nullptr;
};
