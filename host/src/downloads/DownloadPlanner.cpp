/*
 * Turns a suggested name into a reserved path: makes the folder, cleans the name, then takes the
 * first variant held neither by reserved_ nor by the disk.
 */
#include "downloads/DownloadPlanner.h"

#include <filesystem>
#include <system_error>

#include "downloads/DownloadName.h"

namespace tesk::downloads {

std::optional<DownloadPlanner::Target> DownloadPlanner::reserve(std::string_view suggested) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path folder(folder_);
  fs::create_directories(folder, error);
  if (error || !fs::is_directory(folder, error)) return std::nullopt;
  const auto name = sanitizeFileName(suggested);
  // symlink_status: a dangling link still occupies its name.
  const auto free = firstFreeName(name, [&](const std::string& candidate) {
    std::error_code ignored;
    return reserved_.count(candidate) > 0 || fs::exists(fs::symlink_status(folder / candidate, ignored));
  });
  if (!free) return std::nullopt;
  // Inserted before any file exists, so a second "report.md" asked for before release gets "report
  // (1).md".
  reserved_.insert(*free);
  return Target{*free, (folder / *free).string()};
}

}  // namespace tesk::downloads
