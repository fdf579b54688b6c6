// A small freeglut window whose context the tests draw into (Xvfb in the test runs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int testWindowSize = 64;

// Creates the window on first use and makes its context current.
void glTestWindow();

// Reads the back buffer as RGB bytes, bottom row first.
std::vector<uint8_t> readBackRgb();

// A picture in blue, green, red order, top row first, written as a JPEG (grey when gray).
void writeJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& bgr,
               bool gray = false);

// The bytes the texture table's decoder gives for a file: blue, green, red, top row first.
std::vector<uint8_t> decodeBgr(const std::string& path, int& width, int& height);
