#pragma once
// Textures named by id: CPU images (sprite and glyph atlases, drawn by our own code) and render targets
// that cameras draw into. The UI draw list names textures by these ids, so the UI never touches the GPU.
// Main thread only.
#include <cstdint>
#include <unordered_map>

#include "engine/render/image.h"

namespace ob {

/// 0 is the plain white texture (untextured quads).
using TextureId = uint32_t;
inline constexpr TextureId kWhiteTexture = 0;

enum class TextureFilter { Linear, Nearest };

class TextureStore {
  public:
    static TextureStore& instance();

    struct Entry {
        Image image;  ///< empty for render targets
        bool renderTarget = false;
        int width = 0;
        int height = 0;
        TextureFilter filter = TextureFilter::Linear;
        uint32_t version = 1;  ///< grows with every update; the backend re-uploads on change
    };

    /// Stores an RGBA8 image; ids are never reused. An empty image is refused (returns 0).
    TextureId add(Image image, TextureFilter filter = TextureFilter::Linear);
    /// Replaces the pixels (the size may change). False for an unknown id, a render target or an empty image.
    bool update(TextureId id, Image image);
    /// A texture that a camera renders into, `width` × `height` pixels (each clamped to 1..4096).
    TextureId addRenderTarget(int width, int height);
    /// Changes a render target's size. False for an unknown id or a plain image.
    bool resizeRenderTarget(TextureId id, int width, int height);
    void remove(TextureId id);

    /// The entry, or nullptr for 0, an unknown or a removed id.
    const Entry* find(TextureId id) const;

  private:
    TextureStore() = default;
    std::unordered_map<TextureId, Entry> entries_;
    TextureId next_ = 1;
};

}  // namespace ob
