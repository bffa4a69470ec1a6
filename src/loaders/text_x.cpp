// The text .X reader: the body is cut into a tree of blocks by brace matching and each block's data
// is split at ";" and ",". Parsing and searching the tree use explicit stacks, so neither the
// number of sibling blocks nor their depth grows the call stack; every count is capped at the
// entries the text holds.
#include "loaders/text_x.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/brush.h"
#include "core/entity.h"
#include "core/file_stream.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "core/texture.h"
#include "loaders/file_bytes.h"

namespace lumo {

namespace {

using View = std::string_view;
constexpr std::size_t npos = View::npos;
// Triangle indices are 16-bit: a material surface starts another one before it outgrows them.
constexpr int max_surface_verts = 65536;

// A block of the text. For frame and mesh blocks, content is the part before their first sub-block.
struct XNode {
    std::vector<XNode*> children;
    View content;
    std::string type; // first word of the header, lower-cased
    View name;
};

// ---- text helpers ----

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::size_t FirstLetter(View s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (IsLetter(s[i])) return i;
    return npos;
}

View Trim(View s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The pieces between occurrences of c, empty ones included.
std::vector<View> SplitString(View s, char c) {
    std::vector<View> out;
    for (std::size_t from = 0;;) {
        const std::size_t at = s.find(c, from);
        out.push_back(s.substr(from, at == npos ? npos : at - from));
        if (at == npos) return out;
        from = at + 1;
    }
}

// The number at the start of s (after spaces and a "+"); 0 when there is none.
float StringToFloat(View s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float f = 0.0f;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
    (void)end;
    return ec == std::errc() ? f : 0.0f;
}

// A count or index from the text: negative, huge or not a number gives -1.
int64_t ToIndex(View s) {
    const float f = StringToFloat(s);
    return f >= 0.0f && f < 2147483648.0f ? static_cast<int64_t>(f) : -1;
}

std::string Without(View s, char c) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s)
        if (ch != c) out += ch;
    return out;
}

// The text from `from` up to the next ";;" and the position after it; a missing ";;" ends the
// list at the end of the text.
View UpToDoubleSemicolon(View s, std::size_t from, std::size_t* next = nullptr) {
    if (from > s.size()) from = s.size();
    const std::size_t at = s.find(";;", from);
    if (next) *next = at == npos ? s.size() : at + 2;
    return s.substr(from, at == npos ? npos : at - from);
}

// Numbers of a list: "," removed, split at ";"; missing values read as 0.
struct NumberList {
    std::string text;
    std::vector<View> items;
    explicit NumberList(View list) : text(Without(list, ',')) { items = SplitString(text, ';'); }
    float At(std::size_t i) const { return i < items.size() ? StringToFloat(items[i]) : 0.0f; }
    // Entries of `width` numbers the list holds, a partly given one included.
    std::size_t Entries(std::size_t width) const { return (items.size() + width - 1) / width; }
};

// The body with every control character removed and no space touching a brace.
std::string CleanBody(View raw) {
    std::string out;
    out.reserve(raw.size());
    bool after_brace = false;
    for (char c : raw) {
        if (static_cast<unsigned char>(c) < 32) continue;
        if (c == '{' || c == '}') {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            out += c;
            after_brace = true;
        } else if (c == ' ' && after_brace) {
            continue;
        } else {
            out += c;
            after_brace = false;
        }
    }
    return out;
}

std::string Lower(View s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// ---- the block tree ----

class XTree {
  public:
    // Brace pairs are matched once over the whole body: matching each block's braces by scanning
    // its text would cost the square of the nesting depth.
    explicit XTree(View body);
    XNode* New() { return &nodes_.emplace_back(); }
    XNode* Parse();
    // Whether a "{" of the body is never closed.
    bool Unclosed() const { return unclosed_; }

  private:
    // Index, inside s, of the "}" that closes the block whose "{" lies just before s; npos when
    // the text ends first.
    std::size_t MatchBrace(View s) const;

    View body_;
    std::vector<std::size_t> close_of_; // per "{" of the body, the index of its "}" or npos
    std::deque<XNode> nodes_;
    bool unclosed_ = false;
};

XTree::XTree(View body) : body_(body), close_of_(body.size(), npos) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '{') {
            open.push_back(i);
        } else if (body[i] == '}' && !open.empty()) {
            close_of_[open.back()] = i;
            open.pop_back();
        }
    }
    unclosed_ = !open.empty();
}

std::size_t XTree::MatchBrace(View s) const {
    const std::size_t open = static_cast<std::size_t>(s.data() - body_.data()) - 1;
    const std::size_t close = close_of_[open];
    return close == npos || close >= open + 1 + s.size() ? npos : close - open - 1;
}

