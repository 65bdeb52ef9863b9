// Media types of served assets, by file extension.
#pragma once

#include <string_view>

namespace tesk::assets {

/// The media type for a key, from its extension; "application/octet-stream" when unknown.
[[nodiscard]] std::string_view mimeTypeFor(std::string_view key) noexcept;

/// True when a key names an HTML document (and so is served with the policy).
[[nodiscard]] bool isHtml(std::string_view key) noexcept;

}  // namespace tesk::assets
