#pragma once
// Progress of a picture being read or written: `done` steps out of `total`.
#include <functional>

using TPictureProgress = std::function<void(int done, int total)>;