// What a parse of a sub-block's text does with the node it returns.
enum class After { kFrameOrMesh, kMaterialList, kOther };

// A frame, mesh or material list block hands its node to the parent when another block follows it
// and starts a new one, so that the blocks after it (animation sets, templates, further frames)
// leave it as it is; any other block parses everything after it as its child and ends the level.
// Each level is one record of an explicit stack, so a long run of siblings (each one a level
// deeper than the one before) costs heap, not call stack.
XNode* XTree::Parse() {
    struct Level {
        View text;
        XNode* node;
        XNode* parent;
        After after;
    };
    // Holds the top-level blocks that were handed on; without any, the last block is the root.
    XNode* top = New();
    std::vector<Level> stack;
    stack.push_back({Trim(body_), New(), top, After::kOther});
    XNode* returned = nullptr;
    while (!stack.empty()) {
        Level& lv = stack.back();
        if (returned) {
            lv.node->children.push_back(returned);
            returned = nullptr;
            const bool more = lv.text.find('{') != npos;
            if (lv.after == After::kMaterialList || (lv.after == After::kFrameOrMesh && more)) {
                lv.parent->children.push_back(lv.node);
                lv.node = New();
            } else if (lv.after == After::kOther) {
                returned = lv.node;
                stack.pop_back();
                continue;
            }
        }
        const std::size_t brace = lv.text.find('{');
        if (lv.text.empty() || brace == npos) {
            returned = lv.node;
            stack.pop_back();
            continue;
        }
        const std::vector<View> words = SplitString(lv.text.substr(0, brace), ' ');
        XNode& node = *lv.node;
        node.type = Lower(words[0]);
        node.name = words.size() > 1 ? words[1] : View();
        const View inside = lv.text.substr(brace + 1);
        const std::size_t close = MatchBrace(inside);
        // An unmatched brace ends the block, and the text, at the end.
        node.content = close == npos ? inside : inside.substr(0, close);
        lv.text = close == npos ? View() : inside.substr(close + 1);
        View sub;
        XNode* sub_parent = lv.node;
        if (node.type == "frame" || node.type == "mesh" || node.type == "meshmateriallist") {
            const std::size_t letter = FirstLetter(node.content);
            sub = letter == npos ? View() : node.content.substr(letter);
            if (node.type != "meshmateriallist") {
                node.content = letter == npos ? node.content : node.content.substr(0, letter);
                lv.after = After::kFrameOrMesh;
            } else {
                lv.after = After::kMaterialList;
            }
        } else {
            sub = lv.text;
            lv.after = After::kOther;
        }
        stack.push_back({Trim(sub), New(), sub_parent, After::kOther});
    }
    if (top->children.empty()) return returned;
    top->children.push_back(returned);
    return top;
}

// Blocks of a type at or below node: node itself, then its childless children of that type, then
// the same search through each child that has children. Below the first level the search does
// not enter mesh blocks unless it looks for meshes.
std::vector<XNode*> FindXNodes(XNode* root, const std::string& type) {
    std::vector<XNode*> found;
    std::vector<std::pair<XNode*, bool>> stack{{root, false}};
    while (!stack.empty()) {
        const auto [node, recursive] = stack.back();
        stack.pop_back();
        if (node->type == type) found.push_back(node);
        if (recursive && type != "mesh" && node->type == "mesh") continue;
        for (XNode* c : node->children)
            if (c->type == type && c->children.empty()) found.push_back(c);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            if (!(*it)->children.empty()) stack.push_back({*it, true});
    }
    return found;
}

XNode* FirstXNode(XNode* node, const std::string& type) {
    const std::vector<XNode*> found = FindXNodes(node, type);
    return found.empty() ? nullptr : found.front();
}

// ---- materials ----

struct Materials {
    std::vector<Brush*> brushes; // owned; surfaces hold copies
    std::vector<View> names;
    Materials() = default;
    Materials(const Materials&) = delete;
    Materials& operator=(const Materials&) = delete;
    ~Materials() {
        for (Brush* b : brushes) delete b;
    }
};

