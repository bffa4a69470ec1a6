// GLSL shader and program objects: which sources compile, attaching and linking (a failed link
// leaves the program usable), deleting shaders, and the setters that tell uniforms from attributes.
#include <algorithm>
#include <array>

#include "effects/shader_object.h"
#include "shader_fixture.h"

namespace lumo::test {
namespace {

using GlslObjectTest = ShaderTest;

// Reads no varying, so it links with a vertex shader that writes some as well as with one that
// writes none.
const char* kFragRed = "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }";
// Compiles, but nothing defines the function it calls, so no program with it links.
const char* kFragUnlinkable = "vec4 missing(); void main() { gl_FragColor = missing(); }";

// Compares addresses only and reads nothing through s, so it can also be asked about a shader that
// has just been deleted.
bool Listed(const ShaderObject* s) {
    const auto& l = ShaderObject::shader_list;
    return std::find(l.begin(), l.end(), s) != l.end();
}

// A query that GL refuses leaves n unwritten, so the result is then -1 and cannot pass for a count
// of 0.
GLint Attached(const ProgramObject* p) {
    GLint n = -1;
    glGetProgramiv(p->program_id, GL_ATTACHED_SHADERS, &n);
    return n;
}

// Reports how the program's latest link went; -1 is neither GL_TRUE nor GL_FALSE, so a refused
// query fails a comparison with either.
GLint Linked(const ProgramObject* p) {
    GLint ok = -1;
    glGetProgramiv(p->program_id, GL_LINK_STATUS, &ok);
    return ok;
}

// Sends each of the four sources through the four creating calls, two reading a file and two
// taking the text itself, and expects the same verdict from all four.
TEST_F(GlslObjectTest, SourcesOfTwelveCharactersOrFewerAndBadSourcesGiveNoShader) {
    struct Case {
        const char* source;
        bool compiles;
    } cases[] = {
        {"void main(){", false},          // 12 characters: refused before GL sees it
        {"void main(){}", true},          // 13: the shortest that compiles
        {"", false},                      //
        {"void main(){ x = 1; }", false}, // long enough, does not compile
    };
    for (const Case& c : cases) {
        const std::string source = c.source;
        // The same name is written on each round, so the file ways read exactly the text that the
        // text ways are given.
        const std::string file = WriteFile("shader.frag", source);
        struct Way {
            const char* name;
            ShaderObject* made;
            // The expected type is 1 for a vertex shader and 2 for a fragment shader. All four
            // objects of a source exist before the first one is checked.
            int type;
        } ways[] = {
            {"fragment file", ShaderObject::CreateFragShader(file), 2},
            {"vertex file", ShaderObject::CreateVertShader(file), 1},
            {"fragment text", ShaderObject::CreateFragShaderFromString(source), 2},
            {"vertex text", ShaderObject::CreateVertShaderFromString(source), 1},
        };
        for (const Way& w : ways) {
            SCOPED_TRACE(std::string(w.name) + ": \"" + source + "\"");
            EXPECT_EQ(w.made != nullptr, c.compiles);
            if (!w.made) continue;
            EXPECT_EQ(w.made->type, w.type);
            EXPECT_TRUE(Listed(w.made));
            // Only the shaders made from a file remember a path. The way's name decides which is
            // expected: "vertex file" contains "file", "vertex text" does not.
            EXPECT_EQ(w.made->file, std::string(w.name).find("file") != std::string::npos ? file : "");
            GLint compiled = 0;
            glGetShaderiv(w.made->shader_id, GL_COMPILE_STATUS, &compiled);
            EXPECT_EQ(compiled, GL_TRUE);
            // The vertex shaders go through this call too; deleting and unlisting do not depend on
            // the shader's type.
            ShaderObject::DeleteFragShader(w.made);
            EXPECT_FALSE(Listed(w.made));
        }
    }
    EXPECT_EQ(ShaderObject::CreateFragShader((dir / "absent.frag").string()), nullptr);
}

// Attaching links at once, so the unlinkable shader is refused by the attach call itself. The test
// then checks that both sides were rolled back: the program's lists and the shader's list of
// programs.
TEST_F(GlslObjectTest, AFailedLinkLeavesTheListsAsTheyWereAndLaterAttachesLink) {
    ProgramObject* p = ProgramObject::Create("p");
    ASSERT_NE(p, nullptr);
    ShaderObject* vert = ShaderObject::CreateVertShaderFromString(kPlainVert);
    ShaderObject* bad = ShaderObject::CreateFragShaderFromString(kFragUnlinkable);
    ShaderObject* good = ShaderObject::CreateFragShaderFromString(kFragRed);
    // The bad shader must be non-null here as well: it compiles, and its undefined function is
    // missed only when a program is linked.
    ASSERT_TRUE(vert && bad && good);

    // A vertex shader alone is enough for a link, as fixed function then supplies the fragment
    // stage. The call returns 1 for a link that worked and 0 for one that failed.
    EXPECT_EQ(p->AttachVertShader(vert), 1);
    // A copy, not a reference, so the comparison after the failed attach really sets the map
    // before against the map after.
    const auto types = p->type_map;
    EXPECT_EQ(p->AttachFragShader(bad), 0);
    EXPECT_TRUE(p->frag_shaders.empty());
    EXPECT_TRUE(bad->programs.empty());
    EXPECT_EQ(p->vert_shaders, std::vector<ShaderObject*>{vert});
    EXPECT_EQ(p->type_map, types);
    // GL holds what the lists hold, and the program links again as it did before.
    EXPECT_EQ(Attached(p), 1);
    EXPECT_EQ(Linked(p), GL_TRUE);

    EXPECT_EQ(p->AttachFragShader(good), 1);
    EXPECT_EQ(p->frag_shaders, std::vector<ShaderObject*>{good});
    EXPECT_EQ(good->programs, std::vector<ProgramObject*>{p});
    EXPECT_EQ(Attached(p), 2);
    EXPECT_EQ(Linked(p), GL_TRUE);

    for (ShaderObject* s : {vert, bad, good}) ShaderObject::DeleteVertShader(s);
}

// Both shaders are shared by two programs, so a delete that cleaned up just one of them would
// show. GL's count for each program goes from 2 to 1 to 0.
TEST_F(GlslObjectTest, DeletingAShaderDetachesItFromEveryProgram) {
    ProgramObject* a = ProgramObject::Create("a");
    ProgramObject* b = ProgramObject::Create("b");
    ShaderObject* vert = ShaderObject::CreateVertShaderFromString(kPlainVert);
    ShaderObject* frag = ShaderObject::CreateFragShaderFromString(kFragRed);
    ASSERT_TRUE(a && b && vert && frag);
    for (ProgramObject* p : {a, b}) {
        ASSERT_EQ(p->AttachVertShader(vert), 1);
        ASSERT_EQ(p->AttachFragShader(frag), 1);
    }
    // Deleted through the other kind's call: no program may keep the freed object.
    ShaderObject::DeleteVertShader(frag);
    for (ProgramObject* p : {a, b}) {
        EXPECT_TRUE(p->frag_shaders.empty());
        EXPECT_EQ(p->vert_shaders, std::vector<ShaderObject*>{vert});
        EXPECT_EQ(Attached(p), 1);
    }
    ShaderObject::DeleteVertShader(vert);
    // GL keeps a deleted shader alive while a program still holds it, so a count of 0 shows that
    // the shader was detached and not merely marked for deletion.
    for (ProgramObject* p : {a, b}) EXPECT_EQ(Attached(p), 0);
    // There is nothing to compare: deleting null only has to return.
    ShaderObject::DeleteFragShader(nullptr);
}

// The value of x: a uniform, a generic attribute, or absent from the program.
std::array<float, 4> Uniform(const ProgramObject* p, const char* name) {
    // GL writes as many floats as the uniform has components and leaves the rest at -1. A vec2
    // holding 0.5 and 2 therefore reads back as 0.5, 2, -1, -1.
    std::array<float, 4> v{-1, -1, -1, -1};
    glGetUniformfv(p->program_id, glGetUniformLocation(p->program_id, name), v.data());
    return v;
}

// Reads the current value of the attribute, which belongs to the GL context and not to the
// program. All four floats are written, whatever the width of the setter.
std::array<float, 4> Attribute(const ProgramObject* p, const char* name) {
    std::array<float, 4> v{-1, -1, -1, -1};
    glGetVertexAttribfv(static_cast<GLuint>(glGetAttribLocation(p->program_id, name)),
                        GL_CURRENT_VERTEX_ATTRIB, v.data());
    return v;
}

TEST_F(GlslObjectTest, SetFloatReachesAUniformAnAttributeOrNothing) {
    // x is a uniform of the setter's width, a vec4 attribute, or not in the program at all.
    enum Kind { absent = 0, uniform = 1, attribute = 2 };
    const char* types[4] = {"float", "vec2", "vec3", "vec4"};
    // Components a setter leaves out read 0 from a uniform and 0, 0, 1 from an attribute.
    struct Width {
        // The lambdas capture nothing, so they convert to plain function pointers and setters with
        // different argument counts fit one table.
        void (*set)(ProgramObject&);
        std::array<float, 4> uniform, attribute;
    } widths[] = {
        {[](ProgramObject& p) { p.SetFloat("x", 0.5f); }, {0.5f, -1, -1, -1}, {0.5f, 0, 0, 1}},
        {[](ProgramObject& p) { p.SetFloat2("x", 0.5f, 2); }, {0.5f, 2, -1, -1}, {0.5f, 2, 0, 1}},
        {[](ProgramObject& p) { p.SetFloat3("x", 0.5f, 2, 3); }, {0.5f, 2, 3, -1}, {0.5f, 2, 3, 1}},
        {[](ProgramObject& p) { p.SetFloat4("x", 0.5f, 2, 3, 4); }, {0.5f, 2, 3, 4}, {0.5f, 2, 3, 4}},
    };
    for (Kind kind : {uniform, attribute, absent}) {
        for (int w = 0; w < 4; ++w) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", width " + std::to_string(w + 1));
            // A float has no .x to select, so width 1 names the variable itself. The shader has to
            // use x in its result, or the GLSL compiler may drop it.
            const std::string first = w == 0 ? "x" : "x.x";
            const std::string vert =
                kind == uniform ? "uniform " + std::string(types[w]) +
                                      " x; void main() { gl_Position = gl_Vertex * " + first + "; }"
                : kind == attribute ? "attribute vec4 x; void main() { gl_Position = gl_Vertex * x.x; }"
                                    : "uniform float y; void main() { gl_Position = gl_Vertex * y; }";
            ProgramObject* p = ProgramObject::Create("p");
            ShaderObject* v = ShaderObject::CreateVertShaderFromString(vert);
            ShaderObject* f = ShaderObject::CreateFragShaderFromString(kFragRed);
            ASSERT_TRUE(p && v && f);
            ASSERT_EQ(p->AttachVertShader(v), 1);
            ASSERT_EQ(p->AttachFragShader(f), 1);
            // The Kind values are the codes that type_map stores, with 0 standing for a missing
            // entry. Testing count first matters because at throws on an unknown key.
            EXPECT_EQ(p->type_map.count("x") ? p->type_map.at("x") : 0, kind);
            p->Activate();
            // The attribute's value outlives the program that set it. Without the 9s, the 0 and 1
            // left in z and w by width 1 would satisfy width 2 even if its setter wrote only x and
            // y.
            if (kind == attribute)
                glVertexAttrib4f(static_cast<GLuint>(p->GetAttribLocation("x")), 9, 9, 9, 9);
            const GLint other = p->GetUniformLocation("y");
            widths[w].set(*p);
            if (kind == uniform) {
                EXPECT_EQ(Uniform(p, "x"), widths[w].uniform);
            }
            if (kind == attribute) {
                EXPECT_EQ(Attribute(p, "x"), widths[w].attribute);
            }
            // A uniform starts at 0 after linking, so y still being 0 shows that a setter given an
            // unknown name did not write to the one uniform there is.
            if (kind == absent) {
                float y = -1;
                glGetUniformfv(p->program_id, other, &y);
                EXPECT_EQ(y, 0.0f) << "nothing else was set";
            }
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            glUseProgram(0);
            ShaderObject::DeleteVertShader(v);
            ShaderObject::DeleteFragShader(f);
        }
    }
}

