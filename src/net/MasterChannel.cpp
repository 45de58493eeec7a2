/*
 * Seals and opens the two kinds of encrypted block that PackedData messages carry: the login
 * block, encrypted to a public key, and the body blocks under the shared channel key. One end
 * calls makeChannelKeys, packs the result with writeChannelKeys and passes it through
 * encryptLogin. The other opens it with decryptLogin and adopts it with readChannelKeys. From then
 * on encryptBody and decryptBody work on the same key and nonce but on separate counters, so the
 * two ends must be built with opposite sides.
 */
#include "net/MasterChannel.h"

#include <cryptopp/aes.h>
#include <cryptopp/base32.h>
#include <cryptopp/ccm.h>
#include <cryptopp/eccrypto.h>
#include <cryptopp/filters.h>
#include <cryptopp/osrng.h>
#include <cryptopp/sha.h>

#include <exception>
#include <vector>

#include "core/LogSystem.h"

namespace {

using LoginScheme = CryptoPP::ECIES<CryptoPP::ECP, CryptoPP::SHA1, CryptoPP::NoCofactorMultiplication, false>;
using BodyCipher = CryptoPP::CCM<CryptoPP::AES, MasterChannel::tagBytes>;

// Non-blocking, with a 32-byte seed.
struct RandomPool : CryptoPP::AutoSeededRandomPool {
    RandomPool() : CryptoPP::AutoSeededRandomPool(false, 32) {}
};

// The result becomes the first nonce byte. decryptBody finds the peer's direction as 1 minus its
// own, so the two values must stay 0 and 1.
int directionOf(MasterChannel::Side side)
{
    return side == MasterChannel::ClientSide ? 0 : 1;
}

} // namespace

// ---- Channel material ----

bool MasterChannel::makeChannelKeys()
{
    try {
        RandomPool pool;
        pool.GenerateBlock(key.data(), key.size());
        pool.GenerateBlock(nonce.data(), nonce.size());
    } catch (const std::exception& e) {
        logError(String("Master server channel: no keys: ") + e.what());
        // The generator may have thrown after filling part of the key, so encryptBody and
        // decryptBody are made to refuse the channel.
        keysMade = false;
        return false;
    }
    keysMade = true;
    // The counters may go back to zero only together with a new key, since CCM loses its
    // protection when a nonce repeats under one key.
    sentCounter = 0;
    takenCounter = 0;
    return true;
}

// The arrays must hold keyBytes and nonceBytes bytes; only pointers arrive, so no length can be
// checked here.
void MasterChannel::setChannelKeys(const uint8_t* newKey, const uint8_t* newNonce)
{
    std::copy(newKey, newKey + keyBytes, key.begin());
    std::copy(newNonce, newNonce + nonceBytes, nonce.begin());
    keysMade = true;
    sentCounter = 0;
    takenCounter = 0;
}

void MasterChannel::writeChannelKeys(PackedData& stream) const
{
    for (uint8_t byte : key)
        stream.writeUnsigned(byte, 8);
    for (uint8_t byte : nonce)
        stream.writeUnsigned(byte, 8);
}

bool MasterChannel::readChannelKeys(PackedData& stream)
{
    // Read into locals first, so that a short stream leaves the present keys and counters as they
    // were.
    uint8_t newKey[keyBytes];
    uint8_t newNonce[nonceBytes];
    for (uint8_t& byte : newKey)
        byte = static_cast<uint8_t>(stream.readUnsigned(8));
    for (uint8_t& byte : newNonce)
        byte = static_cast<uint8_t>(stream.readUnsigned(8));
    if (stream.hasFailed())
        return false;
    setChannelKeys(newKey, newNonce);
    return true;
}

