// Texture and brush handles: cached loads keep their handle, brushes re-read their slots after the
// engine changed them, FreeBrush leaves the slots' textures and owned brushes alone, the file and
// pixmap utilities, the copy functions, and rendering into a texture on both paths.
#include <GL/glew.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/texture.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "layer_gl.h"
#include "platform/system.h"

namespace lumo::test {
namespace {

using TextureHandles = LayerGLTest;

const Pixel kGreen{0, 255, 0}, kRed{255, 0, 0};

Camera* Cam(const Ref<TCamera>& cam) { return flat::CameraOf(cam->instance); }

// A camera at the origin facing a full-bright cube at z 3.
Ref<TMesh> CubeInView() {
    const Ref<TCamera> cam = TCamera::CreateCamera();
    // A blue background, so that a green or red centre pixel can come only from the cube.
    flat::CameraClsColor(Cam(cam), 0, 0, 255);
    const Ref<TMesh> cube = TMesh::CreateCube();
    cube->PositionEntity(0, 0, 3);
    flat::EntityFX(cube->instance, 1);
    return cube;
}

// Goes straight to the engine, past the layer's own methods, so the entity's handle is not told of
// the new texture.
void Paint(const Ref<TEntity>& ent, const Ref<TTexture>& tex) {
    flat::EntityTexture(ent->instance, TTexture::GetInstance(tex), 0, 0);
}

TEST_F(TextureHandles, ACachedLoadKeepsTheHandleAndItsEntityDrawsIt) {
    const std::string file = SolidPng("green.png", "#00ff00");
    const Ref<TTexture> first = TTexture::LoadTexture(file, 1);
    const Ref<TTexture> second = TTexture::LoadTexture(file, 1);
    ASSERT_TRUE(first);
    // The same handle object, not just an equal one: the second load returns what the first one
    // bound.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->exists, 1);
    EXPECT_NE(TTexture::GetInstance(first), nullptr);
    const Ref<TMesh> cube = CubeInView();
    Paint(cube, first);
    EXPECT_EQ(RenderedCentre(), kGreen);
    // Two loads of one file leave a single entry in the list.
    EXPECT_EQ(Layer().tex_list.Count(), 1);
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(TextureHandles, FreeBrushKeepsTheSlotsTexturesAndTheirHandles) {
    const Ref<TTexture> tex = TTexture::LoadTexture(SolidPng("green.png", "#00ff00"), 1);
    const Ref<TBrush> brush = TBrush::CreateBrush();
    brush->BrushTexture(tex, 0, 0);
    ASSERT_EQ(brush->tex[0].get(), tex.get());
    brush->FreeBrush();
    brush->FreeBrush(); // once only
    EXPECT_EQ(brush->exists, 0);
    EXPECT_EQ(tex->exists, 1);
    // The lookup by engine address still finds the same handle, so freeing the brush has not
    // dropped the texture's registration either.
    EXPECT_EQ(TTexture::GetObject(tex->instance).get(), tex.get());
    const Ref<TMesh> cube = CubeInView();
    Paint(cube, tex);
    EXPECT_EQ(RenderedCentre(), kGreen);
}

TEST_F(TextureHandles, FreeBrushIsRefusedOnTheBrushOfAnEntityOrASurface) {
    const Ref<TMesh> cube = CubeInView();
    const Ref<TSurface> surf = cube->surf_list[0];
    flat::EntityColor(cube->instance, 255, 0, 0);
    // These two brushes belong to the cube and to its surface. Were the calls carried out, the
    // draw below would read freed brushes.
    cube->brush->FreeBrush();
    surf->brush->FreeBrush();
    EXPECT_EQ(cube->brush->exists, 1);
    EXPECT_EQ(surf->brush->exists, 1);
    // Both brushes are still the entity's and the surface's (the sanitizer build checks the draw).
    EXPECT_EQ(RenderedCentre(), kRed);
    // A retired handle would read 0 here; 1 is the 255 set through the engine.
    EXPECT_FLOAT_EQ(*cube->brush->red, 1.0f);
}

TEST_F(TextureHandles, BrushValuesCopiesAndComparisons) {
    const Ref<TBrush> b = TBrush::CreateBrush(255, 128, 0);
    EXPECT_FLOAT_EQ(*b->red, 1.0f);
    // Colours are given as 0 to 255 and kept as 0 to 1: 128 becomes about 0.502.
    EXPECT_FLOAT_EQ(*b->green, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(*b->blue, 0.0f);
    for (const Ref<TTexture>& t : b->tex) EXPECT_FALSE(t);
    b->BrushFX(3);
    b->BrushBlend(2);
    const Ref<TBrush> copy = CopyBrush(b);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->instance, b->instance);
    // 1 means equal and 0 different. The copy matches in colour, FX and blend until its shininess
    // alone is changed.
    EXPECT_EQ(TBrush::CompareBrushes(b, copy), 1);
    copy->BrushShininess(0.5f);
    EXPECT_EQ(TBrush::CompareBrushes(b, copy), 0);

    const Ref<TMesh> cube = TMesh::CreateCube();
    const Ref<TBrush> e1 = TBrush::GetEntityBrush(cube), e2 = TBrush::GetEntityBrush(cube);
    ASSERT_TRUE(e1 && e2);
    // Each call makes a brush of its own, with its own engine object, even for the same entity.
    // That is why the caller may and must free both, unlike cube->brush.
    EXPECT_NE(e1.get(), e2.get());
    EXPECT_NE(e1->instance, e2->instance);
    for (const Ref<TBrush>& h : {b, copy, e1, e2}) {
        h->FreeBrush(); // the application's own brushes may be freed
        EXPECT_EQ(h->exists, 0);
    }
}

TEST_F(TextureHandles, BrushHandlesFollowTheTexturesTheEnginePutsInTheirSlots) {
    const Ref<TTexture> tex = TTexture::LoadTexture(SolidPng("green.png", "#00ff00"), 1);
    const Ref<TBrush> paint = TBrush::CreateBrush();
    // The last argument is the slot. Slot 2 is used while 0 and 1 stay empty, so a lookup that
    // ignored the index would fail.
    paint->BrushTexture(tex, 0, 2);
    EXPECT_EQ(paint->tex[2].get(), tex.get());
    EXPECT_EQ(paint->GetBrushTexture(2).get(), tex.get());
    EXPECT_EQ(TTexture::GetBrushTexture(paint, 2).get(), tex.get());

    const Ref<TMesh> cube = TMesh::CreateCube();
    // This handle is taken before the mesh is painted. The later check on the same handle shows
    // that its slots are read again, not fixed when it was bound.
    const Ref<TBrush> cube_surf_brush = cube->surf_list[0]->brush;
    ASSERT_TRUE(cube_surf_brush);
    EXPECT_FALSE(cube_surf_brush->tex[2]);
    cube->PaintMesh(paint);
    EXPECT_EQ(cube_surf_brush->tex[2].get(), tex.get());

    const Ref<TMesh> mesh = TMesh::CreateMesh();
    const Ref<TSurface> surf = mesh->CreateSurface();
    ASSERT_TRUE(surf->brush);
    surf->PaintSurface(paint);
    EXPECT_EQ(surf->brush->tex[2].get(), tex.get());
    // The surface is found by its brush: the cube was painted with the same values, so its one
    // surface matches.
    EXPECT_EQ(cube->FindSurface(paint).get(), cube->surf_list[0].get());
    paint->FreeBrush();

    // A loaded brush's texture gets its handle at binding, and a load of the same file finds it.
    const std::string file = SolidPng("loaded.png", "#ff0000");
    const Ref<TBrush> loaded = TBrush::LoadBrush(file, 1, 1, 1);
    ASSERT_TRUE(loaded && loaded->tex[0]);
    // The load gives back the handle that the brush already holds, so the texture has one handle
    // whichever way it is reached.
    EXPECT_EQ(TTexture::LoadTexture(file, 1).get(), loaded->tex[0].get());
    loaded->FreeBrush();
}

TEST_F(TextureHandles, TexturesCopyFreeAndReadTheirSettings) {
    const Ref<TTexture> tex = TTexture::LoadTexture(SolidPng("wide.png", "#ff0000", 32), 1);
    ASSERT_TRUE(tex);
    EXPECT_EQ(*tex->width, 32);
    EXPECT_EQ(tex->TextureHeight(), 32);
    EXPECT_EQ(std::string(tex->file), tex->TextureName());
    tex->TextureBlend(3);
    // Sets the flags outright: the 1 given at loading is gone afterwards and 4 is read, not 5.
    TextureFlags(tex, 4);
    EXPECT_EQ(*tex->blend, 3);
    EXPECT_EQ(*tex->flags, 4);
    const Ref<TTexture> copy = CopyTexture(tex);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->instance, tex->instance);
    EXPECT_EQ(*copy->texture, *tex->texture); // the copy shares the GL name
    EXPECT_EQ(TTexture::GetObject(copy->instance).get(), copy.get());
    // The copy is not in this list, so the count covers just the loaded textures. Two frees of the
    // same texture must lower it by one, not two.
    const int listed = Layer().tex_list_id;
    tex->FreeTexture();
    tex->FreeTexture();
    EXPECT_EQ(tex->exists, 0);
    EXPECT_EQ(Layer().tex_list_id, listed - 1);
    // The handle outlives its texture: numbers then read 0 and strings null.
    EXPECT_EQ(*tex->width, 0);
    EXPECT_EQ(tex->file.get(), nullptr);
    EXPECT_EQ(copy->exists, 1);
    copy->FreeTexture(); // unlisted: the clean world would not free it

    // An animated texture's frame names are read from the engine's array.
    const Ref<TTexture> anim = TTexture::LoadAnimTexture(SolidPng("cells.png", "#00ff00", 16), 1, 8, 8, 0, 4);
    ASSERT_TRUE(anim);
    // A 16 x 16 image cut into 8 x 8 cells gives 2 x 2 = 4 frames.
    EXPECT_EQ(*anim->no_frames, 4);
    EXPECT_EQ(anim->frames.get(), anim->instance->frames.get());
    // The last of the four, so the whole array has been filled.
    EXPECT_NE(anim->frames[3], 0u);
}

TEST_F(TextureHandles, FiltersAddTheirFlagsToLaterLoads) {
    // The filters are global, so any left by another test would change the flags read here.
    TTexture::ClearTextureFilters();
    TTexture::TextureFilter("_masked", 4);
    const Ref<TTexture> masked = TTexture::LoadTexture(SolidPng("leaf_masked.png", "#00ff00"), 1);
    const Ref<TTexture> plain = TTexture::LoadTexture(SolidPng("leaf.png", "#00ff00"), 1);
    // The file name contains "_masked", so the filter's 4 is added to the 1 given by the caller.
    // "leaf.png" does not contain it and gets nothing.
    EXPECT_EQ(*masked->flags & 4, 4);
    EXPECT_EQ(*plain->flags & 4, 0);
    plain->FilterFlags(); // no filter matches its name
    EXPECT_EQ(*plain->flags & 4, 0);
    // Cleared again, so that no later load in this process picks up the 4.
    TTexture::ClearTextureFilters();
    EXPECT_TRUE(Layer().filter_list.empty()); // the layer's own list: nothing fills it
}

TEST_F(TextureHandles, SurfaceCopiesAndFreeSurface) {
    const Ref<TMesh> cube = TMesh::CreateCube();
    const Ref<TSurface> surf = cube->surf_list[0];
    const Ref<TSurface> copy = CopySurface(surf);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->instance, surf->instance);
    EXPECT_EQ(copy->CountVertices(), surf->CountVertices());
    EXPECT_EQ(TSurface::GetObject(copy->instance).get(), copy.get());
    // Kept because the handle may not be asked for it after the free. It serves as a lookup key
    // and must not be dereferenced.
    Surface* address = copy->instance;
    FreeSurface(copy);
    EXPECT_FALSE(TSurface::GetObject(address));
    EXPECT_EQ(copy->exists, 0);

