#pragma once
// A source of APRS stations for tests: it hands out the scripted reports, one
// a poll; a report named "throw" throws, as a source that breaks does, with its
// comment as the failure's text where it has one.
#include "gps/aprs_sources.h"
#include "gps/files/gps_data.h"

#include <deque>
#include <stdexcept>

class TScriptedMobiles : public TMobileProvider {
public:
    explicit TScriptedMobiles(std::deque<TGPSWayPoint>* script) : TMobileProvider(false), script_(script) {}
    bool GetPosition(TGPSWayPoint& record) override {
        if (script_->empty()) return false;
        record = script_->front();
        script_->pop_front();
        if (record.name == "throw")
            throw std::runtime_error(record.comment.empty() ? "source broke" : record.comment);
        return true;
    }

private:
    std::deque<TGPSWayPoint>* script_;
};
