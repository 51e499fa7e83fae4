/*
 * One hook for the printing services, built on the first call.
 */
#include "foundation/services/print_services.h"

platform::THook<TPrintServices>& PrintServices() {
    static platform::THook<TPrintServices> hook;
    return hook;
}