    // A listed surface leaves its mesh and the mesh's mirror.
    FreeSurface(surf);
    // The cube had a single surface, so the engine's count, the mirror list and its cursor all
    // have to come down to zero together.
    EXPECT_EQ(cube->CountSurfaces(), 0);
    EXPECT_TRUE(cube->surf_list.IsEmpty());
    EXPECT_EQ(cube->surf_list_id, 0);
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST(TextureUtilities, Pow2Size) {
    // The result is the smallest power of two not below n, with 1 for 0. The largest an int can
    // hold is 1 << 30; one more would need 1 << 31, so the answer is 0 in place of an overflow.
    const struct {
        int n, expected;
    } cases[] = {{0, 1}, {1, 1}, {5, 8}, {64, 64}, {1 << 30, 1 << 30}, {(1 << 30) + 1, 0}, {INT_MAX, 0}};
    for (const auto& c : cases) EXPECT_EQ(TTexture::Pow2Size(c.n), c.expected) << c.n;
}

TEST(TextureUtilities, FileAbs) {
    const std::string cwd = platform::CurrentDir();
    // Backslashes become slashes. A drive letter or a leading slash of either kind makes a path
    // absolute; anything else gets the current directory in front.
    const struct {
        const char* file;
        std::string expected;
    } cases[] = {
        {"C:\\media\\rock.png", "C:/media/rock.png"},
        {"media\\rock.png", cwd + "/media/rock.png"},
        {"rock.png", cwd + "/rock.png"},
        {"/tmp/rock.png", "/tmp/rock.png"},
        {"\\share\\rock.png", "/share/rock.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(TTexture::FileAbs(c.file), c.expected) << c.file;
}

TEST(TextureUtilities, FileFindCutsAPathThatDoesNotOpenToItsBareName) {
    const std::filesystem::path dir = std::filesystem::path(LUMO_TEST_BINARY_DIR) / "filefind";
    std::filesystem::create_directories(dir / "sub");
    // The current directory belongs to the whole process, so it is noted here and put back at the
    // end.
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // These names are relative and rely on the directory change above; "sub" must exist already,
    // as an ofstream makes no directories.
    for (const char* name : {"here.png", "sub/deep.png"}) std::ofstream(name) << "x";
    // Either kind of slash ends a directory part, also when both are mixed. The last case shows
    // that the name is cut even when the bare name does not open either.
    const struct {
        std::string given, after;
        int found;
    } cases[] = {
        {"sub/deep.png", "sub/deep.png", 1},    // opens as it is: kept
        {"gone/away\\here.png", "here.png", 1}, // only the bare name opens
        {"C:\\x\\y/here.png", "here.png", 1},
        {"gone/missing.png", "missing.png", 0},
    };
    for (const auto& c : cases) {
        // A copy, because FileFind rewrites its argument.
        std::string file = c.given;
        EXPECT_EQ(TTexture::FileFind(file), c.found) << c.given;
        EXPECT_EQ(file, c.after) << c.given;
    }
    std::filesystem::current_path(old);
}

TEST(TextureUtilities, ApplyAlphaIsTheMeanOfTheColourAndAdjustPixmapMakesPowersOfTwo) {
    const platform::PixmapRef rgb = platform::CreatePixmap(3, 5, platform::PF_RGB888);
    platform::WritePixel(rgb, 1, 2, 0xff5a3c1f); // (90, 60, 31)
    const platform::PixmapRef out = TTexture::ApplyAlpha(rgb);
    ASSERT_TRUE(out);
    EXPECT_EQ(platform::PixmapFormat(out), platform::PF_RGBA8888);
    // (90 + 60 + 31) / 3 = 60.33, cut to 60 = 0x3c, which becomes the top byte; the colour bytes
    // stay as they were.
    EXPECT_EQ(platform::ReadPixel(out, 1, 2), 0x3c5a3c1fu);
    EXPECT_EQ(platform::ReadPixel(out, 0, 0) >> 24, 0u);

    const platform::PixmapRef adjusted = TTexture::AdjustPixmap(rgb);
    // Each side is rounded up by itself: 3 to 4 and 5 to 8.
    EXPECT_EQ(platform::PixmapWidth(adjusted), 4);
    EXPECT_EQ(platform::PixmapHeight(adjusted), 8);
    const platform::PixmapRef square = platform::CreatePixmap(8, 8);
    // Both sides are powers of two already, so the same pixmap comes back and nothing is copied.
    EXPECT_EQ(TTexture::AdjustPixmap(square).get(), square.get());
}

// Render to texture through the engine's path (GL 2.1 here) and the layer's EXT path.
struct Path {
    // Becomes the end of each test's name, so it must be unique and hold just letters and digits.
    const char* name;
    bool ext;
};

// Runs every test below once for each path. The scene is a red cube on blue, so the centre of a
// rendered texture is red and its rim is blue.
class RenderToTexture : public LayerGLTest, public ::testing::WithParamInterface<Path> {
  protected:
    Ref<TCamera> cam_a;

    void SetUp() override {
        LayerGLTest::SetUp();
        cam_a = TCamera::CreateCamera();
        // As large as the textures the tests create, so that the view covers the texture from edge
        // to edge.
        flat::CameraViewport(Cam(cam_a), 0, 0, 64, 64);
        flat::CameraClsColor(Cam(cam_a), 0, 0, 255);
        const Ref<TMesh> cube = TMesh::CreateCube();
        cube->PositionEntity(0, 0, 3);
        flat::EntityColor(cube->instance, 255, 0, 0);
        flat::EntityFX(cube->instance, 1);
    }
    void Render(const Ref<TTexture>& tex) {
        if (GetParam().ext)
            tex->CameraToTexEXT(cam_a, 3);
        else
            tex->CameraToTex(cam_a, 0);
    }
    // For a cube map the target to bind and the image to read differ: bind names the whole map,
    // face one of its six sides. With a 2D texture both are the same.
    static Pixel Texel(GLenum bind, GLenum face, unsigned int name) {
        // glGetTexImage writes the full level whatever the size of the buffer, so this fits just
        // 64 x 64 textures.
        std::vector<unsigned char> px(64 * 64 * 4);
        glBindTexture(bind, name);
        glGetTexImage(face, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // The texel in row 32, column 32: (32 * 64 + 32) * 4 = byte 8320.
        const std::size_t at = (32 * 64 + 32) * 4;
        return {px[at], px[at + 1], px[at + 2]};
    }
    // Asks through the entry points of the path that made the object. GL answers true for a name
    // once it has been bound, and false after it is deleted.
    bool IsFramebuffer(unsigned int n) const {
        return GetParam().ext ? glIsFramebufferEXT(n) == GL_TRUE : glIsFramebuffer(n) == GL_TRUE;
    }
    bool IsRenderbuffer(unsigned int n) const {
        return GetParam().ext ? glIsRenderbufferEXT(n) == GL_TRUE : glIsRenderbuffer(n) == GL_TRUE;
    }
};

TEST_P(RenderToTexture, CameraAFillsATextureThatCameraBShowsOnAQuad) {
    const Ref<TTexture> tex = TTexture::CreateTexture(64, 64, 1);
    Render(tex);
    ASSERT_TRUE(tex->framebuffer);
    // Saved now, because the handle gives no names once the texture is freed.
    const unsigned int fb = tex->framebuffer[0], rb = tex->framebuffer[1];
    EXPECT_EQ(tex->instance->framebuffer != nullptr, !GetParam().ext) << "the EXT pair is the handle's";
    // A second render has to reuse the pair; new objects on every call would pile up in a program
    // that renders each frame.
    Render(tex);
    EXPECT_EQ(tex->framebuffer[0], fb);
    EXPECT_EQ(tex->framebuffer[1], rb);
    EXPECT_EQ(Texel(GL_TEXTURE_2D, GL_TEXTURE_2D, *tex->texture), kRed);

    // Hidden so that camera A does not draw into the window as well.
    flat::HideEntity(cam_a->instance);
    const Ref<TCamera> cam_b = TCamera::CreateCamera();
    // 100 units away from the red cube, so red in the window can come only through the texture on
    // the quad.
    cam_b->PositionEntity(100, 0, 0);
    const Ref<TMesh> quad = TMesh::CreateQuad();
    quad->PositionEntity(100, 0, 1.5f);
    flat::EntityFX(quad->instance, 1 | 16);
    Paint(quad, tex);
    EXPECT_EQ(RenderedCentre(), kRed);

    quad->FreeEntity(); // the last brush that holds the texture
    EXPECT_TRUE(IsFramebuffer(fb));
    EXPECT_TRUE(IsRenderbuffer(rb));
    // The framebuffer and renderbuffer belong to the texture: losing its last user left them in
    // place, and freeing the texture deletes both.
    tex->FreeTexture();
    EXPECT_FALSE(IsFramebuffer(fb));
    EXPECT_FALSE(IsRenderbuffer(rb));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(RenderToTexture, CubeFaceFourIsTheNegativeYFace) {
    const Ref<TTexture> tex = TTexture::CreateTexture(64, 64, 1 | 128);
    tex->SetCubeFace(4);
    Render(tex);
    EXPECT_EQ(Texel(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, *tex->texture), kRed);
    // The opposite side is read as well, since a swap of the two Y faces would be the easiest
    // mistake to make.
    EXPECT_NE(Texel(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, *tex->texture), kRed);
}

TEST_P(RenderToTexture, TheDepthImageOfTheCameraView) {
    const Ref<TTexture> tex = TTexture::CreateTexture(64, 64, 1);
    if (GetParam().ext)
        tex->DepthBufferToTexEXT(cam_a, 0);
    else
        tex->DepthBufferToTex(cam_a);
    std::vector<float> depth(64 * 64);
    // Bound again here, as glGetTexImage reads whichever texture is bound and the render may have
    // changed that.
    glBindTexture(GL_TEXTURE_2D, *tex->texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // Depth 1 is the far end. The cube covers the centre and must be nearer; texel 0 is a corner
    // where nothing was drawn.
    EXPECT_LT(depth[32 * 64 + 32], 0.999f) << "the cube";
    EXPECT_FLOAT_EQ(depth[0], 1.0f) << "the cleared background";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(RenderToTexture, ANullCameraDoesNothing) {
    const Ref<TTexture> tex = TTexture::CreateTexture(64, 64, 1);
    // Set to null first, so that the check at the end would notice a call that stored a camera.
    TGlobal::camera_in_use = nullptr;
    if (GetParam().ext)
        tex->CameraToTexEXT(nullptr, 0);
    else
        tex->CameraToTex(nullptr, 0);
    EXPECT_FALSE(tex->framebuffer);
    EXPECT_EQ(TGlobal::camera_in_use.get(), nullptr);
}

// The names read as CubeFaceFourIsTheNegativeYFace/Default and the same with /Ext, so a failure
// tells which path broke.
INSTANTIATE_TEST_SUITE_P(Paths, RenderToTexture, ::testing::Values(Path{"Default", false}, Path{"Ext", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lumo::test
