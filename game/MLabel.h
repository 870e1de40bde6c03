#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

/// One column of a rolling counter: a strip of twenty digits (0…9 twice) that slides down to show
/// the wanted digit, clipped to one square cell around the column's origin so exactly one digit is
/// seen. The digits are either pictures (prefix + digit + ".png") or system-font text labels.
///
/// A roll past 9 runs through the second copy of the digits and then jumps back to the first copy,
/// which looks the same, so the strip always moves the same way. Main thread only.
class MLabelSingle : public eng::Node {
public:
    enum Mode { kModePicture = 0, kModeText = 1 };
    static constexpr int kDigitNodeCount = 20;
    static constexpr float kRollSeconds = 0.5f;

    /// Text mode with cells of `cellSize` points; null (logged) when the labels cannot be made.
    [[nodiscard]] static MLabelSingle* create(float cellSize);
    /// Picture mode; null (logged, naming the file) when a digit picture is missing.
    [[nodiscard]] static MLabelSingle* create(const std::string& prefix);

    MLabelSingle() = default;
    ~MLabelSingle() override = default;

    bool init() override;
    bool init(float cellSize);
    bool init(const std::string& prefix);

    /// Text mode: every label's font size; both modes: spacing of the digit nodes in the strip.
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return m_cellSize; }
    void setFontColor(const eng::RgbColor& color);

    /// Shows `index` (0…9), rolling forward over 0.5 s when `animated`. Out-of-range digits are
    /// logged and ignored.
    void setNumber(int index, bool animated);

    [[nodiscard]] int getCurrentIndex() const { return m_currentIndex; }
    [[nodiscard]] int getMode() const { return m_mode; }
    [[nodiscard]] const std::string& getPrefix() const { return m_prefix; }
    [[nodiscard]] eng::Node* getStrip() const { return m_strip; }
    [[nodiscard]] eng::Node* getDigitNode(int i) const;

    void visit(eng::Renderer& renderer, const eng::AffineTransform& parentTransform,
               uint32_t parentFlags) override;

protected:
    void onBeforeVisitScissor(eng::Renderer& renderer, const eng::Rect& pointsBox);
    void onAfterVisitScissor(eng::Renderer& renderer);

private:
    std::string m_prefix;
    int m_mode = kModeText;
    float m_cellSize = 0.f;
    eng::Node* m_strip = nullptr;         // child, kept alive by the tree
    std::vector<eng::Node*> m_digitNodes; // children of the strip
    int m_currentIndex = 0;
    // What the scissor was before this column's draw, so nested clips restore it.
    bool m_scissorWasEnabled = false;
    eng::Rect m_previousScissorBox;
};

/// A three-column rolling counter (hundreds, tens, units) for numbers 0…999, in text or picture
/// digits. Built for rising numbers: higher columns change only when the number reaches them.
class MLabel : public eng::Node {
public:
    static constexpr int kColumnCount = 3;
    static constexpr int kMaxNumber = 999;

    /// Text columns; null when initialisation fails.
    [[nodiscard]] static MLabel* create(float fontSize);
    /// Picture columns and frames from `prefix`; null when initialisation fails.
    [[nodiscard]] static MLabel* create(const std::string& prefix);

    MLabel() = default;
    ~MLabel() override = default;

    bool initWithFontSize(float size);
    bool initWithFile(const std::string& prefix);

    /// Numbers above 999 or below 0 are logged and change nothing.
    void updateNumber(int number, bool animated);

    [[nodiscard]] int getColumnCount() const { return static_cast<int>(m_columns.size()); }
    [[nodiscard]] MLabelSingle* getColumn(int i) const;

private:
    std::vector<MLabelSingle*> m_columns; // children
};
