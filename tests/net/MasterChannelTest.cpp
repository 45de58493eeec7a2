// The master-server channel: login blocks to the master server's public key
// and authenticated body blocks with a counter per direction.
#include <gtest/gtest.h>

#include <vector>

#include "../master/MasterKeys.h"
#include "net/MasterChannel.h"

namespace {

// The mode is set while the stream is still empty, so that everything in it is written in the same
// mode.
PackedData bitStream()
{
    PackedData data;
    data.bitMode = true;
    return data;
}

// Readers have to take the fields back in this order: the 32-bit number, then the text.
PackedData bodyOf(int value, const String& text)
{
    PackedData body = bitStream();
    body.writeInt(value, 32);
    body.writeString(text);
    return body;
}

// A message holding one block, rewound for reading.
PackedData blockOf(MasterChannel& sender, const PackedData& body)
{
    PackedData message = bitStream();
    // EXPECT, not ASSERT, because a gtest ASSERT cannot be used in a function that returns a
    // value. Each call also uses up one of the sender's counter values, so blocks have to be
    // delivered in the order they were made.
    EXPECT_TRUE(sender.encryptBody(body, message));
    message.resetPosition();
    return message;
}

// The block's bytes as a receiver reads them (after int(32) L).
std::vector<uint8_t> blockBytes(PackedData message)
{
    // The message came by value, so rewinding and reading it leaves the caller's copy where it
    // was.
    message.resetPosition();
    const int length = message.readInt(32);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < length; ++i)
        bytes.push_back(static_cast<uint8_t>(message.readUnsigned(8)));
    return bytes;
}

// The inverse of blockBytes: it puts the 32-bit length back in front, so 30 block bytes become a
// message of 34. Tests use the pair to alter single bytes between sender and receiver.
PackedData messageOf(const std::vector<uint8_t>& bytes)
{
    PackedData message = bitStream();
    message.writeInt(static_cast<int>(bytes.size()), 32);
    for (uint8_t byte : bytes)
        message.writeUnsigned(byte, 8);
    message.resetPosition();
    return message;
}

// Joins the two ends by passing the client's keys to the master in plain form. The encrypted login
// that carries them otherwise has its own tests below, so a failure here points at the body
// blocks.
class MasterChannelTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(client.makeChannelKeys());
        PackedData keys = bitStream();
        client.writeChannelKeys(keys);
        // Writing leaves the position at the end of the stream; without the rewind the master
        // would find no keys to read.
        keys.resetPosition();
        ASSERT_TRUE(master.readChannelKeys(keys));
    }

    MasterChannel client{MasterChannel::ClientSide};
    MasterChannel master{MasterChannel::MasterSide};
};

TEST_F(MasterChannelTest, BodiesCrossInBothDirections)
{
    // Several rounds are needed to show that both counters move on after an accepted block and
    // that one direction does not disturb the other. The same read is refilled each time, and
    // decryptBody leaves it ready to be read from its start.
    for (int round = 0; round < 3; ++round) {
        PackedData up = blockOf(client, bodyOf(round, "up"));
        PackedData read;
        ASSERT_TRUE(master.decryptBody(up, read)) << round;
        EXPECT_EQ(read.readInt(32), round);
        EXPECT_EQ(read.readString(), "up");

        PackedData down = blockOf(master, bodyOf(-round, "down"));
        ASSERT_TRUE(client.decryptBody(down, read)) << round;
        EXPECT_EQ(read.readInt(32), -round);
        EXPECT_EQ(read.readString(), "down");
    }
}

TEST_F(MasterChannelTest, TheSameBodyTwiceGivesDifferentCiphertexts)
{
    // One key serves many blocks: a repeated keystream would show here.
    const PackedData body = bodyOf(7, "same");
    std::vector<uint8_t> first = blockBytes(blockOf(client, body));
    std::vector<uint8_t> second = blockBytes(blockOf(client, body));
    ASSERT_EQ(first.size(), second.size());
    // The counters at the front differ in any case. Comparing from behind them makes the test
    // depend on the ciphertext and tag instead.
    const size_t text = MasterChannel::counterBytes;
    EXPECT_NE(std::vector<uint8_t>(first.begin() + text, first.end()),
              std::vector<uint8_t>(second.begin() + text, second.end()));
}

TEST_F(MasterChannelTest, AnEmptyBodyIsCounterAndTagAndTooShort)
{
    // Encrypting an empty body succeeds, but the receiver refuses the result although its tag is
    // untouched. A body therefore needs at least some content to arrive.
    PackedData message = blockOf(client, bitStream());
    EXPECT_EQ(blockBytes(message).size(),
              static_cast<size_t>(MasterChannel::counterBytes + MasterChannel::tagBytes));
    PackedData read;
    EXPECT_FALSE(master.decryptBody(message, read));
    EXPECT_TRUE(read.empty());
}

