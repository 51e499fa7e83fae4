#pragma once
// The two point tables of the road book: the route table, which lists the
// significant route points with their cumulative distance and the values of
// the leg to the next listed point, and the beacon table, which lists the
// beacons lying on the map; with the point pictures copied beside the page
// (thumbnails for large ones) and the symbols as small GIF pictures.
#include "output/road_book.h"
#include "output/road_book_pictures.h"
#include "route/route.h"

#include <map>
#include <optional>
#include <string>

class TxmlWriter;
class TSlopeSpeeds;
class TStagedFiles;

class TRoadBookTables {
public:
    // route: the document's points, enriched here from nearby beacons; the
    // caller hands a copy so that the document itself is never changed.
    // folder: the page's folder with its trailing "/"; the copied pictures go into sideFiles.
    // judge: how the files already beside the page are looked at.
    TRoadBookTables(TxmlWriter& xml, TRoute& route, const TRoadBookOptions& options,
                    const TRoadBookStatus& status, std::string folder, TStagedFiles& sideFiles,
                    const TSideJudge& judge);

    // Each is a div holding an h2 and a table, closed after the last row; the
    // row shading goes on from the route table into the beacon table.
    void WriteRouteTable();
    void WriteBaliseTable();

    // A file name the export writes itself (the page, its map and curve): no copy takes it.
    void ReserveName(const std::string& name) { copies_.Reserve(name); }

    // Whether the route table lists the point on its own (forced first and last aside).
    bool IsListedPoint(const TWayPoint& point) const;

private:
    void EnrichFromBalises();
    TRoute::iterator NextListedPoint(TRoute::iterator point);
    bool IsForced(TRoute::iterator point) const;
    void WriteTableHeader(bool beacons);
    void WritePointRow(const TWayPoint& point, bool beacons, TRoute::iterator self, TRoute::iterator next,
                       bool sectionRows);
    void WriteLegCells(const TWayPoint& point, TRoute::iterator self, TRoute::iterator next);
    void WritePictureCell(const std::string& picture);
    // The symbol's GIF beside the page, made when missing; its name relative to the page.
    std::string SymbolPicture(const TWayPoint& point);
    void Status(const std::string& text) const;
    bool HasElapsedColumn() const;
    // The speed profile of the estimated-duration column; null without that column.
    TSlopeSpeeds* EstimateProfile() const;

    TxmlWriter& xml_;
    TRoute& route_;
    const TRoadBookOptions& options_;
    const TRoadBookStatus& status_;
    std::string folder_;
    TStagedFiles& sideFiles_;
    const TSideJudge& judge_;
    bool darkerLine_ = false;
    roadBook::TCopyNames copies_;
    std::map<int, std::string> symbols_; // each symbol's picture, made once an export
    // Each point picture's link, looked at once an export (none: not linked).
    std::map<std::string, std::optional<TPictureLink>> pictureLinks_;
};

namespace roadBook {
// A td with style "text-align: left|right|center" holding the text, line breaks kept.
enum TAlign { AlignLeft, AlignRight, AlignCenter };
void WriteCell(TxmlWriter& xml, const std::string& text, TAlign align);
// A td holding one non-breaking space.
void WriteEmptyCell(TxmlWriter& xml);
// The speed computer's current profile; null when there is none.
TSlopeSpeeds* CurrentSpeedProfile();
} // namespace roadBook
