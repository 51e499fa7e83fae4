#pragma once
// What the GPS document tests share: the options at their defaults, a UTM
// calibration near 45 N and builders of documents and GPS points.
#include "../route/route_test_support.h"
#include "geodesy/datums.h"
#include "gps/files/gps_data.h"
#include "route/route.h"

#include <string>

class GpsDocumentTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        doc.Clear();
        MakeUtmFrame(doc.Scaler, 500000, 5000000, 1000);
    }

    // A route point at map metres (x, y), named or not.
    TWayPoint& Add(double x, double y, const std::string& name = {}, bool sectionStart = false) {
        TWayPoint p = PointAt(x, y, 100.0f);
        p.Name = name;
        p.SectionStart = sectionStart || doc.Points.empty();
        p.RecalcScreen(doc.Scaler);
        doc.Points.push_back(p);
        doc.SetCurrent(doc.Points.begin());
        return doc.Points.back();
    }

    // The GPS point of a map position of the document.
    TSemicircle At(double x, double y) {
        TPos pos;
        pos.x = x;
        pos.y = y;
        TSemicircle p;
        EXPECT_TRUE(pos.GetSemicircle(p, doc.Scaler));
        p.alt = UnknownAltitude;
        p.date = 0.0;
        p.newSegment = false;
        return p;
    }

    TGPSWayPoint Waypoint(const std::string& name, double x, double y) {
        TGPSWayPoint w;
        w.name = name;
        w.position = At(x, y);
        return w;
    }

    TRoute doc;
};
