// Clock, random numbers, console and debug log, debugger stop, files, text load and save.
#include "platform/system.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/internal.h"
#include "platform/test_hooks.h"

namespace lumo::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Supplies the program's clock, random numbers, console and debug output, and file access. The
// clock's zero and the random engine are function-local statics built at first use; the engine
// then takes the hooks' fixed seed if there is one. While the virtual clock is on, time comes from
// the frame count and delays return at once. Closing is a flag that RequestTerminate sets and
// AppTerminate reads after pumping events. OpenFile turns two flags into an fopen mode and hands
// the handle to a Stream, which owns and closes it.
Clock::time_point StartTime() {
    static const Clock::time_point start = Clock::now();
    return start;
}

// Keeps the seed beside the engine because an mt19937 cannot give it back, and RndSeed has to
// report it.
struct Random {
    std::mt19937 engine;
    unsigned seed = 0;
    Random() {
        unsigned fixed;
        seed = detail::SeedFixed(fixed) ? fixed : std::random_device{}();
        engine.seed(seed);
    }
};

Random& Rng() {
    static Random r;
    return r;
}

// A double in [0, 1) from 53 random bits.
double Unit() {
    // Two draws give 27 and 26 bits, joined as a * 2^26 + b and divided by 2^53. With a = 2^26 and
    // b = 0 the result is 0.5. The largest value is one step below 1.
    std::uint64_t a = Rng().engine() >> 5, b = Rng().engine() >> 6;
    return static_cast<double>(a * 67108864ULL + b) / 9007199254740992.0;
}

// Nothing clears this flag, so after one close request AppTerminate stays true.
bool terminate_requested = false;

// A stray trap (a breakpoint instruction, a stop with no debugger) must not end the program;
// an attached tracer still sees the signal first.
void IgnoreTraps() {
    // The static runs the handler set-up once, so later calls do not overwrite a SIGTRAP handler
    // installed since.
    static const bool done = [] {
        std::signal(SIGTRAP, SIG_IGN);
        return true;
    }();
    (void)done;
}

} // namespace

int MilliSecs() {
    if (detail::VirtualClockActive()) return static_cast<int>(detail::VirtualMillis());
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - StartTime()).count());
}

void Delay(int millis) {
    if (millis <= 0 || detail::VirtualClockActive()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(millis));
}

// Replaces a fixed seed from the hooks too. Passing a value from RndSeed restarts the sequence
// that began with it.
void SeedRnd(unsigned seed) {
    Rng().seed = seed;
    Rng().engine.seed(seed);
}

unsigned RndSeed() { return Rng().seed; }

double Rnd(double a, double b) {
    double lo = std::min(a, b), hi = std::max(a, b);
    double v = lo + Unit() * (hi - lo);
    // Equal bounds also end here: Rnd(5, 5) has v equal to hi and returns lo, 5.
    return v < hi ? v : lo; // rounding may reach hi on wide ranges
}

int Rand(int a, int b) {
    // The widest span, 2^32 - 1, does not fit an int, hence 64 bits.
    std::int64_t lo = std::min(a, b), hi = std::max(a, b);
    std::uint64_t range = static_cast<std::uint64_t>(hi - lo) + 1; // at most 2^32
    std::uint64_t x;
    // The full int range has 2^32 values, exactly what one raw draw covers.
    if (range > 0xFFFFFFFFULL) {
        x = Rng().engine();
    } else {
        // Rejection keeps every value equally likely.
        std::uint64_t limit = (0x100000000ULL / range) * range;
        // For Rand(6) the range is 6 and the limit 4294967292, so the top four draws are thrown
        // away. Without that, low remainders would come up slightly more often.
        do x = Rng().engine();
        while (x >= limit);
        x %= range;
    }
    return static_cast<int>(lo + static_cast<std::int64_t>(x));
}

void Print(std::string_view text) {
    std::cout << text << '\n';
    std::cout.flush();
}

