// The start document and the assets it names, decompressed ahead of their requests.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/AssetTable.h"

namespace tesk::assets {

/// Root-relative addresses in src="..." and href="..." attributes of a document, in order, once each.
[[nodiscard]] std::vector<std::string> namedAssets(std::string_view html);

/// Decompresses the start document, its script modules, style sheets and preloads on background
/// threads as soon as it is made, while the web process is still starting, so the first
/// requests wait on nothing; those bodies are kept and shared, never copied. Any other
/// asset is decompressed when asked for.
class WarmAssets {
 public:
  using Body = std::shared_ptr<const std::string>;

  /// What the host answers for one request, with a shared body.
  struct Response {
    std::string key;
    std::string_view mimeType;
    Body body;
    bool withPolicy = false;
  };

  explicit WarmAssets(const AssetTable& table);
  ~WarmAssets() = default;  // waits for any decompression still running
  WarmAssets(const WarmAssets&) = delete;
  WarmAssets& operator=(const WarmAssets&) = delete;
  WarmAssets(WarmAssets&&) = delete;
  WarmAssets& operator=(WarmAssets&&) = delete;

  /// Serves a request path like `serve` does; nothing when the entry is damaged
  /// or the table has no start document.
  [[nodiscard]] std::optional<Response> serve(std::string_view requestPath) const;

  /// True when the entry is one of those decompressed ahead.
  [[nodiscard]] bool isWarm(const Entry& entry) const noexcept;

 private:
  [[nodiscard]] Body body(const Entry& entry) const;

  const AssetTable& table_;
  std::vector<std::pair<const Entry*, std::shared_future<Body>>> warm_;
};

}  // namespace tesk::assets
