#pragma once
// One fuzz target: LLVMFuzzerTestOneInput takes one input of hostile bytes
// and hands it to a reader the way the program does; writeFuzzSeeds makes
// valid inputs with the program's own writers. The same source builds as a
// libFuzzer fuzzer (clang) and, with FuzzReplay.cpp, as a program that runs
// the function over every file of a folder or writes the seeds.
//
// An input that stands for several datagrams is a list of records: a 16-bit
// little-endian length, then that many bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/PackedData.h"
#include "core/String.h"
#include "net/Protocol.h"

class LogCapture;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

struct FuzzSeed {
    std::string name;
    std::vector<char> bytes;
};
using FuzzSeeds = std::vector<FuzzSeed>;

// The target's seeds, each a valid input made by the writers it reads.
void writeFuzzSeeds(FuzzSeeds& out);

inline void addFuzzSeed(FuzzSeeds& out, const std::string& name, const char* bytes, size_t size)
{
    out.push_back({name, std::vector<char>(bytes, bytes + size)});
}
inline void addFuzzSeed(FuzzSeeds& out, const std::string& name, const PackedData& data)
{
    addFuzzSeed(out, name, data.getData(), static_cast<size_t>(data.getSize()));
}

// The input's bytes as a received message or a file's contents.
inline PackedData fuzzBytes(const uint8_t* data, size_t size)
{
    PackedData out;
    out.insert(out.end(), reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    out.resetPosition();
    return out;
}

// Splits a record list; a record cut short ends it.
inline std::vector<PackedData> fuzzRecords(const uint8_t* data, size_t size)
{
    std::vector<PackedData> out;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t length = static_cast<size_t>(data[at]) | static_cast<size_t>(data[at + 1]) << 8;
        at += 2;
        if (length > size - at)
            break;
        out.push_back(fuzzBytes(data + at, length));
        at += length;
    }
    return out;
}

// With VOIDWAKE_FUZZ_LOG set, what the input made the program log goes to
// stderr (to see what a seed reaches); otherwise nothing.
void printFuzzLog(const LogCapture& log);

// Splits text into command lines at line breaks; a line ends at its first 0
// byte and is cut to the longest line a message carries.
inline std::vector<String> fuzzLines(const uint8_t* data, size_t size)
{
    std::vector<String> lines;
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && text[end] != '\n')
            ++end;
        size_t length = 0;
        while (start + length < end && text[start + length] != 0)
            ++length;
        if (length > static_cast<size_t>(ProtocolMaxCommandLength))
            length = static_cast<size_t>(ProtocolMaxCommandLength);
        lines.push_back(String(std::string(text + start, length)));
        start = end + 1;
    }
    return lines;
}

// Builds a record list.
class FuzzRecordList {
  public:
    FuzzRecordList& add(const PackedData& record)
    {
        const size_t length = static_cast<size_t>(record.getSize());
        bytes.push_back(static_cast<char>(length & 0xFF));
        bytes.push_back(static_cast<char>(length >> 8 & 0xFF));
        bytes.insert(bytes.end(), record.begin(), record.end());
        return *this;
    }
    void addTo(FuzzSeeds& out, const std::string& name) const
    {
        addFuzzSeed(out, name, bytes.data(), bytes.size());
    }

  private:
    std::vector<char> bytes;
};
