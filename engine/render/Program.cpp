/*
 * Compiles GLSL sources into linked programs, keeps sets of uniform values for them and shares
 * programs by name. ProgramCache looks a name up, picks the sources for a standard one and has
 * Program::createWithSources build it; the result is autoreleased, so the cache's retained entry
 * is what keeps it alive. ProgramState's setters only store values, finding locations through the
 * program's own cache, and apply later sends them to GL. Both apply and Program's setters write to
 * whichever program is current, so use has to come first.
 */
#include "engine/render/Program.h"

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <cstring>

namespace eng {

namespace {
constexpr const char* kTag = "Program";

// The picture's own alpha is tested before v_color is applied, so fading a node through its vertex
// colour does not make more fragments drop out. Equality counts: with u_alphaValue at 0.5, an
// alpha of 0.5 is discarded. A uniform never set is 0 after linking, which drops only fully
// transparent fragments.
const char* const kFragmentAlphaTest = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaValue;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    if (c.a <= u_alphaValue) discard;
    gl_FragColor = v_color * c;
}
)";

// The vertex colour is multiplied in before the grey is weighed, so a tint changes brightness but
// leaves no hue. The weights add up to 1: white stays 1.0, while pure red becomes 0.299.
const char* const kFragmentGray = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
)";

// Gives 0 on failure and leaves no shader object behind, so build has to free only the shaders it
// received.
GLuint compile(GLenum type, const char* source, const std::string& name) {
    GLuint shader = glCreateShader(type);
    if (!shader) return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The buffer starts zeroed, so it prints as an empty string if GL has no text to give.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        ENG_LOG_ERROR(kTag, "%s: %s shader does not compile: %s", name.c_str(),
                      type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

// A fragment source linked with this one must declare the varyings it reads under the same names
// and types, or the link fails. That holds for sources given to addProgramWithFragment too, which
// pairs them with this vertex program.
const char* const Program::kVertexPositionTextureColorNoMVP = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const Program::kVertexPositionTextureColor = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvpMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvpMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const Program::kFragmentPositionTextureColor = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// A failed build deletes the object at once; m_program is still 0 then, so the destructor makes no
// GL call. On success the program is autoreleased, and a caller that keeps it must retain it.
Program* Program::createWithSources(const char* vertexSource, const char* fragmentSource,
                                    const std::string& name) {
    auto* program = new Program();
    if (!program->build(vertexSource, fragmentSource, name)) {
        delete program;
        return nullptr;
    }
    program->autorelease();
    return program;
}

Program::~Program() {
    if (m_program) {
        glDeleteProgram(m_program);
        // GL may give a deleted program's name to a new one, so a remembered binding could be
        // taken for the wrong program.
        Renderer::getInstance().forgetBindings();
    }
}

// m_program and the locations are set only after a successful link. A failure therefore changes
// nothing but the name, and the GL objects made on the way are deleted.
bool Program::build(const char* vertexSource, const char* fragmentSource, const std::string& name) {
    m_name = name.empty() ? "<program>" : name;
    if (!vertexSource || !fragmentSource) {
        ENG_LOG_ERROR(kTag, "%s: %s", m_name.c_str(), "missing shader source");
        return false;
    }
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, m_name);
    // The fragment shader is not tried when the vertex shader failed, so the vertex shader is the
    // only one that can be left to delete below.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource, m_name) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect at the next link, so they must be bound before
    // glLinkProgram. Being fixed, they let one vertex layout serve different programs.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_color");
    glBindAttribLocation(program, 2, "a_texCoord");
    glLinkProgram(program);
    // While a shader is attached GL only marks it for deletion, and it goes when the program does.
    // A failed link then needs just glDeleteProgram.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        ENG_LOG_ERROR(kTag, "%s: program does not link: %s", m_name.c_str(), log);
        glDeleteProgram(program);
        return false;
    }
    m_program = program;
    m_projectionLocation = glGetUniformLocation(program, "u_projection");
    m_mvpLocation = glGetUniformLocation(program, "u_mvpMatrix");
    m_textureLocation = glGetUniformLocation(program, "u_texture");
    if (m_textureLocation >= 0) {
        // glUniform1i writes to the current program, so this one is made current to point
        // u_texture at unit 0, and the earlier program is put back.
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(program);
        glUniform1i(m_textureLocation, 0);
        glUseProgram(GLuint(previous));
    }
    Renderer::getInstance().forgetBindings();
    return true;
}

// Misses are kept as well: a name the program lacks is stored as -1, so GL is asked once per name
// whatever the answer. A uniform that is declared but not used can be missing too, as GL reports
// only active ones.
int Program::getUniformLocation(std::string_view name) const {
    std::string key(name);
    auto it = m_uniformCache.find(key);
    if (it != m_uniformCache.end()) return it->second;
    int location = m_program ? glGetUniformLocation(m_program, key.c_str()) : -1;
    m_uniformCache.emplace(std::move(key), location);
    return location;
}

