// Brushes: defaults, colour input, texture slots and frames, comparison, copies, and the texture
// references the slots hold.
#include <gtest/gtest.h>
#include <memory>

#include "core/brush.h"
#include "core/texture.h"

namespace lumo::test {
namespace {

using TexPtr = std::unique_ptr<Texture, void (*)(Texture*)>;

// A texture with made-up GL names (base `name`, frames name + 100 + i) that never touches GL.
TexPtr Fake(unsigned int name, int frames = 1) {
    // The new texture starts with one reference, the one the returned pointer stands for, so the
    // counts checked in the tests below begin at 1.
    Texture* t = new Texture;
    t->texture = name;
    t->no_frames = frames;
    t->frames = std::shared_ptr<unsigned int[]>(new unsigned int[frames]);
    for (int i = 0; i < frames; ++i) t->frames[i] = name + 100 + i;
    // Release, not delete, is the deleter: the pointer gives up its own reference and a brush that
    // still holds the texture keeps it alive.
    return TexPtr(t, Texture::Release);
}

TEST(Brush, StartsFullyDefined) {
    Brush b;
    EXPECT_EQ(b.no_texs, 0);
    EXPECT_EQ(b.name, "");
    // One sum stands for all four channels, each expected to be 1.
    EXPECT_FLOAT_EQ(b.red + b.green + b.blue + b.alpha, 4);
    EXPECT_FLOAT_EQ(b.shine, 0);
    EXPECT_EQ(b.blend, 0);
    EXPECT_EQ(b.fx, 0);
    for (int i = 0; i < Brush::max_texs; ++i) {
        EXPECT_EQ(b.tex[i], nullptr);
        EXPECT_EQ(b.cache_frame[i], 0u);
    }
    EXPECT_EQ(b.gl_blend_src, 0x0302); // source alpha
    EXPECT_EQ(b.gl_blend_dst, 0x0303); // one minus source alpha
}

TEST(Brush, ColourEntersAsBytes) {
    Brush* b = Brush::CreateBrush(255, 128, 0);
    EXPECT_FLOAT_EQ(b->red, 1);
    EXPECT_FLOAT_EQ(b->green, 128 / 255.0f);
    EXPECT_FLOAT_EQ(b->blue, 0);
    EXPECT_FLOAT_EQ(b->alpha, 1);
    // 510 / 255 = 2, so a colour byte above 255 is scaled like the others and not held at 1.
    b->BrushColor(510, 0, 0);
    EXPECT_FLOAT_EQ(b->red, 2);
    // The second call replaces the first; flags that added up would give 4 | 8 = 12.
    b->BrushFX(4);
    b->BrushFX(8);
    EXPECT_EQ(b->fx, 8);
    b->FreeBrush();
}

TEST(Brush, TextureSlotsAndFrames) {
    TexPtr four = Fake(10, 4), two = Fake(20, 2);
    Brush b;
    // Filling slot 3 alone makes no_texs 4, the highest used slot plus one, and leaves the slots
    // below it null.
    b.BrushTexture(four.get(), 0, 3);
    EXPECT_EQ(b.no_texs, 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.GetBrushTexture(i), nullptr);
    EXPECT_EQ(b.GetBrushTexture(3), four.get());

    // Frames outside the range are pulled to the nearest end: four has frames 110 to 113, so frame
    // 9 becomes 3 and gives 10 + 100 + 3 = 113, while -2 becomes 0 and gives 110. With only two
    // frames the cached name is the base name 20, not the frame name 121.
    const struct {
        Texture* tex;
        int frame;
        unsigned int name;
    } cases[] = {{four.get(), 9, 113}, {four.get(), -2, 110}, {four.get(), 2, 112}, {two.get(), 1, 20}};
    for (const auto& c : cases) {
        b.BrushTexture(c.tex, c.frame, 0);
        EXPECT_EQ(b.cache_frame[0], c.name) << c.frame;
    }

    // A null texture leaves name 0 in the cache whatever the frame. Slot 1 lies below the current
    // count, so no_texs stays 4.
    b.BrushTexture(nullptr, 5, 1);
    EXPECT_EQ(b.tex[1], nullptr);
    EXPECT_EQ(b.cache_frame[1], 0u);
    EXPECT_EQ(b.no_texs, 4);

    // An index outside the slots is ignored on writing and reads back as null. The count must not
    // follow it either, or 99 would raise no_texs to 100.
    for (int index : {-1, 8, 99}) {
        b.BrushTexture(four.get(), 0, index);
        EXPECT_EQ(b.GetBrushTexture(index), nullptr);
    }
    EXPECT_EQ(b.no_texs, 4);
}

TEST(Brush, Comparison) {
    // t and same_name are separate objects that share GL name 1; only t has several frames.
    TexPtr t = Fake(1, 4), same_name = Fake(1), other = Fake(2);
    // The brushes come back by value and hold texture references of their own. The textures are
    // declared before them and so are released after them.
    auto with = [](Texture* tex, int frame, int slot) {
        Brush b;
        b.BrushTexture(tex, frame, slot);
        return b;
    };
    // A null brush equals only another null one.
    EXPECT_EQ(Brush::CompareBrushes(nullptr, nullptr), 1);
    Brush plain;
    EXPECT_EQ(Brush::CompareBrushes(&plain, nullptr), 0);
    EXPECT_EQ(Brush::CompareBrushes(nullptr, &plain), 0);

    // In the first row the cached names are 101 and 104, yet the brushes count as equal: the
    // comparison looks at the texture, not at the frame chosen.
    const struct {
        const char* what;
        Brush a, b;
        int equal;
    } cases[] = {
        {"frames do not count", with(t.get(), 0, 0), with(t.get(), 3, 0), 1},
        {"textures compare by GL name", with(t.get(), 0, 0), with(same_name.get(), 0, 0), 1},
        {"different GL names", with(t.get(), 0, 0), with(other.get(), 0, 0), 0},
        {"differ only in slot 7", with(t.get(), 0, 7), with(nullptr, 0, 7), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Brush::CompareBrushes(&c.a, &c.b), c.equal) << c.what;

    // The name takes no part in the comparison.
    Brush named = plain;
    named.name = "other name";
    EXPECT_EQ(Brush::CompareBrushes(&plain, &named), 1);

    // One field at a time.
    void (*changes[])(Brush&) = {
        [](Brush& b) { b.no_texs = 1; }, [](Brush& b) { b.red = 0.5f; }, [](Brush& b) { b.green = 0; },
        [](Brush& b) { b.blue = 0; },    [](Brush& b) { b.alpha = 0; },  [](Brush& b) { b.shine = 1; },
        [](Brush& b) { b.blend = 3; },   [](Brush& b) { b.fx = 1; },
    };
    // Each change is made to a fresh default brush, so a result of 0 can only come from that one
    // field.
    for (auto change : changes) {
        Brush b;
        change(b);
        EXPECT_EQ(Brush::CompareBrushes(&plain, &b), 0);
    }

    Brush x = with(t.get(), 0, 0), y = with(same_name.get(), 0, 0);
    // The comparison reads the texture's settings at the time of the call: y changes its result
    // although only the texture it points to was altered.
    same_name->TextureBlend(3);
    EXPECT_EQ(Brush::CompareBrushes(&x, &y), 0);
    // The blend is made equal again first, so that the coordinate setting alone has to make the
    // difference.
    same_name->TextureBlend(t->blend);
    same_name->TextureCoords(1);
    EXPECT_EQ(Brush::CompareBrushes(&x, &y), 0);
}

TEST(Brush, CopiesKeepEveryValueAndShareTextures) {
    TexPtr t = Fake(7);
    Brush b;
    b.name = "glass";
    b.BrushAlpha(0.5f);
    b.BrushShininess(0.25f);
    b.blend = 6;
    b.gl_blend_src = 0x0306; // destination colour
    b.gl_blend_dst = 0;
    b.BrushTexture(t.get(), 0, 5);

    Brush* copy = b.Copy();
    Brush assigned;
    assigned = b;
    for (const Brush* c : {static_cast<const Brush*>(copy), static_cast<const Brush*>(&assigned)}) {
        // CompareBrushes does not look at the name or the cached frames, so those are checked on
        // their own below, as are the GL blend factors.
        EXPECT_EQ(Brush::CompareBrushes(c, &b), 1);
        EXPECT_EQ(c->name, "glass");
        EXPECT_EQ(c->gl_blend_src, 0x0306);
        EXPECT_EQ(c->gl_blend_dst, 0);
        EXPECT_EQ(c->tex[5], t.get());
        EXPECT_EQ(c->cache_frame[5], 7u);
    }
    // The four holders are t, b, copy and assigned; freeing copy leaves three.
    EXPECT_EQ(t->RefCount(), 4);
    copy->FreeBrush();
    EXPECT_EQ(t->RefCount(), 3);
}

TEST(Brush, SlotsHoldTextureReferences) {
    TexPtr a = Fake(1), b = Fake(2);
    {
        Brush x;
        x.BrushTexture(a.get(), 0, 0);
        x.BrushTexture(a.get(), 0, 0); // the same texture again holds one reference
        EXPECT_EQ(a->RefCount(), 2);
        x.BrushTexture(b.get(), 0, 0);
        // Putting b in the slot gives back the reference to a.
        EXPECT_EQ(a->RefCount(), 1);
        EXPECT_EQ(b->RefCount(), 2);

        Brush y(x);
        Brush& alias = y;
        y = alias; // self-assignment keeps the references
        // The holders are the pointer b and slot 0 of x and of y.
        EXPECT_EQ(b->RefCount(), 3);
        y.BrushTexture(a.get(), 0, 1);
        x = y; // x's slot 0 stays b, slot 1 takes a
        // Each texture is now held by its pointer, by x and by y. The assignment takes b out of
        // x's slot 0 and puts it back, so its count must not move.
        EXPECT_EQ(a->RefCount(), 3);
        EXPECT_EQ(b->RefCount(), 3);
    }
    // Leaving the block destroys x and y, and each returns the references in both its slots: 3 - 2
    // = 1.
    EXPECT_EQ(a->RefCount(), 1);
    EXPECT_EQ(b->RefCount(), 1);
}

TEST(Brush, FreedTextureLivesOnInTheSlot) {
    // release() detaches the texture from its deleter, so the starting reference has to be given
    // up by FreeTexture below.
    Texture* t = Fake(9).release();
    Texture::tex_list.push_back(t);
    Brush* b = new Brush;
    b->BrushTexture(t, 0, 0);
    t->FreeTexture();
    EXPECT_TRUE(Texture::tex_list.empty());
    // Reading the texture is valid only because the slot still holds a reference after FreeTexture
    // gave up the first one.
    EXPECT_EQ(b->GetBrushTexture(0)->texture, 9u);
    b->FreeBrush(); // deletes the texture with the last reference
}

} // namespace
} // namespace lumo::test
