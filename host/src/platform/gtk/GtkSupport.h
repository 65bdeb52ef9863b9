// Small GLib, GdkPixbuf and WebKit helpers for the GTK backend.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetTable.h"
#include "platform/gtk/GRef.h"

namespace tesk::platform::gtk {

/// a/b with the platform's separator.
[[nodiscard]] std::string joinPath(const std::string& a, const std::string& b);

/// The user's languages from the locale, as language tags ("en-US").
[[nodiscard]] std::vector<std::string> preferredLanguages();

/// A PNG entry of a table as a pixbuf; empty when it does not decode.
[[nodiscard]] GRef<GdkPixbuf> loadPixbuf(const assets::Entry& entry);

/// Switches on web features that WebKit ships but leaves off.
void enableFeatures(WebKitSettings* settings, std::initializer_list<std::string_view> identifiers);

}  // namespace tesk::platform::gtk
