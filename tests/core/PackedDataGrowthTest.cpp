#include "core/PackedData.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Writes a long run of mixed values into a fresh stream, checking after each
// write that the size is exactly the bytes written so far, and counting how
// often the buffer moved. The same values written into a stream that already
// had room must give the same bytes.
TEST(PackedDataGrowthTest, FreshStreamGrowsGeometricallyWithExactSize)
{
    const int widths[] = {1, 4, 13, 8, 32, 3, 32, 16};
    for (bool bitMode : {true, false}) {
        PackedData fresh;
        PackedData roomy;
        fresh.bitMode = roomy.bitMode = bitMode;
        roomy.reserve(1 << 22);

        uint64_t bits = 0;
        int moves = 0;
        const char* buffer = fresh.getData();
        uint32_t state = 7;
        for (int i = 0; i < 300000; ++i) {
            state = state * 1664525u + 1013904223u;
            int width = widths[i % 8];
            if (i % 97 == 0) {
                fresh.writeByte(static_cast<char>(state));
                roomy.writeByte(static_cast<char>(state));
                bits += 8;
            } else {
                fresh.writeUnsigned(state, width, false);
                roomy.writeUnsigned(state, width, false);
                // A 32-bit value above 65535 takes its flag bit and 32 bits.
                bits += bitMode ? (width == 32 ? (state <= 65535u ? 17 : 33) : width) : 32;
            }
            ASSERT_EQ(static_cast<uint64_t>(fresh.getSize()), (bits + 7) / 8) << "write " << i;
            if (fresh.getData() != buffer) {
                ++moves;
                buffer = fresh.getData();
            }
        }
        // Growing by a constant step would move the buffer thousands of times.
        EXPECT_LE(moves, 20) << (bitMode ? "bit mode" : "byte mode");
        EXPECT_EQ(fresh.getBitCount(), roomy.getBitCount());
        EXPECT_TRUE(std::vector<char>(fresh.begin(), fresh.end()) ==
                    std::vector<char>(roomy.begin(), roomy.end()))
            << (bitMode ? "bit mode" : "byte mode");
    }
}

} // namespace
