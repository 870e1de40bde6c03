#pragma once

#include "engine/base/RefCounted.h"
#include "engine/base/Retained.h"
#include "engine/render/RenderTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace eng {

class Texture;

/// A linked GL program (GLSL ES 1.00).
///
/// Attribute names and locations are fixed for every program: "a_position" 0, "a_color" 1,
/// "a_texCoord" 2. The varyings of the standard vertex program are "v_color" (lowp vec4) and
/// "v_texCoord" (mediump vec2); the picture is the sampler "u_texture" (unit 0). Built-in matrix
/// uniforms the renderer sets on each draw when the program has them: "u_projection" (design
/// points to clip space) and "u_mvpMatrix" (the same times a model matrix; the renderer's
/// vertices are already in world space, so it equals the projection for queued drawing).
class Program final : public RefCounted {
public:
    /// The standard vertex program without a model matrix (positions in world points).
    static const char* const kVertexPositionTextureColorNoMVP;
    /// The standard vertex program with "u_mvpMatrix".
    static const char* const kVertexPositionTextureColor;
    /// v_color × texture.
    static const char* const kFragmentPositionTextureColor;

    /// Compiles and links; null (with the compiler's log) on failure. `name` is for messages.
    [[nodiscard]] static Program* createWithSources(const char* vertexSource, const char* fragmentSource,
                                                    const std::string& name = "");
    bool init() { return true; }
    ~Program() override;

    /// -1 when the program has no such active uniform. Cached.
    [[nodiscard]] int getUniformLocation(std::string_view name) const;
    [[nodiscard]] uint32_t getName() const { return m_program; }
    [[nodiscard]] const std::string& getDebugName() const { return m_name; }

    /// Makes this the current program (cheap when it already is).
    void use() const;
    // Setters for the current program; they skip invalid locations.
    void setUniform(int location, float v) const;
    void setUniform(int location, float x, float y) const;
    void setUniform(int location, float x, float y, float z) const;
    void setUniform(int location, float x, float y, float z, float w) const;
    void setUniform(int location, const Mat4& m) const;
    void setUniformInt(int location, int v) const;

    [[nodiscard]] int getProjectionLocation() const { return m_projectionLocation; }
    [[nodiscard]] int getMVPLocation() const { return m_mvpLocation; }
    [[nodiscard]] int getTextureLocation() const { return m_textureLocation; }

    /// The renderer's record of the projection last set on this program, to skip repeats.
    mutable uint64_t m_projectionSerial = 0;

private:
    Program() = default;
    bool build(const char* vertexSource, const char* fragmentSource, const std::string& name);

    uint32_t m_program = 0;
    std::string m_name;
    int m_projectionLocation = -1;
    int m_mvpLocation = -1;
    int m_textureLocation = -1;
    mutable std::unordered_map<std::string, int> m_uniformCache;
};

/// A program plus the values of its own uniforms, applied before each draw that uses it.
///
/// Nodes that share one state batch together; each node with its own state draws on its own.
/// Textures bound here go to units 1 and up (unit 0 is the node's picture); a bound texture is
/// retained by the state.
class ProgramState final : public RefCounted {
public:
    [[nodiscard]] static ProgramState* create(Program* program);
    bool init(Program* program);
    ~ProgramState() override;

    [[nodiscard]] Program* getProgram() const { return m_program; }

    void setUniformFloat(std::string_view name, float v);
    void setUniformVec2(std::string_view name, float x, float y);
    void setUniformVec3(std::string_view name, float x, float y, float z);
    void setUniformVec4(std::string_view name, float x, float y, float z, float w);
    void setUniformMat4(std::string_view name, const Mat4& m);
    void setUniformInt(std::string_view name, int v);
    /// Binds `texture` (may be null: unbinds) to the sampler `name`.
    void setUniformTexture(std::string_view name, Texture* texture);
    /// As above with a known location (-1 does nothing).
    void setUniformFloat(int location, float v);
    void setUniformVec2(int location, float x, float y);
    void setUniformVec3(int location, float x, float y, float z);
    void setUniformTexture(int location, Texture* texture);
    void setUniformVec4(int location, float x, float y, float z, float w);
    void setUniformMat4(int location, const Mat4& m);
    void setUniformInt(int location, int v);

    /// Sets every stored uniform on the (already current) program.
    void apply() const;
    /// A copy with the same program and values.
    [[nodiscard]] ProgramState* clone() const;

private:
    ProgramState();
    struct Value {
        int location = -1;
        enum class Kind { Float, Vec2, Vec3, Vec4, Mat4, Int, Texture } kind = Kind::Float;
        std::array<float, 16> f{};
        int i = 0;
        Retained<Texture> texture;
        int unit = 0;
    };
    Value& slot(int location, Value::Kind kind);

    Retained<Program> m_program;
    std::vector<Value> m_values;
};

/// Programs by name, compiled once and shared. The standard ones are made on first use.
class ProgramCache final {
public:
    static constexpr const char* kPositionTextureColor = "PositionTextureColor";
    static constexpr const char* kPositionTextureColorNoMVP = "PositionTextureColor_noMVP";
    /// Discards fragments whose picture alpha is not above the uniform "u_alphaValue".
    static constexpr const char* kPositionTextureColorAlphaTest = "PositionTextureColorAlphaTest";
    /// Grey look: luminance of v_color × texture, alpha kept.
    static constexpr const char* kPositionTextureColorGray = "PositionTextureColorGray";

    static ProgramCache& getInstance();

    /// The program of that name, or null. Standard names are compiled on first request.
    [[nodiscard]] Program* getProgram(std::string_view name);
    /// Stores `program` (retained) under `name`, replacing any earlier one.
    void addProgram(const std::string& name, Program* program);
    /// Compiles the standard no-model-matrix vertex program with `fragmentSource` and stores it;
    /// returns the cached program when `name` is already there. Null when compiling fails.
    [[nodiscard]] Program* addProgramWithFragment(const std::string& name, const char* fragmentSource);
    /// Drops every program (the GL context is going away).
    void purge();

private:
    ProgramCache() = default;
    ~ProgramCache();
    std::unordered_map<std::string, Retained<Program>> m_programs;
};

} // namespace eng
