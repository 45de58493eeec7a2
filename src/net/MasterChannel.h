#pragma once
// The encrypted channel between the master-server client and the master
// server. The client makes a random channel key and nonce, hands them to the
// master server once inside its login (encrypted to the master server's
// public key with ECIES) and from then on every message body in either
// direction travels as an AES-CCM block under that key.
//
// One key serves both directions, so the nonce of each block is made unique:
// every direction keeps a 64-bit counter that is folded, with the direction,
// into the nonce. The counter travels in front of the ciphertext (as
// authenticated header data) and a receiver refuses a counter not above the
// last one it took from that direction, so a block cannot be replayed. The
// tag is 16 bytes.
//
// A block inside a message: int(32) L, then L bytes of 8 bits each:
// 8 counter bytes (most significant first), the ciphertext, the tag.
//
// All cryptography is Crypto++; its exceptions are caught here and reported
// as failures.
#include <array>
#include <cstdint>
#include <string>

#include "core/PackedData.h"
#include "core/String.h"

class MasterChannel {
  public:
    static constexpr int keyBytes = 16;
    static constexpr int nonceBytes = 8;
    static constexpr int counterBytes = 8;
    static constexpr int tagBytes = 16;
    // A block with nothing encrypted in it carries no message.
    static constexpr int minBlockBytes = counterBytes + tagBytes + 1;
    // Bounds a login block read by the master server.
    static constexpr int maxLoginBlockBytes = 1024;

    // The two ends: bodies the client sends the master server reads, and the
    // other way round.
    enum Side { ClientSide, MasterSide };

    explicit MasterChannel(Side side = ClientSide) : side(side) {}

    // A new key and nonce from a fresh random pool; both counters restart.
    // False (and no usable keys) when the library fails.
    bool makeChannelKeys();
    // The master server's side: the key and nonce a login delivered.
    void setChannelKeys(const uint8_t* key, const uint8_t* nonce);
    bool hasKeys() const { return keysMade; }
    // The 16 key bytes, then the 8 nonce bytes, each as uint(8).
    void writeChannelKeys(PackedData& stream) const;
    // Reads what writeChannelKeys wrote into this channel; false when the
    // stream is short.
    bool readChannelKeys(PackedData& stream);

    // Encrypts the plaintext's bytes to the public key (a Base32 text of the
    // encoded key) and appends uint(32) length and the bytes. False, with
    // nothing appended, when the key is empty or cannot be decoded or
    // loaded.
    static bool encryptLogin(const String& publicKeyText, const PackedData& plaintext, PackedData& message);
    // The master server's side: reads a login block and decrypts it with the
    // private key (the library's encoded form); the plaintext is bit-packed
    // and rewound. False when the block is malformed or does not decrypt.
    static bool decryptLogin(const std::string& privateKey, PackedData& message, PackedData& plaintext);

    // Appends the body's bytes as a block under the next counter of this
    // side's direction. False (nothing appended) without keys.
    bool encryptBody(const PackedData& body, PackedData& message);
    // Reads a block of the other side's direction into body (bit-packed,
    // rewound). False, with body empty, when the block is short, longer than
    // the bytes left, fails its tag, or carries a counter not above the last
    // one taken.
    bool decryptBody(PackedData& message, PackedData& body);

    // The bytes of a Base32 text (Crypto++'s alphabet); empty when the text
    // holds none.
    static std::string decodeBase32(const String& text);

  private:
    std::array<uint8_t, 1 + nonceBytes> blockNonce(int direction, uint64_t counter) const;

    Side side;
    bool keysMade = false;
    std::array<uint8_t, keyBytes> key{};
    std::array<uint8_t, nonceBytes> nonce{};
    uint64_t sentCounter = 0;
    uint64_t takenCounter = 0;
};
