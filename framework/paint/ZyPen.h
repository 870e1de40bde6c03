#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class RenderTexture;
}
class ZyPenSprite;

/// A brush that paints by stamping its picture along a path, at a fixed spacing, into whatever
/// render texture is open for drawing.
///
/// Points are in the points of the render texture drawn into (one point per pixel; a canvas's own
/// space). The pen is a node only so that a canvas can own it as a child; it draws nothing itself.
/// Size, colour, opacity, rotation and blending are those of the stamp; each stamp can take a
/// random colour, the next colour along the colour list, a random or path-following rotation and a
/// random size. Drawing happens in steps (`beginDraw`/`endDraw`): the first open step starts a new
/// path, so a continuous line (which holds a step of its own) keeps its spacing across calls.
/// Randomness comes from the game's one generator. Main thread only.
class ZyPen : public eng::Node {
public:
    /// Null (logged) when the picture cannot be loaded.
    [[nodiscard]] static ZyPen* create(const std::string& file);
    ZyPen();
    ~ZyPen() override;
    virtual bool init(const std::string& file);

    // In this order after the node's own operations.
    virtual void beginDrawContinuousLine();
    virtual void endDrawContinuousLine();
    virtual void drawLine(const eng::Vec2& a, const eng::Vec2& b);
    virtual void drawBezier(const eng::Vec2& p0, const eng::Vec2& c1, const eng::Vec2& c2,
                            const eng::Vec2& p3);
    virtual void drawQuadraticBezier(const eng::Vec2& p0, const eng::Vec2& c, const eng::Vec2& p2);
    /// A smooth path through `points`; a path whose first and last points are equal is closed.
    /// `tension` 0 picks the roundness from each corner's angle.
    virtual void drawSmoothLine(const std::vector<eng::Vec2>& points, float tension);
    /// The stamp's scale: with a 32-pixel picture, size 2.5 paints stamps 80 points wide.
    virtual void setPenSize(float size);
    [[nodiscard]] virtual float getPenSize() const;
    virtual void randomPenColor();
    /// Points between two stamps; values below 1 are ignored.
    virtual void setDrawStep(int step);
    [[nodiscard]] virtual bool isDoublePen() const { return false; }
    /// A new pen (autoreleased) of the same picture, size, size range, colour, opacity, rotation,
    /// blending and draw step; null when the picture cannot be loaded.
    [[nodiscard]] virtual ZyPen* clone() const;
    virtual void backupPenColor();
    virtual void restorePenColor();

    // Size ---------------------------------------------------------------------------------------
    /// Each stamp gets a size drawn uniformly from [min, max); equal bounds are a fixed size.
    void setRandomPenSize(float minSize, float maxSize);
    /// The larger of the stamp's scaled width and height.
    [[nodiscard]] float getPenTextureSize() const;
    [[nodiscard]] int getDrawStep() const { return m_drawStep; }

    // Colour -------------------------------------------------------------------------------------
    void setPenColor(const eng::RgbColor& color);
    [[nodiscard]] eng::RgbColor getPenColor() const;
    void setPenOpacity(uint8_t opacity);
    [[nodiscard]] uint8_t getPenOpacity() const;
    void setPenColorArray(const std::vector<eng::RgbColor>& colors) { m_colors = colors; }
    [[nodiscard]] const std::vector<eng::RgbColor>& getPenColorArray() const { return m_colors; }
    void setRandomPenColorEveryPoint(bool on) { m_randomColorEveryPoint = on; }
    /// Each stamp takes the next colour sliding along the colour list, `steps` stamps per entry.
    void setSmoothPenColorEveryPoint(bool on, int steps);
    /// Jumps to `step` stamps past entry `index` (either may run past its range) and takes the
    /// colour there.
    void setSmoothPenColor(int64_t index, int64_t step);
    [[nodiscard]] eng::RgbColor getPenRandomColor() const;
    [[nodiscard]] eng::RgbColor getNextSmoothPenColor();
    [[nodiscard]] int getSmoothColorIndex() const { return m_smoothIndex; }
    [[nodiscard]] int getSmoothColorStep() const { return m_smoothCounter; }

    // Rotation -----------------------------------------------------------------------------------
    void setPenRotate(float degrees);
    [[nodiscard]] float getPenRotation() const;
    /// Each stamp turned by a random whole angle in (−range, range].
    void setRandomPenRotate(bool on, int rangeDegrees);
    /// Each stamp turned along the direction of travel.
    void setPenAutoRotate(bool on) { m_autoRotate = on; }
    [[nodiscard]] bool isPenAutoRotate() const { return m_autoRotate; }

    // Blending -----------------------------------------------------------------------------------
    void setPenBlendMode(const eng::BlendFactors& blend);
    [[nodiscard]] eng::BlendFactors getPenBlendMode() const;
    /// On: stamps erase what is beneath (zero, one minus source alpha); off: they paint over it.
    void setPenEraserMode(bool eraser);
    void setAntiAliasTexParameters();

