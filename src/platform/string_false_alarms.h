#pragma once
// gcc 12 at -O3 reports sizes beyond any object, overlaps and reads out of
// bounds in the memcpy and memmove that std::string's constructors, appends,
// inserts and replaces inline into a caller: false alarms on paths that the
// string's own length checks rule out. These two macros enclose the one function
// where they arise; other compilers do not know these warnings.
#if defined(__GNUC__) && !defined(__clang__)
#define STRING_FALSE_ALARMS_OFF                                                                              \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wstringop-overflow\"")                 \
        _Pragma("GCC diagnostic ignored \"-Wstringop-overread\"")                                            \
            _Pragma("GCC diagnostic ignored \"-Wrestrict\"")                                                 \
                _Pragma("GCC diagnostic ignored \"-Warray-bounds\"")
#define STRING_FALSE_ALARMS_ON _Pragma("GCC diagnostic pop")
#else
#define STRING_FALSE_ALARMS_OFF
#define STRING_FALSE_ALARMS_ON
#endif
