#pragma once

/// Fragment program texts of the shader sprites (GLSL ES 1.00). Every program reads the picture
/// "u_texture" at "v_texCoord" and multiplies its result by the vertex colour "v_color".
namespace zyshaders {

/// Precision, varyings and the picture sampler shared by every program.
extern const char* const kFragmentHeader;
/// `rgbToHsl(vec3)` and `hslToRgb(vec3)`, components in 0..1 (hue as a fraction of a turn).
extern const char* const kHslFunctions;

extern const char* const kGrayBody;
extern const char* const kScreenBody;
extern const char* const kMultiplyBody;
extern const char* const kOverlayBody;
extern const char* const kHueBody;
extern const char* const kSaturationBody;
extern const char* const kColorBody;
extern const char* const kLuminosityBody;
extern const char* const kColorHslBody;
extern const char* const kBlurBody;
extern const char* const kBlurQuickBody;

/// Most samples a blur takes along one axis; the blur sprite keeps its step count below this.
constexpr int kBlurMaxStepsPerAxis = 127;

} // namespace zyshaders
