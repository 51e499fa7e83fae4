/*
 * Lets the user type a map scale and a scan resolution, and closes with Ok only when both are in
 * range. Refusal checks the fields in order, and accept shows its text and stays open until it is
 * empty. MapScale and Dpi keep no numbers but parse the fields at each call, so their results are
 * known to be in range only after an accepted dialog.
 */
#include "calibration/windows/auto_scale_dialog.h"

#include "calibration/windows/ok_cancel_buttons.h"
#include "foundation/number_format.h"
#include "foundation/string_ids.h"
#include "foundation/typed_number.h"
#include "foundation/windows/field_caption.h"
#include "platform/ui_provider.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAutoScale::TfrmAutoScale(QWidget* parent) : TDialogBase(parent, "frmAutoScale", -1) {
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(
        QStringLiteral("Given the two following parameters, the software can make a standard "
                       "referential (without GPS coordoninates) allowing correct distance computation:"),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* grid = new QGridLayout;
    auto* scaleLabel = new QLabel(QStringLiteral("Map scale :"), this);
    grid->addWidget(scaleLabel, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("1 :"), this), 0, 1);
    cbMapScale = Named(new QComboBox(this), "cbMapScale");
    // The listed scales are only suggestions: another one can be typed, which is why Refusal
    // checks this field too.
    cbMapScale->setEditable(true);
    for (const char* scale :
         {"10000", "12500", "25000", "30000", "33333", "40000", "50000", "75000", "100000", "125000",
          "150000", "175000", "200000", "250000", "300000", "500000", "1000000"})
        cbMapScale->addItem(QString::fromLatin1(scale));
    cbMapScale->setCurrentText(QStringLiteral("25000"));
    grid->addWidget(cbMapScale, 0, 2);
    scaleLabel->setBuddy(cbMapScale);
    auto* dpiLabel = new QLabel(QStringLiteral("Picture resolution :"), this);
    grid->addWidget(dpiLabel, 1, 0);
    txDPI = Named(new QLineEdit(QStringLiteral("150"), this), "txDPI");
    grid->addWidget(txDPI, 1, 2);
    dpiLabel->setBuddy(txDPI);
    grid->addWidget(new QLabel(QStringLiteral("dpi (dots per inch)"), this), 1, 3);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    AddOkCancelButtons(*this, *buttons, this, btOk, btCancel);
    layout->addLayout(buttons);
}

namespace {

// From a town plan to a map of a continent, scanned at a resolution a scanner gives:
// a round axis length of 100 m to 500000 km then always makes a frame of 200 pixels or more.
constexpr TNumberDomain kScales{1.0, 10000000.0};
// At 1 dpi a pixel covers 25.4 mm of paper, which at 1:10000000 is 254 km of ground.
constexpr TNumberDomain kResolutions{1.0, 100000.0};

// "300 dpi" names the field's own unit: the number is what comes before it.
std::string ResolutionText(const QLineEdit& field) {
    // Trimmed twice, since cutting the unit can leave a space: " 300 DPI " becomes "300 DPI", then
    // "300 ", then "300". Refusal and Dpi both read the field through here, so the text checked is
    // the text used.
    QString text = field.text().trimmed();
    if (text.endsWith(QLatin1String("dpi"), Qt::CaseInsensitive)) text.chop(3);
    return text.trimmed().toStdString();
}

} // namespace

double TfrmAutoScale::MapScale() const {
    return qorUtil::ParseDouble(cbMapScale->currentText().toStdString());
}

double TfrmAutoScale::Dpi() const {
    return qorUtil::ParseDouble(ResolutionText(*txDPI));
}

// Stops at the first wrong field. The field pointer may be null, and what it points to is left
// alone when both numbers can be taken.
std::string TfrmAutoScale::Refusal(QWidget** field) const {
    std::string refusal;
    if (!ReadTypedNumber(cbMapScale->currentText().toStdString(), FieldCaption(cbMapScale), kScales,
                         refusal)) {
        if (field) *field = cbMapScale;
        return refusal;
    }
    if (!ReadTypedNumber(ResolutionText(*txDPI), FieldCaption(txDPI), kResolutions, refusal)) {
        if (field) *field = txDPI;
        return refusal;
    }
    return {};
}

// Not calling the base accept is what keeps the dialog open.
void TfrmAutoScale::accept() {
    QWidget* wrong = nullptr;
    const std::string refusal = Refusal(&wrong);
    if (refusal.empty()) {
        QDialog::accept();
        return;
    }
    platform::Ui().ShowMessage(platform::ApplicationTitle(), refusal, platform::MessageIcon::Warning);
    // Never null here: Refusal sets the field before it returns a text.
    wrong->setFocus();
}
