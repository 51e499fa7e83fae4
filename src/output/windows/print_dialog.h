#pragma once
// The print window: the document's map page or its elevation-curve page, with
// a live preview on a scaled sheet of paper, the printer, the framing, the
// scale and the decorations, a change of map for this print only, and the
// export of what the preview shows. Printing goes through QPrinter to a CUPS
// printer, or to a PDF file when no printer is installed.
// Components carry their design names as objectName and their string numbers
// as the "tag" property. No exception leaves a handler.
#include "foundation/exported_files.h"
#include "foundation/windows/dialog_base.h"
#include "foundation/windows/fields_read.h"
#include "platform/file_stamp.h"
#include "platform/outcome.h"

#include <QPointer>
#include <QPrinter>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TPrintParams;
class TPrintPreview;
class TRoute;
class TUpDown;
class TWritePlan;

class TfrmPrint : public TDialogBase {
    Q_OBJECT
public:
    explicit TfrmPrint(QWidget* parent = nullptr);
    ~TfrmPrint() override;

    // Prepares one opening on the document and the caller's settings, which the window edits in place.
    void Setup(TRoute* route, TPrintParams* params);

    QPrinter& Printer() { return printer_; }
    TRoute* PrintedRoute() const { return printedRoute_; }
    bool SettingsChanged() const { return settingsChanged_; }
    std::string StatusText() const;
    bool StatusIsError() const { return statusError_; }

    // Handlers, public so that tests drive them as the user would.
    void OnInputChange(QObject* sender);
    void rdgFitModeClick();
    void cbMapsClick();
    void btOkClick();
    void btExportClick();
    void tabPrintChange();
    void chkClusteredClick();
    bool AutoOrientation();
    void LayoutPreview();
    void FillMapList();
    void UpdatePartControls();
    // Paints the page into the preview of the given size (the preview widget's paint event).
    void PaintPreview(QPainter& painter, int width, int height);

    // Closing drops the copy on another map: the next opening prints the document's own.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildLayout();
    void BuildMapPage(QWidget* page);
    void BuildCurvePage(QWidget* page);
    void ShowPrinter();
    void InvalidatePreview();
    void SetStatusError(const std::string& text);
    void SetStatusInfo(const std::string& text);
    void PrintProgress(int percent);
    int ExportWindowCalibrationKind() const;
    bool MapPageActive() const;
    // Reads the fields; true, with the refusal said again, when one holds a value
    // refused: nothing is printed or exported then.
    bool FieldRefused();
    // Takes the refusal said off the status line, if it still stands there.
    void UnsayRefusal();
    // A field given or left the focus: a press that takes it from a field is noted.
    void NoteFieldFocus(const QEvent* event);
    platform::TOutcome ChoosePdfFile(TWritePlan& plan);
    platform::TOutcome PrintPage();
    bool PaintCurvePreview(QPainter& painter, int width, int height);
    void StoreSettings();
    void btSetupClick();

    TRoute* printedRoute_ = nullptr;
    TRoute* documentRoute_ = nullptr;
    std::unique_ptr<TRoute> routeCopy_;
    // The file the copy's picture was read from, as it was then.
    std::string copyPicturePath_;
    platform::TFileStamp copyPictureStamp_;
    TPrintParams* params_ = nullptr;
    // This opening: the files its exports wrote, while as written, are no loss to its next ones;
    // the save dialog's word is for the picture alone.
    TExportScope exportScope_ = 0;
    bool settingsChanged_ = false;
    std::vector<std::string> mapFiles_;
    bool busy_ = false;
    bool updating_ = false;
    bool statusError_ = false;
    std::string refusal_;            // the refusal of the last reading of the fields
    QPointer<QWidget> refusedField_; // the field it names
    std::string refusalSaid_;        // the refusal the status line said last
    std::string scaleTextRead_;      // the fixed scale's text at the last reading
    TFieldsRead fieldsRead_;         // the fields' texts as last read or written
    // What a mouse press took the focus to from a field, until a field has it again; and
    // that widget when the refusal was noted as the press left the field (said by the
    // click that follows), else none (said already on the status line as it was left).
    QPointer<QWidget> takenByPress_;
    QPointer<QWidget> refusalAtPressOn_;
    QPrinter printer_;

    QLabel* panPrinter = nullptr;
    QPushButton* btSetup = nullptr;
    QTabWidget* tabPrint = nullptr;
    QWidget* tsBitmap = nullptr;
    QWidget* tsDeniv = nullptr;
    QWidget* panPreview = nullptr;
    QFrame* panPrint = nullptr;
    QWidget* panInterPrint = nullptr;
    TPrintPreview* ptbPreview = nullptr;
    QLabel* lbStatus = nullptr;
    QProgressBar* cgProgress = nullptr;
    QPushButton* btStop = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btExport = nullptr;
    QPushButton* btCancel = nullptr;
    QRadioButton* optFullPage = nullptr;
    QRadioButton* optFixed = nullptr;
    QComboBox* cbMapScale = nullptr;
    QLabel* lbMapScale = nullptr;
    QComboBox* cbMaps = nullptr;
    QComboBox* cbFit = nullptr;
    QWidget* rowParts = nullptr;
    QLineEdit* txiPart = nullptr;
    TUpDown* udiPart = nullptr;
    QLineEdit* txnPart = nullptr;
    TUpDown* udnPart = nullptr;
    QWidget* rowSections = nullptr;
    QLineEdit* txiSection = nullptr;
    TUpDown* udiSection = nullptr;
    QLineEdit* txnSection = nullptr;
    QWidget* rowOtherRoutes = nullptr;
    QCheckBox* chkOtherRoutes = nullptr;
    QCheckBox* chkTitle = nullptr;
    QCheckBox* chkClustered = nullptr;
    QCheckBox* chkHideMap = nullptr;
    QCheckBox* chkMapOnly = nullptr;
    QLineEdit* txMargin = nullptr;
    TUpDown* udMargin = nullptr;
    QLineEdit* txPercent = nullptr;
    TUpDown* udPercent = nullptr;
    QLineEdit* txCorridor = nullptr;
    TUpDown* udCorridor = nullptr;
    QLabel* lbCorridorUnit = nullptr;
    QLineEdit* txScaleX = nullptr;
    QComboBox* cbXUnit = nullptr;
    QLineEdit* txScaleY = nullptr;
    QLabel* lbYUnit = nullptr;
    QLineEdit* txPaperScale = nullptr;
    QComboBox* cbInch = nullptr;
    QCheckBox* chkNotes = nullptr;
    QCheckBox* chkPalette = nullptr;
};
