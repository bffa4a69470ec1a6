// The camera's mesh pass leaves out GL calls for states its earlier draws already set and loads
// one matrix per draw: the frame must be the one drawn with every state set, from buffers or
// from client arrays alike, and GL must end up holding what the pass believes.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/mesh_render.h"
#include "core/texture.h"
#include "render_fixture.h"

namespace lumo::test {
namespace {

using RenderPassTest = RenderTest;

Texture* Checker() {
    Texture* tex = Texture::CreateTexture(2, 2, 0);
    const unsigned char texels[16] = {255, 255, 0,   255, 0,   255, 255, 255,
                                      255, 0,   255, 255, 255, 255, 255, 255};
    tex->BufferToTex(texels, 0);
    return tex;
}

// Draws nothing and sets a blue material and its own modelview, as another kind may.
class StateChanger : public Mesh {
  public:
    void Render() override {
        const float blue[4] = {0, 0, 1, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, blue);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisable(GL_CULL_FACE);
    }
};

Mesh* AddStateChanger(float x, float z) {
    auto* mesh = new StateChanger;
    mesh->AddParent(nullptr);
    Entity::entity_list.push_back(mesh);
    Mesh* shape = Mesh::CreateCube(nullptr);
    shape->AddMesh(mesh); // the cube's surface into the mesh
    shape->FreeEntity();
    mesh->PositionEntity(x, 0, z);
    return mesh;
}

// Lit meshes of many materials, turned and scaled, two of them sharing their surfaces (drawn one
// after the other), one transparent, one ordered, one of another kind between them.
void BuildScene(Texture* tex, int last) {
    Global::AmbientLight(60, 60, 60);
    Camera* cam = Camera::CreateCamera(nullptr);
    cam->CameraClsColor(20, 30, 40);
    cam->PositionEntity(0.3f, 0.7f, -2);
    cam->TurnEntity(4, -3, 1);
    Light* light = Light::CreateLight(2, nullptr);
    light->PositionEntity(-3, 4, -2);
    light->LightRange(30);

    Mesh* plain = Mesh::CreateCube(nullptr);
    plain->PositionEntity(-3.2f, 1.1f, 9);
    plain->TurnEntity(31, 47, 12);
    plain->ScaleEntity(1.3f, 0.8f, 1.1f);
    plain->EntityColor(220, 90, 40);
    plain->EntityShininess(0.6f);
    Mesh* repeat = plain->RepeatMesh(nullptr);
    repeat->PositionEntity(-0.4f, 1.6f, 10);
    repeat->TurnEntity(-12, 75, 3);

    Mesh* coloured = Mesh::CreateSphere(12, nullptr);
    coloured->PositionEntity(2.6f, 1.2f, 8);
    coloured->EntityFX(2);
    Surface* s = coloured->surf_list.front();
    for (int v = 0; v < s->CountVertices(); ++v)
        s->VertexColor(v, float(v * 7 % 255), 200, float(v * 3 % 255), 1);

    Mesh* textured = Mesh::CreateCube(nullptr);
    textured->PositionEntity(-2.5f, -1.8f, 8);
    textured->TurnEntity(20, 30, 40);
    textured->EntityTexture(tex);
    textured->EntityFX(1 | 4);

    Mesh* two = Mesh::CreateCylinder(10, 1, nullptr);
    two->PositionEntity(0.8f, -1.5f, 7);
    two->TurnEntity(60, 0, 20);
    Surface* extra = two->CreateSurface();
    extra->AddVertex(-1, -1, -1.5f);
    extra->AddVertex(0, 1, -1.5f);
    extra->AddVertex(1, -1, -1.5f);
    extra->AddTriangle(0, 1, 2);
    extra->UpdateNormals();
    extra->brush->BrushColor(40, 250, 90);

    AddStateChanger(0, 12);

    Mesh* glass = Mesh::CreateCube(nullptr);
    glass->PositionEntity(1.5f, 0, 6);
    glass->TurnEntity(10, 10, 0);
    glass->EntityAlpha(0.5f);
    glass->EntityColor(90, 90, 250);

    Mesh* both_sides = Mesh::CreateCube(nullptr);
    both_sides->PositionEntity(3.4f, -2, 9);
    both_sides->EntityFX(16);

    Mesh* on_top = Mesh::CreateCube(nullptr);
    on_top->PositionEntity(-1, 0, 14);
    on_top->ScaleEntity(0.5f, 0.5f, 0.5f);
    on_top->EntityOrder(1);

    // The mesh drawn last (negative orders draw after all others) decides the state the pass
    // ends with.
    if (last == 1) {
        Mesh* plain_last = Mesh::CreateCube(nullptr);
        plain_last->PositionEntity(0, 2.5f, 11);
        plain_last->EntityOrder(-1);
    }
    if (last == 2) AddStateChanger(0, 11)->EntityOrder(-1);
    if (last == 3) {
        Mesh* lit_last = Mesh::CreateCube(nullptr);
        lit_last->PositionEntity(0, -2.5f, 11);
        lit_last->EntityTexture(tex);
        lit_last->EntityFX(2 | 4 | 16);
        lit_last->EntityOrder(-1);
    }
    if (last == 4) { // one surface drawn twice in a row, textured and then plain
        Mesh* plain_last = Mesh::CreateCube(nullptr);
        plain_last->PositionEntity(0, 2.5f, 11);
        plain_last->EntityOrder(-2);
        Mesh* textured_repeat = plain_last->RepeatMesh(nullptr);
        textured_repeat->PositionEntity(1, 2.5f, 11);
        textured_repeat->EntityTexture(tex);
        textured_repeat->EntityOrder(-1);
    }
}

// Pixels that differ, with the first of them, for the message.
::testing::AssertionResult SameFrames(const std::vector<RGBA>& a, const std::vector<RGBA>& b, int width) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
    int differ = 0, first = -1;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (first < 0) first = static_cast<int>(i);
        ++differ;
    }
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ, first at (" << first % width << ", "
                                         << first / width << "): " << a[first] << " vs " << b[first];
}

GLint Integer(GLenum pname) {
    GLint v = -1;
    glGetIntegerv(pname, &v);
    return v;
}

const void* Pointer(GLenum pname) {
    void* p = nullptr;
    glGetPointerv(pname, &p);
    return p;
}

// Every piece of GL state the mesh drawing touches, as an application can read it back.
std::vector<double> ObservableState() {
    std::vector<double> state;
    for (GLenum cap : {GL_ALPHA_TEST, GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_FOG, GL_LIGHTING,
                       GL_COLOR_MATERIAL, GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_VERTEX_ARRAY,
                       GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
        state.push_back(glIsEnabled(cap));
    for (GLenum pname :
         {GL_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_BUFFER_BINDING,
          GL_NORMAL_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_BUFFER_BINDING, GL_DEPTH_WRITEMASK, GL_SHADE_MODEL,
          GL_MATRIX_MODE, GL_ACTIVE_TEXTURE, GL_CLIENT_ACTIVE_TEXTURE, GL_BLEND_SRC, GL_BLEND_DST})
        state.push_back(Integer(pname));
    for (GLenum pname : {GL_VERTEX_ARRAY_POINTER, GL_NORMAL_ARRAY_POINTER, GL_COLOR_ARRAY_POINTER})
        state.push_back(static_cast<double>(reinterpret_cast<std::uintptr_t>(Pointer(pname))));
    float v[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, v);
    state.insert(state.end(), v, v + 16);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
    state.insert(state.end(), v, v + 4);
    for (GLenum pname : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_SHININESS}) {
        glGetMaterialfv(GL_FRONT, pname, v);
        state.insert(state.end(), v, v + 4);
    }
    return state;
}

class RenderPassFrames : public RenderPassTest {
  protected:
    std::vector<RGBA> Pixels() const { return ReadRect(0, 0, Width(), Height()); }

    // The frame drawn again outside a pass: every draw sets all of its state and pushes its matrix.
    std::vector<RGBA> DrawnOneByOne() const {
        Camera* cam = Camera::cam_list.front();
        cam->Update();
        for (Light* light : Light::light_list) light->Update();
        for (Mesh* mesh : Camera::render_list) mesh->Render();
        return Pixels();
    }
};

TEST_F(RenderPassFrames, ThePassDrawsThePixelsOfDrawsThatSetEverything) {
    Texture* tex = Checker();
    for (int last : {1, 2, 3, 4}) {
        Global::ClearWorld(1, 0, 0);
        Light::light_no = 0;
        BuildScene(tex, last);
        // The first frame makes the buffers; the second starts from what the first left behind.
        for (int frame : {1, 2}) {
            Global::RenderWorld();
            const std::vector<RGBA> pass = Pixels();
            const std::vector<double> pass_state = ObservableState();
            const int clear = CountPixels(RGBA{20, 30, 40, 255}, 0);
            EXPECT_GT(clear, Width() * Height() / 3) << "the scene is in view";
            EXPECT_LT(clear, Width() * Height() * 9 / 10) << "the scene is in view";
            EXPECT_TRUE(SameFrames(pass, DrawnOneByOne(), Width())) << "last " << last << ", frame " << frame;
            EXPECT_EQ(pass_state, ObservableState()) << "last " << last << ", frame " << frame;
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    tex->FreeTexture();
}

// What the pass believes must not outlive what a frame changes on a surface two meshes share: its
// vertices, which the first draw's buffer refresh uploads, or its blending, which the second mesh's
// alpha decides. Both draws of that frame show the change.
TEST_F(RenderPassFrames, ChangesToASharedSurfaceReachBothItsDrawsInTheFrameOfTheChange) {
    Texture* tex = Checker();
    BuildScene(tex, 4);
    Mesh* plain = nullptr;
    Mesh* repeat = nullptr;
    for (Entity* ent : Entity::entity_list) {
        Mesh* mesh = dynamic_cast<Mesh*>(ent);
        if (!mesh || mesh->surf_list.empty()) continue;
        for (Entity* other : Entity::entity_list) {
            Mesh* m = dynamic_cast<Mesh*>(other);
            if (m && m != mesh && !m->surf_list.empty() && m->surf_list.front() == mesh->surf_list.front()) {
                plain = mesh;
                repeat = m;
            }
        }
        if (plain) break;
    }
    ASSERT_TRUE(plain && repeat);
    Surface* shared = plain->surf_list.front();
    struct Case {
        const char* what;
        void (*change)(Mesh* plain, Mesh* repeat, Surface* shared);
    } cases[] = {
        {"vertices moved", [](Mesh*, Mesh*, Surface* s) { s->VertexCoords(0, -1.6f, 1.4f, -1.2f); }},
        {"one mesh made transparent", [](Mesh*, Mesh* r, Surface*) { r->EntityAlpha(0.4f); }},
        {"the other made transparent too", [](Mesh* p, Mesh*, Surface*) { p->EntityAlpha(0.7f); }},
        {"vertices moved again", [](Mesh*, Mesh*, Surface* s) { s->VertexCoords(1, 1.3f, -1.5f, 1.1f); }},
    };
    Global::RenderWorld(); // buffers made
    for (const Case& c : cases) {
        c.change(plain, repeat, shared);
        Global::RenderWorld();
        const std::vector<RGBA> pass = Pixels();
        EXPECT_TRUE(SameFrames(pass, DrawnOneByOne(), Width())) << c.what;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    tex->FreeTexture();
}

TEST_F(RenderPassFrames, BuffersAndClientArraysDrawTheSamePixels) {
    Texture* tex = Checker();
    BuildScene(tex, 3);
    struct Case {
        const char* what;
        int min_tris; // vbo_min_tris
        bool alternate;
    } cases[] = {{"client arrays", 1 << 30, false},
                 {"buffers", 0, false},
                 {"every other surface from buffers", 0, true},
                 {"small surfaces from client arrays", 13, false}};
    std::vector<RGBA> reference;
    for (const Case& c : cases) {
        Global::vbo_min_tris = c.min_tris;
        int n = 0;
        for (Entity* ent : Entity::entity_list) {
            if (Mesh* mesh = dynamic_cast<Mesh*>(ent)) {
                for (Surface* s : mesh->surf_list) s->vbo_enabled = c.alternate ? (n++ % 2) : 1;
            }
        }
        // The first frame after the switch makes or deletes buffers on the way.
        for (int frame : {1, 2}) {
            Global::RenderWorld();
            if (reference.empty()) reference = Pixels();
            EXPECT_TRUE(SameFrames(reference, Pixels(), Width())) << c.what << ", frame " << frame;
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    tex->FreeTexture();
}

TEST_F(RenderPassTest, GLHoldsWhatThePassBelievesAfterRenderWorld) {
    Texture* tex = Checker();
    struct Case {
        const char* what;
        int last;
        int min_tris;
    } cases[] = {{"a plain mesh from buffers last", 1, 0},
                 {"a surface drawn twice in a row last", 4, 0},
                 {"another kind last", 2, 0},
                 {"a textured mesh from client arrays last", 3, 1 << 30},
                 {"a textured mesh from buffers last", 3, 0}};
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        Light::light_no = 0;
        Global::vbo_min_tris = c.min_tris;
        BuildScene(tex, c.last);
        Global::RenderWorld();
        const MeshPassBelief& k = LastMeshPass();
        const Camera* cam = Camera::cam_list.front();
        SCOPED_TRACE(c.what);

        float mv[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        EXPECT_EQ(std::memcmp(mv, cam->mod_mat, sizeof(mv)), 0) << "the view is loaded again";
        EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
        auto cap = [](int known, GLenum cap) {
            if (known >= 0) {
                EXPECT_EQ(known == 1, glIsEnabled(cap) == GL_TRUE) << std::hex << cap;
            }
        };
        cap(k.alpha_test, GL_ALPHA_TEST);
        cap(k.depth_test, GL_DEPTH_TEST);
        cap(k.cull_face, GL_CULL_FACE);
        if (k.depth_mask >= 0) {
            EXPECT_EQ(k.depth_mask, Integer(GL_DEPTH_WRITEMASK));
        }
        if (k.flat_shading >= 0) {
            EXPECT_EQ(Integer(GL_SHADE_MODEL), k.flat_shading ? GL_FLAT : GL_SMOOTH);
        }
        if (k.matrix_mode >= 0) {
            EXPECT_EQ(Integer(GL_MATRIX_MODE), k.matrix_mode);
        }
        std::array<float, 4> v{};
        if (k.ambient_known) {
            glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v.data());
            EXPECT_EQ(std::memcmp(v.data(), k.ambient, sizeof(k.ambient)), 0);
        }
        if (k.colour_known) {
            for (GLenum pname : {GL_AMBIENT, GL_DIFFUSE}) {
                glGetMaterialfv(GL_FRONT, pname, v.data());
                EXPECT_EQ(std::memcmp(v.data(), k.colour, sizeof(k.colour)), 0) << pname;
            }
        }
        if (k.specular_known) {
            glGetMaterialfv(GL_FRONT, GL_SPECULAR, v.data());
            EXPECT_EQ(v, (std::array<float, 4>{k.specular, k.specular, k.specular, k.specular}));
        }
        if (k.shininess_known) {
            glGetMaterialfv(GL_FRONT, GL_SHININESS, v.data());
            EXPECT_EQ(v[0], 100.0f);
        }
        if (k.array_buffer.known) {
            EXPECT_EQ(GLuint(Integer(GL_ARRAY_BUFFER_BINDING)), k.array_buffer.name);
        }
        if (k.element_buffer.known) {
            EXPECT_EQ(GLuint(Integer(GL_ELEMENT_ARRAY_BUFFER_BINDING)), k.element_buffer.name);
        }
        struct Array {
            const MeshPassBelief::Source& known;
            GLenum binding, pointer;
        } arrays[] = {{k.vertex, GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_POINTER},
                      {k.normal, GL_NORMAL_ARRAY_BUFFER_BINDING, GL_NORMAL_ARRAY_POINTER},
                      {k.colour_array, GL_COLOR_ARRAY_BUFFER_BINDING, GL_COLOR_ARRAY_POINTER}};
        for (const Array& a : arrays) {
            if (!a.known.known) continue;
            EXPECT_EQ(GLuint(Integer(a.binding)), a.known.buffer) << std::hex << a.binding;
            EXPECT_EQ(Pointer(a.pointer), a.known.pointer) << std::hex << a.pointer;
        }
        // A pass that ended on the mesh drawing knows what it drew with; after another kind it
        // knows nothing.
        EXPECT_EQ(k.vertex.known, c.last != 2);
        EXPECT_EQ(k.depth_test >= 0, c.last != 2);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    tex->FreeTexture();
}

TEST_F(RenderPassTest, LoadedProductIsGLsProduct) {
    // Matrices as drawing meets them: camera views (rigid inverses) and entity world matrices with
    // turns, scales and parents.
    Camera* cam = Camera::CreateCamera(nullptr);
    cam->PositionEntity(3.7f, -1.3f, -8.1f);
    cam->TurnEntity(13.3f, -27.1f, 4.9f);
    Mesh* parent = Mesh::CreateCube(nullptr);
    parent->PositionEntity(0.1f, 2.3f, 7.7f);
    parent->TurnEntity(33, 71, -5);
    parent->ScaleEntity(1.7f, 0.3f, 2.9f);
    Mesh* child = Mesh::CreateCube(parent);
    child->PositionEntity(-4.1f, 0.9f, 1.3f);
    child->TurnEntity(-17, 3, 88);
    cam->Update();
    float view[16];
    std::memcpy(view, cam->mod_mat, sizeof(view));
    std::vector<const float*> worlds = {&parent->mat.grid[0][0], &child->mat.grid[0][0], cam->proj_mat};
    for (int i = 0; i < 40; ++i) {
        Mesh* m = Mesh::CreateCube(i % 2 ? parent : nullptr);
        m->PositionEntity(0.37f * i - 5.3f, 1.9f - 0.21f * i, 3.1f + 0.53f * i);
        m->TurnEntity(7.3f * i, -11.9f * i, 3.7f * i);
        m->ScaleEntity(0.3f + 0.07f * i, 1.1f, 2.3f - 0.05f * i);
        worlds.push_back(&m->mat.grid[0][0]);
    }
    for (const float* world : worlds) {
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(view);
        glMultMatrixf(world);
        float gl[16], ours[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, gl);
        MultiplyLikeGL(view, world, ours);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(ours[i], gl[i]) << "element " << i;
    }
    glLoadIdentity();
}

TEST_F(RenderPassTest, MoreTrianglesThanTheIndexBufferHoldsDrawNothing) {
    // Triangles added behind the buffers' back (no reset_vbo): drawing them from the buffers
    // would read past the index buffer.
    MakeCamera(0, 0, 255);
    Mesh* cube = FlatCube(0, 0, 5);
    Surface* surf = cube->surf_list.front();
    Global::RenderWorld();
    ASSERT_TRUE(Near(Centre(), kRed, 0));
    surf->tris.insert(surf->tris.end(), {0, 1, 2});
    ++surf->no_tris;
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), kBlue, 0));
    // Marked as changed, the indices go to the buffer and the surface draws again.
    surf->reset_vbo |= 16;
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), kRed, 0));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
} // namespace lumo::test
