/*
 * Loads font faces through FreeType, measures glyphs with them and packs rendered glyphs into one
 * atlas texture. FontLibrary finds and loads the faces on first use; Font::glyph then serves a
 * glyph from its own map, or renders it and hands the coverage to GlyphAtlas::add. When the atlas
 * is full it is wiped and its generation goes up, which tells a Font that its stored positions are
 * void. New pixels only mark the atlas dirty; flush passes the change on to the texture store.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace ob::ui {

// Owns the FreeType handles of one face. The destructor body runs before the members go, so the
// face is closed while bytes still exists, and before the library that made it.
struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<unsigned char> bytes;  // the face reads from these for its whole life
    float unitsPerEm = 1.0f;
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    int sizeSet = 0;                           // pixel size the face is set to, 0 for none

    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    // With 2048 units per em, 16 px gives 1/128, so an advance of 1024 units is 8 px.
    float scale(float px) const { return px / unitsPerEm; }
};

namespace {

constexpr int kPad = 1;  // empty pixels around each glyph so neighbours never bleed in
// Far above any UI font (DejaVu Sans is 0.7 MB, large CJK fonts about 20 MB).
constexpr std::uintmax_t kMaxFontBytes = std::uintmax_t(64) << 20;
// Up to this size text is hinted (light: vertical only, so advances stay those of the layout).
constexpr int kMaxHintedPixels = 32;

std::string boldSibling(const std::string& path) {
    std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string())).string();
}

}  // namespace

Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot open " + path;
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFontBytes) {
        error = path + " is too large for a font";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
    return fromBytes(std::move(bytes), path, error);
}

std::unique_ptr<Font> Font::fromBytes(std::vector<unsigned char> bytes, const std::string& name,
                                      std::string& error) {
    auto impl = std::make_unique<Impl>();
    // Moved in first because FreeType reads the face straight from this buffer without copying it.
    impl->bytes = std::move(bytes);
    if (FT_Init_FreeType(&impl->library) != 0) {
        // Left null after a failure so that ~Impl does not release what was never opened.
        impl->library = nullptr;
        error = "cannot start FreeType for " + name;
        return nullptr;
    }
    // FreeType checks the tables it reads; what it refuses, or a face without outlines, is no font.
    if (impl->bytes.empty() || FT_New_Memory_Face(impl->library, impl->bytes.data(),
                                                  FT_Long(impl->bytes.size()), 0, &impl->face) != 0) {
        impl->face = nullptr;
        error = name + " is not a TrueType font";
        return nullptr;
    }
    const FT_Face face = impl->face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        error = name + " is not a TrueType font";
        return nullptr;
    }
    impl->unitsPerEm = float(face->units_per_EM);
    impl->ascent = face->ascender;
    impl->descent = face->descender;
    // The descender is normally negative: height 2500, ascender 1900 and descender -480 leave 2500
    // - 2380 = 120. A height below that span counts as no gap.
    impl->lineGap = std::max(0, face->height - (face->ascender - face->descender));
    std::unique_ptr<Font> font(new Font());
    font->impl_ = std::move(impl);
    font->path_ = name;
    return font;
}

float Font::ascent(float px) const { return float(impl_->ascent) * impl_->scale(px); }
float Font::descent(float px) const { return float(impl_->descent) * impl_->scale(px); }
float Font::lineGap(float px) const { return float(impl_->lineGap) * impl_->scale(px); }

int Font::glyphIndex(char32_t cp) const { return int(FT_Get_Char_Index(impl_->face, FT_ULong(cp))); }

float Font::advance(int glyph, float px) const {
    // Unscaled and unhinted, so a line measures the same at every size.
    FT_Fixed adv = 0;
    if (glyph < 0 || FT_Get_Advance(impl_->face, FT_UInt(glyph), FT_LOAD_NO_SCALE, &adv) != 0) return 0.0f;
    return float(adv) * impl_->scale(px);
}

float Font::kerning(int left, int right, float px) const {
    if (left < 0 || right < 0 || !FT_HAS_KERNING(impl_->face)) return 0.0f;
    FT_Vector k{};
    if (FT_Get_Kerning(impl_->face, FT_UInt(left), FT_UInt(right), FT_KERNING_UNSCALED, &k) != 0) return 0.0f;
    return float(k.x) * impl_->scale(px);
}

// Renders one glyph into w × h coverage bytes, top row first, with offset running from the pen
// position to the bitmap's lower left corner, y up. False means there is nothing to draw, and w
// and h are then 0.
bool Font::rasterise(int glyph, int pixelSize, std::vector<uint8_t>& coverage, int& w, int& h,
                     glm::vec2& offset) {
    FT_Face face = impl_->face;
    w = h = 0;
    if (glyph < 0) return false;
    if (impl_->sizeSet != pixelSize) {
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) return false;
        impl_->sizeSet = pixelSize;
    }
    const FT_Int32 flags =
        FT_LOAD_NO_BITMAP | (pixelSize <= kMaxHintedPixels ? FT_LOAD_TARGET_LIGHT : FT_LOAD_NO_HINTING);
    if (FT_Load_Glyph(face, FT_UInt(glyph), flags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    // A damaged outline can claim any extent: nothing real is wider or taller than a few ems.
    FT_BBox box{};
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    // Outline units are 1/64 pixel: at 16 px the limit is 68 * 64 = 4352. The test comes before
    // rendering, which would need a bitmap of the claimed size.
    const FT_Pos limit = FT_Pos(4 * pixelSize + 4) * 64;
    if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit || std::abs(box.xMin) > limit ||
        std::abs(box.yMin) > limit)
        return false;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return false;
    w = int(bm.width);
    h = int(bm.rows);
    coverage.resize(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        // Rows may be padded, so they are copied one by one; a negative pitch means the last row
        // comes first in memory.
        const unsigned char* row = bm.pitch >= 0 ? bm.buffer + std::ptrdiff_t(y) * bm.pitch
                                                 : bm.buffer + std::ptrdiff_t(h - 1 - y) * -bm.pitch;
        std::copy(row, row + w, coverage.begin() + std::ptrdiff_t(y) * w);
    }
    // A bitmap_top of 10 with 13 rows gives -3: the glyph reaches 3 pixels below the baseline.
    offset = {float(face->glyph->bitmap_left), float(face->glyph->bitmap_top - h)};
    return true;
}

// The result points into glyphs_, which a later call may clear, so it must not be kept for long.
// Null means that even an emptied atlas has no room; a blank glyph is still a valid entry and is
// stored, so it is not rendered again.
const Glyph* Font::glyph(int glyph, int pixelSize, GlyphAtlas& atlas) {
    pixelSize = std::clamp(pixelSize, 1, kMaxGlyphPixels);
    // Another font may have wiped the atlas since the last call.
    if (atlasGeneration_ != atlas.generation()) {
        glyphs_.clear();
        atlasGeneration_ = atlas.generation();
    }
    // The size fills the low 16 bits, so kMaxGlyphPixels must stay below 65536; glyph 36 at 24 px
    // is 36 * 65536 + 24 = 2359320.
    const uint64_t key = (uint64_t(uint32_t(glyph)) << 16) | uint64_t(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

    Glyph g;
    std::vector<uint8_t> coverage;
    int w = 0, h = 0;
    glm::vec2 offset{0.0f};
    // A glyph that cannot be rendered (a blank, or damaged data) stays blank.
    if (rasterise(glyph, pixelSize, coverage, w, h, offset)) {
        if (!atlas.add(coverage.data(), w, h, g.uvMin, g.uvMax)) {
            // Full: make room (which forgets every glyph, ours included) and try once more.
            atlas.makeRoom();
            glyphs_.clear();
            atlasGeneration_ = atlas.generation();
            if (!atlas.add(coverage.data(), w, h, g.uvMin, g.uvMax)) return nullptr;
        }
        g.offset = offset;
        g.size = {float(w), float(h)};
    }
    return &glyphs_.emplace(key, g).first->second;
}

// --- GlyphAtlas ---

GlyphAtlas::GlyphAtlas(int size)
    : image_(std::make_shared<ob::Image>(makeImage(size, size, 255, 255, 255, 0))) {}

// Fills shelves from left to right and stacks them downwards, each as tall as its tallest glyph.
// In an emptied atlas a 10 × 12 glyph lands at (1, 1), the next starts at x = 12 and, if none is
// taller, the second shelf at y = 14. Returns false, with no pixel written, when there is no room.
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
    // The image is white throughout, so only alpha carries the glyph.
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
    // An atlas narrower than 2048 grows to it; a larger one keeps its size and is only wiped. The
    // image is overwritten in place, so the weak pointer given to the texture store sees the new
    // pixels.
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
    // When the store does not take the change, the atlas registers again, so the id can differ
    // after a flush and should be fetched through texture().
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

// Drops both faces, so Font pointers fetched earlier become invalid. An empty path goes back to
// the search list.
void FontLibrary::setFontPath(const std::string& path) {
    override_ = path;
    loaded_ = false;
    regular_.reset();
    bold_.reset();
}

void FontLibrary::loadFaces() {
    // Set before the search, so a failure is logged once and not searched again until setFontPath.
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
    // Bold is optional: if it is absent or fails to load, bold() hands out the regular face.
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
