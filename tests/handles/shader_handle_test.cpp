// Shader and material handles: creation into their registries, the surfaces each shading command
// reaches, bound variables read at every draw against values sent once, a material sampled
// through its handle, and material handles kept out of tex_list.
#include <GL/glew.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "effects/material.h"
#include "effects/shader.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "handle_fixture.h"

namespace lumo::test {
namespace {

const char* kVert = "void main() { gl_Position = ftransform(); }";

class ShaderHandleTest : public HandleTest {
  protected:
    static constexpr int kW = 160, kH = 120;

    void SetUp() override {
        // Mesa's shader-cache writer can still be busy when the leak checker stops the threads at
        // exit, and the checker's thread tracer then crashes. Mesa reads the setting when the
        // process's first context opens.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        HandleTest::SetUp();
        Graphics3D(kW, kH, 0, 0, 60, -1, 0);
        flat::ClearTextureFilters();
    }
    void TearDown() override {
        flat::AmbientShader(nullptr);
        if (glUseProgram) glUseProgram(0);
        HandleTest::TearDown();
    }

    // A camera at the origin and a cube in front of it filling the middle of the window.
    static Ref<TMesh> Scene() {
        TCamera::CreateCamera();
        const Ref<TMesh> cube = TMesh::CreateCube();
        cube->PositionEntity(0, 0, 5);
        return cube;
    }

