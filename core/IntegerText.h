// Reading the difficulty text as a 32-bit integer, the way the classic StrToInt reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zelp {

// Accepts leading blanks, an optional sign, then either decimal digits or "$", "x" or "0x"
// followed by hexadecimal digits, and nothing after them. The value must fit a signed 32-bit
// integer. Anything else, the empty text included, gives no value.
std::optional<std::int32_t> ParseInteger(std::string_view text);

} // namespace zelp
