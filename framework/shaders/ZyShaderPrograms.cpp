/*
 * Holds the fragment shader texts as pieces that are joined before compiling: the shared header,
 * then the HSL functions for bodies that call them, then one body with its main function. Mask
 * bodies read picture and mask at the same coordinate, so the two are stretched over each other.
 * The general blur weights its samples by distance from the centre and divides by the weight
 * total. Its loop limit is a literal inside the text, so it must be changed together with
 * kBlurMaxStepsPerAxis.
 */
#include "framework/shaders/ZyShaderPrograms.h"

namespace zyshaders {

// Must come before any body, since the bodies use these varyings and the sampler without declaring
// them. GLSL ES gives fragment floats no default precision, so the unqualified floats in the
// bodies need the one set here.
const char* const kFragmentHeader = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#endif
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
)";

// Greys return early because the later divisions by d, and for white by 2 - hi - lo, would be by
// zero; their hue is reported as 0. For example (1, 0.5, 0) gives l 0.5, s 1 and h 0.667 - 0.583 =
// 0.083, a twelfth of a turn. Going back, f2 is 1 and f1 is 0, and the three shifted hues return
// 1, 0.5 and 0.
const char* const kHslFunctions = R"(
vec3 rgbToHsl(vec3 c) {
    float hi = max(max(c.r, c.g), c.b);
    float lo = min(min(c.r, c.g), c.b);
    float l = (hi + lo) / 2.0;
    float d = hi - lo;
    if (d == 0.0) return vec3(0.0, 0.0, l);
    float s = l < 0.5 ? d / (hi + lo) : d / (2.0 - hi - lo);
    float dR = ((hi - c.r) / 6.0 + d / 2.0) / d;
    float dG = ((hi - c.g) / 6.0 + d / 2.0) / d;
    float dB = ((hi - c.b) / 6.0 + d / 2.0) / d;
    float h;
    if (c.r == hi)
        h = dB - dG;
    else if (c.g == hi)
        h = 1.0 / 3.0 + dR - dB;
    else
        h = 2.0 / 3.0 + dG - dR;
    if (h < 0.0)
        h += 1.0;
    else if (h > 1.0)
        h -= 1.0;
    return vec3(h, s, l);
}

float hueToChannel(float f1, float f2, float h) {
    if (h < 0.0)
        h += 1.0;
    else if (h > 1.0)
        h -= 1.0;
    if (6.0 * h < 1.0) return f1 + (f2 - f1) * 6.0 * h;
    if (2.0 * h < 1.0) return f2;
    if (3.0 * h < 2.0) return f1 + (f2 - f1) * (2.0 / 3.0 - h) * 6.0;
    return f1;
}

vec3 hslToRgb(vec3 hsl) {
    float h = hsl.x, s = hsl.y, l = hsl.z;
    if (s == 0.0) return vec3(l);
    float f2 = l < 0.5 ? l * (1.0 + s) : (l + s) - s * l;
    float f1 = 2.0 * l - f2;
    return vec3(hueToChannel(f1, f2, h + 1.0 / 3.0), hueToChannel(f1, f2, h),
                hueToChannel(f1, f2, h - 1.0 / 3.0));
}
)";

// The vertex colour is applied before the grey is taken, so a tint changes brightness and never
// shows as colour: white under a pure red tint becomes grey 0.299. The weights add up to 1, so
// untinted white stays white.
const char* const kGrayBody = R"(
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    float grey = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
)";

// Screen multiplies and Multiply screens: the names are swapped against the usual blend modes and
// kept that way, since scenes pick their sprite by name for the look it gives.
const char* const kScreenBody = R"(
uniform sampler2D u_mask;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord) * texture2D(u_mask, v_texCoord);
}
)";

// Inverts both colours, multiplies them and inverts back, so the result is never darker than the
// picture: 0.5 with 0.5 gives 0.75, and a black mask changes nothing. Alpha comes from the picture
// alone.
const char* const kMultiplyBody = R"(
uniform sampler2D u_mask;
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec4 m = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_color * vec4(vec3(1.0) - (vec3(1.0) - t.rgb) * (vec3(1.0) - m.rgb), t.a);
}
)";