void Program::use() const {
    glUseProgram(m_program);
}
void Program::setUniform(int location, float v) const {
    if (location >= 0) glUniform1f(location, v);
}
void Program::setUniform(int location, float x, float y) const {
    if (location >= 0) glUniform2f(location, x, y);
}
void Program::setUniform(int location, float x, float y, float z) const {
    if (location >= 0) glUniform3f(location, x, y, z);
}
void Program::setUniform(int location, float x, float y, float z, float w) const {
    if (location >= 0) glUniform4f(location, x, y, z, w);
}
void Program::setUniform(int location, const Mat4& m) const {
    // GL reads the sixteen floats column by column. GL ES 2 accepts only GL_FALSE here, so a
    // matrix stored by rows would have to be transposed beforehand.
    if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, m.m);
}
void Program::setUniformInt(int location, int v) const {
    if (location >= 0) glUniform1i(location, v);
}

// ProgramState ---------------------------------------------------------------------------------

ProgramState* ProgramState::create(Program* program) {
    auto* state = new ProgramState();
    if (!state->init(program)) {
        delete state;
        return nullptr;
    }
    state->autorelease();
    return state;
}

bool ProgramState::init(Program* program) {
    // Refused because the setters that take a name call m_program directly.
    if (!program) return false;
    m_program = program;
    return true;
}

ProgramState::ProgramState() = default; // here, where a texture is a complete type

ProgramState::~ProgramState() {
    m_values.clear();
    m_program = nullptr;
}

// Keeps one entry per location: setting it again overwrites the entry, even with another kind, so
// apply sends each location once. The reference points into m_values and may dangle after the next
// new entry moves the vector, so callers fill it straight away.
ProgramState::Value& ProgramState::slot(int location, Value::Kind kind) {
    for (auto& v : m_values)
        if (v.location == location) {
            v.kind = kind;
            return v;
        }
    m_values.push_back({});
    m_values.back().location = location;
    m_values.back().kind = kind;
    return m_values.back();
}

// The setters that take a name resolve it to a location and pass that on. A name the program lacks
// becomes -1, for which the location overload stores nothing.
void ProgramState::setUniformFloat(std::string_view name, float v) {
    setUniformFloat(m_program->getUniformLocation(name), v);
}
void ProgramState::setUniformVec2(std::string_view name, float x, float y) {
    setUniformVec2(m_program->getUniformLocation(name), x, y);
}
void ProgramState::setUniformVec3(std::string_view name, float x, float y, float z) {
    setUniformVec3(m_program->getUniformLocation(name), x, y, z);
}
void ProgramState::setUniformVec4(std::string_view name, float x, float y, float z, float w) {
    setUniformVec4(m_program->getUniformLocation(name), x, y, z, w);
}
void ProgramState::setUniformMat4(std::string_view name, const Mat4& m) {
    setUniformMat4(m_program->getUniformLocation(name), m);
}
void ProgramState::setUniformInt(std::string_view name, int v) {
    setUniformInt(m_program->getUniformLocation(name), v);
}
void ProgramState::setUniformVec4(int location, float x, float y, float z, float w) {
    if (location < 0) return;
    auto& s = slot(location, Value::Kind::Vec4);
    s.f[0] = x, s.f[1] = y, s.f[2] = z, s.f[3] = w;
}
void ProgramState::setUniformMat4(int location, const Mat4& m) {
    if (location < 0) return;
    auto& s = slot(location, Value::Kind::Mat4);
    // f has room for sixteen floats, one whole matrix, kept in the order m holds them.
    std::memcpy(s.f.data(), m.m, sizeof m.m);
}
void ProgramState::setUniformInt(int location, int v) {
    if (location < 0) return;
    slot(location, Value::Kind::Int).i = v;
}
void ProgramState::setUniformTexture(std::string_view name, Texture* texture) {
    setUniformTexture(m_program->getUniformLocation(name), texture);
}
void ProgramState::setUniformFloat(int location, float v) {
    if (location < 0) return;
    slot(location, Value::Kind::Float).f[0] = v;
}
void ProgramState::setUniformVec2(int location, float x, float y) {
    if (location < 0) return;
    auto& s = slot(location, Value::Kind::Vec2);
    s.f[0] = x, s.f[1] = y;
}
void ProgramState::setUniformVec3(int location, float x, float y, float z) {
    if (location < 0) return;
    auto& s = slot(location, Value::Kind::Vec3);
    s.f[0] = x, s.f[1] = y, s.f[2] = z;
}
// A sampler already bound here keeps its unit when its texture changes. A new one gets one more
// than the highest unit in use: the first takes 1, and with 1 and 2 taken the next takes 3, which
// leaves unit 0 to the node's picture. A null texture still takes an entry, and apply binds 0 for
// it.
void ProgramState::setUniformTexture(int location, Texture* texture) {
    if (location < 0) return;
    Value* existing = nullptr;
    for (auto& v : m_values)
        if (v.location == location) existing = &v;
    int unit = 0;
    if (existing) {
        unit = existing->unit;
    } else {
        for (auto& v : m_values)
            if (v.kind == Value::Kind::Texture) unit = std::max(unit, v.unit);
        ++unit;
    }
    auto& s = slot(location, Value::Kind::Texture);
    s.unit = unit;
    s.texture = texture;
}

