/*
 * One hook for the GPS services, built on the first call.
 */
#include "foundation/services/gps_services.h"

platform::THook<TGpsServices>& GpsServices() {
    static platform::THook<TGpsServices> hook;
    return hook;
}
