#include "output/text_export.h"

#include "foundation/distance.h"
#include "foundation/string_ids.h"
#include "foundation/string_table.h"
#include "foundation/txt_file.h"
#include "platform/text_ends.h"
#include "route/route.h"

namespace {

// Name, x and y, each followed by its tab; the name written as the notes are.
void WritePointStart(TtxtFile& file, const TWayPoint& point, const TScaler& scaler, const std::string& name) {
    std::string x;
    std::string y;
    point.Pos.Format(x, y, scaler);
    file.Write(NotesAsField(name) + "\t" + x + "\t" + y + "\t");
}

} // namespace

std::string NotesAsField(std::string_view notes) {
    // A tab would start the next column, a NUL end the field for many readers.
    return platform::ReplaceLineEnds(notes, "/", std::string_view("\t\0", 2));
}

platform::TOutcome ExportText(TRoute& route, const std::string& fileName) {
    TtxtFile file;
    if (platform::TOutcome opened = file.OpenToWrite(fileName, platform::TNameOrigin::User); !opened)
        return opened;
    const std::string distanceUnit = TDistance().UnitName();
    const std::string altitudeUnit = TAltitude::UnitName();
    const std::string xName = TPos::GetXName();
    const std::string yName = TPos::GetYName();

    file.Write("Route\n\n");
    file.Printf(LoadStr(strid::TextExportRouteHeader).c_str(), xName.c_str(), yName.c_str(),
                distanceUnit.c_str(), distanceUnit.c_str(), altitudeUnit.c_str());
    for (const TWayPoint& point : route.Points) {
        // An unnamed measured point is known by its altitude.
        const std::string name = point.Name.empty() && !point.Interp ? point.Altitude.Text() : point.Name;
        WritePointStart(file, point, route.Scaler, name);
        file.Write(point.Dist2D.Text() + "\t" + point.Dist3D.Text() + "\t" + point.Altitude.Text() + "\t" +
                   NotesAsField(point.Notes) + "\t" + (point.SectionStart ? "1" : "0") + "\n");
    }

    // Only the set kept inside the document: loaded beacon files are files of their own.
    if (!route.BaliseSets.empty() && !route.BaliseSets.front().Points.empty()) {
        file.Write("\n\n\nBalises\n\n");
        file.Printf(LoadStr(strid::TextExportBaliseHeader).c_str(), xName.c_str(), yName.c_str(),
                    altitudeUnit.c_str());
        for (const TWayPoint& balise : route.BaliseSets.front().Points) {
            WritePointStart(file, balise, route.Scaler, balise.Name);
            file.Write((balise.Interp ? std::string() : balise.Altitude.Text()) + "\t" +
                       NotesAsField(balise.Notes) + "\n");
        }
    }
    return file.Save();
}