// Every stored value is sent on each call, without comparing it to what GL already holds.
// Locations need no check here, as the setters refuse negative ones.
void ProgramState::apply() const {
    for (const auto& v : m_values) {
        switch (v.kind) {
        case Value::Kind::Float:
            glUniform1f(v.location, v.f[0]);
            break;
        case Value::Kind::Vec2:
            glUniform2f(v.location, v.f[0], v.f[1]);
            break;
        case Value::Kind::Vec3:
            glUniform3f(v.location, v.f[0], v.f[1], v.f[2]);
            break;
        case Value::Kind::Vec4:
            glUniform4f(v.location, v.f[0], v.f[1], v.f[2], v.f[3]);
            break;
        case Value::Kind::Mat4:
            glUniformMatrix4fv(v.location, 1, GL_FALSE, v.f.data());
            break;
        case Value::Kind::Int:
            glUniform1i(v.location, v.i);
            break;
        case Value::Kind::Texture:
            glActiveTexture(GLenum(GL_TEXTURE0 + v.unit));
            glBindTexture(GL_TEXTURE_2D, v.texture ? v.texture->getName() : 0);
            // Unit 0 is made active again so that later binds meant for the node's picture do not
            // land on this sampler's unit.
            glActiveTexture(GL_TEXTURE0);
            glUniform1i(v.location, v.unit);
            break;
        }
    }
}

// Unit numbers are copied along with the values, so both states bind their samplers alike. Later
// sets on one do not alter the other's list. The copy comes from create and is autoreleased.
ProgramState* ProgramState::clone() const {
    ProgramState* copy = create(m_program);
    if (!copy) return nullptr;
    copy->m_values = m_values;
    return copy;
}

// ProgramCache ---------------------------------------------------------------------------------

ProgramCache& ProgramCache::getInstance() {
    static ProgramCache cache;
    return cache;
}

ProgramCache::~ProgramCache() {
    // The GL context is usually gone at exit; only the bookkeeping is released, never the programs.
    for (auto& [name, program] : m_programs)
        (void)program.takeReference();
    m_programs.clear();
}

// Stored programs are looked up first, so one added under a standard name is used in place of the
// built-in. A failed compile is not remembered, and the next request tries again. An unknown name
// gives null without a message.
Program* ProgramCache::getProgram(std::string_view name) {
    std::string key(name);
    auto it = m_programs.find(key);
    if (it != m_programs.end()) return it->second;
    // Only kPositionTextureColor switches to the model-matrix vertex program; the other standard
    // names differ just in their fragment source.
    const char* vertex = Program::kVertexPositionTextureColorNoMVP;
    const char* fragment = nullptr;
    if (key == kPositionTextureColor) {
        vertex = Program::kVertexPositionTextureColor;
        fragment = Program::kFragmentPositionTextureColor;
    } else if (key == kPositionTextureColorNoMVP) {
        fragment = Program::kFragmentPositionTextureColor;
    } else if (key == kPositionTextureColorAlphaTest) {
        fragment = kFragmentAlphaTest;
    } else if (key == kPositionTextureColorGray) {
        fragment = kFragmentGray;
    } else {
        return nullptr;
    }
    Program* program = Program::createWithSources(vertex, fragment, key);
    if (!program) return nullptr;
    addProgram(key, program);
    return program;
}

void ProgramCache::addProgram(const std::string& name, Program* program) {
    if (!program) return;
    m_programs[name] = program;
}

// The name alone decides: if it is already stored, fragmentSource is not looked at, so new source
// under an old name has no effect.
Program* ProgramCache::addProgramWithFragment(const std::string& name, const char* fragmentSource) {
    auto it = m_programs.find(name);
    if (it != m_programs.end()) return it->second;
    Program* program =
        Program::createWithSources(Program::kVertexPositionTextureColorNoMVP, fragmentSource, name);
    if (!program) return nullptr;
    addProgram(name, program);
    return program;
}

void ProgramCache::purge() {
    // Program destructors call out to the renderer, so the references are held in a local and
    // dropped at the end of the function, after the map is empty. A program still retained
    // elsewhere, for example by a ProgramState, outlives the purge.
    const auto programs = std::move(m_programs); // let go once the cache is consistent again
    // A moved-from map is valid but its contents are unspecified, so it is cleared explicitly.
    m_programs.clear();
}

} // namespace eng