void XMaterialsToBrushes(const std::vector<XNode*>& materials, Materials& out) {
    for (const XNode* m : materials) {
        out.names.push_back(m->name);
        const std::vector<View> colour = SplitString(UpToDoubleSemicolon(m->content, 0), ';');
        const auto channel = [&colour](std::size_t i) {
            return i < colour.size() ? StringToFloat(colour[i]) : 0.0f;
        };
        Brush* b = Brush::CreateBrush(channel(0) * 255.0f, channel(1) * 255.0f, channel(2) * 255.0f);
        b->BrushAlpha(channel(3));
        // A texture file between the first pair of quotes; an unclosed quote names none.
        const std::size_t open = m->content.find('"');
        const std::size_t close = open == npos ? npos : m->content.find('"', open + 1);
        if (close != npos) {
            const std::string file(m->content.substr(open + 1, close - open - 1));
            b->BrushTexture(Texture::LoadTexture(file, 0), 0, 0);
        }
        out.brushes.push_back(b);
    }
}

// ---- meshes ----

// The point (x, y, z, 1) x v, with v's rows the numbers 1..4, 5..8, 9..12 and 13..16.
struct FrameMatrix {
    float v[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    void Apply(float& x, float& y, float& z) const {
        const float p[3] = {x, y, z};
        float q[3];
        for (int c = 0; c < 3; ++c) q[c] = p[0] * v[0][c] + p[1] * v[1][c] + p[2] * v[2][c] + v[3][c];
        x = q[0], y = q[1], z = q[2];
    }
};

FrameMatrix ReadMatrix(const XNode& node) {
    const std::vector<View> numbers = SplitString(node.content, ',');
    FrameMatrix m;
    for (std::size_t i = 0; i < 16; ++i)
        m.v[i / 4][i % 4] = i < numbers.size() ? StringToFloat(numbers[i]) : 0.0f;
    return m;
}

void RemoveSurface(Mesh& mesh, Surface* s) {
    SurfaceList& list = mesh.surf_list;
    list.erase(std::find(list.begin(), list.end(), s));
    --mesh.no_surfs;
    Surface::Release(s);
}

class XReader {
  public:
    XReader(Mesh* result, XNode* root) : result_(result), root_(root) {}
    void Read();

  private:
    void ReadMesh(XNode& mesh, const FrameMatrix& m);
    void ReadNormals(XNode& mesh, Surface& s);
    void ReadTexCoords(XNode& mesh, Surface& s);
    void ReadMaterialList(XNode& mesh, Surface& s, const std::vector<std::pair<int, int>>& faces);

    Mesh* result_;
    XNode* root_;
    Materials globals_;
};

// A mesh listed by nested frames is read once, under the innermost of them (the last in the
// search order), with the matrix that frame pairs with it.
void XReader::Read() {
    XMaterialsToBrushes(FindXNodes(root_, "material"), globals_);
    std::vector<XNode*> frames = FindXNodes(root_, "frame");
    if (frames.empty()) frames.push_back(root_);
    std::vector<XNode*> order;
    std::unordered_map<XNode*, FrameMatrix> matrix_of;
    for (XNode* frame : frames) {
        if (Lower(frame->name) == "world") continue;
        const std::vector<XNode*> matrices = FindXNodes(frame, "frametransformmatrix");
        const std::vector<XNode*> meshes = FindXNodes(frame, "mesh");
        FrameMatrix m;
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            if (i < matrices.size()) m = ReadMatrix(*matrices[i]); // a mesh without one keeps the last
            if (!matrix_of.count(meshes[i])) order.push_back(meshes[i]);
            matrix_of[meshes[i]] = m;
        }
    }
    for (XNode* mesh : order) ReadMesh(*mesh, matrix_of[mesh]);
}

