#pragma once
// Text labels: plain text, and rich text that reads colour, size and bold tags (the HUD numbers).
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text_layout.h"

namespace ob::ui {

class Text : public Graphic {
public:
    std::string text;        ///< UTF-8
    float fontSize = 24.0f;  ///< em size, canvas pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;          ///< break lines at spaces to fit the rect's width
    float lineSpacing = 1.0f;  ///< multiplies the line height

    void populate(UiDrawList& out, const DrawState& state) override;
    /// Fills `out` with the runs drawn for the current text (one run in the label's style for plain
    /// text), reusing the room it has.
    virtual void runs(std::vector<TextRun>& out) const;
    /// The label's own style (colour white: the widget colour multiplies everything when drawn).
    TextStyle baseStyle() const;

    static void registerType();

private:
    // The last draw's runs and glyphs, kept so that drawing every frame allocates nothing.
    std::vector<TextRun> runs_;
    TextBlock block_;
};

/// A label whose text may carry <color=...>, <size=...> and <b> tags.
class RichText : public Text {
public:
    void runs(std::vector<TextRun>& out) const override;

    static void registerType();
};

}  // namespace ob::ui
