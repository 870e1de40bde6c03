#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Decodes standard base64 (RFC 4648, `+` and `/`). Whitespace anywhere is skipped, as property
/// lists and map files wrap their data; padding is optional. Returns nothing when a character
/// outside the alphabet appears or the length cannot be a whole encoding.
[[nodiscard]] std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

/// Encodes with padding and no line breaks.
[[nodiscard]] std::string encodeBase64(const uint8_t* data, size_t size);

} // namespace eng
