#pragma once

#include "engine/base/Retained.h"
#include "framework/shaders/ZySpriteBlendEquation.h"

#include <string>

namespace eng {
class Program;
class ProgramState;
} // namespace eng

/// A sprite drawn through a fragment program of its own, optionally reading a second picture (the
/// mask, sampler "u_mask") at the same texture coordinates.
///
/// Subclasses name their program and give its text; programs are compiled once per name with the
/// standard vertex program (no model matrix) and shared by every sprite of that kind through the
/// engine's program cache, which keeps them for the whole run. Each sprite has its own program
/// state, so its uniforms are its own. Before each drawing a custom command at the sprite's global
/// z binds the mask and the subclass's parameters into that state.
///
/// `initWithTexture` and the grey look set the program state; anyone else replacing it takes the
/// sprite's parameters away until the grey look ends.
///
/// Without a mask the sprite's own picture is bound as the mask, so a mask blend then blends the
/// picture with itself. A program that fails to compile is logged and the sprite draws its
/// picture plainly. When the sprite's program is replaced (the grey look), nothing of its own is
/// bound until its program is back. Main thread only.
class ZySpriteShader : public ZySpriteBlendEquation {
public:
    /// The sampler of the mask picture.
    static constexpr const char* kMaskUniform = "u_mask";

    /// The cached program of that name, or null.
    [[nodiscard]] static eng::Program* getShader(const std::string& name);
    /// The cached program, compiled from `fragmentText` on first use; null (logged with the
    /// compiler's message) when it does not compile.
    [[nodiscard]] static eng::Program* addShader(const std::string& name, const std::string& fragmentText);

    ZySpriteShader();
    ~ZySpriteShader() override;

    using ZySprite::initWithTexture;
    /// Initialises as a sprite, then (once per sprite: later picture changes keep the program and
    /// the parameters) fetches the program and runs `onInitShaderEnded` and `onInit`.
    bool initWithTexture(eng::Texture* texture, const eng::Rect& rect, bool rotated) override;

    /// Retained; null removes the mask.
    void setMaskTexture(eng::Texture* texture);
    [[nodiscard]] eng::Texture* getMaskTexture() const { return m_maskTexture; }
    /// -1 when the program has no "u_mask" (or did not compile).
    [[nodiscard]] int getMaskLocation() const { return m_maskLocation; }
    /// The program this sprite compiled or fetched for itself (null when it failed).
    [[nodiscard]] eng::Program* getShaderProgram() const { return m_shaderProgram; }

    /// Ending the grey look gives the sprite its own program back (a grey sprite, whose own
    /// program is the grey one, takes the standard program instead).
    void setGrayEnabled(bool enabled, bool recursive) override;

    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform, uint32_t flags) override;

protected:
    [[nodiscard]] virtual std::string getShaderFrag() const = 0;
    [[nodiscard]] virtual std::string getShaderName() const = 0;
    /// Sets the subclass's uniforms; runs inside the render pass, just before the sprite is drawn.
    virtual void onDrawBindParameters(eng::ProgramState& state) { (void)state; }
    /// Looks up the subclass's uniform locations and sets its starting parameters.
    virtual void onInitShaderEnded() {}
    /// Last step of the first initialisation.
    virtual void onInit() {}

private:
    /// The work of the custom command: binds mask and parameters into this sprite's state.
    void onDraw();

    eng::Retained<eng::Texture> m_maskTexture;
    eng::Retained<eng::Program> m_shaderProgram;
    int m_maskLocation = -1;
    bool m_shaderReady = false;
};
