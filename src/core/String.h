#pragma once
// 8-bit text, wide text and hashed names. String is the standard byte string
// with the engine's own helpers on top; everything std::string offers is
// available on it.
#include <string>

class String : public std::string {
public:
    using std::string::string;
    String() = default;
    String(const std::string& s) : std::string(s) {}
    String(std::string&& s) : std::string(std::move(s)) {}
};

// printf-style formatting into a new String.
String formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
