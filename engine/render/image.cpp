/*
 * Creates single-colour RGBA8 images in memory and writes images to PNG through stb_image_write,
 * whose implementation is compiled into this unit and must not be defined in a second one.
 */
#include "engine/render/image.h"

#include "engine/core/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace ob {

Image makeImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image image;
    // Negative sizes become 0, giving an empty image that writePng refuses.
    image.width = width > 0 ? width : 0;
    image.height = height > 0 ? height : 0;
    // Widened before multiplying so large sizes do not overflow int.
    image.rgba.resize(std::size_t(image.width) * image.height * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = a;
    }
    return image;
}

bool writePng(const std::string& path, const Image& image) {
    if (image.empty()) {
        log::error("PNG not written (empty image): ", path);
        return false;
    }
    // The last argument is the row stride in bytes; rows are tightly packed.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        log::error("PNG could not be written: ", path);
        return false;
    }
    return true;
}

}  // namespace ob
