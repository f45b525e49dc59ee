#pragma once

#include <QByteArray>
#include <optional>

// Ed25519 signatures over OpenSSL. Keys are the raw 32-byte forms: the private key is the
// seed, the public key the encoded point.
namespace tovik::Ed25519 {

struct KeyPair {
    QByteArray privateKey;
    QByteArray publicKey;
};

KeyPair generate();
// The public key of a private key; empty when the key is not 32 bytes.
QByteArray publicKeyOf(const QByteArray& privateKey);
// The 64-byte signature; empty when the key is unusable.
QByteArray sign(const QByteArray& privateKey, const QByteArray& message);
bool verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

// The private key in a PEM file (as `openssl genpkey -algorithm ed25519` writes it).
std::optional<QByteArray> privateKeyFromPem(const QByteArray& pem);

} // namespace tovik::Ed25519
