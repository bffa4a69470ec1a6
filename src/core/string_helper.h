// String helpers of the command set's text vocabulary (positions 1-based), used by the loaders to
// test extensions, cut names and split text.
#pragma once

#include <string>

namespace lumo {

std::string Left(const std::string& s, int n);
std::string Right(const std::string& s, int n);
std::string Mid(const std::string& s, int pos, int n);
int Instr(const std::string& s, const std::string& t, int start = 0);
std::string Replace(const std::string& s, const std::string& from, const std::string& to);
std::string Trim(const std::string& s);
int Len(const std::string& s);
std::string Chr(int c);
int Asc(const std::string& s);
std::string Split(const std::string& s, const std::string& delim, int n);

} // namespace lumo
