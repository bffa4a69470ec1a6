// Shader materials drawn by the mesh renderer: names and ids, bindings that follow application
// variables, the matrix bindings, program selection with the ambient shader, samplers on texture
// units, vertex-attribute arrays from surfaces, and guards against bad bindings.
#include <array>
#include <vector>

#include "shader_fixture.h"

namespace lumo::test {
namespace {

using ShaderMaterialTest = ShaderTest;

// Needs a vertex shader that writes the varying c, as kPlainVert and kVertAttribute do.
const char* kFragColour = "varying vec4 c; void main() { gl_FragColor = c; }";
// Ignores the vertex colour, so where green appears depends on the geometry alone.
const char* kFragGreen = "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }";

// Sets the shader on each surface of the mesh, and null takes it off. The surfaces get the bare
// pointer; shaders from MakeShader stay with the fixture, which deletes them after clearing the
// world.
void Shade(Mesh* mesh, Shader* shader) {
    for (Surface* s : mesh->surf_list) s->ShaderMat = shader;
}

TEST_F(ShaderMaterialTest, NamesAndIdsOfNewShaders) {
    // The counter is shared by the whole run, so ids are checked relative to its present value. If
    // it stands at 7, the programs are called "NoName7" and "rock8".
    const int first = Shader::id_counter;
    Shader* a = MakeShader("", "", "");
    Shader* b = MakeShader("", "", "rock");
    EXPECT_EQ(a->name, "NoName");
    EXPECT_EQ(a->id, first);
    EXPECT_EQ(b->id, first + 1);
    // Empty sources still have to give a program, and its name is read next.
    ASSERT_NE(a->program, nullptr);
    EXPECT_EQ(a->program->name, "NoName" + std::to_string(first));
    EXPECT_EQ(b->program->name, "rock" + std::to_string(first + 1));
    EXPECT_EQ(a->tex_count, 0);
}

TEST_F(ShaderMaterialTest, AUseFloatVariableChangedBetweenFramesChangesTheColour) {
    MakeCamera(0, 0, 0);
    Mesh* cube = FlatCube(0, 0, 5);
    Shader* s =
        MakeShader(kPlainVert, "uniform float r; void main() { gl_FragColor = vec4(r, 0.0, 1.0 - r, 1.0); }");
    float r = 1.0f;
    // Bound once, by address: the loop changes only r, and the draw must pick up the new value.
    // The variable has to live as long as frames are drawn with the shader.
    s->UseFloat("r", &r);
    Shade(cube, s);
    for (float value : {1.0f, 0.5f, 0.0f}) {
        r = value;
        Global::RenderWorld();
        // For 0.5 this gives 128 for red and 127 for blue. The tolerance of 2 covers GL rounding
        // 127.5 either way.
        const int red = static_cast<int>(value * 255 + 0.5f);
        EXPECT_TRUE(
            Near(Centre(), {static_cast<std::uint8_t>(red), 0, static_cast<std::uint8_t>(255 - red), 255}, 2))
            << "r = " << value;
    }
}

// The pixels of one colour over the whole window, as a mask.
std::vector<bool> Mask(const std::vector<RGBA>& frame, RGBA colour) {
    // One entry per pixel in frame order, so masks of two frames of the same size can be compared
    // index by index.
    std::vector<bool> m;
    for (const RGBA& p : frame) m.push_back(p.Near(colour, 8, false));
    return m;
}

// Draws the cube once in red by fixed function as the reference, then in green through shaders fed
// by UseMatrix, and counts the pixels covered in one picture but not in the other.
TEST_F(ShaderMaterialTest, MatrixBindingsPlaceVerticesAsFixedFunctionDoes) {
    struct Case {
        const char* what;
        const char* vert;
        // The numbers are UseMatrix modes. As the two shaders use them, 0 is world, 1 is view, 2
        // is projection and 3 is view times world.
        std::vector<std::pair<const char*, int>> matrices;
    } cases[] = {
        {"view x world",
         "uniform mat4 proj, mv; void main() { gl_Position = proj * mv * gl_Vertex; }",
         {{"proj", 2}, {"mv", 3}}},
        {"view and world apart",
         "uniform mat4 proj, view, world; void main() { gl_Position = proj * view * world * gl_Vertex; }",
         {{"proj", 2}, {"view", 1}, {"world", 0}}},
    };
    // Camera and cube are both moved and turned, and the cube is scaled unevenly, so a matrix that
    // is missing, swapped or multiplied in the wrong order shifts the outline.
    Camera* cam = MakeCamera(0, 0, 0);
    cam->PositionEntity(0.5f, 1, -1);
    cam->TurnEntity(10, -5, 0);
    Mesh* cube = FlatCube(0.5f, 0.5f, 5, 255, 0, 0);
    cube->TurnEntity(30, 40, 10);
    cube->ScaleEntity(1.5f, 1, 0.75f);
    Global::RenderWorld();
    const std::vector<bool> fixed = Mask(ReadRect(0, 0, Width(), Height()), kRed);
    const int area = static_cast<int>(std::count(fixed.begin(), fixed.end(), true));
    // Without this an empty picture would match another empty one. It also keeps the allowance
    // below at 10 pixels or more.
    ASSERT_GT(area, 1000);

    for (const Case& c : cases) {
        Shader* s = MakeShader(c.vert, kFragGreen);
        for (const auto& [name, mode] : c.matrices) s->UseMatrix(name, mode);
        Shade(cube, s);
        Global::RenderWorld();
        const std::vector<bool> shaded = Mask(ReadRect(0, 0, Width(), Height()), kGreen);
        int differ = 0;
        for (size_t i = 0; i < fixed.size(); ++i) differ += fixed[i] != shaded[i];
        // One pixel in a hundred may differ, 200 for an area of 20000, because a hand-written
        // matrix product need not round exactly as fixed function does along the edges.
        EXPECT_LE(differ, area / 100) << c.what << ": " << differ << " of " << area << " pixels differ";
    }
}

// The first case shows a shader's program being dropped after its draw, the second the ambient
// program coming back after another shader, and the third a cube without a shader drawing through
// the program that is still selected.
TEST_F(ShaderMaterialTest, TheAmbientShadersProgramStaysSelectedAfterOtherDraws) {
    struct Case {
        bool ambient;
        bool other_uses_shader;
        RGBA left; // a cube without a shader draws through whatever program is selected
    } cases[] = {{false, true, kGreen}, {true, true, kGreen}, {true, false, kBlue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ambient ? "with" : "without") + " an ambient shader");
        // Selected program and ambient shader are global, so each case starts by clearing what the
        // one before it left. The case without an ambient shader relies on this.
        Global::ClearWorld(1, 0, 0);
        ResetPrograms();
        MakeCamera(0, 0, 0);
        Shader* ambient = MakeShader(kPlainVert, "void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }");
        Shader* other = MakeShader(kPlainVert, kFragGreen);
        if (c.ambient) Global::ambient_shader = ambient;
        // Newer opaque meshes draw first: the ambient-shaded cube on the right, then the other.
        Mesh* left = FlatCube(-2, 0, 6);
        Shade(left, c.other_uses_shader ? other : nullptr);
        Mesh* right = FlatCube(2, 0, 6);
        // With an ambient shader the right cube is left alone, so its blue can come only from that
        // shader.
        if (!c.ambient) Shade(right, nullptr);
        Global::RenderWorld();
        const GLint want = c.ambient ? static_cast<GLint>(ambient->program->program_id) : 0;
        // Both records are checked, GL's own and the engine's current_program, since they have to
        // agree.
        EXPECT_EQ(CurrentProgram(), want);
        EXPECT_EQ(ProgramObject::current_program, want);
        EXPECT_TRUE(Near(ReadPixel(Width() / 4, Height() / 2), c.left));
        EXPECT_TRUE(Near(ReadPixel(3 * Width() / 4, Height() / 2), c.ambient ? kBlue : kRed));
    }
}

// Calls TurnOn and TurnOff directly instead of rendering, because the state of the texture units
// has to be read between the two.
TEST_F(ShaderMaterialTest, SamplersAreOnDuringTheDrawAndOffAfterIt) {
    Texture::ClearTextureFilters();
    // Two 2 x 2 squares side by side make a 4 x 2 sheet, which is cut into a volume of two slices.
    const std::string sheet = Convert("vol.png", "-size 2x2 xc:red xc:lime +append");
    Material* vol = Keep(Material::LoadMaterial(sheet, 0, 2, 2, 0, 2));
    ASSERT_NE(vol, nullptr);
    Texture* first = Texture::CreateTexture(2, 2, 0);
    Texture* tex = Texture::CreateTexture(2, 2, 0);
    Mesh* cube = FlatCube(0, 0, 5);
    Surface* surf = cube->surf_list.front();
    surf->UpdateTexCoords();
    Shader* s = MakeShader(kPlainVert, "uniform sampler2D flat; uniform sampler3D vol; void main() {"
                                       " gl_FragColor = texture2D(flat, gl_TexCoord[0].xy) +"
                                       " texture3D(vol, gl_TexCoord[1].xyz); }");
    s->ShaderTexture("flat", 0, first);
    s->ShaderTexture("flat", 0, tex); // replaces the first, which the shader lets go
    s->ShaderMaterial("vol", 1, vol);
    // Slots outside the range and null textures must be ignored: they neither fill a slot nor
    // raise the count.
    for (int slot : {-1, 255, 4000}) s->ShaderTexture("flat", slot, tex);
    s->ShaderTexture("flat", 2, nullptr);
    s->ShaderMaterial("vol", 3, nullptr);
    // This matches the three accepted calls, two for "flat" and one for "vol", and not the two
    // slots in use.
    EXPECT_EQ(s->tex_count, 3);
    // The shader holds a reference to what it samples. Replacing the texture gave that reference
    // back, leaving only the creator's.
    EXPECT_EQ(first->RefCount(), 1);
    ASSERT_NE(s->samplers[0], nullptr);
    EXPECT_EQ(s->samplers[0]->texture, tex);
    EXPECT_EQ(s->samplers[2], nullptr);

    struct Unit {
        int unit;
        GLenum target, binding;
        GLuint name;
    } units[] = {{0, GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D, tex->texture},
                 {1, GL_TEXTURE_3D, GL_TEXTURE_BINDING_3D, vol->texture}};
    // Enabled targets belong to the active unit and coordinate arrays to the client-active unit,
    // so both are selected first. They stay selected afterwards, which is why the test goes back
    // to unit 0 at the end.
    auto state = [](const Unit& u) {
        glActiveTexture(GL_TEXTURE0 + u.unit);
        glClientActiveTexture(GL_TEXTURE0 + u.unit);
        return std::array<bool, 2>{glIsEnabled(u.target) == GL_TRUE,
                                   glIsEnabled(GL_TEXTURE_COORD_ARRAY) == GL_TRUE};
    };

    s->TurnOn(&cube->mat, surf, nullptr);
    EXPECT_FALSE(s->samplers_changed);
    for (const Unit& u : units) {
        EXPECT_EQ(state(u), (std::array<bool, 2>{true, true})) << "unit " << u.unit;
        GLint bound = 0;
        // Reads the binding of the unit that the call to state has just made active, so it must
        // come after that call.
        glGetIntegerv(u.binding, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), u.name);
    }
    // A sampler uniform holds the number of a texture unit, not a texture name, so each must equal
    // its slot.
    for (auto [name, slot] : {std::pair{"flat", 0}, std::pair{"vol", 1}}) {
        GLint v = -1;
        glGetUniformiv(s->program->program_id, s->program->GetUniformLocation(name), &v);
        EXPECT_EQ(v, slot) << name;
    }
    s->TurnOff();
    for (const Unit& u : units) EXPECT_EQ(state(u), (std::array<bool, 2>{false, false})) << "unit " << u.unit;
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Deleted early so that the counts can be checked, and taken off the list so that TearDown
    // does not delete it a second time.
    delete shaders.back(); // the shader's references go with it
    shaders.pop_back();
    EXPECT_EQ(tex->RefCount(), 1);
    first->FreeTexture();
    tex->FreeTexture();
    Texture::TextureFilter("", 9);
}