const char* const kOverlayBody = R"(
uniform sampler2D u_mask;
float overlay(float t, float m) {
    return t < 0.5 ? 2.0 * t * m : 1.0 - 2.0 * (1.0 - t) * (1.0 - m);
}
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec4 m = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_color * vec4(overlay(t.r, m.r), overlay(t.g, m.g), overlay(t.b, m.b), t.a);
}
)";

// The four HSL mask blends differ only in which of hue, saturation and lightness the mask gives.
#define ZY_HSL_BLEND(components)                                                                             \
    "uniform sampler2D u_mask;\n"                                                                            \
    "void main() {\n"                                                                                        \
    "    vec4 t = texture2D(u_texture, v_texCoord);\n"                                                       \
    "    vec4 m = texture2D(u_mask, v_texCoord);\n"                                                          \
    "    if (m.a == 0.0 || t.a == 0.0) {\n"                                                                  \
    "        gl_FragColor = v_color * t;\n"                                                                  \
    "        return;\n"                                                                                      \
    "    }\n"                                                                                                \
    "    vec3 T = rgbToHsl(t.rgb);\n"                                                                        \
    "    vec3 M = rgbToHsl(m.rgb);\n"                                                                        \
    "    gl_FragColor = v_color * vec4(hslToRgb(" components "), t.a);\n"                                    \
    "}\n"

// Where mask or picture is fully transparent, all four blends keep the picture's colour. A grey
// mask counts as hue 0, so it turns coloured pixels red.
const char* const kHueBody = ZY_HSL_BLEND("vec3(M.x, T.y, T.z)");
// A grey mask has saturation 0 and so drains the picture to grey at its own lightness.
const char* const kSaturationBody = ZY_HSL_BLEND("vec3(T.x, M.y, T.z)");
// Shading stays the picture's: a black or white pixel keeps its look under any mask, as lightness
// 0 or 1 leaves no room for colour.
const char* const kColorBody = ZY_HSL_BLEND("vec3(M.x, M.y, T.z)");
// A black or white mask pixel gives black or white whatever the picture's hue.
const char* const kLuminosityBody = ZY_HSL_BLEND("vec3(T.x, T.y, M.z)");

#undef ZY_HSL_BLEND

// The colour arrives as bytes (0 to 255) and is brought into 0..1 here.
const char* const kColorHslBody = R"(
uniform float s_scale;
uniform float l_scale;
uniform vec3 c_mask;
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec3 C = rgbToHsl(c_mask / 255.0);
    vec3 T = rgbToHsl(t.rgb);
    gl_FragColor = v_color * vec4(hslToRgb(vec3(C.x, C.y * T.y * s_scale, T.z * C.z * l_scale)), t.a);
}
)";

// GLSL ES 1.00 wants loops with constant bounds: the step counter runs to a fixed limit and stops
// at the radius.
const char* const kBlurBody = R"(
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleStep;
const int kMaxSteps = 127;
void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    float r = blurRadius;
    for (int i = 1; i <= kMaxSteps; ++i) {
        float x = -r + sampleStep * float(i);
        if (x >= r) break;
        for (int j = 1; j <= kMaxSteps; ++j) {
            float y = -r + sampleStep * float(j);
            if (y >= r) break;
            float w = (r - abs(x)) * (r - abs(y));
            sum += texture2D(u_texture, v_texCoord + vec2(x * resolution.x, y * resolution.y)) * w;
            total += w;
        }
    }
    gl_FragColor = total > 0.0 ? v_color * (sum / total) : v_color * texture2D(u_texture, v_texCoord);
}
)";

// Radius 5 in steps of 5/3 texels: offsets -10/3 to 10/3, weights (5 - |x|)(5 - |y|), 225 in all.
const char* const kBlurQuickBody = R"(
uniform vec2 resolution;
void main() {
    vec4 sum = vec4(0.0);
    for (int i = -2; i <= 2; ++i) {
        float x = float(i) * (5.0 / 3.0);
        for (int j = -2; j <= 2; ++j) {
            float y = float(j) * (5.0 / 3.0);
            float w = (5.0 - abs(x)) * (5.0 - abs(y));
            sum += texture2D(u_texture, v_texCoord + vec2(x * resolution.x, y * resolution.y)) * w;
        }
    }
    gl_FragColor = v_color * (sum / 225.0);
}
)";

} // namespace zyshaders