std::array<uint8_t, 1 + MasterChannel::nonceBytes> MasterChannel::blockNonce(int direction,
                                                                             uint64_t counter) const
{
    // The direction keeps the two counters apart; the counter makes every
    // block's nonce of one direction new.
    std::array<uint8_t, 1 + nonceBytes> out{};
    out[0] = static_cast<uint8_t>(direction);
    // The counter is XORed into the nonce, most significant byte first. Counter 258 is 1 * 256 +
    // 2, so nonce[6] is XORed with 1, nonce[7] with 2 and the first six bytes stay. Different
    // counters thus give different results.
    for (int i = 0; i < nonceBytes; ++i)
        out[1 + i] = nonce[i] ^ static_cast<uint8_t>(counter >> (8 * (nonceBytes - 1 - i)));
    return out;
}

// ---- Login ----

std::string MasterChannel::decodeBase32(const String& text)
{
    std::string out;
    try {
        // The source pumps the whole text at once and owns the attached decoder and sink, so
        // neither is deleted here.
        CryptoPP::StringSource source(text, true, new CryptoPP::Base32Decoder(new CryptoPP::StringSink(out)));
    } catch (const std::exception&) {
        out.clear();
    }
    return out;
}

bool MasterChannel::encryptLogin(const String& publicKeyText, const PackedData& plaintext,
                                 PackedData& message)
{
    const std::string encoded = decodeBase32(publicKeyText);
    if (encoded.empty())
        return false;
    std::string ciphertext;
    try {
        LoginScheme::Encryptor encryptor;
        CryptoPP::StringSource source(encoded, true);
        encryptor.AccessPublicKey().Load(source);
        RandomPool pool;
        // Loading only parses the key; this checks that it is a sound point on its curve before
        // anything is encrypted to it.
        if (!encryptor.GetPublicKey().Validate(pool, 3))
            return false;
        const size_t length = encryptor.CiphertextLength(plaintext.size());
        if (length == 0)
            return false;
        // Written to a buffer of its own: message is touched only once encryption has succeeded.
        ciphertext.resize(length);
        encryptor.Encrypt(pool, reinterpret_cast<const CryptoPP::byte*>(plaintext.getData()),
                          plaintext.size(), reinterpret_cast<CryptoPP::byte*>(&ciphertext[0]));
    } catch (const std::exception& e) {
        logWarning(String("Master server channel: the public key cannot be used: ") + e.what() + "\n");
        return false;
    }
    message.writeUnsigned(static_cast<unsigned>(ciphertext.size()), 32);
    for (char byte : ciphertext)
        message.writeUnsigned(static_cast<uint8_t>(byte), 8);
    return true;
}

bool MasterChannel::decryptLogin(const std::string& privateKey, PackedData& message, PackedData& plaintext)
{
    plaintext.clear();
    plaintext.bitMode = true;
    // The length comes from the message itself, so it is held against the fixed bound and the
    // whole bytes left before memory is reserved for it.
    const unsigned length = message.readUnsigned(32);
    if (message.hasFailed() || length == 0 || length > static_cast<unsigned>(maxLoginBlockBytes) ||
        length > message.getRemainingBits() / 8)
        return false;
    std::vector<CryptoPP::byte> ciphertext(length);
    for (CryptoPP::byte& byte : ciphertext)
        byte = static_cast<CryptoPP::byte>(message.readUnsigned(8));
    try {
        LoginScheme::Decryptor decryptor;
        CryptoPP::StringSource source(privateKey, true);
        decryptor.AccessPrivateKey().Load(source);
        // Zero means the ciphertext has no room for anything beyond the scheme's own overhead.
        const size_t most = decryptor.MaxPlaintextLength(length);
        if (most == 0)
            return false;
        std::vector<CryptoPP::byte> out(most);
        RandomPool pool;
        const CryptoPP::DecodingResult result =
            decryptor.Decrypt(pool, ciphertext.data(), length, out.data());
        // The scheme's authentication code did not match: wrong key or altered bytes.
        if (!result.isValidCoding)
            return false;
        plaintext.writeBytes(out.data(), static_cast<int>(result.messageLength));
    } catch (const std::exception&) {
        plaintext.clear();
        plaintext.bitMode = true;
        return false;
    }
    plaintext.resetPosition();
    return true;
}