void XReader::ReadMesh(XNode& mesh, const FrameMatrix& m) {
    const std::string text = Without(Trim(mesh.content), ' ');
    const View body(text);
    Surface& s = *result_->CreateSurface();

    const std::size_t first = body.find(';');
    const int64_t n_vertices = ToIndex(body);
    std::size_t after_vertices = body.size();
    const NumberList verts(
        UpToDoubleSemicolon(body, first == npos ? body.size() : first + 1, &after_vertices));
    const std::size_t nv = static_cast<std::size_t>(
        std::min<int64_t>(std::max<int64_t>(n_vertices, 0), static_cast<int64_t>(verts.Entries(3))));
    s.vert_coords.reserve(nv * 3);
    for (std::size_t i = 0; i < nv; ++i) {
        float x = verts.At(3 * i), y = verts.At(3 * i + 1), z = verts.At(3 * i + 2);
        m.Apply(x, y, z);
        s.AddVertex(x, y, z);
    }

    // Faces: per file face its first triangle in s and how many it gave (0 when skipped), so that
    // the material list finds every face whatever was split or skipped before it.
    const View rest = body.substr(std::min(after_vertices, body.size()));
    const std::size_t count_end = rest.find(';');
    const int64_t n_faces = ToIndex(rest);
    std::string face_text(UpToDoubleSemicolon(rest, count_end == npos ? rest.size() : count_end + 1));
    // ";," becomes ";" until none is left.
    std::string joined;
    joined.reserve(face_text.size());
    for (std::size_t i = 0; i < face_text.size(); ++i) {
        if (face_text[i] == ',' && !joined.empty() && joined.back() == ';') continue;
        joined += face_text[i];
    }
    const std::vector<View> pieces = SplitString(joined, ';');
    const std::size_t nf = static_cast<std::size_t>(
        std::min<int64_t>(std::max<int64_t>(n_faces, 0), static_cast<int64_t>(pieces.size() / 2)));
    std::vector<std::pair<int, int>> faces(nf, {0, 0});
    s.tris.reserve(nf * 3);
    for (std::size_t f = 0; f < nf; ++f) {
        const std::vector<View> idx = SplitString(pieces[2 * f + 1], ',');
        if (idx.size() != 3 && idx.size() != 4) continue;
        int v[4];
        bool valid = true;
        for (std::size_t k = 0; k < idx.size(); ++k) {
            const int64_t i = ToIndex(idx[k]);
            valid = valid && i >= 0 && i < s.no_verts && i < max_surface_verts;
            v[k] = static_cast<int>(i);
        }
        if (!valid) continue;
        faces[f].first = s.no_tris;
        s.AddTriangle(v[0], v[1], v[2]);
        if (idx.size() == 4) s.AddTriangle(v[2], v[3], v[0]);
        faces[f].second = s.no_tris - faces[f].first;
    }

    ReadNormals(mesh, s);
    ReadTexCoords(mesh, s);
    ReadMaterialList(mesh, s, faces);
}

void XReader::ReadNormals(XNode& mesh, Surface& s) {
    const XNode* node = FirstXNode(&mesh, "meshnormals");
    if (!node) return result_->UpdateNormals();
    const std::size_t first = node->content.find(';');
    if (first == npos) return;
    const NumberList normals(UpToDoubleSemicolon(node->content, first + 1));
    const std::size_t n = static_cast<std::size_t>(
        std::min<int64_t>({std::max<int64_t>(ToIndex(node->content), 0),
                           static_cast<int64_t>(normals.Entries(3)), static_cast<int64_t>(s.no_verts)}));
    for (std::size_t j = 0; j < n; ++j)
        s.VertexNormal(static_cast<int>(j), normals.At(3 * j), normals.At(3 * j + 1), normals.At(3 * j + 2));
}

void XReader::ReadTexCoords(XNode& mesh, Surface& s) {
    const XNode* node = FirstXNode(&mesh, "meshtexturecoords");
    if (!node) return;
    const std::size_t first = node->content.find(';');
    if (first == npos) return;
    const NumberList uv(UpToDoubleSemicolon(node->content, first + 1));
    const std::size_t n = static_cast<std::size_t>(
        std::min<int64_t>({std::max<int64_t>(ToIndex(node->content), 0), static_cast<int64_t>(uv.Entries(2)),
                           static_cast<int64_t>(s.no_verts)}));
    for (std::size_t k = 0; k < n; ++k)
        s.VertexTexCoords(static_cast<int>(k), uv.At(2 * k), uv.At(2 * k + 1), 0, 0);
}

