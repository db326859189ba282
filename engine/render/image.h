#pragma once
// A CPU image: RGBA8 pixels, rows from the top. Textures for the UI and screenshots use it.
#include <cstdint>
#include <string>
#include <vector>

namespace ob {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  ///< width × height × 4 bytes, first row is the top one

    bool empty() const { return width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4; }
    /// Pointer to the pixel at (x, y), y counted from the top. No bounds check.
    uint8_t* at(int x, int y) { return rgba.data() + (std::size_t(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
};

/// An image of the given size filled with one colour (bytes 0..255).
Image makeImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

/// Writes the image as a PNG file. False (logged) when the image is empty or the file cannot be written.
bool writePng(const std::string& path, const Image& image);

}  // namespace ob
