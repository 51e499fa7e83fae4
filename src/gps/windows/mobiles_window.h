#pragma once
// The mobiles window: ten times a second it asks the configured APRS source for
// a station report, puts the station among the document's mobiles, redraws it
// on the map and refreshes its line in the list (optionally selecting it and
// centring the map on it). A status line and an "LED" show what happens.
#include "foundation/windows/dialog_base.h"

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TMobileProvider;
class TRoute;
class TWayPoint;
struct TGPSWayPoint;

class TfrmMobiles : public TDialogBase {
    Q_OBJECT
public:
    // What the window asks of the main window (each may be empty).
    struct THost {
        std::function<void(int x, int y)> centerOn;    // picture pixels
        std::function<void(bool enabled)> enableMenus; // mnuAPRS and mnuAPRSConfig
        std::function<int()> zoomPanelHeight;          // height of the main window's panZoom
    };
    // Makes the source of the MobileSource option; tests put in their own.
    using TSourceFactory = std::function<std::unique_ptr<TMobileProvider>()>;

    explicit TfrmMobiles(QWidget* parent);
    ~TfrmMobiles() override;

    THost Host;
    TSourceFactory SourceFactory;

    // The document whose mobiles are shown; a different one empties the list.
    void SetDocument(TRoute* document);
    // The document was replaced or emptied (perhaps in the same object): the list
    // goes.
    void DocumentReplaced(TRoute* document);
    TWayPoint* GetSelectedMobile();
    void SelectMobile(int index, bool centre);
    void CreateSource();
    void CentreOnSelected();
    void SetStatus(const std::string& text);
    void SetError(const std::string& text);

    // Handlers, public so that tests drive them as the timers would.
    void tmMobilePollTimer();
    void tmLEDTimer(QObject* sender);
    void btClearClick();
    void lvMobilesColumnClick(int column);

    bool PollingOff() const { return pollingOff_; }
    bool Updating() const { return updating_; }
    QTreeWidget* List() const { return lvMobiles_; }
    QLabel* Status() const { return lbStatus_; }
    QTimer* PollTimer() const { return tmMobilePoll_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    void Poll();
    void UpdateListLine(int index);
    QTreeWidgetItem* ItemOf(int index) const;
    void lvMobilesChange();
    // The image of a mobile's list line: its symbol's, or the last one for none
    // or a bad symbol.
    int ImageIndex(const TWayPoint& mobile) const;
    static std::string TimeText(double date);

    TRoute* document_ = nullptr;
    std::unique_ptr<TMobileProvider> source_;
    bool pollingOff_ = true;
    bool updating_ = true;
    bool docking_ = false;

    QTreeWidget* lvMobiles_ = nullptr;
    QCheckBox* chkAutoSelect_ = nullptr;
    QCheckBox* chkCentrer_ = nullptr;
    QPushButton* btClear_ = nullptr;
    QLabel* lbStatus_ = nullptr;
    QLabel* lbSend_ = nullptr;
    QTimer* tmMobilePoll_ = nullptr;
    QTimer* tmLED_ = nullptr;
};

// A symbol value the window and the map can draw: its low byte must index the
// APRS picture list; any other value becomes "no symbol".
int BoundedMobileSymbol(int symbol, int imageCount);
