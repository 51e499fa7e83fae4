#pragma once
// The transfer dialog's tests: a document of three points, the drive list and
// the serial devices of the test alone, and the dialog opened on a receiver type.
#include "../../support/recording_ui.h"
#include "../garmin_fake.h"
#include "../garmin_fake_records.h"
#include "../garmin_test_support.h"
#include "../gps_document_support.h"
#include "../gps_link_support.h"
#include "foundation/options.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/windows/status_label.h"
#include "gps/com_share.h"
#include "gps/comm_port.h"
#include "gps/garmin_receiver.h"
#include "gps/gps_simulator.h"
#include "gps/mgn_message.h"
#include "gps/receiver_drives.h"
#include "gps/serial_devices.h"
#include "gps/windows/gps_transfer_dialog.h"
#include "peers.h"
#include "route/undo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <unistd.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace gpsTransferTest {

using gps_link_test::TFakeGarmin;
using gps_link_test::TFakeMagellan;
using gps_link_test::TFastClock;
using gps_link_test::TGarminPacket;
namespace rec = gps_link_test::garmin_records;
using testing_support::ScopedRecordingUi;

inline std::vector<std::string> Lines(const QListWidget& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

class GpsTransferDialog : public GpsDocumentTest {
protected:
    void SetUp() override {
        GpsDocumentTest::SetUp();
        TGPSSimulator::Store() = {};
        drives = {"/media/user/GPS"};
        SetReceiverDriveSource([this] { return drives; });
        // No serial device of the machine in the port lists: only the ones a test links.
        SetSerialDeviceFolder(testing_support::TempFolder());
        doc.Name = "Walk";
        Add(0, 0, "START", true);
        Add(300, 0);
        Add(300, 400, "END");
        doc.ComputeDistances();
    }
    void TearDown() override {
        SetReceiverDriveSource({});
        for (int n = 1; n <= TComShare::kPortCount; ++n)
            SetSerialDevicePath(n, "");
        SetSerialDeviceFolder("");
        GpsDocumentTest::TearDown();
    }
    // Opens the dialog with the receiver type given; returns once it shows.
    TfrmGPS& Open(int model) {
        GetOptions().DefaultGPSModel = static_cast<std::int16_t>(model);
        dialog = std::make_unique<TfrmGPS>();
        dialog->Setup(&doc, &undo);
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    std::string Status() const { return dialog->lbStatus->text().toStdString(); }

    ScopedRecordingUi ui;
    std::vector<std::string> drives;
    TUndo undo{nullptr};
    std::unique_ptr<TfrmGPS> dialog;
};

} // namespace gpsTransferTest
