/*
 * Switches the platform's busy cursor on at construction and off at destruction.
 */
#include "foundation/util_guards.h"

#include "platform/ui_provider.h"

namespace qorUtil {

TWaitCursor::TWaitCursor() {
    platform::Ui().SetBusyCursor(true);
}
TWaitCursor::~TWaitCursor() {
    platform::Ui().SetBusyCursor(false);
}

} // namespace qorUtil
