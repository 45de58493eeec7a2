#pragma once
// Scrambles a finished message in place so that it is not readable as plain
// data on the wire. This is obfuscation only: anyone who knows the seed (or
// watches a few messages) can undo it, and it proves nothing about who sent
// the message.
//
// The bytes are XORed with a keystream drawn from random stream 3 after
// seeding it with seed; running the same call again restores them. The
// first ceil(skipBits / 8) bytes stay as they are, so a message id written
// first remains readable. The stream's read position and bit count do not
// change; bits of a partly used last byte beyond the bit count are cleared,
// as a bit-mode stream requires.
//
// Draws leave stream 3 of the global generator where the last one left it.
// Main thread only.
class PackedData;

void scramble(PackedData& data, int seed, int skipBits);
