#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

// Where a line of text sits across its box; it is always centred vertically.
enum class TextAlignment { Left, Centre, Right };

// A text label. Its box is its element's box; the text is not measured.
class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    int fontSize() const { return fontSize_; } // [Units: canvas px] default 14
    void setFontSize(int size) { fontSize_ = size; }
    TextAlignment alignment() const { return alignment_; } // default Centre
    void setAlignment(TextAlignment alignment) { alignment_ = alignment; }

    static void registerType();

private:
    std::string text_;
    int fontSize_ = 14;
    TextAlignment alignment_ = TextAlignment::Centre;
};

} // namespace engine
