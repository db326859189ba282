#pragma once
// Fewer UI draw calls: a HUD alternates between the sprite atlas and the glyph atlas (a button, its
// label, the next button...), one batch each. A batch may join an earlier one of the same texture when
// nothing drawn in between overlaps it, since then the order between them cannot show. Used by
// RenderSystem on every UI draw list before the backend draws it; keeps its scratch space between frames.
// The list's scene layer stays apart: no batch after it joins one of it.
#include <cstdint>
#include <vector>

#include "engine/render/ui_draw_list.h"

namespace ob {

class UiBatchMerger {
public:
    /// Rewrites `list.indices` and `list.batches` so that each batch holds every later one it can take;
    /// the picture drawn stays the same. Vertices are left as they are.
    void merge(UiDrawList& list);

private:
    std::vector<UiBatch> merged_;
    std::vector<uint32_t> owner_;   // per batch of the list: the merged batch it went to
    std::vector<uint32_t> cursor_;  // per merged batch: where its next indices go
    std::vector<uint32_t> indices_;
};

}  // namespace ob
