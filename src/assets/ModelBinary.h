#pragma once
// Little-endian reading and writing for the binary model files (skeleton,
// mesh, animation). Values are assembled byte by byte, so the same code is
// right on any host byte order and never depends on the buffer's alignment.
//
// ModelFileView adds the bounds checks every reader needs: a section is
// accepted only when it lies wholly inside the file, with sizes computed in
// 64 bits so that a huge count cannot wrap around.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Quaternion.h"
#include "core/String.h"
#include "core/Vector3.h"

inline int32_t readInt32LE(const unsigned char* p)
{
    uint32_t value = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(value);
}

inline float readFloatLE(const unsigned char* p)
{
    uint32_t bits = static_cast<uint32_t>(readInt32LE(p));
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

inline Vector3 readVector3LE(const unsigned char* p)
{
    return Vector3(readFloatLE(p), readFloatLE(p + 4), readFloatLE(p + 8));
}

// Four floats in the order x, y, z, w.
inline Quaternion readQuaternionLE(const unsigned char* p)
{
    return Quaternion(readFloatLE(p), readFloatLE(p + 4), readFloatLE(p + 8), readFloatLE(p + 12));
}

// A read-only window on a whole file, with range checks for its sections.
class ModelFileView {
  public:
    ModelFileView(const unsigned char* bytes, int length) : bytes(bytes), length(bytes ? length : 0) {}

    int size() const { return length; }
    const unsigned char* data() const { return bytes; }

    // True when count records of recordSize bytes starting at offset lie
    // inside the file (count 0 at any offset from 0 to the end is fine).
    bool holds(int64_t offset, int64_t count, int64_t recordSize) const
    {
        if (offset < 0 || count < 0 || recordSize < 0 || offset > length)
            return false;
        if (count == 0)
            return true;
        if (recordSize != 0 && count > (static_cast<int64_t>(length) - offset) / recordSize)
            return false;
        return true;
    }

    // Unchecked reads: callers check the range with holds() first.
    int32_t int32At(int64_t offset) const { return readInt32LE(bytes + offset); }
    float floatAt(int64_t offset) const { return readFloatLE(bytes + offset); }
    Vector3 vector3At(int64_t offset) const { return readVector3LE(bytes + offset); }
    Quaternion quaternionAt(int64_t offset) const { return readQuaternionLE(bytes + offset); }

    // True when a zero byte ends a text that starts at offset inside the
    // file; out receives the text.
    bool textAt(int64_t offset, String& out) const
    {
        if (offset < 0 || offset >= length)
            return false;
        const void* end = std::memchr(bytes + offset, 0, static_cast<size_t>(length - offset));
        if (!end)
            return false;
        out.assign(reinterpret_cast<const char*>(bytes + offset));
        return true;
    }

  private:
    const unsigned char* bytes;
    int length;
};

// Writer used by the content generator and the tests to build model files.
class ModelFileWriter {
  public:
    void putInt32(int32_t value)
    {
        uint32_t v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
    }
    void putFloat(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        putInt32(static_cast<int32_t>(bits));
    }
    void putVector3(const Vector3& v)
    {
        putFloat(v.x);
        putFloat(v.y);
        putFloat(v.z);
    }
    void putQuaternion(const Quaternion& q)
    {
        putFloat(q.x);
        putFloat(q.y);
        putFloat(q.z);
        putFloat(q.w);
    }
    // The text and its terminating zero.
    void putText(const String& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    // Overwrites a value written earlier (offsets known only later).
    void patchInt32(int offset, int32_t value)
    {
        uint32_t v = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
    }
    int size() const { return static_cast<int>(bytes.size()); }

    std::vector<unsigned char> bytes;
};
