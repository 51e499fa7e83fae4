#pragma once
// A source of APRS stations for tests: it hands out the scripted reports, one
// a poll; a report named "throw" throws, as a source that breaks does.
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
        if (record.name == "throw") throw std::runtime_error("source broke");
        return true;
    }

private:
    std::deque<TGPSWayPoint>* script_;
};
