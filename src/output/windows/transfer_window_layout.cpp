// The transfer window's controls, their layout and their connections to the handlers.
#include "output/windows/transfer_window.h"

#include "foundation/windows/status_label.h"
#include "output/wren_area.h"
#include "platform/exception_barrier.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Tag of a component whose caption is a multi-language key: SetFormLanguage
// finds its number from the key.
constexpr int kKeyCaption = 0;

// A zoom item: its text at the left, its map scale at the right.
class TZoomItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the whole item itself, without calling the base class, so background, text and scale
    // all take their colours from the option's palette and must follow its selected state.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The text keeps one pixel from the left and top edges and two from the right, so neither
        // it nor the scale touches the border.
        const QRect r = option.rect.adjusted(1, 1, -2, 0);
        const QString text = index.data().toString();
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
        // The scale is not stored in the model: it is worked out from the item's text at each
        // painting, so that text must stay one that GetZoomFactor can read.
        const std::string scale = wren::ZoomScaleText(wren::GetZoomFactor(text.toStdString()));
        painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(scale));
    }
};

} // namespace

// A bare surface for the track preview: it holds no route of its own and hands each painting back
// to the window, which owns previewRoute_. The window must therefore outlive it.
class TTrackPreviewBox : public QWidget {
public:
    explicit TTrackPreviewBox(TfrmTransfert& window) : QWidget(nullptr), window_(window) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // Qt does not support exceptions leaving an event handler, so the drawing runs inside the
        // barrier.
        platform::Barrier([this] { window_.PaintTrackPreview(*this); });
    }

private:
    TfrmTransfert& window_;
};

