// Texture bookkeeping that needs no GL: settings, filters and the cache key, pixel cutting, and the
// reference count that brush slots and copies rely on.
#include "core/texture.h"
#include "core/texture_filter.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace lumo;

namespace {

// A texture of the test's own, for the settings alone: engine textures go only by their last Release.
struct LocalTexture : Texture {};

// Says when it is destroyed, so tests can tell when the last reference went.
class WatchedTexture : public Texture {
  public:
    // gone is borrowed: the flag has to outlive the texture, so the tests declare it first.
    explicit WatchedTexture(bool* gone) : gone(gone) {}
    // Runs on a delete through a Texture pointer too, because the base destructor is virtual.
    ~WatchedTexture() override { *gone = true; }
    bool* gone;
};

// Works on bare Texture objects and starts each test with no listed textures and no filters, since
// both are static and would carry over from one test to the next.
class TextureBookkeeping : public ::testing::Test {
  protected:
    void SetUp() override {
        Texture::tex_list.clear();
        Texture::ClearTextureFilters();
    }
    void TearDown() override {
        while (!Texture::tex_list.empty()) Texture::tex_list.front()->FreeTexture();
        Texture::ClearTextureFilters();
    }
    // Lists a texture the way a load would, but without a file, filters or GL. It starts with the
    // owner's single reference, which TearDown gives up if the test has not.
    static Texture* Listed(const std::string& file, int flags) {
        Texture* t = new Texture;
        t->file = file;
        t->flags = flags;
        Texture::tex_list.push_back(t);
        return t;
    }
};

TEST_F(TextureBookkeeping, NewTextureDefaults) {
    LocalTexture t;
    EXPECT_EQ(t.texture, 0u);
    EXPECT_EQ(t.flags, 0);
    EXPECT_EQ(t.blend, 2);
    EXPECT_EQ(t.coords, 0);
    EXPECT_EQ(t.u_scale, 1.0f);
    EXPECT_EQ(t.v_scale, 1.0f);
    // An uncut texture counts as one frame although its frames array is null, so a count of 1 does
    // not mean there is an array to index.
    EXPECT_EQ(t.no_frames, 1);
    EXPECT_EQ(t.cube_face, 0);
    EXPECT_EQ(t.cube_mode, 1);
    EXPECT_EQ(t.framebuffer, nullptr);
    EXPECT_EQ(t.frames, nullptr);
    EXPECT_EQ(t.tex_env_count, 0);
}

TEST_F(TextureBookkeeping, SettingsStoreWhatTheMatrixNeeds) {
    LocalTexture t;
    t.ScaleTexture(2, 4);
    t.PositionTexture(0.25f, 0);
    t.RotateTexture(30);
    t.TextureBlend(3);
    t.TextureCoords(1);
    // Scale is stored as its reciprocal, 1 / 2 and 1 / 4, and position with its sign turned, while
    // the angle is kept as given.
    EXPECT_FLOAT_EQ(t.u_scale, 0.5f);
    EXPECT_FLOAT_EQ(t.v_scale, 0.25f);
    EXPECT_FLOAT_EQ(t.u_pos, -0.25f);
    // Turning the sign of 0 may give -0.0f, which still compares equal to 0.
    EXPECT_FLOAT_EQ(t.v_pos, 0.0f);
    EXPECT_FLOAT_EQ(t.angle, 30.0f);
    EXPECT_EQ(t.blend, 3);
    EXPECT_EQ(t.coords, 1);
}

TEST_F(TextureBookkeeping, FiltersAddFlagsByFileNameText) {
    Texture::TextureFilter("", 9);
    Texture::TextureFilter("_mask", 4);
    Texture::TextureFilter("sky", 16 | 32);
    struct Case {
        const char* file;
        int flags;
        int want;
    };
    // A filter applies when its text occurs anywhere in the name, and all that match are or-ed
    // together. tree_mask.png with 2 gets 2 | 9 | 4 = 15, and media/sky_mask.png gets 9 | 4 | 48 =
    // 61. A bit already set stays as it is, so rock.png with 1 gives 9. The empty name matches
    // only the empty text.
    const Case cases[] = {
        {"rock.png", 0, 9},
        {"rock.png", 1, 9},
        {"tree_mask.png", 2, 2 | 9 | 4},
        {"media/sky_mask.png", 0, 9 | 4 | 48},
        {"", 0, 9},
    };
    for (const Case& c : cases) {
        LocalTexture t;
        t.file = c.file;
        t.flags = c.flags;
        t.FilterFlags();
        EXPECT_EQ(t.flags, c.want) << c.file << " with " << c.flags;
    }
    Texture::ClearTextureFilters();
    LocalTexture t;
    t.file = "rock.png";
    t.FilterFlags();
    EXPECT_EQ(t.flags, 0) << "no filters left";
}

TEST_F(TextureBookkeeping, CacheKeyIsFileAndFlags) {
    Texture* a = Listed("a.png", 9);
    Texture* a2 = Listed("a.png", 11);
    Listed("b.png", 9);
    struct Case {
        const char* file;
        int flags;
        Texture* want;
    };
    // Both parts must match exactly: 8 is not enough for 9 although its bit is in it, and upper
    // and lower case differ.
    const Case cases[] = {
        {"a.png", 9, a}, {"a.png", 11, a2}, {"a.png", 8, nullptr}, {"A.png", 9, nullptr}, {"", 9, nullptr},
    };
    for (const Case& c : cases) {
        // The probe is never listed itself; TexInList returns the listed texture with the same
        // key, or null.
        LocalTexture probe;
        probe.file = c.file;
        probe.flags = c.flags;
        EXPECT_EQ(probe.TexInList(), c.want) << c.file << " with " << c.flags;
    }
}

TEST_F(TextureBookkeeping, CopyPixelsCutsRowsInImageOrder) {
    // A 4 x 3 image of 2-byte pixels whose bytes are (x, y).
    std::vector<unsigned char> img;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            img.insert(img.end(), {static_cast<unsigned char>(x), static_cast<unsigned char>(y)});
    // Filled with a value the image doesn't contain, so a byte that was not copied shows.
    std::vector<unsigned char> dst(2 * 2 * 2, 0xee);
    // Cuts a 2 x 2 block at x = 2, y = 1 from the image 4 pixels wide. Its first row starts at
    // byte (1 * 4 + 2) * 2 = 12 and gives 2,1,3,1; the next starts 8 bytes later, at 20, and gives
    // 2,2,3,2.
    Texture::CopyPixels(img.data(), 4, 2, 1, dst.data(), 2, 2, 2);
    EXPECT_EQ(dst, (std::vector<unsigned char>{2, 1, 3, 1, 2, 2, 3, 2}));
}

TEST_F(TextureBookkeeping, FreeTextureWaitsForTheLastBrushSlot) {
    bool gone = false;
    Texture* t = new WatchedTexture(&gone);
    t->file = "shared.png";
    Texture::tex_list.push_back(t);
    Texture::Retain(t); // two brush slots show it
    Texture::Retain(t);
    // The owner's reference plus one for each slot.
    EXPECT_EQ(t->RefCount(), 3);

    t->FreeTexture();
    EXPECT_FALSE(gone);
    EXPECT_TRUE(Texture::tex_list.empty()) << "unlisted at once";
    EXPECT_EQ(t->RefCount(), 2);
    t->FreeTexture(); // the owner's reference goes only once
    EXPECT_EQ(t->RefCount(), 2);
    EXPECT_EQ(t->file, "shared.png") << "still readable by the brushes";

    Texture::Release(t);
    EXPECT_FALSE(gone);
    // The owner's reference went with FreeTexture, so this one is the last and deletes the
    // texture.
    Texture::Release(t);
    EXPECT_TRUE(gone);

    Texture::Retain(nullptr); // empty slots
    Texture::Release(nullptr);
}

TEST_F(TextureBookkeeping, FreeWithoutBrushesDeletesAtOnce) {
    bool gone = false;
    Texture* t = new WatchedTexture(&gone);
    Texture::tex_list.push_back(t);
    Texture* other = Listed("other.png", 0);
    // With no slot holding it, the owner's reference is the last, so the destructor runs inside
    // this call. Only this texture leaves the list.
    t->FreeTexture();
    EXPECT_TRUE(gone);
    EXPECT_EQ(Texture::tex_list, std::vector<Texture*>{other});
}

TEST_F(TextureBookkeeping, ASecondFreeAfterTheDeleteTouchesNothing) {
    // Listed and unlisted textures are both tried, because a created texture is never in tex_list
    // and has no entry there to lose.
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "loaded" : "created");
        bool gone = false;
        Texture* t = new WatchedTexture(&gone);
        if (listed) Texture::tex_list.push_back(t);
        t->FreeTexture();
        ASSERT_TRUE(gone);