void XReader::ReadMaterialList(XNode& mesh, Surface& s, const std::vector<std::pair<int, int>>& faces) {
    XNode* list = FirstXNode(&mesh, "meshmateriallist");
    std::vector<char> moved(static_cast<std::size_t>(s.no_tris), 0);
    bool any_moved = false;
    if (list) {
        const View c = list->content;
        const std::size_t semi1 = c.find(';');
        const std::size_t semi2 = semi1 == npos ? npos : c.find(';', semi1 + 1);
        const int64_t n_materials = ToIndex(c);
        const int64_t n_indexes = semi1 == npos ? 0 : ToIndex(c.substr(semi1 + 1));
        const View index_text = semi2 == npos ? View() : c.substr(semi2 + 1);
        std::vector<View> indexes = SplitString(index_text, ',');
        if (index_text.empty()) indexes.clear();
        indexes.resize(static_cast<std::size_t>(
            std::min<int64_t>(std::max<int64_t>(n_indexes, 0), static_cast<int64_t>(indexes.size()))));
        std::vector<int64_t> face_material(indexes.size());
        for (std::size_t f = 0; f < indexes.size(); ++f) face_material[f] = ToIndex(indexes[f]);
        // References by name: from three characters after the next ";;", braces dropped.
        std::string ref_text;
        const std::size_t refs_at = semi2 == npos ? npos : c.find(";;", semi2 + 1);
        if (refs_at != npos && refs_at + 3 <= c.size()) ref_text = Without(c.substr(refs_at + 3), '{');
        std::vector<View> refs = SplitString(ref_text, '}');
        if (ref_text.empty()) refs.clear();

        Materials locals;
        XMaterialsToBrushes(FindXNodes(&mesh, "material"), locals);
        // No more surfaces than the materials the text gives or names.
        const int64_t present = static_cast<int64_t>(std::max(locals.brushes.size(), refs.size()));
        const int64_t n = std::min(std::max<int64_t>(n_materials, 0), present);
        for (int64_t l = 0; l < n; ++l) {
            std::vector<Surface*> parts{result_->CreateSurface()};
            for (std::size_t f = 0; f < face_material.size() && f < faces.size(); ++f) {
                if (face_material[f] != l) continue;
                for (int t = faces[f].first; t < faces[f].first + faces[f].second; ++t) {
                    if (parts.back()->no_verts + 3 > max_surface_verts)
                        parts.push_back(result_->CreateSurface());
                    Surface& d = *parts.back();
                    int corner[3];
                    for (int k = 0; k < 3; ++k) {
                        const int v = s.TriangleVertex(t, k);
                        corner[k] = d.AddVertex(s.VertexX(v), s.VertexY(v), s.VertexZ(v), s.VertexU(v, 0),
                                                s.VertexV(v, 0), s.VertexW(v, 0));
                        d.VertexNormal(corner[k], s.VertexNX(v), s.VertexNY(v), s.VertexNZ(v));
                    }
                    d.AddTriangle(corner[0], corner[1], corner[2]);
                    moved[static_cast<std::size_t>(t)] = 1;
                    any_moved = true;
                }
            }
            const auto paint = [&parts](const Brush* b) {
                for (Surface* p : parts) p->PaintSurface(b);
            };
            if (!locals.brushes.empty()) {
                if (l < static_cast<int64_t>(locals.brushes.size()))
                    paint(locals.brushes[static_cast<std::size_t>(l)]);
            } else {
                for (std::size_t g = 0; g < globals_.names.size(); ++g)
                    if (static_cast<std::size_t>(l) < refs.size() &&
                        globals_.names[g] == refs[static_cast<std::size_t>(l)])
                        paint(globals_.brushes[g]);
            }
        }
    }
    if (any_moved) {
        // One pass keeps the remaining triangles in order, as removing each moved one would.
        std::vector<uint16_t> kept;
        kept.reserve(s.tris.size());
        for (std::size_t t = 0; t < moved.size(); ++t)
            if (!moved[t]) kept.insert(kept.end(), &s.tris[t * 3], &s.tris[t * 3] + 3);
        s.tris.swap(kept);
        s.no_tris = static_cast<int>(s.tris.size() / 3);
        s.reset_vbo = -1;
    }
    if (s.no_tris == 0) RemoveSurface(*result_, &s);
}

// The text after the header: control characters and spaces are skipped, and a line that starts
// with "/" or "#" is a comment; the body starts at the first other byte.
View Body(const unsigned char* data, std::size_t size) {
    std::size_t i = 16;
    while (i < size) {
        const unsigned char c = data[i];
        if (c < 33) {
            ++i;
        } else if (c == '/' || c == '#') {
            while (i < size && data[i] != '\r' && data[i] != '\n') ++i;
            if (i < size) ++i;                                         // the line end
            if (i < size && (data[i] == '\r' || data[i] == '\n')) ++i; // and its partner
        } else {
            return View(reinterpret_cast<const char*>(data + i), size - i);
        }
    }
    return View();
}

} // namespace

Mesh* ReadX(const unsigned char* data, std::size_t size, Entity* parent, std::string* why) {
    if (!data) size = 0;
    const View head(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 16));
    if (head.size() < 12 || head.substr(0, 4) != "xof " || head.substr(4, 4) != "0302" ||
        head.substr(8, 4) != "txt ") {
        NoteReason(why, "not a text .X file of version 0302 (a cube stands in for it)");
        return Mesh::CreateCube();
    }
    Mesh* result = Mesh::CreateMesh(parent);
    const std::string body = CleanBody(Body(data, size));
    XTree tree(body);
    XNode* root = tree.Parse();
    if (tree.Unclosed()) NoteReason(why, "a block is not closed before the end of the file");
    XReader(result, root).Read();
    return result;
}

Mesh* LoadX(const std::string& file, Entity* parent) {
    return LoadModelFile(OpenResourceFile(file), file, parent, &ReadX);
}

} // namespace lumo
