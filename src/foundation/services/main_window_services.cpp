/*
 * One hook for the main window, built on the first call.
 */
#include "foundation/services/main_window_services.h"

platform::THook<TMainWindowServices>& MainWindowServices() {
    static platform::THook<TMainWindowServices> hook;
    return hook;
}
