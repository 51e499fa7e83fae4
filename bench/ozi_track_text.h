#pragma once
// The text of an OziExplorer track file of many points, climbing north-east one
// point a second, as the benchmarks of GPS text files read it.
#include <cstdio>
#include <string>

inline std::string OziTrackText(int points) {
    std::string text = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
                       "Reserved 3\r\n0,2,255,walk,0,0,2,8421376\r\n" +
                       std::to_string(points) + "\r\n";
    char line[100];
    for (int i = 0; i < points; ++i) {
        const int n = std::snprintf(line, sizeof line, "%.6f,%.6f,0,%.1f,41469.%07d,,\r\n", 45.0 + 1e-5 * i,
                                    6.0 + 1e-5 * i, 3000.0 + i % 100, i);
        text.append(line, static_cast<std::size_t>(n));
    }
    return text;
}
