// String helpers: every count and position is checked, so no input throws.
#include "core/string_helper.h"

namespace lumo {

std::string Left(const std::string& s, int n) {
    if (n <= 0) return "";
    return s.substr(0, static_cast<std::size_t>(n));
}

std::string Right(const std::string& s, int n) {
    if (n <= 0 || static_cast<std::size_t>(n) > s.size()) return "";
    return s.substr(s.size() - static_cast<std::size_t>(n));
}

std::string Mid(const std::string& s, int pos, int n) {
    if (pos <= 0) pos = 1;
    std::size_t start = static_cast<std::size_t>(pos) - 1;
    if (start >= s.size()) return "";
    // A count of 0 runs to the end; so does a negative one.
    if (n <= 0) return s.substr(start);
    return s.substr(start, static_cast<std::size_t>(n));
}

int Instr(const std::string& s, const std::string& t, int start) {
    if (start < 0) start = 0;
    std::size_t at = s.find(t, static_cast<std::size_t>(start));
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Replace(const std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    std::string r = s;
    if (to.find(from) != std::string::npos) {
        // Searching again from the start would find the replacement itself for ever: one pass.
        for (std::size_t at = r.find(from); at != std::string::npos; at = r.find(from, at + to.size()))
            r.replace(at, from.size(), to);
        return r;
    }
    // Text before the last hit holds no occurrence, so a new one can start at most
    // from.size() - 1 characters earlier: the same result as searching from the start.
    for (std::size_t at = r.find(from); at != std::string::npos;) {
        r.replace(at, from.size(), to);
        at = r.find(from, at >= from.size() - 1 ? at - (from.size() - 1) : 0);
    }
    return r;
}

std::string Trim(const std::string& s) {
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

int Len(const std::string& s) { return static_cast<int>(s.size()); }

std::string Chr(int c) { return std::string(1, static_cast<char>(c)); }

int Asc(const std::string& s) { return s.empty() ? 0 : static_cast<signed char>(s[0]); }

std::string Split(const std::string& s, const std::string& delim, int n) {
    if (n <= 0) return "";
    // An empty delimiter divides nothing: the whole text is the only field.
    if (delim.empty()) return n == 1 ? s : "";
    std::string t = s;
    if (t.compare(0, delim.size(), delim) != 0) t = delim + t;
    if (t.size() < delim.size() || t.compare(t.size() - delim.size(), delim.size(), delim) != 0) t += delim;
    std::size_t at = 0; // at the delimiter opening field 1
    for (int field = 1;; ++field) {
        std::size_t next = t.find(delim, at + delim.size());
        if (next == std::string::npos) return "";
        if (field == n) return t.substr(at + delim.size(), next - at - delim.size());
        at = next;
    }
}

} // namespace lumo
