#include "engine/ui/font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace ob::ui {

struct Font::Impl {
    std::vector<unsigned char> bytes;  // stbtt_fontinfo points into these
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
};

namespace {

constexpr int kPad = 1;  // empty pixels around each glyph so neighbours never bleed in

std::string boldSibling(const std::string& path) {
    std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string())).string();
}

}  // namespace

Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
    if (impl->bytes.size() < 12 || offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    std::unique_ptr<Font> font(new Font());
    font->impl_ = std::move(impl);
    font->path_ = path;
    return font;
}

float Font::ascent(float px) const {
    return impl_->ascent * stbtt_ScaleForMappingEmToPixels(&impl_->info, px);
}
float Font::descent(float px) const {
    return impl_->descent * stbtt_ScaleForMappingEmToPixels(&impl_->info, px);
}
float Font::lineGap(float px) const {
    return impl_->lineGap * stbtt_ScaleForMappingEmToPixels(&impl_->info, px);
}

int Font::glyphIndex(char32_t cp) const {
    return stbtt_FindGlyphIndex(&impl_->info, int(cp));
}

float Font::advance(int glyph, float px) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &adv, &lsb);
    return adv * stbtt_ScaleForMappingEmToPixels(&impl_->info, px);
}

float Font::kerning(int left, int right, float px) const {
    return stbtt_GetGlyphKernAdvance(&impl_->info, left, right) *
           stbtt_ScaleForMappingEmToPixels(&impl_->info, px);
}

const Glyph* Font::glyph(int glyph, int pixelSize, GlyphAtlas& atlas) {
    pixelSize = std::clamp(pixelSize, 1, kMaxGlyphPixels);
    if (atlasGeneration_ != atlas.generation()) {
        glyphs_.clear();
        atlasGeneration_ = atlas.generation();
    }
    const uint64_t key = (uint64_t(uint32_t(glyph)) << 16) | uint64_t(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, float(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    Glyph g;
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        std::vector<uint8_t> coverage(std::size_t(w) * h);
        stbtt_MakeGlyphBitmap(&impl_->info, coverage.data(), w, h, w, scale, scale, glyph);
        if (!atlas.add(coverage.data(), w, h, g.uvMin, g.uvMax)) {
            // Full: make room (which forgets every glyph, ours included) and try once more.
            atlas.makeRoom();
            glyphs_.clear();
            atlasGeneration_ = atlas.generation();
            if (!atlas.add(coverage.data(), w, h, g.uvMin, g.uvMax)) return nullptr;
        }
        g.offset = {float(x0), float(-y1)};  // stb counts y downward from the baseline
        g.size = {float(w), float(h)};
    }
    return &glyphs_.emplace(key, g).first->second;
}

// --- GlyphAtlas ---

GlyphAtlas::GlyphAtlas(int size) : image_(std::make_shared<ob::Image>(makeImage(size, size, 255, 255, 255, 0))) {}

bool GlyphAtlas::add(const uint8_t* coverage, int w, int h, glm::vec2& uvMin, glm::vec2& uvMax) {
    ob::Image& image = *image_;
    const int W = image.width, H = image.height;
    if (w + 2 * kPad > W) return false;
    if (shelfX_ + w + kPad > W) {  // next shelf
        shelfY_ += shelfHeight_ + kPad;
        shelfX_ = kPad;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPad > H) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.at(shelfX_ + x, shelfY_ + y)[3] = coverage[std::size_t(y) * w + x];
    uvMin = {float(shelfX_) / W, float(shelfY_) / H};
    uvMax = {float(shelfX_ + w) / W, float(shelfY_ + h) / H};
    shelfX_ += w + kPad;
    shelfHeight_ = std::max(shelfHeight_, h);
    dirty_ = true;
    return true;
}

uint32_t GlyphAtlas::makeRoom() {
    const int next = image_->width < 2048 ? 2048 : image_->width;
    if (next == image_->width) log::warning("UI: glyph atlas full; rasterising the text again");
    *image_ = makeImage(next, next, 255, 255, 255, 0);
    shelfX_ = shelfY_ = kPad;
    shelfHeight_ = 0;
    dirty_ = true;
    return ++generation_;
}

TextureId GlyphAtlas::texture() {
    if (texture_ == kWhiteTexture) {
        // The store copies the pixels only while a renderer uploads them; an atlas gone paints nothing.
        texture_ = TextureStore::instance().add(image_->width, image_->height,
                                                [image = std::weak_ptr<const ob::Image>(image_)] {
                                                    const auto live = image.lock();
                                                    return live ? *live : ob::Image{};
                                                });
        dirty_ = false;
    }
    return texture_;
}

void GlyphAtlas::flush() {
    if (!dirty_ || texture_ == kWhiteTexture) return;
    dirty_ = false;
    if (!TextureStore::instance().changed(texture_, image_->width, image_->height)) {
        texture_ = kWhiteTexture;
        texture();
    }
}

// --- FontLibrary ---

FontLibrary& FontLibrary::instance() {
    static FontLibrary library;
    return library;
}

std::vector<std::string> FontLibrary::searchPaths() {
    std::vector<std::string> out = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",  // Debian, Ubuntu
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",           // Fedora
        "/usr/share/fonts/TTF/DejaVuSans.ttf",              // Arch
        "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf",
        "/Library/Fonts/DejaVuSans.ttf",
        "C:/Windows/Fonts/DejaVuSans.ttf",
        "/system/fonts/Roboto-Regular.ttf",  // Android has no DejaVu
    };
    if (const char* home = std::getenv("HOME")) {
        out.push_back(std::string(home) + "/.local/share/fonts/DejaVuSans.ttf");
        out.push_back(std::string(home) + "/Library/Fonts/DejaVuSans.ttf");
    }
    return out;
}

void FontLibrary::setFontPath(const std::string& path) {
    override_ = path;
    loaded_ = false;
    regular_.reset();
    bold_.reset();
}

void FontLibrary::loadFaces() {
    loaded_ = true;
    std::string error;
    std::vector<std::string> candidates =
        override_.empty() ? searchPaths() : std::vector<std::string>{override_};
    for (const std::string& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            if (!override_.empty()) error = "cannot open " + path;
            continue;
        }
        if ((regular_ = Font::load(path, error))) break;
    }
    if (!regular_) {
        log::error("UI: no font (",
                   error.empty() ? "DejaVuSans.ttf not found in the usual font folders" : error,
                   "); text is not drawn");
        return;
    }
    const std::string boldPath = boldSibling(regular_->path());
    std::error_code ec;
    if (std::filesystem::is_regular_file(boldPath, ec)) bold_ = Font::load(boldPath, error);
}

Font* FontLibrary::regular() {
    if (!loaded_) loadFaces();
    return regular_.get();
}

Font* FontLibrary::bold() {
    if (!loaded_) loadFaces();
    return bold_ ? bold_.get() : regular_.get();
}

}  // namespace ob::ui