TEST_F(MasterChannelTest, AChangedBlockIsRefused)
{
    const std::vector<uint8_t> good = blockBytes(blockOf(client, bodyOf(42, "body")));
    // A block is laid out as counter, ciphertext, tag. Index counterBytes - 1 is thus the last
    // counter byte, counterBytes the first ciphertext byte and size - tagBytes the first tag byte,
    // so each part is damaged once.
    struct Case {
        const char* what;
        size_t index;
    } cases[] = {
        {"the last tag byte", good.size() - 1},
        {"the first tag byte", good.size() - MasterChannel::tagBytes},
        {"a counter byte", MasterChannel::counterBytes - 1},
        {"a ciphertext byte", MasterChannel::counterBytes},
    };
    for (const Case& c : cases) {
        // Starting from a fresh copy keeps exactly one bit wrong in each case; flipping a bit is
        // certain to change the byte, whatever it held.
        std::vector<uint8_t> bad = good;
        bad[c.index] ^= 0x01;
        PackedData message = messageOf(bad);
        PackedData read;
        EXPECT_FALSE(master.decryptBody(message, read)) << c.what;
        EXPECT_TRUE(read.empty()) << c.what;
    }
    // Nothing above moved the receiver on: the untouched block still reads.
    PackedData message = messageOf(good);
    PackedData read;
    EXPECT_TRUE(master.decryptBody(message, read));
}

TEST_F(MasterChannelTest, ReplaysAndOvertakenBlocksAreRefused)
{
    PackedData first = blockOf(client, bodyOf(1, "a"));
    PackedData second = blockOf(client, bodyOf(2, "b"));
    PackedData read;

    // decryptBody moves the read position of the message it is given, so each attempt works on a
    // new copy that starts at the length again.
    PackedData copy = second;
    // The second block is accepted although the first has not arrived. A gap in the counter is
    // allowed, so a lost datagram does not stop the channel.
    ASSERT_TRUE(master.decryptBody(copy, read));
    copy = second;
    EXPECT_FALSE(master.decryptBody(copy, read)) << "a replay";
    copy = first;
    // This block is genuine and was not delivered before, but its counter lies behind the last
    // accepted one. Counters have to rise.
    EXPECT_FALSE(master.decryptBody(copy, read)) << "overtaken by a later block";
}

TEST_F(MasterChannelTest, ABlockIsNotTakenByItsOwnSide)
{
    // Reflected back at its sender, a block must not pass as the other
    // direction's.
    PackedData up = blockOf(client, bodyOf(3, "mirror"));
    PackedData read;
    // The client has not received a block yet, so the refusal cannot come from a replay.
    EXPECT_FALSE(client.decryptBody(up, read));
}

TEST_F(MasterChannelTest, TheLengthIsCheckedAgainstTheBytesLeft)
{
    const std::vector<uint8_t> good = blockBytes(blockOf(client, bodyOf(9, "late")));
    // The whole message is long enough for L, but the block starts late.
    PackedData message = bitStream();
    for (int i = 0; i < 40; ++i)
        message.writeUnsigned(0, 8);
    // With n bytes in good, the message is 40 + 4 + n bytes long and claims a block of n + 20.
    // That is less than the whole n + 44, but only n bytes follow the length, so a check against
    // the total size would wrongly let it pass.
    message.writeInt(static_cast<int>(good.size()) + 20, 32);
    for (uint8_t byte : good)
        message.writeUnsigned(byte, 8);
    message.resetPosition();
    // Brings the read position to the length field, where decryptBody expects to start.
    for (int i = 0; i < 40; ++i)
        message.readUnsigned(8);
    ASSERT_LT(good.size() + 20, static_cast<size_t>(message.getSize()));
    PackedData read;
    EXPECT_FALSE(master.decryptBody(message, read));

    PackedData negative = bitStream();
    // A signed length below zero would turn into a huge size if it were converted unchecked.
    negative.writeInt(-5, 32);
    negative.resetPosition();
    EXPECT_FALSE(master.decryptBody(negative, read));
}

TEST_F(MasterChannelTest, NewKeysEndTheOldBlocks)
{
    PackedData old = blockOf(client, bodyOf(5, "old"));
    ASSERT_TRUE(client.makeChannelKeys());
    // The order matters: the client has already changed its keys while the master still encrypts
    // with the previous ones.
    PackedData down = blockOf(master, bodyOf(6, "stale"));
    PackedData read;
    EXPECT_FALSE(client.decryptBody(down, read)) << "the client holds new keys";
    PackedData keys = bitStream();
    client.writeChannelKeys(keys);
    keys.resetPosition();
    ASSERT_TRUE(master.readChannelKeys(keys));
    // Refused for the keys, as the master has read the new ones and the block was made under the
    // old. After a key change, blocks still under way are lost.
    EXPECT_FALSE(master.decryptBody(old, read));
}

