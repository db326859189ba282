#pragma once
// Textures named by id: images drawn by our own code (the sprite and glyph atlases) and render targets
// that cameras draw into. The UI draw list names textures by these ids, so the UI never touches the GPU.
// An image texture holds no pixels, only what makes them: a renderer asks for them when it uploads, so
// the only CPU copy lives while it is being uploaded, and a texture no GPU shows (headless) is never
// painted. Main thread only.
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/render/image.h"

namespace ob {

/// 0 is the plain white texture (untextured quads).
using TextureId = uint32_t;
inline constexpr TextureId kWhiteTexture = 0;

enum class TextureFilter { Linear, Nearest };

/// Makes a texture's pixels, RGBA8 rows from the top, of the size the store was told; called on the main
/// thread at each upload (again for a second renderer or after a change).
using PixelSource = std::function<Image()>;

class TextureStore {
public:
    static TextureStore& instance();

    struct Entry {
        PixelSource pixels;  ///< empty for render targets
        bool renderTarget = false;
        int width = 0;
        int height = 0;
        TextureFilter filter = TextureFilter::Linear;
        uint32_t version = 1;  ///< grows with every update; the backend re-uploads on change
    };

    /// A `width` × `height` texture whose pixels `pixels` makes when a renderer uploads it; ids are never
    /// reused. A size below 1 or no source is refused (returns 0).
    TextureId add(int width, int height, PixelSource pixels, TextureFilter filter = TextureFilter::Linear);
    /// Says the source's pixels (and maybe their size) changed, so renderers upload them again. False for
    /// an unknown id, a render target or a size below 1.
    bool changed(TextureId id, int width, int height);
    /// A texture that a camera renders into, `width` × `height` pixels (each clamped to 1..4096).
    TextureId addRenderTarget(int width, int height);
    /// Changes a render target's size. False for an unknown id or a plain image.
    bool resizeRenderTarget(TextureId id, int width, int height);
    void remove(TextureId id);

    /// The entry, or nullptr for 0, an unknown or a removed id.
    const Entry* find(TextureId id) const;
    /// The texture's pixels, made now (empty for render targets and unknown ids).
    Image pixels(TextureId id) const;

private:
    TextureStore() = default;
    std::unordered_map<TextureId, Entry> entries_;
    TextureId next_ = 1;
};

}  // namespace ob
