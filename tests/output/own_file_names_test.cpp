// Names of this system keep a "\" as a character: every place that takes the
// name part of the program's own paths (captions, map names, names written
// into files) keeps the whole name, not what follows the "\".
#include "output_test_support.h"

#include "calibration/ozi_map_file.h"
#include "peers.h"
#include "platform/write_target.h"
#include "route/balise_set.h"

#include <functional>
#include <string>

namespace {

class OwnFileNamesTest : public OutputTest {};

TEST_F(OwnFileNamesTest, ABackslashIsACharacterOfTheName) {
    const std::string folder = testing_support::TempFolder();
    struct Place {
        const char* name;
        std::function<std::string(const std::string& path)> shown;
        const char* expected;
    } const places[] = {
        {"beacon set caption",
         [](const std::string& path) {
             TBaliseSet set;
             set.FileName = path + ".vmr";
             return set.GetCaption();
         },
         "my\\map.vmr"},
        {"map name",
         [&](const std::string& path) {
             route.Scaler.picturePath = path + ".png";
             return route.Scaler.GetMapName();
         },
         "my\\map"},
        {"calibration file's map name",
         [&](const std::string& path) {
             route.Scaler.picturePath = path + ".png";
             const std::string map = path + ".map";
             if (!WriteOziMap(route.Scaler, map, platform::TNameOrigin::User))
                 return std::string("not written");
             const std::string text = testing_support::ReadBytes(map);
             const std::size_t start = text.find('\n') + 1;
             std::string line = text.substr(start, text.find('\n', start) - start);
             if (!line.empty() && line.back() == '\r') line.pop_back();
             return line;
         },
         "my\\map MAP"},
    };
    for (const Place& place : places)
        EXPECT_EQ(place.shown(folder + "my\\map"), place.expected) << place.name;
}

} // namespace
