/*
 * Wraps GLib, GdkPixbuf and WebKit calls for the GTK backend, holding what they hand over in
 * GUnique or GRef so that early returns free it too.
 */
#include "platform/gtk/GtkSupport.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "app/Languages.h"

namespace tesk::platform::gtk {

std::string joinPath(const std::string& a, const std::string& b) {
  GUnique<char> joined(g_build_filename(a.c_str(), b.c_str(), nullptr));
  return joined.get();
}

std::vector<std::string> preferredLanguages() {
  std::vector<std::string> names;
  // GLib owns this null-terminated list, so the names are copied and nothing is freed.
  for (const char* const* name = g_get_language_names(); *name != nullptr; ++name) names.emplace_back(*name);
  return app::languageTags(names);
}

GRef<GdkPixbuf> loadPixbuf(const assets::Entry& entry) {
  const auto bytes = assets::decompress(entry);
  if (!bytes) return {};
  auto loader = GRef<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return {};
  const auto* data = reinterpret_cast<const guchar*>(bytes->data());
  if (gdk_pixbuf_loader_write(loader.get(), data, bytes->size(), nullptr) == FALSE ||
      gdk_pixbuf_loader_close(loader.get(), nullptr) == FALSE) {
    return {};
  }
  // The loader only lends its pixbuf; our own reference keeps it once the loader goes at the end
  // of this function.
  return GRef<GdkPixbuf>::retain(gdk_pixbuf_loader_get_pixbuf(loader.get()));
}

void enableFeatures(WebKitSettings* settings, std::initializer_list<std::string_view> identifiers) {
  const GUnique<WebKitFeatureList> features(webkit_settings_get_all_features());
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    const char* id = webkit_feature_get_identifier(feature);
    // Comparing a string_view with a null pointer below would be undefined.
    if (id == nullptr) continue;
    for (const auto wanted : identifiers) {
      // An identifier this WebKit does not list matches nothing and is passed over silently.
      if (wanted == id) webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
}

}  // namespace tesk::platform::gtk
