#pragma once
// APRS packets, as a terminal node controller prints them (TNC2 monitor form:
// source>destination,path:information) or as the AGW Packet Engine's monitor
// frames do (a " 1:Fm SOURCE To DEST Via ... <UI ...>[time]" line, then the
// information), turned into a station record: uncompressed and compressed
// positions, objects, items, Mic-E reports, NMEA sentences and weather reports.
// Every APRS source derives from APRSMobileProvider and hands each line it
// receives to ParsePacket.
#include "gps/mobile_provider.h"

#include <cstdint>
#include <string>

class APRSMobileProvider : public TMobileProvider {
public:
    explicit APRSMobileProvider(bool trace);

    // True when the record holds a position. Positions are read in the datum of
    // the source; the record's time is the time of reception (for NMEA
    // sentences the sentence time).
    bool ParsePacket(const std::string& packet, TGPSWayPoint& record);
    // One information field; on success info keeps the text after the position.
    bool ParsePosition(std::string& info, TGPSWayPoint& record);
    // The 13 characters of a compressed position; on success info keeps what follows them.
    bool ParseCompressed(std::string& info, TGPSWayPoint& record);
    // A Mic-E report: the information field of the packet and its destination.
    bool ParseMicE(const std::string& packet, const std::string& destination, TGPSWayPoint& record);
    // The APRS symbol value of a code in a table (aprs_symbols.h), traced.
    std::uint16_t SymbolToImageIndex(char code, char table);
    // Writes the process-wide counters to the trace.
    void TraceCounters();

    // Process-wide counters, never reset: frames parsed, positions accepted, Mic-E among them.
    struct TCounters {
        std::uint32_t frames = 0;
        std::uint32_t accepted = 0;
        std::uint32_t micE = 0;
    };
    static TCounters Counters();

    // Taken by a packet without any header; "(no name)" at first.
    std::string lastStationName;

private:
    void Tr(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    bool ParseNmea(const std::string& sentence, TGPSWayPoint& record);
    void ReadComment(std::string s, TGPSWayPoint& record) const;
    bool compressed_ = false; // the position ParsePosition read last was compressed
};

// '0'..'9' for a Mic-E destination character ('A'..'J' and 'P'..'Y' too; 'K',
// 'L' and 'Z' give '0'); 0 for any other character.
char MicEDigit(char c);
