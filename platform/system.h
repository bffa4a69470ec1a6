// Clock, random numbers, console and debug log, the debugger stop, files and streams, the current
// directory, whole-file text load and save, and the end of the program.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumo::platform {

// Milliseconds since the platform's first use (the virtual clock when a test turns it on).
int MilliSecs();
// Waits the given milliseconds (returns at once on the virtual clock).
void Delay(int millis);

// Random numbers. Both accept their bounds in either order.
void SeedRnd(unsigned seed);
unsigned RndSeed();
// A float in [min(a, b), max(a, b)); Rnd() is in [0, 1).
double Rnd(double a = 1, double b = 0);
// An integer between a and b inclusive; Rand(n) is between 1 and n.
int Rand(int a, int b = 1);

// One line on standard output.
void Print(std::string_view text = "");
// One line on the debug log (standard error, and the test hook when one is set).
void DebugLog(std::string_view text);
// Breaks into the debugger when one is attached; does nothing otherwise.
void DebugStop();
bool DebuggerAttached();

// True once the user (or the input script) has asked the window to close.
bool AppTerminate();
// Ends the program with the given exit code.
[[noreturn]] void End(int code = 0);

// The current working directory, without a trailing slash.
std::string CurrentDir();

// The whole file as 8-bit text; nothing when it cannot be read.
std::optional<std::string> LoadText(const std::string& path);
// Replaces the file with the text; false when it cannot be written.
bool SaveText(std::string_view text, const std::string& path);

// A byte stream on a file.
class Stream {
  public:
    explicit Stream(std::FILE* file) : file_(file) {}
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bool Eof();
    long Size();
    long Pos();
    bool Seek(long pos);
    // The next byte, or -1 at the end.
    int ReadByte();
    // Up to the next line feed; a carriage return before it is dropped.
    std::string ReadLine();
    size_t Read(void* buffer, size_t bytes);
    bool Write(const void* buffer, size_t bytes);
    bool WriteString(std::string_view text);
    // The text and a line feed.
    bool WriteLine(std::string_view text);
    void Close();

  private:
    std::FILE* file_;
};

// Opens an existing file to read and/or write; null when it cannot be opened. Writing without
// reading creates the file or empties it.
std::unique_ptr<Stream> OpenFile(const std::string& path, bool readable = true, bool writeable = false);
std::unique_ptr<Stream> OpenStream(const std::string& path, bool readable = true, bool writeable = false);
std::unique_ptr<Stream> ReadFile(const std::string& path);
std::unique_ptr<Stream> WriteFile(const std::string& path);

} // namespace lumo::platform