void DebugLog(std::string_view text) {
    std::cerr << text << '\n';
    hooks::CallDebugLogHook(text);
}

bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The kernel writes this line with the tracer's process number, 0 when there is none.
        // Without a readable status file the answer is false.
        if (line.rfind("TracerPid:", 0) == 0) {
            std::istringstream in(line.substr(10));
            long pid = 0;
            in >> pid;
            return pid != 0;
        }
    }
    return false;
}

void DebugStop() {
    // Comes before the check so that a debugger detaching between check and raise cannot leave a
    // fatal signal.
    IgnoreTraps();
    if (DebuggerAttached()) std::raise(SIGTRAP);
}

bool AppTerminate() {
    detail::PumpEvents();
    return terminate_requested;
}

void End(int code) { std::exit(code); }

// Gives an empty string when the directory cannot be determined; the size test keeps the root "/"
// whole.
std::string CurrentDir() {
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::optional<std::string> LoadText(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    // A read error (a directory, a failing disk) is no text.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return text;
}

bool SaveText(std::string_view text, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Buffered bytes may only reach the disk here, so a full disk can show up as late as this
    // close.
    out.close();
    return !out.fail();
}

Stream::~Stream() { Close(); }

// Peeks one byte and puts it back, since C's own end flag is set only after a read has failed. A
// closed stream counts as ended.
bool Stream::Eof() {
    if (!file_) return true;
    int c = std::fgetc(file_);
    if (c == EOF) return true;
    std::ungetc(c, file_);
    return false;
}

long Stream::Size() {
    if (!file_) return 0;
    long here = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    long size = std::ftell(file_);
    std::fseek(file_, here, SEEK_SET);
    return size;
}

long Stream::Pos() { return file_ ? std::ftell(file_) : 0; }

bool Stream::Seek(long pos) { return file_ && std::fseek(file_, pos, SEEK_SET) == 0; }

int Stream::ReadByte() {
    if (!file_) return -1;
    int c = std::fgetc(file_);
    return c == EOF ? -1 : c;
}

// An empty line and the end of the file both give an empty string; Eof tells them apart.
std::string Stream::ReadLine() {
    std::string line;
    int c;
    while ((c = ReadByte()) != -1 && c != '\n') line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

size_t Stream::Read(void* buffer, size_t bytes) { return file_ ? std::fread(buffer, 1, bytes, file_) : 0; }

bool Stream::Write(const void* buffer, size_t bytes) {
    return file_ && std::fwrite(buffer, 1, bytes, file_) == bytes;
}

bool Stream::WriteString(std::string_view text) { return Write(text.data(), text.size()); }

bool Stream::WriteLine(std::string_view text) { return WriteString(text) && WriteString("\n"); }

void Stream::Close() {
    if (file_) std::fclose(file_);
    // Makes a second Close, and the destructor after it, do nothing.
    file_ = nullptr;
}

std::unique_ptr<Stream> OpenFile(const std::string& path, bool readable, bool writeable) {
    // "r+b" keeps the contents and fails if the file is missing. On such a stream C requires a
    // Seek between a read and a following write. Neither flag set gives null.
    const char* mode = readable && writeable ? "r+b" : writeable ? "wb" : readable ? "rb" : nullptr;
    if (!mode) return nullptr;
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f) return nullptr;
    return std::make_unique<Stream>(f);
}

std::unique_ptr<Stream> OpenStream(const std::string& path, bool readable, bool writeable) {
    return OpenFile(path, readable, writeable);
}

std::unique_ptr<Stream> ReadFile(const std::string& path) { return OpenFile(path, true, false); }
std::unique_ptr<Stream> WriteFile(const std::string& path) { return OpenFile(path, false, true); }

namespace detail {

void RequestTerminate() { terminate_requested = true; }

void GuardTraps() { IgnoreTraps(); }

} // namespace detail

} // namespace lumo::platform