    static std::array<int, 3> Centre() {
        unsigned char p[4] = {};
        glReadPixels(kW / 2, kH / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    static Shader* EngineShader(const Ref<TShader>& s) { return TShader::GetInstance(s); }
};

// A 1x1 uncompressed true-colour TGA of one colour.
std::string WritePixelImage(const char* name, unsigned char r, unsigned char g, unsigned char b) {
    const std::string path = std::string(LUMO_TEST_BINARY_DIR) + "/" + name;
    const unsigned char bytes[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, b, g, r};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
}

// A 2x1 TGA: two 1x1 frames side by side.
std::string WriteTwoFrameImage(const char* name) {
    const std::string path = std::string(LUMO_TEST_BINARY_DIR) + "/" + name;
    const unsigned char bytes[] = {0, 0, 2, 0, 0,  0, 0, 0, 0,   0, 0,   0,
                                   2, 0, 1, 0, 24, 0, 0, 0, 255, 0, 255, 0};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
}

TEST_F(ShaderHandleTest, EachCreationGivesItsOwnRegisteredHandle) {
    const std::string dir = LUMO_TEST_BINARY_DIR;
    std::ofstream(dir + "/handles_s.vert") << kVert;
    std::ofstream(dir + "/handles_s.frag") << "void main() { gl_FragColor = vec4(1.0); }";
    const Ref<TShader> a = TShader::LoadShader("s", dir + "/handles_s.vert", dir + "/handles_s.frag");
    const Ref<TShader> b = TShader::LoadShader("s", dir + "/handles_s.vert", dir + "/handles_s.frag");
    const Ref<TShader> c = TShader::CreateShader("t", kVert, "void main() { gl_FragColor = vec4(0.0); }");
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(EngineShader(a), EngineShader(b));
    for (const Ref<TShader>& s : {a, b, c}) {
        EXPECT_EQ(TShader::GetObject(EngineShader(s)), s);
        EXPECT_EQ(s->exists, 1);
    }
    EXPECT_EQ(EngineShader(c)->name, "t");
    // An engine shader never made into a handle has none.
    Shader* bare = flat::CreateShader("u", kVert, "void main() { gl_FragColor = vec4(0.0); }");
    EXPECT_EQ(TShader::GetObject(bare), nullptr);
    const Ref<TShader> made = TShader::CreateObject(bare);
    EXPECT_EQ(TShader::GetObject(bare), made);
}

TEST_F(ShaderHandleTest, ShadingCommandsReachTheirSurfaces) {
    const Ref<TShader> s = TShader::CreateShader("s", kVert, "void main() { gl_FragColor = vec4(1.0); }");
    const struct {
        const char* what;
        void (*shade)(TShader&, const Ref<TMesh>&);
    } cases[] = {
        {"surface", [](TShader& sh, const Ref<TMesh>& m) { sh.ShadeSurface(m->surf_list[0]); }},
        {"mesh", [](TShader& sh, const Ref<TMesh>& m) { sh.ShadeMesh(m); }},
        {"entity", [](TShader& sh, const Ref<TMesh>& m) { sh.ShadeEntity(m); }},
    };
    for (const auto& c : cases) {
        const Ref<TMesh> cube = TMesh::CreateCube();
        c.shade(*s, cube);
        EXPECT_EQ(flat::MeshOf(TEntity::GetInstance(cube))->surf_list.front()->ShaderMat, EngineShader(s))
            << c.what;
    }
    // Null arguments pass as 0 and the engine ignores them; a null shader is an error of the layer.
    EXPECT_NO_THROW(s->ShadeMesh(nullptr));
    EXPECT_NO_THROW(s->ShaderMaterial(nullptr, "m", 0));
    const Ref<TShader> none;
    EXPECT_THROW(none->ShadeMesh(TMesh::CreateCube()), NullObjectError);

    s->AmbientShader();
    EXPECT_EQ(flat::MeshOf(TEntity::GetInstance(TMesh::CreateCube()))->surf_list.front()->ShaderMat,
              EngineShader(s));
}

// Read at every draw, through the addresses the engine keeps.
float blue = 0;
int green = 0;

TEST_F(ShaderHandleTest, BoundVariablesAreReadAtEachDrawAndSetValuesOnce) {
    const Ref<TMesh> cube = Scene();
    const Ref<TShader> s = TShader::CreateShader(
        "s", kVert,
        "uniform float r, b; uniform int g; void main() { gl_FragColor = vec4(r, float(g), b, 1.0); }");
    float red = 1;
    s->SetFloat("r", red);
    red = 0; // sent already: the shader keeps 1
    s->UseFloat("b", blue);
    s->UseInteger("g", green);
    s->ShadeMesh(cube);
    const struct {
        float blue;
        int green;
        std::array<int, 3> colour;
    } frames[] = {{0, 0, {255, 0, 0}}, {1, 0, {255, 0, 255}}, {1, 1, {255, 255, 255}}, {0, 1, {255, 255, 0}}};
    for (const auto& f : frames) {
        blue = f.blue;
        green = f.green;
        TGlobal::RenderWorld();
        EXPECT_EQ(Centre(), f.colour) << "blue " << f.blue << " green " << f.green;
    }
}

TEST_F(ShaderHandleTest, AMaterialHandleIsALiveTextureHandleOutsideTexList) {
    const std::string image = WritePixelImage("handles_green.tga", 0, 255, 0);
    const int listed = Layer().tex_list.Count();
    const Ref<TMaterial> mat = TMaterial::LoadMaterial(image, 0, 1, 1, 0, 1);
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->exists, 1);
    Material* engine = TMaterial::GetMaterial(mat);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(TTexture::GetObject(flat::TextureOf(engine)), mat);
    EXPECT_EQ(Layer().tex_list.Count(), listed);
    EXPECT_EQ(Layer().tex_list_id, static_cast<int>(Texture::tex_list.size()));
    EXPECT_EQ(TMaterial::LoadMaterial(image + ".missing", 0, 1, 1, 0, 1), nullptr);

    // Sampled through the handle: without the material the sampler reads black.
    const Ref<TMesh> cube = Scene();
    const Ref<TShader> s = TShader::CreateShader(
        "s", kVert, "uniform sampler3D vol; void main() { gl_FragColor = texture3D(vol, vec3(0.5)); }");
    s->ShadeMesh(cube);
    s->ShaderMaterial(mat, "vol", 0);
    TGlobal::RenderWorld();
    EXPECT_EQ(Centre(), (std::array<int, 3>{0, 255, 0}));

    // Once the shader holds another material instead, freeing this one retires its handle.
    flat::ShaderMaterial(EngineShader(s), flat::LoadMaterial(image.c_str(), 0, 1, 1, 0, 1), "vol", 0);
    flat::FreeTexture(flat::TextureOf(engine));
    EXPECT_EQ(mat->exists, 0);
    EXPECT_EQ(TMaterial::GetMaterial(mat), nullptr);
}

} // namespace
} // namespace lumo::test

namespace lumo::test {
namespace {

TEST_F(ShaderHandleTest, TextureCommandsOnAMaterialHandleReachTheMaterial) {
    const int listed = Layer().tex_list.Count(), cursor = Layer().tex_list_id;
    Material* engine = flat::LoadMaterial(WriteTwoFrameImage("handles_frames.tga").c_str(), 0, 1, 1, 0, 2);
    const Ref<TMaterial> mat = TMaterial::CreateObject(engine);
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->TextureWidth(), 1); // a frame's size
    EXPECT_EQ(mat->TextureHeight(), 1);
    EXPECT_EQ(*mat->no_frames, 2);
    mat->ScaleTexture(2, 3);
    mat->TextureBlend(3);
    // The bound fields are the material's own (the engine keeps the scale's inverse).
    ASSERT_EQ(mat->u_scale, &engine->u_scale);
    EXPECT_FLOAT_EQ(*mat->u_scale, 0.5f);
    EXPECT_FLOAT_EQ(*mat->v_scale, 1 / 3.0f);
    EXPECT_EQ(*mat->blend, 3);
    EXPECT_EQ(Layer().tex_list.Count(), listed);
    EXPECT_EQ(Layer().tex_list_id, cursor);
    mat->FreeTexture();
    EXPECT_EQ(mat->exists, 0);
    EXPECT_EQ(Layer().tex_list.Count(), listed);
}

} // namespace
} // namespace lumo::test
