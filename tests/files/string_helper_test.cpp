// The string helpers, as a table of calls and the texts they give.
#include "core/string_helper.h"

#include <gtest/gtest.h>
#include <string>

using namespace lumo;

namespace {

// The results are computed while the table is built, and the loop only compares them. Positions
// and piece numbers count from 1. A Mid start below 1 counts as 1, and a Mid length of 0 or less
// means up to the end. Left gives the whole text when asked for too much, but Right gives an empty
// one. Replace also searches text made by an earlier replacement, so aaab becomes aab, ab and then
// b, yet it must end when the new text contains the old.
TEST(StringHelper, TextResults) {
    struct Case {
        const char* call;
        std::string got;
        std::string want;
    };
    const Case cases[] = {
        {"Left(ab, 4)", Left("ab", 4), "ab"},
        {"Left(abc, 2)", Left("abc", 2), "ab"},
        {"Left(abc, 0)", Left("abc", 0), ""},
        {"Left(abc, -1)", Left("abc", -1), ""},
        {"Right(ab, 4)", Right("ab", 4), ""},
        {"Right(abc, 2)", Right("abc", 2), "bc"},
        {"Right(abc, 3)", Right("abc", 3), "abc"},
        {"Right(abc, -2)", Right("abc", -2), ""},
        {"Mid(hello, 2, 0)", Mid("hello", 2, 0), "ello"},
        {"Mid(hello, 2, 3)", Mid("hello", 2, 3), "ell"},
        {"Mid(hello, 0, 2)", Mid("hello", 0, 2), "he"},
        {"Mid(hello, -4, 1)", Mid("hello", -4, 1), "h"},
        {"Mid(hello, 4, 99)", Mid("hello", 4, 99), "lo"},
        {"Mid(hello, 6, 1)", Mid("hello", 6, 1), ""},
        {"Mid(hello, 2, -3)", Mid("hello", 2, -3), "ello"},
        {"Replace(a.b.c, ., /)", Replace("a.b.c", ".", "/"), "a/b/c"},
        {"Replace restarts: aaab, ab, b", Replace("aaab", "ab", "b"), "b"},
        {"Replace(abc, empty, x)", Replace("abc", "", "x"), "abc"},
        {"Replace(aa, a, aa) ends", Replace("aa", "a", "aa"), "aaaa"},
        {"Replace(a.b, ., x.x) ends", Replace("a.b", ".", "x.x"), "ax.xb"},
        {"Trim", Trim(" \t a b\t "), "a b"},
        {"Trim of blanks only", Trim(" \t\t "), ""},
        {"Chr(65)", Chr(65), "A"},
        {"Split(a,b,,c, 3)", Split("a,b,,c", ",", 3), ""},
        {"Split(a,b,,c, 4)", Split("a,b,,c", ",", 4), "c"},
        {"Split(a,b,,c, 5)", Split("a,b,,c", ",", 5), ""},
        {"Split(a,b,,c, 1)", Split("a,b,,c", ",", 1), "a"},
        {"Split(,a, 1)", Split(",a", ",", 1), "a"},
        {"Split(a,b, 0)", Split("a,b", ",", 0), ""},
        {"Split with a long delimiter", Split("x::y::", "::", 2), "y"},
        {"Split with no delimiter", Split("abc", "", 1), "abc"},
        {"Split of empty text", Split("", ",", 1), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.call;
}

// Instr gives a position counted from 1, or 0 when nothing is found, but its start argument is an
// offset counted from 0. In hello the two l are at positions 3 and 4: a start of 3 skips the first
// and gives 4, and a start of 4 leaves only the o and gives 0. A negative start counts as 0. Asc
// reads the byte as signed, so 200 becomes 200 - 256 = -56.
TEST(StringHelper, NumberResults) {
    struct Case {
        const char* call;
        int got;
        int want;
    };
    const Case cases[] = {
        {"Instr(hello, l)", Instr("hello", "l"), 3},
        {"Instr(hello, l, 3)", Instr("hello", "l", 3), 4},
        {"Instr(hello, l, 4)", Instr("hello", "l", 4), 0},
        {"Instr(hello, z)", Instr("hello", "z"), 0},
        {"Instr(hello, empty)", Instr("hello", ""), 1},
        {"Instr(hello, h, -3)", Instr("hello", "h", -3), 1},
        {"Instr(hi, i, 99)", Instr("hi", "i", 99), 0},
        {"Len(abc)", Len("abc"), 3},
        {"Asc(A)", Asc("A"), 65},
        {"Asc of an empty text", Asc(""), 0},
        {"Asc(200) is signed", Asc(std::string(1, static_cast<char>(200))), -56},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.call;
}

} // namespace
