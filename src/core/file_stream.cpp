// FileStream reads and writes, and the open and resolve rules for resource and document files.
#include "core/file_stream.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace lumo {

// Opens files through stdio and reads and writes plain values, strings and lines on them. The
// three open functions go through OpenRegular and hand back a heap-allocated stream, or null after
// printing a line; CloseFile ends its life. Typed reads pass through ReadBytes and typed writes
// through WriteValue. OpenResourceFile records the directory in resource_directory, which
// ResolveResourcePath later uses as its fallback, so a model has to be opened before its textures
// are resolved.
std::string resource_directory;

namespace {

// Only regular files count: a directory opens under stdio but every read of it fails, and opening
// a pipe or device could block. Checked before the open and again on the open handle.
FileStream* OpenRegular(const std::string& name, const char* mode) {
    if (name.empty()) return nullptr;
    struct stat st;
    bool writing = mode[0] == 'w';
    if (stat(name.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return nullptr;
    } else if (!writing) {
        // Only a read needs the file to exist already; in write mode fopen creates it.
        return nullptr;
    }
    std::FILE* f = std::fopen(name.c_str(), mode);
    if (!f) return nullptr;
    // The name could have come to mean something else since the first check, so the handle itself
    // is asked.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    return new FileStream(f);
}

// Where the name's last part starts: just after its last '/', or 0 when it has none.
std::size_t NameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

bool SameIgnoringCase(const char* a, const std::string& b) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : int(c); };
    std::size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    return !a[i] && i == b.size();
}

// The one regular file of path's folder whose name equals path's ignoring case; "" when there is
// none or more than one (a guess between several could load the wrong image).
std::string OneFileIgnoringCase(const std::string& path) {
    const std::size_t start = NameStart(path);
    const std::string folder = path.substr(0, start);
    const std::string base = path.substr(start);
    if (base.empty()) return "";
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return "";
    std::string found;
    int matches = 0;
    while (const dirent* e = readdir(dir)) {
        if (!SameIgnoringCase(e->d_name, base)) continue;
        struct stat st;
        const std::string candidate = folder + e->d_name;
        if (stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        found = candidate;
        ++matches;
    }
    closedir(dir);
    return matches == 1 ? found : "";
}

std::string ForwardSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

} // namespace

FileStream::~FileStream() {
    if (file) std::fclose(file);
}

bool FileStream::ReadBytes(void* dst, std::size_t n) {
    if (std::fread(dst, 1, n, file) == n) return true;
    // The whole buffer is cleared, including bytes that did arrive: ReadInt with two bytes left
    // consumes them and gives 0.
    std::memset(dst, 0, n);
    return false;
}

template <class T> T FileStream::ReadValue() {
    T v;
    ReadBytes(&v, sizeof v);
    return v;
}

// Read as unsigned, so a stored 0xFF gives 255 and not -1; ReadShort likewise gives 0..65535.
int FileStream::ReadByte() { return ReadValue<uint8_t>(); }

int FileStream::ReadShort() { return ReadValue<uint16_t>(); }

int32_t FileStream::ReadInt() { return ReadValue<int32_t>(); }

int64_t FileStream::ReadLong() { return ReadValue<int64_t>(); }

float FileStream::ReadFloat() { return ReadValue<float>(); }