        // Freed memory usually goes to the next allocation of its size: a second free must neither
        // read the deleted texture nor write into whatever holds its memory now.
        constexpr unsigned char fill = 0x5a;
        // Keeps all eight blocks allocated until the check, so the allocator can't hand the same
        // memory out twice and one of them is likely to lie where the texture was.
        std::vector<std::unique_ptr<unsigned char[]>> next;
        for (int i = 0; i < 8; ++i) {
            next.emplace_back(new unsigned char[sizeof(WatchedTexture)]);
            std::memset(next.back().get(), fill, sizeof(WatchedTexture));
        }
        t->FreeTexture();
        for (const auto& bytes : next)
            for (size_t i = 0; i < sizeof(WatchedTexture); ++i) ASSERT_EQ(bytes[i], fill) << "byte " << i;
        EXPECT_TRUE(Texture::tex_list.empty());
    }
}

TEST_F(TextureBookkeeping, CopySharesFramesAndFramebufferAndIsNotListed) {
    Texture* t = Listed("anim.png", 8);
    // Plain numbers in plain arrays: the default deleter frees the memory only, so no GL call is
    // needed when the last holder goes.
    t->frames = std::shared_ptr<unsigned int[]>(new unsigned int[3]{7, 8, 9});
    t->framebuffer = std::shared_ptr<unsigned int[]>(new unsigned int[2]{4, 5});
    t->texture = 7;
    t->no_frames = 3;
    t->width = 32;
    t->height = 16;
    t->cube_face = 4;
    t->cube_mode = 2;
    t->blend = 5;
    t->ScaleTexture(2, 2);
    t->tex_env_count = 1;
    t->tex_env_target[0] = 1;

    Texture* c = t->Copy();
    EXPECT_EQ(Texture::tex_list.size(), 1u);
    EXPECT_EQ(c->frames.get(), t->frames.get());
    EXPECT_EQ(c->framebuffer.get(), t->framebuffer.get());
    // One holder is the original and one the copy; the array itself is not duplicated.
    EXPECT_EQ(t->frames.use_count(), 2);
    EXPECT_EQ(c->texture, 7u);
    EXPECT_EQ(c->file, "anim.png");
    EXPECT_EQ(c->flags, 8);
    EXPECT_EQ(c->no_frames, 3);
    EXPECT_EQ(c->width, 32);
    EXPECT_EQ(c->height, 16);
    EXPECT_EQ(c->cube_face, 4);
    EXPECT_EQ(c->cube_mode, 2);
    EXPECT_EQ(c->blend, 5);
    // The stored reciprocal of 2 is copied as it is, not inverted again.
    EXPECT_FLOAT_EQ(c->u_scale, 0.5f);
    EXPECT_EQ(c->tex_env_count, 0) << "the environment list stays behind";
    // References are not copied: the new texture starts with its owner's one.
    EXPECT_EQ(c->RefCount(), 1);

    // Deletes the original, as nothing else refers to it. From here on the copy alone keeps both
    // arrays alive.
    t->FreeTexture();
    EXPECT_EQ(c->frames[2], 9u) << "the copy keeps the frames it shares";
    EXPECT_EQ(c->framebuffer[1], 5u);
    c->FreeTexture();
}

} // namespace
