// The position sender on a serial port: the report written to the shared port.
#include "foundation/trace.h"
#include "gps/aprs_text.h"
#include "gps/com_share.h"
#include "gps/position_sender.h"

bool TPositionSenderSerial::Send(const TGPSWayPoint& record) {
    const std::string report = MakeReport(record);
    try {
        TCommPort* port = GetComShare()->GetPort(portName, baud);
        port->Open();
        port->WriteString(aprs::OnAirBytes(report));
    } catch (...) {
        if (trace) qorUtil::Trace("TPositionSenderSerial : Exception while trying to write to COM port\n");
        return false;
    }
    return true;
}