// Measures by seeking to the end and back, so the read position is unchanged: at 100 in a 150-byte
// file it gives 50. A failed ftell or seek gives 0, which makes ReadString return "".
long FileStream::BytesLeft() {
    long pos = std::ftell(file);
    if (pos < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(file);
    std::fseek(file, pos, SEEK_SET);
    return end > pos ? end - pos : 0;
}

std::string FileStream::ReadString() {
    int32_t n = ReadInt();
    // The length comes from the file: never trust it past what the file still holds.
    if (n <= 0 || n > BytesLeft()) return "";
    std::string s(static_cast<std::size_t>(n), '\0');
    if (!ReadBytes(s.data(), s.size())) return "";
    return s;
}

std::string FileStream::ReadLine() {
    std::string line;
    for (;;) {
        int c = std::fgetc(file); // EOF also on a read error, so the loop always ends
        if (c == EOF) return line;
        if (c == 13 || c == 10) break;
        if (c != 0) line += static_cast<char>(c);
    }
    // Takes the second half of a CR LF pair, so "a\r\nb" reads as "a" then "b"; any other
    // character is pushed back for the next read.
    int next = std::fgetc(file);
    if (next != EOF && next != 13 && next != 10) std::ungetc(next, file);
    return line;
}

template <class T> void FileStream::WriteValue(T v) { std::fwrite(&v, sizeof v, 1, file); }

// The cast keeps the low 8 bits: 300 is stored as 44, -1 as 255.
void FileStream::WriteByte(int b) { WriteValue(static_cast<uint8_t>(b)); }

void FileStream::WriteShort(int s) { WriteValue(static_cast<uint16_t>(s)); }

void FileStream::WriteInt(int32_t i) { WriteValue(i); }

void FileStream::WriteLong(int64_t l) { WriteValue(l); }

void FileStream::WriteFloat(float f) { WriteValue(f); }

// No length is written; for ReadString to read the text back, the caller writes the size with
// WriteInt first.
void FileStream::WriteString(const std::string& s) { std::fwrite(s.data(), 1, s.size(), file); }

void FileStream::WriteLine(const std::string& s) {
    WriteString(s);
    WriteString("\r\n");
}

void FileStream::SeekFile(long offset) { std::fseek(file, offset, SEEK_SET); }

long FileStream::FilePos() { return std::ftell(file); }

int FileStream::Eof() {
    // Probes by reading one byte, because stdio's own end flag is set only after a read has
    // failed.
    int c = std::fgetc(file);
    if (c == EOF) return 1;
    std::ungetc(c, file);
    return 0;
}

// The destructor closes the handle. The stream must come from new, and the pointer is dead after
// this call.
void FileStream::CloseFile() { delete this; }

FileStream* OpenResourceFile(const std::string& name) {
    std::string path = ForwardSlashes(name);
    if (path.empty()) std::printf("Error: No Filename: %s\n", path.c_str());
    std::size_t slash = path.rfind('/');
    // Recorded before the open is tried: "models\car\a.b3d" gives "models/car". A name without a
    // slash leaves the directory as it was.
    if (slash != std::string::npos) resource_directory = path.substr(0, slash);
    FileStream* s = OpenRegular(path, "rb");
    if (!s) std::printf("Error: Cannot Find Resource File: %s\n", path.c_str());
    return s;
}

FileStream* OpenDocumentFile(const std::string& name) {
    FileStream* s = OpenRegular(name, "rb");
    if (!s) std::printf("Error: Can't Find Document File '%s'\n", name.c_str());
    return s;
}

FileStream* CreateDocumentFile(const std::string& name) {
    FileStream* s = OpenRegular(name, "wb");
    if (!s) std::printf("Error: Can't Write File '%s'\n", name.c_str());
    return s;
}

namespace {

// The name's last part, under the resource directory when one is set.
std::string InResourceDirectory(const std::string& path) {
    const std::string base = path.substr(NameStart(path));
    return resource_directory.empty() ? base : resource_directory + "/" + base;
}

} // namespace

std::string ResolveResourcePath(const std::string& name) {
    std::string path = ForwardSlashes(name);
    if (FileStream* s = OpenDocumentFile(path)) {
        s->CloseFile();
        return path;
    }
    const std::string local = InResourceDirectory(path);
    if (FileStream* s = OpenDocumentFile(local)) {
        s->CloseFile();
        return local;
    }
    return "";
}

std::string ResolveTexturePath(const std::string& name) {
    const std::string exact = ResolveResourcePath(name);
    if (!exact.empty()) return exact;
    // Model files made where file names ignore case name their textures in any case.
    const std::string path = ForwardSlashes(name);
    if (std::string found = OneFileIgnoringCase(path); !found.empty()) return found;
    if (resource_directory.empty()) return "";
    return OneFileIgnoringCase(InResourceDirectory(path));
}

} // namespace lumo
