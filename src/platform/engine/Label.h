#pragma once
// Text. Bitmap-font labels draw glyph quads from a .fnt page; TrueType labels render the
// text through SDL_ttf into a texture (re-rendered when the text changes). Anchor (0.5, 0.5);
// content size is the text's extent. Missing fonts give null.
#include <memory>
#include <string>

#include "platform/engine/Node.h"

namespace engine {

class BitmapFont;

enum class TextAlign { Left, Center, Right };

class Label : public Node {
public:
    static std::shared_ptr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                                   TextAlign align = TextAlign::Center);
    static std::shared_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                                float size);
    Label();
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextAlign a);
    // Tint of the text (white text shows the colour as is).
    void setTextColor(Color4B c);
    // Same as setTextColor with full alpha, for actions that tint.
    void setColor(Color3B c) override;
    // TrueType only: a dark outline of `width` units.
    void enableOutline(Color4B color, int width);

    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string text_;
    void relayout();
};

}  // namespace engine
