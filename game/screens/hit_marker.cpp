/*
 * Turns a reported hit into a brief flash on the HUD. The static Show passes through gLive, the
 * marker created last, and does nothing while none is registered. flash sets colour, size and a
 * countdown, and onUpdate then lowers the alpha with the share of time left.
 */
#include "game/screens/hit_marker.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {
ob::Ref<HitMarker> gLive;
}

void HitMarker::Show(bool headShot) {
    if (HitMarker* m = gLive.get()) m->flash(headShot);
}

void HitMarker::onCreate() {
    image_ = gameObject().getComponent<ob::ui::Image>();
    rect_ = gameObject().getComponent<ob::ui::RectTransform>();
    if (ob::ui::Image* i = image_.get()) i->color.a = 0.0f;
    gLive = this;
}

void HitMarker::onDestroy() {
    // A newer marker may have taken the slot since, so a marker clears it only when it still holds
    // it.
    if (gLive.get() == this) gLive = nullptr;
}

void HitMarker::flash(bool headShot) {
    head_ = headShot;
    // Both start equal, so strength() begins at 1; at the default 0.25 s a head shot fades over
    // 0.375 s.
    total_ = left_ = fadeSeconds * (headShot ? 1.5f : 1.0f);
    if (ob::ui::Image* i = image_.get())
        i->color = headShot ? ob::Color{1.0f, 0.15f, 0.1f, 1.0f} : ob::Color{1.0f, 1.0f, 1.0f, 1.0f};
    if (ob::ui::RectTransform* r = rect_.get()) r->sizeDelta = glm::vec2(size * (headShot ? 1.4f : 1.0f));
}

void HitMarker::onUpdate() {
    if (left_ <= 0.0f) return;
    // Real time: the marker also fades while a hit reaction slows the game.
    left_ = std::max(0.0f, left_ - ob::gameTime().unscaledDeltaTime);
    if (ob::ui::Image* i = image_.get()) i->color.a = strength();
}

void HitMarker::registerType() {
    ob::registerComponent<HitMarker>("HitMarker")
        .field("fadeSeconds", &HitMarker::fadeSeconds)
        .field("size", &HitMarker::size);
}
