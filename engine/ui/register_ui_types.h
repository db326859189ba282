#pragma once
// Registers the UI components for scene data: Canvas, RectTransform, CanvasGroup, Image, RawImage, Text,
// RichText, Button, Slider, Toggle, and their enumerations. Idempotent.
namespace ob {

void registerUiTypes();

}  // namespace ob
