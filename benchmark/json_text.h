// Text for the JSON the programs write.
#pragma once

#include <string>
#include <string_view>

namespace kavotrem {

// A JSON string of text: quotes, backslashes and control characters escaped.
[[nodiscard]] std::string jsonString(std::string_view text);

}  // namespace kavotrem
