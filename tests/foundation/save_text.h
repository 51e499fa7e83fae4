// Writes a text file as a document save does, for the save tests.
#pragma once

#include "foundation/txt_file.h"

#include <string>

namespace foundationTest {

// True when the text was saved.
inline bool SaveText(const std::string& path, const std::string& text,
                     platform::TNameOrigin origin = platform::TNameOrigin::User) {
    TtxtFile file;
    if (!file.OpenWrite(path, origin)) return false;
    file.Write(text);
    return file.Close();
}

} // namespace foundationTest