TEST_F(ShaderMaterialTest, BindingsWithoutAVariableAreNotKept) {
    Shader* s = MakeShader(kPlainVert, kFragGreen);
    float f = 1;
    int i = 1;
    // One null among several pointers is enough to refuse a binding, and matrix modes run from 0
    // to 3, so 4 and -1 are refused as well.
    s->UseFloat("a", nullptr);
    s->UseFloat2("a", &f, nullptr);
    s->UseFloat4("a", &f, &f, &f, nullptr);
    s->UseInteger("a", nullptr);
    s->UseInteger3("a", nullptr, &i, &i);
    s->UseMatrix("a", 4);
    s->UseMatrix("a", -1);
    EXPECT_TRUE(s->bindings.empty());
    s->UseFloat3("a", &f, &f, &f);
    s->UseInteger2("a", &i, &i);
    s->UseMatrix("a", 3);
    // Only the last three calls are kept. The shader has no variable "a", so the frame drawn next
    // also shows that bindings to an unknown name leave the picture as it was.
    EXPECT_EQ(s->bindings.size(), 3u);

    MakeCamera(0, 0, 0);
    Mesh* cube = FlatCube(0, 0, 5);
    Shade(cube, s);
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), kGreen));
}

const char* kVertAttribute =
    "attribute vec4 col; varying vec4 c; void main() { c = col; gl_Position = ftransform(); }";

