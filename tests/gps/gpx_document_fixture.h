#pragma once
// The GPX document tests: the GPX 1.1 schema, and a document with every kind of
// content written to a file.
#include "../support/peers.h"
#include "../support/recording_ui.h"
#include "foundation/distance_units.h"
#include "foundation/util_paths.h"
#include "gps/files/gpx_file.h"
#include "gps/gpx_document.h"
#include "gps/gpx_document_services.h"
#include "gps_document_support.h"
#include "platform/hook.h"
#include "route/balise_set.h"
#include "route/slope_speeds.h"
#include "route/speed_computer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace gpxDocumentTest {

inline std::string Schema() {
    return std::string(TERVOLEN_TEST_DATA) + "/files/gpx11.xsd";
}

class GpxDocumentTest : public GpsDocumentTest {
protected:
    // A document with every kind of content: two sections, balises of two inline
    // sets, a releve, notes, colours, label offsets, symbols, pictures, dates.
    void Fill() {
        doc.Name = "Tour du lac";
        doc.Notes = "Start early\nbring water";
        TWayPoint& a = Add(500100, 4999900, "Départ");
        a.Date = 45000.25;
        a.Symbol = 18;
        a.Color = 0x0000FF;
        a.Notes = "car park";
        Add(500400, 4999900).Interp = true;
        TWayPoint& c = Add(500400, 4999500, "Col", true);
        c.LabelDx = -12;
        c.LabelDy = 7;
        c.Picture = folder + "col.jpg";
        Add(500800, 4999500, "Fin");
        TWayPoint spring = PointAt(500300, 4999700, 1234.0f);
        spring.Name = "Source";
        spring.Symbol = 8;
        doc.BaliseSets[0].AddPoint(spring, doc.Scaler);
        TBaliseSet second;
        TWayPoint hut = PointAt(500600, 4999600, 1500.0f);
        hut.Name = "Refuge";
        second.AddPoint(hut, doc.Scaler);
        doc.BaliseSets.push_back(second);
        TReleve releve;
        TWayPoint start = PointAt(500200, 4999800);
        start.Name = "Tour";
        releve.AddPoint(start, doc.Scaler);
        releve.AddPoint(PointAt(500200, 5000800), doc.Scaler);
        releve.SetComment("");
        releve.SetDate(45001.5);
        doc.AddReleve(releve);
        doc.ComputeDistances();
    }

    std::string WriteFile() {
        const std::string path = folder + "tour.gpx";
        EXPECT_TRUE(WriteGPXDocument(doc, path).Ok());
        return path;
    }

    // The document written to a file that xmllint accepts, then read into back.
    void WriteLintAndRead(TRoute& back) {
        const std::string path = WriteFile();
        const auto lint = testing_support::RunPeer("xmllint", {"--noout", path});
        EXPECT_EQ(lint.exitCode, 0) << lint.err;
        EXPECT_TRUE(ReadGPXDocument(back, path, false));
    }

    std::string folder = testing_support::TempFolder();
    // Trips in ".gpx" files are read through the route model's hook.
    TGpxDocumentServices services;
    platform::TScopedHook<TGpsServices> hook{GpsServices(), &services};
};

} // namespace gpxDocumentTest
