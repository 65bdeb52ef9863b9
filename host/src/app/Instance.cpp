#include "app/Instance.h"

#include <cstdint>

namespace tesk::app {

std::string instanceId(std::string_view dataDir) {
  // FNV-1a: stable across runs and builds, which a per-process hash is not.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : dataDir) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string id(kApplicationId);
  // An element of a bus name may not start with a digit.
  id += ".data_";
  for (int shift = 60; shift >= 0; shift -= 4) id += kHex[(hash >> static_cast<unsigned>(shift)) & 0xFU];
  return id;
}

}  // namespace tesk::app
