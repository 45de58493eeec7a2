#pragma once
// A master-server key pair made for a test: the public key as the client's
// setting takes it (Base32 text of the encoded key) and the private key in
// the library's encoded form, as the test master program reads it from a
// file.
#include <cryptopp/base32.h>
#include <cryptopp/eccrypto.h>
#include <cryptopp/filters.h>
#include <cryptopp/oids.h>
#include <cryptopp/osrng.h>
#include <cryptopp/sha.h>

#include <string>

struct MasterKeys {
    using Scheme = CryptoPP::ECIES<CryptoPP::ECP, CryptoPP::SHA1, CryptoPP::NoCofactorMultiplication, false>;

    std::string publicText;
    std::string privateKey;

    static MasterKeys make()
    {
        MasterKeys keys;
        CryptoPP::AutoSeededRandomPool pool;
        Scheme::Decryptor decryptor(pool, CryptoPP::ASN1::secp256r1());
        Scheme::Encryptor encryptor(decryptor);
        CryptoPP::Base32Encoder text(new CryptoPP::StringSink(keys.publicText));
        encryptor.AccessPublicKey().Save(text);
        text.MessageEnd();
        CryptoPP::StringSink sink(keys.privateKey);
        decryptor.AccessPrivateKey().Save(sink);
        return keys;
    }

    // One pair for a whole test program: making one costs a few
    // milliseconds.
    static const MasterKeys& shared()
    {
        static const MasterKeys keys = make();
        return keys;
    }
};