// Builds the window from top to bottom: folder box, a body of two columns, gauge and status line.
// The connections come last, once the controls that the handlers use exist. Widgets belong to
// their parents, and a row made without a parent gets its owner when addLayout takes it.
void TfrmTransfert::BuildLayout() {
    resize(531, 559);
    auto* main = new QVBoxLayout(this);

    // The synchronisation folder.
    grpWorkDir = Named(new QGroupBox(QStringLiteral("_sync_dir_box"), this), "grpWorkDir", kKeyCaption);
    auto* folders = new QVBoxLayout(grpWorkDir);
    auto* deviceRow = new QHBoxLayout;
    // Both radio buttons have grpWorkDir as parent, which makes Qt treat them as one exclusive
    // pair: checking one clears the other. Moving one to another parent would break that.
    opSyncDirDevice = Named(new QRadioButton(QStringLiteral("_use_device_folder"), grpWorkDir),
                            "opSyncDirDevice", kKeyCaption);
    cbDevice = Named(new QComboBox(grpWorkDir), "cbDevice");
    deviceRow->addWidget(opSyncDirDevice);
    deviceRow->addWidget(cbDevice, 1);
    folders->addLayout(deviceRow);
    txDeviceSyncDir = Named(new QLineEdit(grpWorkDir), "txDeviceSyncDir");
    // The path follows from the device chosen and is written by RefreshDeviceSyncDir; it can be
    // read and copied but not typed.
    txDeviceSyncDir->setReadOnly(true);
    folders->addWidget(txDeviceSyncDir);
    opSyncDirUser = Named(new QRadioButton(QStringLiteral("_use_specific_folder"), grpWorkDir),
                          "opSyncDirUser", kKeyCaption);
    // The choice beside its field, as the device's beside its list: a row less, so that the
    // window fits a screen of 480 rows with its frame.
    auto* userRow = new QHBoxLayout;
    userRow->addWidget(opSyncDirUser);
    txUserSyncDir = Named(new QLineEdit(grpWorkDir), "txUserSyncDir");
    btWorkDir = Named(new QPushButton(QStringLiteral("..."), grpWorkDir), "btWorkDir");
    btWorkDir->setMaximumWidth(30);
    userRow->addWidget(txUserSyncDir, 1);
    userRow->addWidget(btWorkDir);
    folders->addLayout(userRow);
    main->addWidget(grpWorkDir);

    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left);
    // Makes a row of four items: from at 0, the arrow at 1, to at 2 and the stretch at 3. The
    // callers rely on these positions when they insert their translated label, and pass an empty
    // string for the side it stands for.
    const auto titleRow = [](QWidget* parent, const QString& from, const QString& to) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(from, parent));
        row->addWidget(new QLabel(QString(QChar(0x2192)), parent));
        row->addWidget(new QLabel(to, parent));
        row->addStretch(1);
        return row;
    };
    panToWren = Named(new QWidget(this), "panToWren");
    // The same fixed width as panToVMR below, so the two groups line up and extra width goes to
    // the preview column.
    panToWren->setFixedWidth(177);
    auto* toWren = new QVBoxLayout(panToWren);
    toWren->setContentsMargins(0, 0, 0, 0); // the column keeps its own margins
    auto* vmrLabel = Named(new QLabel(QStringLiteral("_vmr"), panToWren), "lbVMR1", kKeyCaption);
    auto* toWrenTitle = titleRow(panToWren, QString(), QStringLiteral("wrenGPS"));
    // The label needs a name and a key for translation, which titleRow does not give, so it is
    // added here, before the empty label.
    toWrenTitle->insertWidget(0, vmrLabel);
    toWren->addLayout(toWrenTitle);
    btRoute = Named(new QPushButton(QStringLiteral("_transfer_route"), panToWren), "btRoute", kKeyCaption);
    btMap = Named(new QPushButton(QStringLiteral("_tranfser_map"), panToWren), "btMap", kKeyCaption);
    cbZoom = Named(new QComboBox(panToWren), "cbZoom");
    for (const char* item : wren::kZoomItems)
        cbZoom->addItem(QString::fromLatin1(item));
    // setItemDelegate does not take ownership, so the combo box is made the delegate's parent to
    // have it deleted with it.
    cbZoom->setItemDelegate(new TZoomItemDelegate(cbZoom));
    toWren->addWidget(btRoute);
    toWren->addWidget(btMap);
    toWren->addWidget(cbZoom);
    left->addWidget(panToWren);

    panToVMR = Named(new QWidget(this), "panToVMR");
    panToVMR->setFixedWidth(177);
    auto* toVmr = new QVBoxLayout(panToVMR);
    toVmr->setContentsMargins(0, 0, 0, 0);
    auto* toVmrTitle = titleRow(panToVMR, QStringLiteral("wrenGPS"), QString());
    // Position 3 is after the empty label and before the stretch, which moves to 4; any later and
    // the label would be pushed to the far right.
    toVmrTitle->insertWidget(3, Named(new QLabel(QStringLiteral("_vmr"), panToVMR), "lbVMR2", kKeyCaption));
    toVmr->addLayout(toVmrTitle);
    btImportRoute =
        Named(new QPushButton(QStringLiteral("_reload_tracks"), panToVMR), "btImportRoute", kKeyCaption);
    cbTracks = Named(new QComboBox(panToVMR), "cbTracks");
    btImportClose =
        Named(new QPushButton(QStringLiteral("_import_close"), panToVMR), "btImportClose", kKeyCaption);
    // There is nothing to import until btImportRouteClick has listed at least one track; it sets
    // this state again at each listing.
    btImportClose->setEnabled(false);
    toVmr->addWidget(btImportRoute);
    toVmr->addWidget(cbTracks);
    toVmr->addWidget(btImportClose);
    left->addWidget(panToVMR);
    left->addStretch(1);
    btCancel = Named(new QPushButton(QStringLiteral("_close"), this), "btCancel", kKeyCaption);
    left->addWidget(btCancel);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    panPreview = Named(new QWidget(this), "panPreview");
    panPreview->setMinimumSize(300, 200); // no higher than the buttons beside it
    auto* previewLayout = new QVBoxLayout(panPreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    tpbPreview = Named(new QLabel(panPreview), "tpbPreview");
    tpbPreview->setAlignment(Qt::AlignCenter);
    // The box is made without a parent, so it is given panPreview here, before it joins the
    // layout.
    tpbRoute = Named(new TTrackPreviewBox(*this), "tpbRoute");
    tpbRoute->setParent(panPreview);
    // An explicit hide is needed, since a child not hidden by itself appears with its window. The
    // tile picture and the track box share this place: the handlers show one and hide the other,
    // and a hidden widget takes no room in the layout.
    tpbRoute->hide();
    previewLayout->addWidget(tpbPreview, 1);
    previewLayout->addWidget(tpbRoute, 1);
    right->addWidget(panPreview, 1);
    auto* stopRow = new QHBoxLayout;
    stopRow->addStretch(1);
    // Its parent is the window and not one of the panels that SetBusy disables, so it can still be
    // clicked during the work. SetProgress shows and hides it along with the gauge.
    btStop = Named(new QPushButton(QStringLiteral("Stop"), this), "btStop");
    btStop->hide();
    stopRow->addWidget(btStop);
    right->addLayout(stopRow);

    cgProgress = Named(new QProgressBar(this), "cgProgress");
    cgProgress->setFixedHeight(15);
    cgProgress->hide();
    main->addWidget(cgProgress);
    // It names the files it reads and writes: their names, at the end, stay in sight.
    panStatus = Named(new TStatusLabel(this, 1), "panStatus");
    // With a fixed height, a change of message never moves the controls above.
    panStatus->setFixedHeight(25);
    panStatus->setFrameShape(QFrame::Panel);
    panStatus->setFrameShadow(QFrame::Sunken);
    main->addWidget(panStatus);

    // The clicked signal comes from the user and not from setChecked, so code that sets the choice
    // has to call the handler itself, as InitSyncFolder does.
    Connect(opSyncDirDevice, &QRadioButton::clicked, [this] { opSyncDirDeviceClick(); });
    Connect(opSyncDirUser, &QRadioButton::clicked, [this] { opSyncDirDeviceClick(); });
    // The activated signal is sent for a user's choice only; clearing, filling or selecting by
    // code does not run the handler.
    Connect(cbDevice, &QComboBox::activated, [this] { cbDeviceClick(); });
    Connect(cbZoom, &QComboBox::activated, [this] { cbDeviceClick(); });
    // Sent on Enter and when the field loses the focus, so it may come with nothing typed; the
    // handler looks at the field's modified flag first.
    Connect(txUserSyncDir, &QLineEdit::editingFinished, [this] { txUserSyncDirExit(); });
    Connect(btWorkDir, &QPushButton::clicked, [this] { btWorkDirClick(); });
    Connect(btRoute, &QPushButton::clicked, [this] { btRouteClick(); });
    Connect(btMap, &QPushButton::clicked, [this] { btMapClick(); });
    // The button passes itself as the sender, which tells the handler that the user asked for the
    // listing and may be asked to create a missing folder.
    Connect(btImportRoute, &QPushButton::clicked, [this] { btImportRouteClick(btImportRoute); });
    Connect(cbTracks, &QComboBox::activated, [this] { cbTracksClick(); });
    Connect(btImportClose, &QPushButton::clicked, [this] { btImportCloseClick(); });
    Connect(btStop, &QPushButton::clicked, [this] { btStopClick(); });
    Connect(btCancel, &QPushButton::clicked, [this] { reject(); });
}
