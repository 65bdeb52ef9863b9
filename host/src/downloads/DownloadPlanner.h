// Chooses where each download goes, in one folder, never overwriting.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tesk::downloads {

/// Reserves free names in a folder. A name stays reserved while its download runs,
/// so two downloads with the same suggested name never pick the same file.
class DownloadPlanner {
 public:
  explicit DownloadPlanner(std::string folder) : folder_(std::move(folder)) {}

  /// A saved file: its plain name and full path.
  struct Target {
    std::string name;
    std::string path;
  };

  /// Creates the folder when needed and reserves the first free variant of the
  /// sanitised name; nothing when the folder cannot be made or no name is free.
  [[nodiscard]] std::optional<Target> reserve(std::string_view suggested);

  /// Frees a reserved name (the download finished or failed).
  void release(const std::string& name) { reserved_.erase(name); }

  [[nodiscard]] const std::string& folder() const noexcept { return folder_; }

 private:
  std::string folder_;
  std::set<std::string> reserved_;
};

}  // namespace tesk::downloads
