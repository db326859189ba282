#pragma once
// TrueType fonts for the UI (DejaVu Sans by default) and the glyph atlas they rasterise into. FreeType
// reads the fonts: it checks a file's tables, so a damaged font is no font or blank glyphs, never a crash.
// Glyphs are rasterised on first use at the pixel size they are shown at; the atlas is one texture of
// the texture store, updated when new glyphs arrive. Main thread only.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/texture_store.h"

namespace ob::ui {

/// Glyphs larger on screen than this are rasterised at this size and stretched.
inline constexpr int kMaxGlyphPixels = 256;

/// A rasterised glyph: where it sits relative to the pen on the baseline, and its part of the atlas.
struct Glyph {
    glm::vec2 offset{0.0f};  ///< bitmap's bottom-left from the pen, pixels, y up
    glm::vec2 size{0.0f};    ///< bitmap size, pixels (0 for blanks)
    glm::vec2 uvMin{0.0f};   ///< top-left in the atlas
    glm::vec2 uvMax{0.0f};   ///< bottom-right
};

class GlyphAtlas;

class Font {
public:
    ~Font();
    /// Reads a TrueType or OpenType file (a regular file of at most 64 MB); nullptr (with `error` set) when
    /// it cannot be read or FreeType refuses it.
    static std::unique_ptr<Font> load(const std::string& path, std::string& error);
    /// The same from bytes in memory; `name` stands for the file in messages.
    static std::unique_ptr<Font> fromBytes(std::vector<unsigned char> bytes, const std::string& name,
                                           std::string& error);

    const std::string& path() const { return path_; }
    /// Vertical metrics at a pixel size (em size): ascent above, descent below the baseline (negative),
    /// and the gap between lines.
    float ascent(float pixelSize) const;
    float descent(float pixelSize) const;
    float lineGap(float pixelSize) const;
    /// The glyph of a code point (0, the missing glyph, when the font has none).
    int glyphIndex(char32_t codePoint) const;
    /// Pen advance of a glyph, pixels.
    float advance(int glyph, float pixelSize) const;
    /// Kerning between two glyphs, pixels (usually <= 0).
    float kerning(int left, int right, float pixelSize) const;
    /// The glyph rasterised at a whole pixel size (1..kMaxGlyphPixels) into the atlas; nullptr when the atlas
    /// is full.
    const Glyph* glyph(int glyph, int pixelSize, GlyphAtlas& atlas);

private:
    Font() = default;
    // Coverage of one glyph (rows from the top) and its bottom-left from the pen; false for a blank.
    bool rasterise(int glyph, int pixelSize, std::vector<uint8_t>& coverage, int& w, int& h,
                   glm::vec2& offset);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    uint32_t atlasGeneration_ = 0;
};

/// Shelf-packed coverage bitmaps in an RGBA image (white, coverage in alpha) so text tints like sprites.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 1024);
    /// Copies a coverage bitmap in (w × h bytes, rows from the top); false when it does not fit.
    bool add(const uint8_t* coverage, int w, int h, glm::vec2& uvMin, glm::vec2& uvMax);
    /// Grows once from the initial size to 2048 × 2048; then starts afresh (every glyph is
    /// rasterised again). Returns the new generation.
    uint32_t makeRoom();
    uint32_t generation() const { return generation_; }
    /// The atlas texture's id (stable for the atlas' life).
    TextureId texture();
    /// Hands glyphs added since the last flush to the texture store; the UI system calls it once per
    /// frame after the draw list is built.
    void flush();
    const ob::Image& image() const { return *image_; }

private:
    // Shared with the texture store's pixel source, which copies it out at upload.
    std::shared_ptr<ob::Image> image_;
    int shelfY_ = 1, shelfX_ = 1, shelfHeight_ = 0;
    uint32_t generation_ = 1;
    TextureId texture_ = kWhiteTexture;
    bool dirty_ = true;
};

/// The UI's fonts: DejaVu Sans and DejaVu Sans Bold from the usual font folders, or a chosen file.
class FontLibrary {
public:
    static FontLibrary& instance();

    /// Uses this TrueType file for all text (the --font option); its "-Bold" sibling, when it exists,
    /// for bold. Takes effect for text drawn after the call. Empty: back to the search.
    void setFontPath(const std::string& path);
    /// The regular face; nullptr (logged once) when no font can be found.
    Font* regular();
    /// The bold face, or the regular one when there is no bold file.
    Font* bold();
    GlyphAtlas& atlas() { return atlas_; }

    /// Where the regular face is looked for, in order.
    static std::vector<std::string> searchPaths();

private:
    FontLibrary() = default;
    void loadFaces();

    std::string override_;
    bool loaded_ = false;
    std::unique_ptr<Font> regular_, bold_;
    GlyphAtlas atlas_;
};

}  // namespace ob::ui
