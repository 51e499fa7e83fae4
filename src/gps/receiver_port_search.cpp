/*
 * Tries one link after another through the caller's steps and stops at the first that answers. The
 * receiver is then still set up on the link returned. After a search without success it stays on
 * the last link tried.
 */
#include "gps/receiver_port_search.h"

#include "foundation/string_ids.h"
#include "foundation/string_table.h"

std::optional<TReceiverLink> SearchReceiverPort(bool magellan, const std::vector<std::string>& drives,
                                                const std::vector<std::string>& ports,
                                                const std::vector<int>& rates,
                                                const TPortSearchSteps& steps) {
    const auto tryLink = [&steps](const TReceiverLink& link) {
        steps.setup(link);
        return steps.detect();
    };
    // A Magellan unit on USB is a drive; the others have one USB link.
    std::vector<std::string> usbTries = magellan ? drives : std::vector<std::string>{std::string()};
    // With a Magellan unit and no drives this loop does not run, and the search goes straight on
    // to the serial ports.
    for (const std::string& drive : usbTries) {
        TReceiverLink link;
        link.usb = true;
        link.drive = drive;
        if (tryLink(link)) {
            steps.item(LoadStr(strid::GpsFoundOn) + "USB" + (magellan ? " " + drive : std::string()));
            return link;
        }
    }
    steps.item(LoadStr(strid::GpsNotOn) + "USB");
    // Ports A and B at rates 4800 and 9600 are tried as A:4800, B:4800, A:9600, B:9600.
    for (int rate : rates) {
        for (const std::string& port : ports) {
            // An empty stopRequested is allowed and means that the search runs to its end.
            if (steps.stopRequested && steps.stopRequested()) {
                steps.item(LoadStr(strid::GpsErrUserCancel));
                return std::nullopt;
            }
            TReceiverLink link;
            link.port = port;
            link.baud = rate;
            const std::string where = port + ":" + std::to_string(rate);
            if (tryLink(link)) {
                steps.item(LoadStr(strid::GpsFoundOn) + where);
                return link;
            }
            steps.item(LoadStr(strid::GpsNotOn) + where);
        }
    }
    return std::nullopt;
}