// A null surface in the binding means the surface being drawn, hence the cube's green in three
// cases. The fourth names the hidden mesh's surface and must show its blue.
TEST_F(ShaderMaterialTest, UseSurfaceReadsBuffersOnlyWhenTheSurfaceIsDrawnFromThem) {
    struct Case {
        const char* what;
        int vbo_enabled, vbo_min_tris;
        bool own_surface; // the binding names a surface that is never drawn
        RGBA seen;
    } cases[] = {
        {"buffers", 1, 0, false, kGreen},
        {"below vbo_min_tris", 1, 1000, false, kGreen},
        {"buffers off", 0, 0, false, kGreen},
        {"surface never drawn", 1, 0, true, kBlue},
    };
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        Global::vbo_enabled = c.vbo_enabled;
        Global::vbo_min_tris = c.vbo_min_tris;
        MakeCamera(0, 0, 0);
        Mesh* cube = FlatCube(0, 0, 5);
        cube->surf_list.front()->SurfaceColor(0, 255, 0, 1);
        Mesh* hidden = FlatCube(0, 0, -5); // behind the camera
        hidden->surf_list.front()->SurfaceColor(0, 0, 255, 1);
        Shader* s = MakeShader(kVertAttribute, kFragColour);
        s->UseSurface("col", c.own_surface ? hidden->surf_list.front() : nullptr, 6);
        Shade(cube, s);
        Global::RenderWorld();
        Global::RenderWorld(); // the second frame draws from what the first left
        EXPECT_TRUE(Near(Centre(), c.seen)) << c.what;
    }
    // Both settings are global and are put back for the tests that follow.
    Global::vbo_enabled = 1;
    Global::vbo_min_tris = 0;
}

