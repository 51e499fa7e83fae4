/*
 * Hands out shared serial ports by name, creating the fixed COM entries first and appending device
 * paths behind them as they are asked for. GetPort finds or adds the entry and sets its rate but
 * does not open it: the caller calls Open on the pointer, which the table keeps owning.
 */
#include "gps/com_share.h"

#include <QString>

TComShare::TComShare() {
    Init();
}

void TComShare::Init() {
    if (!ports_.empty()) return;
    for (int i = 0; i < kPortCount; ++i) {
        ports_.emplace_back();
        ports_.back().SetName("COM" + std::to_string(i + 1));
    }
}

TCommPort* TComShare::GetFirstPort() {
    Init();
    return &ports_.front();
}

int TComShare::FindPort(const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    for (std::size_t i = 0; i < ports_.size(); ++i)
        if (QString::fromStdString(ports_[i].GetName()).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

TCommPort* TComShare::GetPort(const std::string& name, int baud) {
    Init();
    int index = FindPort(name);
    if (index < 0) {
        if (name.empty() || name[0] != '/') throw TCommPort::ECommError(0);
        ports_.emplace_back();
        ports_.back().SetName(name);
        index = static_cast<int>(ports_.size()) - 1;
    }
    TCommPort& port = ports_[static_cast<std::size_t>(index)];
    // Changing the rate closes the port for everyone who shares it, so each user has to call Open
    // again before reading or writing.
    if (port.IsOpen() && port.GetBaudRate() != static_cast<std::uint32_t>(baud)) port.Close();
    port.SetBaudRate(static_cast<std::uint32_t>(baud));
    return &port;
}

void TComShare::GetPortNames(std::vector<std::string>& names) {
    Init();
    names.clear();
    // Device paths sit from index 19 on, so stopping at kPortCount leaves them out.
    for (int i = 0; i < kPortCount; ++i)
        names.push_back(ports_[static_cast<std::size_t>(i)].GetName());
}

TComShare* GetComShare() {
    static TComShare share;
    return &share;
}

const std::vector<int>& TComShare::BaudRates() {
    static const std::vector<int> rates = {130,  300,   600,   1200,  2400,  4800,
                                           9600, 14400, 19200, 38400, 57600, 115200};
    return rates;
}
