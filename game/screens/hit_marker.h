#pragma once
// The hit marker: a cross round the crosshair that flashes when a shot hits a zombie, white for a body
// hit, red and larger for a head shot, and fades out within a fraction of a second.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace ob::ui {
class Image;
class RectTransform;
}  // namespace ob::ui

class HitMarker : public ob::Component {
public:
    /// Seconds a body hit's marker takes to fade (a head shot's takes half as long again).
    float fadeSeconds = 0.25f;
    /// Canvas pixels of the marker for a body hit; a head shot's is 1.4 times larger.
    float size = 44.0f;

    /// Flashes the live marker, if a HUD shows one.
    static void Show(bool headShot);

    void onCreate() override;
    void onDestroy() override;
    void onUpdate() override;

    /// 0..1: how strongly the marker shows now.
    float strength() const { return left_ / std::max(total_, 1e-4f); }
    bool headShot() const { return head_; }

    static void registerType();

private:
    void flash(bool headShot);
    ob::Ref<ob::ui::Image> image_;
    ob::Ref<ob::ui::RectTransform> rect_;
    float left_ = 0.0f, total_ = 0.0f;
    bool head_ = false;
};