// The surface a binding names outlives its mesh: freeing the mesh leaves the shader reading what
// the surface last held, not freed memory.
TEST_F(ShaderMaterialTest, UseSurfaceKeepsItsSurfaceAfterTheMeshIsFreed) {
    for (const int vbo_enabled : {1, 0}) {
        SCOPED_TRACE(vbo_enabled ? "buffers" : "client arrays");
        Global::ClearWorld(1, 0, 0);
        Global::vbo_enabled = vbo_enabled;
        MakeCamera(0, 0, 0);
        Mesh* cube = FlatCube(0, 0, 5);
        Mesh* source = FlatCube(0, 0, -5); // behind the camera
        source->surf_list.front()->SurfaceColor(0, 0, 255, 1);
        Shader* s = MakeShader(kVertAttribute, kFragColour);
        s->UseSurface("col", source->surf_list.front(), 6);
        Shade(cube, s);
        Global::RenderWorld();
        // The frame before this draws with the source still there, so the only change between the
        // two frames is the freeing.
        source->FreeEntity();
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), kBlue));
    }
    Global::vbo_enabled = 1;
}

TEST_F(ShaderMaterialTest, UseSurfaceMarksTheArraysItReadsForUploadKeepingPendingOnes) {
    struct Case {
        // The bit marks the array a kind reads: 1 for positions, 2 for texture coordinates, 4 for
        // normals, 8 for colours. Kinds 2 and 3 share a bit, as do 5 and 6.
        int kind, bit;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 8}, {6, 8}};
    Mesh* cube = FlatCube(0, 0, 5);
    Surface* surf = cube->surf_list.front();
    surf->UpdateVBO();
    for (const Case& c : cases) {
        Shader* s =
            MakeShader("attribute vec4 a; varying vec4 c; void main() { c = a; gl_Position = ftransform(); }",
                       kFragColour);
        s->UseSurface("a", nullptr, c.kind);
        // None of the tested kinds uses bit 16, so it stands for an upload already waiting. Kind 4
        // must give 16 | 4 = 20; a plain assignment would lose the 16.
        surf->reset_vbo = 16;
        s->TurnOn(&cube->mat, surf, nullptr);
        s->TurnOff();
        EXPECT_EQ(surf->reset_vbo, 16 | c.bit) << "kind " << c.kind;
    }
}

