// The smallest XM files the API and concurrency tests load.
#pragma once

#include <cstdint>
#include <string>

namespace support {

inline void put16(std::string& s, uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
}
inline void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v & 0xFFFF));
    put16(s, uint16_t(v >> 16));
}

// The smallest song that loads: one empty pattern of 64 rows, no instruments.
inline std::string tinyXm(uint16_t channels) {
    std::string s = "Extended Module: ";
    s += std::string(20, ' ') + '\x1a' + std::string(20, ' ');
    put16(s, 0x0104);
    put32(s, 20 + 256);
    put16(s, 1); // song length
    put16(s, 0); // restart
    put16(s, channels);
    put16(s, 1); // patterns
    put16(s, 0); // instruments
    put16(s, 1); // linear frequencies
    put16(s, 6);
    put16(s, 125);
    s += std::string(256, '\0');
    put32(s, 9); // pattern header
    s += '\0';
    put16(s, 64);
    put16(s, 0); // packed size 0: empty rows
    return s;
}

} // namespace support
