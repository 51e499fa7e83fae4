#pragma once
// NMEA 0183 and Magellan sentences: "$", the word, ",field"..., "*", two hex
// digits of checksum, CR LF. A message object is a word and its fields; one
// subclass per kind of sentence. Sending waits for the Magellan acknowledgement
// (PMGNCSM with the checksum); receiving verifies the checksum and acknowledges
// only a good sentence. Sentences are Windows-1252 on the wire, UTF-8 in memory.
#include "gps/gps_message_error.h"

#include <cstdint>
#include <string>
#include <vector>

class TCommPort;
struct TGPSWayPoint;
struct TSemicircle;

class TMGNMessage : public TGPSMessage {
public:
    std::string name;                // the sentence word, without "$"
    std::vector<std::string> fields; // the fields after the word; an empty field is an empty text

    TMGNMessage() = default;
    explicit TMGNMessage(std::string word) : name(std::move(word)) {}
    TMGNMessage(std::string word, std::string firstField);

    std::string GetDescription() const override { return name; }
    virtual bool IsAck() const { return false; }
    virtual bool NeedsAck() const { return true; }

    // The sentence text with CR LF (prefix + ">" before it when given); returns the checksum.
    std::uint8_t BuildSentence(std::string& out, const std::string* prefix = nullptr) const;
    // Exclusive-or of the bytes before the first "*", every "$" left out.
    static std::uint8_t ComputeChecksum(const std::string& text);
    static std::string FormatChecksum(std::uint8_t checksum);

    // Opens the port, writes the sentence; returns the checksum sent.
    std::uint8_t Write(TCommPort& port, const std::string* prefix = nullptr) const;
    // Sends and, for a message that needs it, waits for the acknowledgement: a
    // missing one is code 5, one of another checksum code 3, PMGNCMD,UNABLE code 13.
    void Send(TCommPort& port, const std::string* prefix = nullptr) const;
    // Receives one sentence with a good checksum into this message (timeout -1:
    // 8000 ms) and acknowledges it when this kind needs it. Sentences whose
    // checksum is wrong are neither taken nor acknowledged (the unit sends again).
    void Receive(TCommPort& port, int timeout = -1);
    // The raw text of one sentence (up to two characters after "*" and two more);
    // returns the checksum written in it.
    std::uint8_t ReceiveBuffer(TCommPort& port, std::string& text, int timeout);
    // The link handshake: "$$", PMGNCMD,HANDON, an acknowledgement awaited 500 ms.
    static void InitCommunication(TCommPort& port);
    // Reads and throws away what the unit sends until the line has been quiet for
    // quietMs (or limitMs have passed), acknowledging each good sentence as
    // Receive would, so that the unit goes on to its end instead of sending it
    // again. Returns the sentences acknowledged.
    static int Drain(TCommPort& port, int quietMs, int limitMs);

    void SetSentence(const std::string& text) { ParseFields(text); }
    void ParseFields(const std::string& text);

    bool IsEnd() const;
    bool IsUnable() const;
    std::uint8_t GetAckChecksum() const;
    void CheckProductData() const; // code 6 unless PMGNVER with 3 fields or more
    float GetSoftwareVersion() const;
    bool IsTrackData() const;
    bool GetTrackPoint(TSemicircle& point) const;
    std::string GetTrackName() const;
    bool IsWayPointData() const;
    bool GetWayPoint(TGPSWayPoint& w) const;
    bool IsRTPosition() const;
    void GetRTPosition(TSemicircle& pos, bool& valid, bool& b3D, double& course, double& speed) const;

    void SetTrackPoint(const TSemicircle& point);
    void SetRTPosition(const TSemicircle& point);

    // Process-wide link state.
    static bool& Initialized();
    static bool& AcknowledgeMode();
    // Closes the replay file (a later replay starts again at its first line).
    static void CloseReplay();

    // Longest sentence text taken before the reception fails with code 1.
    static constexpr std::size_t kMaxSentence = 1024;

private:
    std::uint8_t ReceiveLive(TCommPort& port, std::string& text, std::int64_t deadline, int timeout);
    bool ReceiveReplay(TCommPort& port, std::string& text, std::uint8_t& checksum);
};

class TMGNMessageCommand : public TMGNMessage {
public:
    explicit TMGNMessageCommand(const std::string& cmd) : TMGNMessage("PMGNCMD", cmd), command(cmd) {}
    std::string command;
    std::string GetDescription() const override;
    bool NeedsAck() const override;
};

class TMGNMessageAck : public TMGNMessage {
public:
    TMGNMessageAck() : TMGNMessage("PMGNCSM") {}
    TMGNMessageAck(const std::string& word, const std::string& checksum) : TMGNMessage(word, checksum) {}
    bool IsAck() const override { return name == "PMGNCSM"; }
    bool NeedsAck() const override { return false; }
};

class TMGNMessageProductData : public TMGNMessage {
public:
    TMGNMessageProductData() : TMGNMessage("PMGNVER") {}
};

class TMGNMessageTrackData : public TMGNMessage {
public:
    TMGNMessageTrackData() : TMGNMessage("PMGNTRK") {}
};

class TMGNMessageWayPointData : public TMGNMessage {
public:
    explicit TMGNMessageWayPointData(bool longTexts) : TMGNMessage("PMGNWPL"), longTexts(longTexts) {}
    bool longTexts; // drive form: names only trimmed, comments up to 44 characters
    void SetWayPoint(const TGPSWayPoint& w);
};

class TMGNMessageRouteData : public TMGNMessage {
public:
    TMGNMessageRouteData(int messageCount, int routeNumber, bool withRouteName)
        : TMGNMessage("PMGNRTE"), messageCount(messageCount), routeNumber(routeNumber),
          withRouteName(withRouteName) {}
    int messageCount;
    int routeNumber;
    bool withRouteName;
    void SetLeg(int messageNumber, const TGPSWayPoint& first, const TGPSWayPoint& second);
};

class TMGNMessageRTPosition : public TMGNMessage {
public:
    TMGNMessageRTPosition() : TMGNMessage("GPGLL") {}
    bool NeedsAck() const override { return false; }
};
