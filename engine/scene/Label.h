#pragma once

#include "engine/base/Retained.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextRasterizer.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class BitmapFont;
class Texture;

/// The font file and size of a label drawn from a TrueType file.
struct FontConfig {
    std::string fontFilePath;
    float fontSize = 12.f;
    bool operator==(const FontConfig&) const = default;
};

/// A text node, in one of four kinds:
/// - system font: a family name ("Arial", "" …) mapped onto an installed font;
/// - TrueType file: `FontConfig` (file + size);
/// - bitmap font: an AngelCode text .fnt with its page pictures;
/// - character map: one picture of equal cells, the first cell showing `startCharMap`.
///
/// The content size is the text's size (or the dimensions when both are set); the anchor is the
/// middle. System-font and TrueType labels are drawn into a texture when their text or style
/// changes (outline and shadow included), bitmap-font and character-map labels are one quad per
/// glyph. `setTextColor` colours the text itself; the node colour and opacity tint it further.
/// Unknown characters are skipped (logged once per label). Main thread only.
class Label : public Node {
public:
    enum class Kind { SystemFont, TTF, BMFont, CharMap };

    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::zero(),
                                       TextHAlignment hAlignment = TextHAlignment::Left,
                                       TextVAlignment vAlignment = TextVAlignment::Top);
    /// Null (logged) when the font file cannot be opened.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::zero(),
                                TextHAlignment hAlignment = TextHAlignment::Left,
                                TextVAlignment vAlignment = TextVAlignment::Top);
    static Label* createWithTTF(const FontConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::Left, int maxLineWidth = 0);
    /// Null (logged) when the .fnt or its page cannot be loaded.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::Left, int maxLineWidth = 0);
    /// Cells of `itemWidth` × `itemHeight` pixels, row by row from the top-left of the picture.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startCharMap);

    /// Prefer the `create…` functions.
    Label();
    ~Label() override;
    bool init() override;

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return m_text; }
    [[nodiscard]] Kind getKind() const { return m_kind; }
    [[nodiscard]] int getStringNumLines();

    // Fonts ----------------------------------------------------------------------------------
    void setSystemFontName(const std::string& font);
    [[nodiscard]] const std::string& getSystemFontName() const { return m_systemFont; }
    void setSystemFontSize(float size);
    [[nodiscard]] float getSystemFontSize() const { return m_systemFontSize; }
    /// Switches to the TrueType kind. False (logged, nothing changed) when the file cannot be opened.
    bool setFontConfig(const FontConfig& config);
    [[nodiscard]] const FontConfig& getFontConfig() const { return m_fontConfig; }
    /// Switches to the bitmap-font kind. False (logged, nothing changed) when it cannot be loaded.
    bool setBMFontFilePath(const std::string& fntFile);
    [[nodiscard]] const std::string& getBMFontFilePath() const { return m_bmFontPath; }
    bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);

    // Layout ---------------------------------------------------------------------------------
    void setDimensions(float width, float height);
    [[nodiscard]] const Size& getDimensions() const { return m_dimensions; }
    void setWidth(float width) { setDimensions(width, m_dimensions.height); }
    void setHeight(float height) { setDimensions(m_dimensions.width, height); }
    /// Wraps at this width without fixing the box (0: only at '\n').
    void setMaxLineWidth(float width);
    [[nodiscard]] float getMaxLineWidth() const { return m_maxLineWidth; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    [[nodiscard]] TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    [[nodiscard]] TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

    // Style ----------------------------------------------------------------------------------
    void setTextColor(const RgbaColor& color);
    [[nodiscard]] const RgbaColor& getTextColor() const { return m_textColor; }
    /// TrueType and system-font labels only; `size` in pixels.
    void enableOutline(const RgbaColor& color, int size = 1);
    void enableShadow(const RgbaColor& color = RgbaColor(0, 0, 0, 128), const Vec2& offset = Vec2(2.f, -2.f));
    void disableEffect();
    void setBlendFunc(const BlendFactors& blend) { m_blend = blend; }
    [[nodiscard]] const BlendFactors& getBlendFunc() const { return m_blend; }

    /// Brings the content size and the drawing up to date (the setters call it).
    void updateContent();
    /// The texture a system-font or TrueType label was drawn into (null before the first layout
    /// or for other kinds).
    [[nodiscard]] Texture* getTextTexture() const { return m_textTexture; }
    /// Pixels all labels' text pictures may hold together: a screen of large text many times
    /// over, yet a small file of huge labels cannot take more than this (128 MiB).
    static constexpr int64_t kTextPixelBudget = 2 * PictureLimits::kMaxPixels;
    /// Pixels the text pictures of every label hold now (main thread).
    [[nodiscard]] static int64_t getTextPixelsHeld();

    void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

private:
    struct GlyphBatch {
        Texture* texture = nullptr; // retained by m_pageTextures
        std::vector<Quad> quads;    // content space
    };

    /// Every setter lays out again at once so the content size is always current; the creators
    /// hold it back until the label is fully set up.
    void markDirty() {
        m_contentDirty = true;
        if (!m_deferLayout) updateContent();
    }
    void layoutTrueType();
    void layoutBitmapFont();
    void layoutCharMap();
    void releasePages();
    void dropTextTexture();

    Kind m_kind = Kind::SystemFont;
    std::string m_text;
    std::string m_systemFont;
    float m_systemFontSize = 12.f;
    FontConfig m_fontConfig;
    std::string m_bmFontPath;
    std::shared_ptr<const BitmapFont> m_bmFont;
    std::string m_charMapPath;
    int m_itemWidth = 0, m_itemHeight = 0, m_startChar = 0;

    Size m_dimensions;
    float m_maxLineWidth = 0.f;
    TextHAlignment m_hAlignment = TextHAlignment::Left;
    TextVAlignment m_vAlignment = TextVAlignment::Top;
    RgbaColor m_textColor{255, 255, 255, 255};
    int m_outlineSize = 0;
    RgbaColor m_outlineColor{0, 0, 0, 255};
    bool m_shadow = false;
    RgbaColor m_shadowColor{0, 0, 0, 128};
    Vec2 m_shadowOffset{2.f, -2.f};
    BlendFactors m_blend = BlendFactors::premultiplied();

    bool m_contentDirty = true;
    bool m_deferLayout = false;
    bool m_fontFailed = false; // the last TrueType layout could not open its font
    int m_lineCount = 0;
    Retained<Texture> m_textTexture; // counted in s_textPixelsHeld
    static int64_t s_textPixelsHeld;
    std::vector<Retained<Texture>> m_pageTextures;
    std::vector<GlyphBatch> m_batches;
    std::vector<Quad> m_worldQuads;
    bool m_reportedMissingGlyph = false;
};

} // namespace eng
