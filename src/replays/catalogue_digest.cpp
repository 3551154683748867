/*
 * Hashes text with OpenSSL's one-shot SHA-256 and writes each digest byte as two lower-case hex
 * digits, high nibble first.
 */
#include "replays/catalogue_digest.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "records/catalogue_json.h"

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < size; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0xF]);
    }
    return hex;
}

const std::string& CatalogueDigest() {
    // Computed on the first call only; every later call returns the same string.
    static const std::string digest = Sha256Hex(CatalogueText());
    return digest;
}