TEST_F(ShaderMaterialTest, UseSurfaceWithoutASurfaceReadsTheCallersVertexBuffer) {
    // Interleaved vertices of 8 floats: position, normal, UV.
    const std::vector<float> buffer(8 * 4, 0.0f);
    struct Case {
        int kind;
        const float* source;
        int components; // 0: the attribute array stays off
        // Counted in floats from the start of a vertex: normals follow 3 position floats, and UVs
        // start after 6. This layout holds no colour, so kind 5 has nothing to read.
        int offset;
    } cases[] = {{1, buffer.data(), 3, 0}, {2, buffer.data(), 2, 6}, {3, buffer.data(), 2, 6},
                 {4, buffer.data(), 3, 3}, {5, buffer.data(), 0, 0}, {1, nullptr, 0, 0}};
    const Matrix world;
    for (const Case& c : cases) {
        Shader* s =
            MakeShader("attribute vec4 a; varying vec4 c; void main() { c = a; gl_Position = ftransform(); }",
                       kFragColour);
        s->UseSurface("a", nullptr, c.kind);
        const GLuint loc = static_cast<GLuint>(s->program->GetAttribLocation("a"));
        // Switched off beforehand, so an array found on was enabled by TurnOn, and one expected
        // off is not a leftover.
        glDisableVertexAttribArray(loc);
        s->TurnOn(&world, nullptr, c.source);
        GLint on = -1, size = 0, stride = 0;
        void* pointer = nullptr;
        glGetVertexAttribiv(loc, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        glGetVertexAttribiv(loc, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(loc, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribPointerv(loc, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.source ? "" : ", no buffer"));
        EXPECT_EQ(on, c.components > 0 ? GL_TRUE : GL_FALSE);
        if (c.components > 0) {
            EXPECT_EQ(size, c.components);
            // Eight floats of 4 bytes: the distance from one vertex to the next, whichever part is
            // read.
            EXPECT_EQ(stride, 32);
            EXPECT_EQ(pointer, c.source + c.offset);
        }
        s->TurnOff();
        glGetVertexAttribiv(loc, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        EXPECT_EQ(on, GL_FALSE) << "after TurnOff";
    }
}

TEST_F(ShaderMaterialTest, LoadMaterialStacksTheFramesOfASheet) {
    Texture::ClearTextureFilters();
    // Four 2 x 2 frames: red, lime on the top row, blue, white below.
    const std::string sheet = Convert(
        "sheet.png",
        "\\( -size 2x2 xc:red xc:lime +append \\) \\( -size 2x2 xc:blue xc:white +append \\) -append");
    // Four frames are asked for and the flags are 4. The 3 does not shift the cutting: slice 0 is
    // still the red frame.
    Material* m = Keep(Material::LoadMaterial(sheet, 4, 2, 2, 3, 4));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->width, 2);
    EXPECT_EQ(m->height, 2);
    EXPECT_EQ(m->no_frames, 4);
    EXPECT_EQ(m->flags, 4);
    EXPECT_EQ(m->file, sheet);
    // Materials stay out of the texture list, so the fixture keeps its own list of them to free.
    EXPECT_TRUE(std::find(Texture::tex_list.begin(), Texture::tex_list.end(), m) == Texture::tex_list.end());

    glBindTexture(GL_TEXTURE_3D, m->texture);
    GLint depth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &depth);
    EXPECT_EQ(depth, 4);
    std::vector<unsigned char> px(2 * 2 * 4 * 4);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    const RGBA want[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int slice = 0; slice < 4; ++slice) {
        for (int p = 0; p < 4; ++p) {
            // A slice is 2 x 2 texels of 4 bytes, 16 in all, so texel 3 of slice 2 starts at 2 *
            // 16 + 3 * 4 = 44. Rows of 8 bytes need no padding under GL's default alignment.
            const unsigned char* t = &px[size_t(slice * 16 + p * 4)];
            EXPECT_EQ((RGBA{t[0], t[1], t[2], t[3]}), want[slice]) << "slice " << slice << " texel " << p;
        }
    }
    Texture::TextureFilter("", 9);
}

// The frames that fit are (4 / w) * (4 / h) in whole numbers, and the count asked for is cut down
// to that: 3 x 3 gives 1, and 2 x 2 gives 4 even when 9 are wanted.
TEST_F(ShaderMaterialTest, LoadMaterialCutsOnlyWholeFramesInsideTheImage) {
    const std::string sheet = Convert("sheet.png", "-size 4x4 xc:red");
    const std::string junk = WriteFile("junk.png", "not an image at all");
    struct Case {
        std::string file;
        int w, h, count;
        int frames; // 0: no material
    } cases[] = {
        {sheet, 2, 2, 4, 4},
        {sheet, 2, 2, 9, 4},
        {sheet, 4, 4, 2147483647, 1},
        {sheet, 3, 3, 4, 1},
        {sheet, 0, 2, 4, 0},
        {sheet, 2, -1, 4, 0},
        {sheet, 5, 2, 1, 0},
        {sheet, 2, 2, 0, 0},
        {sheet, 2, 2, -3, 0},
        {junk, 2, 2, 4, 0},
        {(dir / "gone.png").string(), 2, 2, 4, 0},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStdout();
        // Whatever the loader prints is captured and dropped. The capture has to be ended before
        // the next round, as only one can run at a time.
        Material* m = Keep(Material::LoadMaterial(c.file, 0, c.w, c.h, 0, c.count));
        ::testing::internal::GetCapturedStdout();
        SCOPED_TRACE(c.file + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " count " +
                     std::to_string(c.count));
        // A refused load returns null, which the table writes as 0 frames.
        EXPECT_EQ(m ? m->no_frames : 0, c.frames);
        if (!m) continue;
        glBindTexture(GL_TEXTURE_3D, m->texture);
        GLint depth = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &depth);
        EXPECT_EQ(depth, c.frames);
    }
    // Checked once after all the cases, so a refused load must not leave a GL error behind either.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace lumo::test
