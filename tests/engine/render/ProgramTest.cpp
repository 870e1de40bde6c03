/*
 * Checks how shader programs, their uniforms and the renderer's batching work together, again by
 * drawing into a small off-screen frame and probing pixels. Programs are registered by name in the
 * shared ProgramCache, a ProgramState holds the uniform values for one of them, and sprites point
 * at a state. Further nodes queue raw triangles or a custom callback. The draw call and vertex
 * counts of the last frame show which commands were merged.
 */
#include "HeadlessGL.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using test::near;
using test::pixelAt;
using test::str;

Texture* solid(RgbaColor c) {
    Image* image = Image::create();
    // Callers pass opaque colours only, so straight and premultiplied alpha are the same here, and
    // with one colour throughout the filtering does not matter either.
    EXPECT_TRUE(image->initWithColor(4, 4, c, true));
    Texture* texture = Texture::create();
    EXPECT_TRUE(texture->initWithImage(*image));
    return texture;
}

// As a failed ASSERT in SetUp keeps the body from running, the tests can take a GL context for
// granted. The pool lives as long as the fixture object.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(test::headlessContext(), nullptr); }
    AutoreleasePool m_pool;
};

// Only the fragment stage is given, so the varyings must match by name and type those of the
// vertex shader it is linked with. The mask's alpha is not used.
constexpr const char* kMaskTint = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform vec4 u_tint;
uniform float u_gain;
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec4 m = texture2D(u_mask, v_texCoord);
    gl_FragColor = vec4(t.rgb * m.rgb * u_tint.rgb * u_gain, t.a) * v_color;
}
)";

// Green comes out as mask 1 × tint 0.5 × gain: 0.25 or 64 for the first state, 0.5 or 128 for the
// second. Red and blue are zero because of the mask.
TEST_F(ProgramTest, NamedUniformsAndExtraTexturesApplyPerStateAndSplitBatches) {
    ProgramCache& cache = ProgramCache::getInstance();
    Program* program = cache.addProgramWithFragment("test.maskTint", kMaskTint);
    ASSERT_NE(program, nullptr);
    // The name decides: the second source is not compiled, or this call would return null.
    EXPECT_EQ(cache.addProgramWithFragment("test.maskTint", "not even GLSL"), program) << "cached by name";
    EXPECT_EQ(cache.getProgram("test.maskTint"), program);

    Texture* white = solid({255, 255, 255, 255});
    Texture* greenMask = solid({0, 255, 0, 255});
    ProgramState* half = ProgramState::create(program);
    half->setUniformTexture("u_mask", greenMask);
    half->setUniformVec4("u_tint", 1.f, 0.5f, 1.f, 1.f);
    half->setUniformFloat("u_gain", 0.5f);
    // The clone takes over the mask and the tint. Changing its gain must leave the first state
    // alone, which the 64 at x 1 and x 5 confirms.
    ProgramState* full = half->clone();
    full->setUniformFloat("u_gain", 1.f);

    Node* root = Node::create();
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::createWithTexture(white);
        s->setAnchorPoint({0.f, 0.f});
        s->setPosition(float(i * 4), 0.f);
        // The two sprites sharing a state come one after the other, so they can be merged; the
        // third needs other uniforms and with them a second draw call.
        s->setProgramState(i < 2 ? half : full);
        root->addChild(s);
    }
    Image* frame = test::renderNode(*root, 12, 4);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixelAt(*frame, 1, 1), {0, 64, 0, 255})) << str(pixelAt(*frame, 1, 1));
    EXPECT_TRUE(near(pixelAt(*frame, 5, 1), {0, 64, 0, 255})) << str(pixelAt(*frame, 5, 1));
    EXPECT_TRUE(near(pixelAt(*frame, 9, 1), {0, 128, 0, 255})) << str(pixelAt(*frame, 9, 1));
    EXPECT_EQ(Renderer::getInstance().getLastFrameStats().drawCalls, 2u)
        << "same state batches, another splits";
}

TEST_F(ProgramTest, BrokenSourcesGiveNullAndALogLine) {
    std::vector<std::string> lines;
    int sink = Log::addSink([&](const LogRecord& r) { lines.push_back(r.message); });
    Program* broken =
        ProgramCache::getInstance().addProgramWithFragment("test.broken", "void main() { nope; }");
    // The sink writes to a local vector through a reference, so it has to be removed before that
    // vector goes out of scope.
    Log::removeSink(sink);
    EXPECT_EQ(broken, nullptr);
    // A failed build must not leave an entry under its name.
    EXPECT_EQ(ProgramCache::getInstance().getProgram("test.broken"), nullptr);
    bool named = false;
    for (const auto& l : lines)
        named = named || l.find("test.broken") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(ProgramCache::getInstance().getProgram("no.such.program"), nullptr);
}