TEST(MasterLoginTest, TheLoginBlockHasTheLibrarysLengthAndCarriesTheKeys)
{
    const MasterKeys& keys = MasterKeys::shared();
    // Built without naming a side, it acts as the client: the master side accepts its body at the
    // end of the test.
    MasterChannel client;
    ASSERT_TRUE(client.makeChannelKeys());
    PackedData plaintext = bitStream();
    client.writeChannelKeys(plaintext);
    ASSERT_EQ(plaintext.size(), 24u);

    PackedData message = bitStream();
    // Something already in the message shows that encryptLogin appends its block and leaves
    // earlier fields alone.
    message.writeUnsigned(0xABCD, 16);
    ASSERT_TRUE(MasterChannel::encryptLogin(String(keys.publicText.c_str()), plaintext, message));

    // Crypto++ itself is asked how long the ciphertext of 24 bytes is, so the expected length is
    // not a number copied into the test.
    MasterKeys::Scheme::Encryptor encryptor;
    CryptoPP::StringSource source(MasterChannel::decodeBase32(String(keys.publicText.c_str())), true);
    encryptor.AccessPublicKey().Load(source);
    message.resetPosition();
    ASSERT_EQ(message.readUnsigned(16), 0xABCDu);
    // Reading the length from a copy leaves message at the start of the block, where decryptLogin
    // has to begin.
    PackedData peek = message;
    EXPECT_EQ(peek.readUnsigned(32), encryptor.CiphertextLength(24));

    // The master server reads the keys and then the client's bodies.
    PackedData delivered;
    ASSERT_TRUE(MasterChannel::decryptLogin(keys.privateKey, message, delivered));
    MasterChannel master(MasterChannel::MasterSide);
    // The master has these keys from the login block alone, so the body read below proves that
    // they arrived whole.
    ASSERT_TRUE(master.readChannelKeys(delivered));
    PackedData up = blockOf(client, bodyOf(11, "after login"));
    PackedData read;
    ASSERT_TRUE(master.decryptBody(up, read));
    EXPECT_EQ(read.readInt(32), 11);
}

TEST(MasterLoginTest, AnUnusableKeyAppendsNothing)
{
    MasterChannel client;
    ASSERT_TRUE(client.makeChannelKeys());
    PackedData plaintext = bitStream();
    client.writeChannelKeys(plaintext);
    const String notAKey = "ABCDEFGHIJKMNPQRSTUVWXYZ23456789ABCDEFGH";
    const String truncated = String(MasterKeys::shared().publicText.substr(0, 40).c_str());
    // The texts go wrong in different ways: nothing at all, characters that are no key text, forty
    // characters that form no key, and the first 40 characters of a real key.
    for (const String& text : {String(), String("!!!"), notAKey, truncated}) {
        PackedData message = bitStream();
        EXPECT_FALSE(MasterChannel::encryptLogin(text, plaintext, message)) << text;
        // A failure must not leave half a block behind, since the caller's message would then hold
        // bytes the reader cannot make sense of.
        EXPECT_TRUE(message.empty()) << text;
    }
}

TEST(MasterLoginTest, AForeignOrDamagedLoginBlockIsRefused)
{
    const MasterKeys& keys = MasterKeys::shared();
    // A second, complete key pair makes the block below well formed, so that only the wrong
    // private key can be the reason for its refusal.
    const MasterKeys other = MasterKeys::make();
    PackedData plaintext = bitStream();
    MasterChannel client;
    ASSERT_TRUE(client.makeChannelKeys());
    client.writeChannelKeys(plaintext);

    PackedData toOther = bitStream();
    ASSERT_TRUE(MasterChannel::encryptLogin(String(other.publicText.c_str()), plaintext, toOther));
    toOther.resetPosition();
    PackedData delivered;
    EXPECT_FALSE(MasterChannel::decryptLogin(keys.privateKey, toOther, delivered)) << "another master's key";

    PackedData huge = bitStream();
    // Claims 1,073,741,824 bytes with none behind the length field, so the length has to be
    // compared with what is left before it is used.
    huge.writeUnsigned(1u << 30, 32);
    huge.resetPosition();
    EXPECT_FALSE(MasterChannel::decryptLogin(keys.privateKey, huge, delivered))
        << "a length past the message";
}

} // namespace
