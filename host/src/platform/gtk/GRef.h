// RAII for GLib objects: the only place that drops references.
#pragma once

#include <glib-object.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <utility>
#include <vector>

namespace tesk::platform::gtk {

/// Holds one strong reference to a GObject: ref on copy, adopt for transferred references.
template <typename T>
class GRef {
 public:
  GRef() noexcept = default;
  ~GRef() { reset(); }
  GRef(const GRef& other) noexcept : ptr_(other.ptr_) {
    if (ptr_ != nullptr) g_object_ref(ptr_);
  }
  GRef(GRef&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  GRef& operator=(const GRef& other) noexcept {
    // The new reference is taken before the old one is dropped at the end of the scope, so
    // assigning a GRef to itself cannot free its object.
    GRef copy(other);
    std::swap(ptr_, copy.ptr_);
    return *this;
  }
  GRef& operator=(GRef&& other) noexcept {
    // Empties other first; the object held before goes with the local. On a move to itself the
    // swap puts the pointer back.
    GRef moved(std::move(other));
    std::swap(ptr_, moved.ptr_);
    return *this;
  }

  /// Takes over a reference the caller already owns (a "transfer full" return).
  [[nodiscard]] static GRef adopt(T* ptr) noexcept {
    GRef ref;
    // No reference is added, so a borrowed pointer passed here would be released once too often.
    ref.ptr_ = ptr;
    return ref;
  }
  /// Adds a reference of our own (sinking a floating one).
  [[nodiscard]] static GRef retain(T* ptr) noexcept {
    GRef ref;
    ref.ptr_ = ptr;
    // A floating reference becomes ours and the count stays at 1; on an ordinary object the count
    // goes up, say from 1 to 2.
    if (ptr != nullptr) g_object_ref_sink(ptr);
    return ref;
  }

  void reset() noexcept {
    // The pointer is cleared before the unref, so code run by the object's disposal finds this
    // GRef already empty.
    if (ptr_ != nullptr) g_object_unref(std::exchange(ptr_, nullptr));
  }
  // Lent only: the caller must not unref it, and needs its own reference to outlive this GRef.
  [[nodiscard]] T* get() const noexcept { return ptr_; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }

 private:
  T* ptr_ = nullptr;
};

/// Deleters for the non-GObject types GLib hands out.
template <typename T>
struct GDeleter;
template <>
struct GDeleter<GError> {
  void operator()(GError* p) const noexcept { g_error_free(p); }
};
template <>
struct GDeleter<char> {
  void operator()(char* p) const noexcept { g_free(p); }
};
template <>
struct GDeleter<GBytes> {
  void operator()(GBytes* p) const noexcept { g_bytes_unref(p); }
};
template <>
struct GDeleter<GList> {
  // Frees the list's nodes only; what their data points to stays with its owner.
  void operator()(GList* p) const noexcept { g_list_free(p); }
};
template <>
struct GDeleter<SoupMessageHeaders> {
  void operator()(SoupMessageHeaders* p) const noexcept { soup_message_headers_unref(p); }
};
template <>
struct GDeleter<WebKitUserScript> {
  void operator()(WebKitUserScript* p) const noexcept { webkit_user_script_unref(p); }
};
template <>
struct GDeleter<WebKitApplicationInfo> {
  void operator()(WebKitApplicationInfo* p) const noexcept { webkit_application_info_unref(p); }
};
template <>
struct GDeleter<WebKitUserContentFilter> {
  void operator()(WebKitUserContentFilter* p) const noexcept { webkit_user_content_filter_unref(p); }
};
template <>
struct GDeleter<gchar*> {
  // Frees the strings and the array, so it suits only a null-terminated vector the caller owns in
  // full.
  void operator()(gchar** p) const noexcept { g_strfreev(p); }
};
template <>
struct GDeleter<WebKitFeatureList> {
  void operator()(WebKitFeatureList* p) const noexcept { webkit_feature_list_unref(p); }
};
template <>
struct GDeleter<WebKitSecurityOrigin> {
  void operator()(WebKitSecurityOrigin* p) const noexcept { webkit_security_origin_unref(p); }
};
template <>
struct GDeleter<GVariant> {
  void operator()(GVariant* p) const noexcept { g_variant_unref(p); }
};

// unique_ptr skips the deleter on null, so a GError that was never set needs no check.
template <typename T>
using GUnique = std::unique_ptr<T, GDeleter<T>>;

/// Signal handlers connected on objects we hold; all disconnected when this goes.
class SignalSet {
 public:
  SignalSet() = default;
  ~SignalSet() { disconnectAll(); }
  SignalSet(const SignalSet&) = delete;
  SignalSet& operator=(const SignalSet&) = delete;
  SignalSet(SignalSet&&) = delete;
  SignalSet& operator=(SignalSet&&) = delete;

  void connect(gpointer instance, const char* signal, GCallback callback, gpointer data) {
    const gulong id = g_signal_connect(instance, signal, callback, data);
    // An id of 0 means nothing was connected. The retained reference keeps the instance alive
    // until its handler has been disconnected.
    if (id != 0) handlers_.emplace_back(GRef<GObject>::retain(G_OBJECT(instance)), id);
  }
  void disconnectAll() noexcept {
    for (auto& [object, id] : handlers_) {
      // Handlers may already be gone, as when a widget was destroyed, and GLib warns about
      // disconnecting an unknown id.
      if (g_signal_handler_is_connected(object.get(), id)) g_signal_handler_disconnect(object.get(), id);
    }
    // Drops the references too, and leaves nothing for a second call, such as the destructor's
    // after an explicit one.
    handlers_.clear();
  }

 private:
  std::vector<std::pair<GRef<GObject>, gulong>> handlers_;
};

}  // namespace tesk::platform::gtk