// A mesh node: two triangles with their own colours, queued as a triangle command.
struct Mesh : Node {
    Texture* texture = nullptr;
    void draw(Renderer& renderer, const AffineTransform& t, uint32_t) override {
        Vertex v[4];
        const Vec2 corners[4] = {{0.f, 0.f}, {8.f, 0.f}, {0.f, 8.f}, {8.f, 8.f}};
        const RgbaColor colours[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
        for (int i = 0; i < 4; ++i) {
            // Corners are transformed here, on the CPU, so the vertices are already in the same
            // space as those of the sprites and can share a draw call.
            Vec2 p = t.apply(corners[i]);
            v[i].x = p.x, v[i].y = p.y, v[i].color = colours[i], v[i].u = v[i].v = 0.5f;
        }
        // Two triangles sharing the diagonal from corner 1 to corner 2, both wound
        // counter-clockwise.
        const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
        renderer.addTriangles(m_globalZOrder, texture, nullptr, BlendFactors::premultiplied(), v, 4, indices,
                              6);
    }
};

// The mesh and the sprite use the same texture, blending and default program, so 4 + 4 = 8
// vertices go out in one draw call.
TEST_F(ProgramTest, TrianglesDrawWithVertexColoursAndBatchWithQuadsOfTheSameState) {
    Texture* white = solid({255, 255, 255, 255});
    Node* root = Node::create();
    Sprite* quad = Sprite::createWithTexture(white);
    quad->setAnchorPoint({0.f, 0.f});
    quad->setPosition(8.f, 0.f);
    quad->setColor({0, 255, 0});
    auto* mesh = new Mesh();
    mesh->texture = white;
    root->addChild(mesh);
    root->addChild(quad);
    mesh->release();
    Image* frame = test::renderNode(*root, 16, 8);
    ASSERT_NE(frame, nullptr);
    // Rows 0 and 7 are half a pixel from the edges, so about 6 % of the other colour is mixed in:
    // 239 of 255, above the limit of 200.
    RgbaColor bottom = pixelAt(*frame, 4, 0), top = pixelAt(*frame, 4, 7);
    EXPECT_GT(bottom.r, 200) << str(bottom);
    EXPECT_GT(top.b, 200) << str(top);
    EXPECT_TRUE(near(pixelAt(*frame, 10, 2), {0, 255, 0, 255})) << str(pixelAt(*frame, 10, 2));
    EXPECT_EQ(Renderer::getInstance().getLastFrameStats().drawCalls, 1u);
    EXPECT_EQ(Renderer::getInstance().getLastFrameStats().vertices, 8u);
}

TEST_F(ProgramTest, CustomCommandCanDrawAtOnceWithAModelMatrix) {
    Texture* red = solid({255, 0, 0, 255});
    struct Immediate : Node {
        Texture* texture = nullptr;
        void draw(Renderer& renderer, const AffineTransform&, uint32_t) override {
            // The callback runs when the queue is processed, after draw() has returned. It
            // therefore copies the texture pointer instead of capturing the node.
            renderer.addCustom(0.f, [&renderer, tex = texture] {
                Program* program =
                    ProgramCache::getInstance().getProgram(ProgramCache::kPositionTextureColor);
                // Leaves only the callback when it fails; gtest allows ASSERT here because the
                // lambda returns nothing.
                ASSERT_NE(program, nullptr);
                Vertex v[4];
                const float xy[4][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
                for (int i = 0; i < 4; ++i)
                    v[i].x = xy[i][0], v[i].y = xy[i][1], v[i].u = v[i].v = 0.5f;
                // The corners stay in local coordinates and the matrix moves them by (8, 2), so
                // the square covers x 8..11 and y 2..5.
                Mat4 mvp =
                    renderer.getProjection() * Mat4::fromAffine(AffineTransform::translation(8.f, 2.f));
                renderer.drawVertices(*program, mvp, tex, BlendFactors::premultiplied(), v, 4, 5 /* strip */);
            });
        }
    };
    auto* node = new Immediate();
    node->texture = red;
    Node* root = Node::create();
    root->addChild(node);
    node->release();
    Image* frame = test::renderNode(*root, 16, 8);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(near(pixelAt(*frame, 9, 3), {255, 0, 0, 255})) << str(pixelAt(*frame, 9, 3));
    // This pixel would be red if the translation were ignored; the one checked next lies just
    // above the moved square.
    EXPECT_EQ(pixelAt(*frame, 1, 3).a, 0);
    EXPECT_EQ(pixelAt(*frame, 9, 7).a, 0);
}

} // namespace
} // namespace eng