    // Drawing steps ------------------------------------------------------------------------------
    /// Opens the pen's own continuous-line render (while a continuous line is open) and a step.
    void beginDraw();
    void endDraw();
    [[nodiscard]] bool isDrawContinuousLine() const { return m_continuousLine; }
    /// The render texture the pen opens for itself during a continuous line (may be null), and the
    /// part of it (pixels; empty: all of it) that stands for the pen's picture: the pen's points
    /// start at that part's corner and its stamps stay inside it.
    void setDrawContinuousLineRender(eng::RenderTexture* render, const eng::Rect& region = {});
    [[nodiscard]] eng::RenderTexture* getDrawContinuousLineRender() const { return m_lineRender; }
    /// Starts counting the stamps of the next drawing pass from zero.
    void resetBatchIndex() { m_batchIndex = -1; }
    /// Stamps drawn in the current pass, minus one (−1 after a reset).
    [[nodiscard]] int getBatchIndex() const { return m_batchIndex; }
    /// Total stamps drawn by this pen.
    [[nodiscard]] uint64_t getStampCount() const { return m_stampCount; }
    /// What the stamps drawn since the last reset cover (points of the render drawn into, a box
    /// around each stamp however it is turned); empty when nothing was stamped.
    [[nodiscard]] const eng::Rect& getStampedBox() const { return m_stampedBox; }
    void resetStampedBox() { m_stampedBox = eng::Rect(); }

    /// Control points around `p1` of a smooth path p0 → p1 → p2: `out[0]` before p1, `out[1]`
    /// after it.
    void computeControlPoint(const eng::Vec2& p0, const eng::Vec2& p1, const eng::Vec2& p2, eng::Vec2 out[2],
                             float tension) const;

    [[nodiscard]] const std::string& getPenFile() const { return m_file; }
    [[nodiscard]] ZyPenSprite* getPenSprite() const { return m_stamp; }

protected:
    /// Stamps along a → b inside an open step (no step of its own).
    void stampLine(const eng::Vec2& a, const eng::Vec2& b);
    void stampBezier(const eng::Vec2& p0, const eng::Vec2& c1, const eng::Vec2& c2, const eng::Vec2& p3);
    /// One stamp at `point`; `turn` orients it along from → point when auto rotation is on.
    void visitStamp(const eng::Vec2& point, const eng::Vec2& from, bool turn);
    [[nodiscard]] eng::RgbColor smoothColorAt(int index, int counter) const;

public:
    /// Gives `other` this pen's size, size range, colour, opacity, rotation, blending and step.
    void copySettingsTo(ZyPen& other) const;

private:
    void openStep();
    void closeStep();

    std::string m_file;
    eng::Retained<ZyPenSprite> m_stamp; // not a child
    int m_batchIndex = -1;
    uint64_t m_stampCount = 0;
    eng::Rect m_stampedBox;
    int m_drawStep = 1;
    eng::Vec2 m_lastPoint{-99999.f, -99999.f};
    bool m_firstPoint = true;
    int m_drawLevel = 0;
    std::vector<eng::Retained<eng::RenderTexture>> m_openRenders; // per open beginDraw; null when none was opened
    float m_minSize = 1.f;
    float m_maxSize = 1.f;

    bool m_randomColorEveryPoint = false;
    std::vector<eng::RgbColor> m_colors;
    bool m_smoothColorEveryPoint = false;
    int m_smoothSteps = 1;
    int m_smoothIndex = 0;
    int m_smoothCounter = 0;
    eng::RgbColor m_backupColor = eng::RgbColor::white();
    int m_backupIndex = 0;
    int m_backupCounter = 0;

    bool m_randomRotate = false;
    int m_randomRotateRange = 0;
    bool m_autoRotate = false;
    bool m_pendingFirstStamp = false;

    bool m_continuousLine = false;
    eng::Retained<eng::RenderTexture> m_lineRender;
    eng::Rect m_lineRegion;
};

/// A pen with a second pen inside: every stroke is drawn by both, each into its own render
/// texture during a continuous line, so a canvas can combine two looks of one stroke (a coloured
/// line with a lighter core). The second pen is a child at z 1; its colour and size are set on it
/// through `getSecondPen`.
class ZyPenDouble final : public ZyPen {
public:
    /// The main pen from `file` at `opacity`, the second from `secondFile`.
    [[nodiscard]] static ZyPenDouble* create(const std::string& file, uint8_t opacity,
                                             const std::string& secondFile);
    ~ZyPenDouble() override;
    bool init(const std::string& file, uint8_t opacity, const std::string& secondFile);

    void beginDrawContinuousLine() override;
    void endDrawContinuousLine() override;
    void drawLine(const eng::Vec2& a, const eng::Vec2& b) override;
    void drawBezier(const eng::Vec2& p0, const eng::Vec2& c1, const eng::Vec2& c2,
                    const eng::Vec2& p3) override;
    void drawQuadraticBezier(const eng::Vec2& p0, const eng::Vec2& c, const eng::Vec2& p2) override;
    void setPenSize(float size) override;
    [[nodiscard]] float getPenSize() const override;
    void setDrawStep(int step) override;
    [[nodiscard]] bool isDoublePen() const override { return true; }
    /// A double pen again, both pens' settings copied.
    [[nodiscard]] ZyPen* clone() const override;

    /// The continuous-line renders: `first` for the main pen, `second` for the second pen.
    void setPenRender(eng::RenderTexture* first, eng::RenderTexture* second);
    /// Both pens draw into parts of one render (pixels): the main pen into `firstRegion`, the
    /// second into `secondRegion`. A stroke then never switches between framebuffers, which on
    /// a tiled rasteriser finishes all pending drawing at every switch.
    void setPenRender(eng::RenderTexture* render, const eng::Rect& firstRegion,
                      const eng::Rect& secondRegion);
    [[nodiscard]] ZyPen* getSecondPen() const { return m_second; }

private:
    using ZyPen::init;
    std::string m_secondFile;
    eng::Retained<ZyPen> m_second; // and a child
};
