/*
 * Hands every caller the same do-nothing TProgress, built on first use.
 */
#include "platform/progress.h"

namespace platform {

TProgress& NoProgress() {
    static TProgress none;
    return none;
}

} // namespace platform
