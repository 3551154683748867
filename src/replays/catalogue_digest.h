#pragma once
#include <string>
#include <string_view>

// SHA-256 of `text`, in lower-case hex.
std::string Sha256Hex(std::string_view text);

// SHA-256 in hex of what --catalogue prints: a replay names the rules it was
// played by with it, and a changed record changes it.
const std::string& CatalogueDigest();
