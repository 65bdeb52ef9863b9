// The tables the packer generates at build time.
#pragma once

#include "assets/AssetTable.h"

namespace tesk::generated {

/// The front-end build (index.html, logo.svg, assets/...).
assets::AssetTable appAssets();
/// The window icons (tesk-32.png, tesk-128.png, tesk-256.png).
assets::AssetTable iconAssets();
/// A small site used by the unit tests.
assets::AssetTable fixtureAssets();

}  // namespace tesk::generated