TEST_F(GlslObjectTest, IntegerMatrixAndShortSettersSendTheirValues) {
    // One component each of n, m and s goes into the position, which keeps all three in the linked
    // program so that they have locations.
    const char* vert = "uniform ivec3 n; uniform mat3 m; attribute vec2 s;"
                       "void main() { gl_Position = gl_Vertex * float(n.x) * m[0][0] * s.x; }";
    ProgramObject* p = ProgramObject::Create("p");
    ShaderObject* v = ShaderObject::CreateVertShaderFromString(vert);
    ShaderObject* f = ShaderObject::CreateFragShaderFromString(kFragRed);
    ASSERT_TRUE(p && v && f);
    ASSERT_EQ(p->AttachVertShader(v), 1);
    ASSERT_EQ(p->AttachFragShader(f), 1);
    p->Activate();

    p->SetUniform3i("n", 4, -5, 6);
    std::array<int, 3> n{};
    glGetUniformiv(p->program_id, p->GetUniformLocation("n"), n.data());
    EXPECT_EQ(n, (std::array<int, 3>{4, -5, 6}));

    // GLSL matrices are stored by column, so 1, 2, 3 is the first column. A transposed upload
    // would read back as 1, 4, 7, 2, 5, 8, 3, 6, 9.
    const float m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    p->SetUniformMatrix3("m", m);
    std::array<float, 9> got{};
    glGetUniformfv(p->program_id, p->GetUniformLocation("m"), got.data());
    EXPECT_EQ(got, (std::array<float, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "not transposed";

    // Truncated towards zero to 16-bit integers.
    p->SetAttribute2s("s", 2.9f, -3.9f);
    // Rounding down would have given -4 for -3.9. The numbers arrive as 2 and -3, not scaled to
    // the range of a short, and z and w take the defaults 0 and 1.
    EXPECT_EQ(Attribute(p, "s"), (std::array<float, 4>{2, -3, 0, 1}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glUseProgram(0);
    ShaderObject::DeleteVertShader(v);
    ShaderObject::DeleteFragShader(f);
}

} // namespace
} // namespace lumo::test
