/*
 * Formats the arguments into one text first, then shows it in a warning box under the
 * application's title.
 */
#include "foundation/util_messages.h"

#include "foundation/c_format.h"
#include "platform/ui_provider.h"

namespace qorUtil {

void ShowMessageFmt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = VFormatC(format, args);
    va_end(args);
    platform::Ui().ShowMessage(platform::ApplicationTitle(), text, platform::MessageIcon::Warning);
}

} // namespace qorUtil
