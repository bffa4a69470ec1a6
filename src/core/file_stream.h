// FileStream: the binary stream the readers and loaders use, the resource-path rule that finds the
// textures a model names, and the three ways to open a file (each prints one line when it fails).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace lumo {

class FileStream {
  public:
    std::FILE* file; // owned, binary mode

    explicit FileStream(std::FILE* f) : file(f) {}
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Little-endian as stored. A read that runs short of the end gives 0.
    int ReadByte();
    int ReadShort();
    int32_t ReadInt();
    int64_t ReadLong();
    float ReadFloat();
    std::string ReadString(); // 32-bit length, then the bytes; "" when the length does not fit the file
    std::string ReadLine();

    void WriteByte(int b);
    void WriteShort(int s);
    void WriteInt(int32_t i);
    void WriteLong(int64_t l);
    void WriteFloat(float f);
    void WriteString(const std::string& s); // the characters only
    void WriteLine(const std::string& s);   // the characters, then CR LF

    void SeekFile(long offset);
    long FilePos();
    int Eof();        // 1 when the next read would hit the end (or a read error), else 0
    void CloseFile(); // closes the handle and deletes this stream

  private:
    bool ReadBytes(void* dst, std::size_t n);
    template <class T> T ReadValue();
    template <class T> void WriteValue(T v);
    long BytesLeft();
};

// Directory of the last model opened with OpenResourceFile, without the trailing '/'.
extern std::string resource_directory;

FileStream* OpenResourceFile(const std::string& name);
FileStream* OpenDocumentFile(const std::string& name);
FileStream* CreateDocumentFile(const std::string& name);
std::string ResolveResourcePath(const std::string& name);
// ResolveResourcePath, then, when neither name exists, the one file of the same folder whose name
// equals it ignoring case (never a choice between several).
std::string ResolveTexturePath(const std::string& name);

} // namespace lumo