// ---- Bodies ----

bool MasterChannel::encryptBody(const PackedData& body, PackedData& message)
{
    if (!keysMade)
        return false;
    // Raised before use, so the first block carries 1; the receiver starts at 0 and wants more. If
    // encryption then fails the number is simply skipped, as gaps do no harm.
    const uint64_t counter = ++sentCounter;
    CryptoPP::byte header[counterBytes];
    for (int i = 0; i < counterBytes; ++i)
        header[i] = static_cast<CryptoPP::byte>(counter >> (8 * (counterBytes - 1 - i)));
    const auto iv = blockNonce(directionOf(side), counter);
    const size_t length = body.size();
    // The extra byte keeps the buffer from being empty for an empty body; it is not sent.
    std::vector<CryptoPP::byte> ciphertext(length + 1);
    CryptoPP::byte tag[tagBytes];
    try {
        BodyCipher::Encryption encryption;
        encryption.SetKeyWithIV(key.data(), key.size(), iv.data(), iv.size());
        encryption.EncryptAndAuthenticate(ciphertext.data(), tag, tagBytes, iv.data(),
                                          static_cast<int>(iv.size()), header, counterBytes,
                                          reinterpret_cast<const CryptoPP::byte*>(body.getData()), length);
    } catch (const std::exception& e) {
        logError(String("Master server channel: a body could not be encrypted: ") + e.what() + "\n");
        return false;
    }
    // The length leaves out its own 4 bytes: a 10-byte body gives 8 + 10 + 16 = 34.
    message.writeInt(static_cast<int>(counterBytes + length + tagBytes), 32);
    for (CryptoPP::byte byte : header)
        message.writeUnsigned(byte, 8);
    for (size_t i = 0; i < length; ++i)
        message.writeUnsigned(ciphertext[i], 8);
    for (CryptoPP::byte byte : tag)
        message.writeUnsigned(byte, 8);
    return true;
}

bool MasterChannel::decryptBody(PackedData& message, PackedData& body)
{
    body.clear();
    body.bitMode = true;
    if (!keysMade)
        return false;
    const int length = message.readInt(32);
    // A negative length already fails the minimum of 25, so the cast below sees positive values
    // only.
    if (message.hasFailed() || length < minBlockBytes ||
        static_cast<uint32_t>(length) > message.getRemainingBits() / 8)
        return false;
    std::vector<CryptoPP::byte> block(static_cast<size_t>(length));
    for (CryptoPP::byte& byte : block)
        byte = static_cast<CryptoPP::byte>(message.readUnsigned(8));
    uint64_t counter = 0;
    for (int i = 0; i < counterBytes; ++i)
        counter = (counter << 8) | block[i];
    // Replays and blocks overtaken by a later one.
    if (counter <= takenCounter)
        return false;
    // The block was sealed under the peer's direction. One of this side's own blocks sent back to
    // it would get another nonce and fail the tag.
    const int other = 1 - directionOf(side);
    const auto iv = blockNonce(other, counter);
    const size_t textLength = static_cast<size_t>(length) - counterBytes - tagBytes;
    std::vector<CryptoPP::byte> plain(textLength);
    bool verified = false;
    try {
        BodyCipher::Decryption decryption;
        decryption.SetKeyWithIV(key.data(), key.size(), iv.data(), iv.size());
        verified = decryption.DecryptAndVerify(plain.data(), block.data() + length - tagBytes, tagBytes,
                                               iv.data(), static_cast<int>(iv.size()), block.data(),
                                               counterBytes, block.data() + counterBytes, textLength);
    } catch (const std::exception&) {
        verified = false;
    }
    if (!verified)
        return false;
    // Moved only after the tag has matched. Otherwise one damaged block with a huge counter would
    // make all later genuine ones look old.
    takenCounter = counter;
    body.writeBytes(plain.data(), static_cast<int>(textLength));
    body.resetPosition();
    return true;
}
