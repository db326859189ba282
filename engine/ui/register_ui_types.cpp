/*
 * Runs the registration of the UI types, bases first, so that scene data can use them. RawImage
 * names Graphic as its base and Slider names Selectable, so those two must come earlier.
 */
#include "engine/ui/register_ui_types.h"

#include "engine/reflect/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace ob {

void registerUiTypes() {
    // Later calls end here, which lets several callers ask for the registration without
    // coordinating.
    if (!Registry::instance().firstTime("ui")) return;
    // bases before the types that name them
    ui::Graphic::registerType();
    ui::Selectable::registerType();
    ui::Canvas::registerType();
    ui::RectTransform::registerType();
    ui::CanvasGroup::registerType();
    ui::Image::registerType();
    ui::RawImage::registerType();
    ui::Text::registerType();
    ui::RichText::registerType();
    ui::Button::registerType();
    ui::Slider::registerType();
    ui::Toggle::registerType();
}

}  // namespace ob
