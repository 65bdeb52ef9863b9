// The GTK 3 / WebKitGTK backend of WebWindow.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/InjectedScripts.h"
#include "app/Instance.h"
#include "app/Options.h"
#include "app/StartMoments.h"
#include "assets/WarmAssets.h"
#include "downloads/DownloadPlanner.h"
#include "platform/WebWindow.h"
#include "platform/gtk/GRef.h"
#include "platform/gtk/GtkSupport.h"
#include "platform/gtk/InstanceLock.h"
#include "policy/SecurityPolicy.h"

namespace tesk::platform {

using gtk::GRef;
using gtk::GUnique;
using gtk::InstanceLock;
using gtk::enableFeatures;
using gtk::joinPath;
using gtk::loadPixbuf;
using gtk::preferredLanguages;

namespace {

constexpr const char* kIconKeys[] = {"/tesk-32.png", "/tesk-128.png", "/tesk-256.png"};
constexpr int kMaxCrashReloads = 3;
// WebKit's policy error for a load its content rules blocked; the public enum does not name it.
constexpr int kBlockedByRulesCode = 104;

}  // namespace

class WebWindow::Impl {
 public:
  Impl(WindowRecord record, HostSettings settings)
      : record_(std::move(record)), settings_(std::move(settings)), planner_(downloadFolder(settings_.downloadDir)) {
    mark("gtk");
  }
  ~Impl() {
    *alive_ = false;
    signals_.disconnectAll();
    if (window_ && gtk_widget_in_destruction(window_.get()) == FALSE) gtk_widget_destroy(window_.get());
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  Impl(Impl&&) = delete;
  Impl& operator=(Impl&&) = delete;

  /// Runs as the one instance on the data folder; the process exit code.
  int run(std::string& error);

 private:
  // One download in flight; lives as long as its WebKitDownload (object data).
  struct DownloadState {
    Impl* host;
    std::shared_ptr<bool> alive;
    std::string name;
    std::string path;
    std::string failure;
  };

  bool create(std::string& error);
  bool resolveFolders(std::string& error);
  int show(const std::string& page, bool remote);
  void showPage(const std::string& page);
  void installRulesThenLoad(const std::string& page);
  bool createContext(std::string& error);
  void createContentManager();
  void serve(WebKitURISchemeRequest* request) const;
  void openOutside(const std::string& address) const;
  bool decidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) const;
  bool apply(WebKitPolicyDecision* decision, policy::Decision choice, const std::string& address) const;
  void startDownload(WebKitDownload* download);
  [[nodiscard]] static std::string downloadFolder(const std::string& chosen);
  bool chooseDestination(DownloadState& state, const char* suggested, WebKitDownload* download);
  void finishDownload(DownloadState& state);
  void setIcons();
  // Start-up moments for the ready log (benchmarks); each is kept the first time only.
  void mark(std::string_view name) const { moments_.mark(name, g_get_real_time() / 1000); }

  static int onCommandLine(GApplication*, GApplicationCommandLine* line, gpointer self);
  static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer self) { static_cast<Impl*>(self)->serve(request); }
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self) {
    return static_cast<Impl*>(self)->decidePolicy(decision, type) ? TRUE : FALSE;
  }
  static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static void onLinkMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static void onReadyMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static gboolean onPermission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self);
  static gboolean onShowNotification(WebKitWebView*, WebKitNotification* notification, gpointer self);
  static void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
    static_cast<Impl*>(self)->startDownload(download);
  }
  static void onInitializeNotifications(WebKitWebContext* context, gpointer);
  static void onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer);
  static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer);
  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, const gchar* uri, GError* error, gpointer self);
  static void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* onAutomationCreateView(WebKitAutomationSession*, gpointer self) {
    return static_cast<Impl*>(self)->view_.get();
  }

  WindowRecord record_;
  HostSettings settings_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::string dataDir_;
  std::string cacheDir_;
  std::string startError_;
  InstanceLock lock_;
  GRef<GtkApplication> app_;
  GRef<WebKitUserContentFilterStore> rules_;
  GRef<WebKitWebsiteDataManager> dataManager_;
  GRef<WebKitWebContext> context_;
  GRef<WebKitUserContentManager> content_;
  GRef<GtkWidget> window_;
  GRef<WebKitWebView> view_;
  gtk::SignalSet signals_;
  downloads::DownloadPlanner planner_;
  std::unique_ptr<assets::WarmAssets> assets_;
  int crashReloads_ = 0;
  mutable app::StartMoments moments_;
};

bool WebWindow::Impl::resolveFolders(std::string& error) {
  dataDir_ = settings_.dataDir;
  if (dataDir_.empty()) {
    dataDir_ = joinPath(g_get_user_data_dir(), "tesk");
    cacheDir_ = joinPath(g_get_user_cache_dir(), "tesk");
  } else {
    cacheDir_ = joinPath(dataDir_, "cache");
  }
  for (const auto& dir : {dataDir_, cacheDir_}) {
    if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) {
      error = "cannot create the data folder " + dir;
      return false;
    }
  }
  return true;
}

// One window per data folder: the first launch registers the folder's id with the
// desktop bus and runs the window; a later launch hands its page to that window,
// which comes to the front, and ends. The lock file covers a desktop without a bus.
int WebWindow::Impl::run(std::string& error) {
  if (!resolveFolders(error)) return 1;
  std::unique_ptr<char, decltype(&std::free)> canonical(realpath(dataDir_.c_str(), nullptr), &std::free);
  const auto id = app::instanceId(canonical ? canonical.get() : dataDir_.c_str());
  app_ = GRef<GtkApplication>::adopt(gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  if (!app_) {
    error = "cannot register the application";
    return 1;
  }
  signals_.connect(app_.get(), "command-line", G_CALLBACK(onCommandLine), this);
  // Only the page travels to a window already open: the rest is this launch's own business.
  std::string program(app::kApplicationId);
  std::vector<char*> args{program.data()};
  std::string page = settings_.page;
  if (!page.empty()) args.push_back(page.data());
  args.push_back(nullptr);
  const int status = g_application_run(G_APPLICATION(app_.get()), static_cast<int>(args.size() - 1), args.data());
  if (status != 0) error = startError_;
  return status;
}

int WebWindow::Impl::onCommandLine(GApplication*, GApplicationCommandLine* line, gpointer self) {
  int argc = 0;
  GUnique<gchar*> argv(g_application_command_line_get_arguments(line, &argc));
  std::string page;
  // Checked again: another process sent it.
  for (int i = 1; i < argc; ++i) {
    if (auto route = app::pageRoute(argv.get()[i]); !route.empty()) page = std::move(route);
  }
  return static_cast<Impl*>(self)->show(page, g_application_command_line_get_is_remote(line) != FALSE);
}

int WebWindow::Impl::show(const std::string& page, bool remote) {
  if (window_) {
    if (!page.empty()) showPage(page);
    gtk_window_present(GTK_WINDOW(window_.get()));
    return 0;
  }
  if (remote) return 0;  // the window is gone and the app is ending
  if (!lock_.acquire(joinPath(dataDir_, "tesk.lock"))) {
    startError_ = "Tesk is already open on the data folder " + dataDir_;
    return 1;
  }
  mark("instance");
  // Decompressing starts now, while the web process is still on its way.
  assets_ = std::make_unique<assets::WarmAssets>(settings_.assets);
  if (!create(startError_)) return 1;
  mark("window");
  installRulesThenLoad(page);
  return 0;
}

void WebWindow::Impl::showPage(const std::string& page) {
  const char* uri = webkit_web_view_get_uri(view_.get());
  if (uri == nullptr || !policy::isAppAddress(uri)) {
    webkit_web_view_load_uri(view_.get(), (std::string(policy::kStartAddress) + page).c_str());
    return;
  }
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&builder, "{sv}", "route", g_variant_new_string(page.c_str()));
  // The route travels as an argument, never spliced into the script text.
  webkit_web_view_call_async_javascript_function(view_.get(), "if (location.hash !== route) location.hash = route;", -1,
                                                 g_variant_builder_end(&builder), nullptr, nullptr, nullptr, nullptr,
                                                 nullptr);
}

// The main-frame rules go in before the first load, so no outside document of the
// main frame is ever requested; should they fail to compile, the response check
// in decidePolicy still keeps outside documents out of the window.
void WebWindow::Impl::installRulesThenLoad(const std::string& page) {
  struct Pending {
    Impl* host;
    std::shared_ptr<bool> alive;
    std::string address;
  };
  rules_ = GRef<WebKitUserContentFilterStore>::adopt(
      webkit_user_content_filter_store_new(joinPath(cacheDir_, "content-rules").c_str()));
  const auto source = policy::mainFrameRules();
  GUnique<GBytes> bytes(g_bytes_new_static(source.data(), source.size()));
  auto* pending = new Pending{this, alive_, std::string(policy::kStartAddress) + page};
  webkit_user_content_filter_store_save(
      rules_.get(), std::string(policy::kMainFrameRulesId).c_str(), bytes.get(), nullptr,
      [](GObject* store, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> state(static_cast<Pending*>(data));
        GError* raw = nullptr;
        GUnique<WebKitUserContentFilter> filter(
            webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &raw));
        GUnique<GError> error(raw);
        if (!*state->alive) return;
        auto* host = state->host;
        if (filter) {
          webkit_user_content_manager_add_filter(host->content_.get(), filter.get());
        } else {
          std::fprintf(stderr, "[host] the main-frame rules did not compile: %s\n", error ? error->message : "unknown error");
        }
        // A driver may have loaded its own address meanwhile; that one stays.
        if (webkit_web_view_get_uri(host->view_.get()) == nullptr) {
          host->mark("load");
          webkit_web_view_load_uri(host->view_.get(), state->address.c_str());
        }
      },
      pending);
}

bool WebWindow::Impl::createContext(std::string& error) {
  // A workspace with attachments outgrows WebKit's default 1 GiB per origin.
  dataManager_ = GRef<WebKitWebsiteDataManager>::adopt(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
      WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", dataDir_.c_str(), "base-cache-directory",
      cacheDir_.c_str(), "origin-storage-ratio", 0.5, nullptr)));
  if (!dataManager_) {
    error = "cannot open the website data store";
    return false;
  }
  webkit_website_data_manager_set_itp_enabled(dataManager_.get(), FALSE);
  context_ = GRef<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(dataManager_.get()));
  if (!context_) {
    error = "cannot create the web context";
    return false;
  }
  auto* context = context_.get();
  // One long-lived document: no page cache, but a memory cache, so what the start document
  // preloads (its fonts) is still there when the first layout asks for it. Without one
  // ("document viewer") every preload was fetched a second time, and the first paint of text
  // waited for its font's second request. The idle memory is the same either way.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);

  const auto languages = preferredLanguages();
  std::vector<const char*> tags;
  tags.reserve(languages.size() + 1);
  for (const auto& tag : languages) tags.push_back(tag.c_str());
  tags.push_back(nullptr);
  webkit_web_context_set_preferred_languages(context, tags.data());

  const std::string scheme(policy::kAppScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), onSchemeRequest, this, nullptr);
  auto* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  signals_.connect(context, "download-started", G_CALLBACK(onDownloadStarted), this);
  signals_.connect(context, "initialize-notification-permissions", G_CALLBACK(onInitializeNotifications), this);
  if (settings_.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    signals_.connect(context, "automation-started", G_CALLBACK(onAutomationStarted), this);
  }
  return true;
}

void WebWindow::Impl::createContentManager() {
  content_ = GRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  auto* content = content_.get();
  const auto marker = app::hostMarkerScript(platformName(), settings_.version);
  GUnique<WebKitUserScript> markerScript(webkit_user_script_new(
      marker.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content, markerScript.get());

  // The link script and its channel live in their own world: page script sees neither.
  const std::string world(app::kLinkWorld);
  const std::string channel(app::kOpenChannel);
  const auto links = app::outsideLinkScript("(href) => window.webkit.messageHandlers." + channel + ".postMessage(href)");
  GUnique<WebKitUserScript> linkScript(webkit_user_script_new_for_world(
      links.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world.c_str(),
      nullptr, nullptr));
  webkit_user_content_manager_add_script(content, linkScript.get());
  const std::string detailed = "script-message-received::" + channel;
  signals_.connect(content, detailed.c_str(), G_CALLBACK(onLinkMessage), this);
  webkit_user_content_manager_register_script_message_handler_in_world(content, channel.c_str(), world.c_str());

  if (settings_.readyLog.empty()) return;
  const std::string readyWorld(app::kReadyWorld);
  const std::string readyChannel(app::kReadyChannel);
  const auto beacon =
      app::readyBeaconScript("(marks) => window.webkit.messageHandlers." + readyChannel + ".postMessage(marks)");
  GUnique<WebKitUserScript> beaconScript(webkit_user_script_new_for_world(
      beacon.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      readyWorld.c_str(), nullptr, nullptr));
  webkit_user_content_manager_add_script(content, beaconScript.get());
  const std::string readyDetailed = "script-message-received::" + readyChannel;
  signals_.connect(content, readyDetailed.c_str(), G_CALLBACK(onReadyMessage), this);
  webkit_user_content_manager_register_script_message_handler_in_world(content, readyChannel.c_str(),
                                                                        readyWorld.c_str());
}

void WebWindow::Impl::setIcons() {
  std::vector<GRef<GdkPixbuf>> pixbufs;
  for (const char* key : kIconKeys) {
    if (const auto* entry = settings_.icons.find(key)) {
      if (auto pixbuf = loadPixbuf(*entry)) pixbufs.push_back(std::move(pixbuf));
    }
  }
  GList* list = nullptr;
  for (const auto& pixbuf : pixbufs) list = g_list_append(list, pixbuf.get());
  GUnique<GList> owned(list);
  gtk_window_set_default_icon_list(owned.get());
  gtk_window_set_icon_list(GTK_WINDOW(window_.get()), owned.get());
}

bool WebWindow::Impl::create(std::string& error) {
  g_set_prgname(std::string(app::kApplicationId).c_str());
  g_set_application_name(record_.title.c_str());
  if (!createContext(error)) return false;
  createContentManager();

  auto* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_default_charset(settings, "utf-8");
  webkit_settings_set_user_agent_with_application_details(settings, "Tesk", settings_.version.c_str());
  enableFeatures(settings, {"StorageAPI", "StorageAPIEstimate"});  // navigator.storage.estimate()
  // The app draws its own flat views and one 2D canvas: without the GL compositor the
  // web process and this one load no GL driver, start sooner and hold about a third
  // less private memory (about 115 MiB less on a software-GL desktop).
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // One document for the life of the window (routes are fragments): nothing to keep
  // for back and forward. Nothing in the app uses WebGL, a camera or peer connections.
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, FALSE);
  webkit_settings_set_enable_webrtc(settings, FALSE);
  webkit_settings_set_enable_site_specific_quirks(settings, FALSE);
  auto settingsRef = GRef<WebKitSettings>::adopt(settings);

  auto* viewWidget = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                                             content_.get(), "settings", settings, "is-controlled-by-automation",
                                             settings_.automation ? TRUE : FALSE, nullptr));
  if (viewWidget == nullptr) {
    error = "cannot create the web view";
    return false;
  }
  view_ = GRef<WebKitWebView>::retain(WEBKIT_WEB_VIEW(viewWidget));
  auto* view = view_.get();
  signals_.connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
  signals_.connect(view, "create", G_CALLBACK(onCreate), this);
  signals_.connect(view, "permission-request", G_CALLBACK(onPermission), this);
  signals_.connect(view, "show-notification", G_CALLBACK(onShowNotification), this);
  signals_.connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
  signals_.connect(view, "context-menu", G_CALLBACK(onContextMenu), this);
  signals_.connect(view, "load-failed", G_CALLBACK(onLoadFailed), this);
  signals_.connect(view, "load-changed", G_CALLBACK(onLoadChanged), this);
  // WebKit asks to close the view (a driver ending its session); page script cannot,
  // as WebKit only lets it close windows it opened itself.
  signals_.connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                     auto* host = static_cast<Impl*>(self);
                     if (host->window_) gtk_widget_destroy(host->window_.get());
                   }),
                   this);

  auto* windowWidget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (windowWidget == nullptr) {
    error = "cannot create the window";
    return false;
  }
  window_ = GRef<GtkWidget>::retain(windowWidget);
  auto* window = GTK_WINDOW(windowWidget);
  gtk_window_set_title(window, record_.title.c_str());
  gtk_window_set_role(window, record_.label.c_str());
  gtk_window_set_default_size(window, record_.width, record_.height);
  GdkGeometry hints{};
  hints.min_width = record_.minWidth;
  hints.min_height = record_.minHeight;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_decorated(window, TRUE);
  gtk_window_set_deletable(window, TRUE);
  setIcons();
  // The application ends when its window goes.
  gtk_window_set_application(window, app_.get());

  gtk_container_add(GTK_CONTAINER(windowWidget), viewWidget);
  gtk_widget_show_all(windowWidget);
  gtk_window_present(window);
  gtk_widget_grab_focus(viewWidget);
  return true;
}

void WebWindow::Impl::serve(WebKitURISchemeRequest* request) const {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (uri == nullptr || !policy::isAppAddress(uri)) {
    GUnique<GError> error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  mark("request");
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto response = assets_->serve(path != nullptr ? path : "");
  if (!response) {
    GUnique<GError> error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "The app's files are damaged"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  // The GBytes holds a share of the body, dropped when WebKit is done reading.
  auto* body = new assets::WarmAssets::Body(std::move(response->body));
  GUnique<GBytes> bytes(g_bytes_new_with_free_func(
      (*body)->data(), (*body)->size(), [](gpointer data) { delete static_cast<assets::WarmAssets::Body*>(data); },
      body));
  auto stream = GRef<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto answer = GRef<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  const std::string type(response->mimeType);
  webkit_uri_scheme_response_set_content_type(answer.get(), type.c_str());
  webkit_uri_scheme_response_set_status(answer.get(), 200, nullptr);
  auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (response->withPolicy) {
    soup_message_headers_append(headers, "Content-Security-Policy", std::string(policy::contentSecurityPolicy()).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

void WebWindow::Impl::openOutside(const std::string& address) const {
  // Checked again here: the page's side of the channel is not trusted.
  if (!policy::isOutsideAddress(address)) {
    std::fprintf(stderr, "[host] refused to open an address outside the app\n");
    return;
  }
  if (!settings_.openLog.empty()) {
    std::ofstream log(settings_.openLog, std::ios::app | std::ios::binary);
    log << address << '\n';
    return;
  }
  g_app_info_launch_default_for_uri_async(
      address.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer) {
        GError* raw = nullptr;
        if (g_app_info_launch_default_for_uri_finish(result, &raw) == FALSE) {
          GUnique<GError> error(raw);
          std::fprintf(stderr, "[host] could not open the address: %s\n", error ? error->message : "unknown error");
        }
      },
      nullptr);
}

// Carries out a decision of the policy; false leaves the choice to WebKit.
bool WebWindow::Impl::apply(WebKitPolicyDecision* decision, policy::Decision choice, const std::string& address) const {
  switch (choice) {
    case policy::Decision::Load:
      webkit_policy_decision_use(decision);
      return true;
    case policy::Decision::Save:
      webkit_policy_decision_download(decision);
      return true;
    case policy::Decision::HandOut:
      openOutside(address);
      webkit_policy_decision_ignore(decision);
      return true;
    case policy::Decision::Refuse:
      webkit_policy_decision_ignore(decision);
      return true;
    case policy::Decision::LetEngineDecide:
      break;
  }
  return false;
}

bool WebWindow::Impl::decidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) const {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_main_frame_main_resource(response) == FALSE) return false;
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    const std::string address = uri != nullptr ? uri : "";
    return apply(decision, policy::mainFrameResponseDecision(address), address);
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  auto* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string address = uri != nullptr ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return apply(decision, policy::newWindowDecision(address), address);
  }
  return apply(decision, policy::navigationDecision(address), address);
}

// Navigation actions do not say which frame they are for, so an outside address in
// the main frame is stopped by the main-frame rules before its request and handed
// out here (or, should the rules be missing, at its response, or here when it cannot
// load). Either way the app stays in the window and no error page replaces it.
gboolean WebWindow::Impl::onLoadFailed(WebKitWebView*, WebKitLoadEvent, const gchar* uri, GError* error, gpointer self) {
  const std::string address = uri != nullptr ? uri : "";
  if (policy::isAppAddress(address)) return FALSE;
  // The main-frame rules stop outside documents before any request: those are still handed out.
  const bool blockedByRules = error != nullptr && error->domain == WEBKIT_POLICY_ERROR && error->code == kBlockedByRulesCode;
  const bool refusedHere = error != nullptr && error->domain == WEBKIT_POLICY_ERROR && !blockedByRules;
  const bool cancelled = error != nullptr && g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
  if (policy::handOutAfterLoadFailure(address, refusedHere, cancelled)) {
    static_cast<Impl*>(self)->openOutside(address);
  }
  return TRUE;
}

// The last guard for the main frame: about: addresses have no response to stop,
// so when the main frame commits anything but the app, the app is opened again.
// Its data is in the web view's storage, so nothing is lost.
void WebWindow::Impl::onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  const char* uri = webkit_web_view_get_uri(view);
  const std::string address = uri != nullptr ? uri : "";
  if (event == WEBKIT_LOAD_COMMITTED && !policy::isAppAddress(address)) {
    std::fprintf(stderr, "[host] the window left the app; opening it again\n");
    webkit_web_view_load_uri(view, std::string(policy::kStartAddress).c_str());
  }
}

GtkWidget* WebWindow::Impl::onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr && policy::newWindowDecision(uri) == policy::Decision::HandOut) {
    static_cast<Impl*>(self)->openOutside(uri);
  }
  return nullptr;
}

void WebWindow::Impl::onLinkMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (value == nullptr || jsc_value_is_string(value) == FALSE) return;
  GUnique<char> text(jsc_value_to_string(value));
  if (text) static_cast<Impl*>(self)->openOutside(text.get());
}

void WebWindow::Impl::onReadyMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (value == nullptr || jsc_value_is_string(value) == FALSE) return;
  GUnique<char> text(jsc_value_to_string(value));
  if (!text) return;
  auto* host = static_cast<Impl*>(self);
  std::ofstream log(host->settings_.readyLog, std::ios::app | std::ios::binary);
  log << host->moments_.annotate(text.get()) << '\n';
}

gboolean WebWindow::Impl::onPermission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  const char* uri = webkit_web_view_get_uri(view);
  const bool fromApp = uri != nullptr && policy::isAppAddress(uri);
  // Reminders need notifications; nothing else is granted. Reading the clipboard from
  // script is refused: the request does not say which frame asks, so an embedded
  // page could read it, and the editor's own paste needs no permission.
  if (fromApp && WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

// The app's own notifications are on from the start of every run, as the desktop's
// settings (not a browser prompt) are where a user turns them off. WebKit forgets
// grants between runs, so without this reminders would need "Turn on" each launch.
void WebWindow::Impl::onInitializeNotifications(WebKitWebContext* context, gpointer) {
  const std::string app = std::string(policy::kAppScheme) + "://" + std::string(policy::kAppHost) + "/";
  const GUnique<WebKitSecurityOrigin> origin(webkit_security_origin_new_for_uri(app.c_str()));
  // The list borrows the origin; g_list_free drops only the list.
  const GUnique<GList> allowed(g_list_append(nullptr, origin.get()));
  webkit_web_context_initialize_notification_permissions(context, allowed.get(), nullptr);
}

gboolean WebWindow::Impl::onShowNotification(WebKitWebView*, WebKitNotification* notification, gpointer self) {
  auto* host = static_cast<Impl*>(self);
  // Disconnected by GLib when the window goes, so a late click is harmless.
  g_signal_connect_object(notification, "clicked", G_CALLBACK(gtk_window_present), host->window_.get(),
                          G_CONNECT_SWAPPED);
  return FALSE;  // WebKit shows it
}

void WebWindow::Impl::onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                             gpointer self) {
  auto* host = static_cast<Impl*>(self);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || host->crashReloads_ >= kMaxCrashReloads) return;
  ++host->crashReloads_;
  std::fprintf(stderr, "[host] the web process ended unexpectedly; reloading\n");
  webkit_web_view_load_uri(view, std::string(policy::kStartAddress).c_str());
}

gboolean WebWindow::Impl::onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                        gpointer) {
  // Browser navigation and extra windows make no sense in a one-window app.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  GUnique<GList> owned(items);
  for (GList* it = items; it != nullptr; it = it->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(it->data);
    switch (webkit_context_menu_item_get_stock_action(item)) {
      case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
      case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
      case WEBKIT_CONTEXT_MENU_ACTION_STOP:
      case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
      case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
        webkit_context_menu_remove(menu, item);
        break;
      default:
        break;
    }
  }
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

void WebWindow::Impl::onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  auto* host = static_cast<Impl*>(self);
  GUnique<WebKitApplicationInfo> info(webkit_application_info_new());
  webkit_application_info_set_name(info.get(), "Tesk");
  webkit_application_info_set_version(info.get(), 0, 2, 0);
  webkit_automation_session_set_application_info(session, info.get());
  host->signals_.connect(session, "create-web-view", G_CALLBACK(onAutomationCreateView), host);
}

// --- Downloads ---------------------------------------------------------------

std::string WebWindow::Impl::downloadFolder(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder != nullptr) return folder;
  return joinPath(g_get_home_dir(), "Downloads");
}

void WebWindow::Impl::startDownload(WebKitDownload* download) {
  auto* state = new DownloadState{this, alive_, {}, {}, {}};
  g_object_set_data_full(G_OBJECT(download), "tesk-download", state,
                         [](gpointer data) { delete static_cast<DownloadState*>(data); });
  webkit_download_set_allow_overwrite(download, FALSE);
  g_signal_connect(download, "decide-destination",
                   G_CALLBACK(+[](WebKitDownload* d, gchar* suggested, gpointer data) -> gboolean {
                     auto* s = static_cast<DownloadState*>(data);
                     if (!*s->alive) return FALSE;
                     return s->host->chooseDestination(*s, suggested, d) ? TRUE : FALSE;
                   }),
                   state);
  g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError* error, gpointer data) {
                     auto* s = static_cast<DownloadState*>(data);
                     s->failure = error != nullptr ? error->message : "The download failed";
                   }),
                   state);
  g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer data) {
                     auto* s = static_cast<DownloadState*>(data);
                     if (*s->alive) s->host->finishDownload(*s);
                   }),
                   state);
}

bool WebWindow::Impl::chooseDestination(DownloadState& state, const char* suggested, WebKitDownload* download) {
  const auto target = planner_.reserve(suggested != nullptr ? suggested : "");
  GUnique<char> uri(target ? g_filename_to_uri(target->path.c_str(), nullptr, nullptr) : nullptr);
  if (!uri) {
    if (target) planner_.release(target->name);
    state.failure = "The download folder " + planner_.folder() + " cannot take the file";
    webkit_download_cancel(download);
    return true;
  }
  state.name = target->name;
  state.path = target->path;
  webkit_download_set_destination(download, uri.get());
  return true;
}

void WebWindow::Impl::finishDownload(DownloadState& state) {
  if (!state.name.empty()) planner_.release(state.name);
  if (!state.failure.empty()) std::fprintf(stderr, "[host] download failed: %s\n", state.failure.c_str());
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&builder, "{sv}", "path", g_variant_new_string(state.path.c_str()));
  g_variant_builder_add(&builder, "{sv}", "name", g_variant_new_string(state.name.c_str()));
  g_variant_builder_add(&builder, "{sv}", "error", g_variant_new_string(state.failure.c_str()));
  // The values travel as arguments, never spliced into the script text.
  const std::string body = "const detail = error ? { path: null, name, error } : { path, name };\n"
                           "window.dispatchEvent(new CustomEvent('" + std::string(app::kDownloadEvent) +
                           "', { detail: Object.freeze(detail) }));";
  webkit_web_view_call_async_javascript_function(
      view_.get(), body.c_str(), -1, g_variant_builder_end(&builder), nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer) {
        GError* raw = nullptr;
        auto value = GRef<JSCValue>::adopt(
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw));
        GUnique<GError> error(raw);
        if (error) std::fprintf(stderr, "[host] could not tell the page about a download: %s\n", error->message);
      },
      nullptr);
}

// --- WebWindow -----------------------------------------------------------------

WebWindow::WebWindow() = default;
WebWindow::~WebWindow() = default;

bool WebWindow::initPlatform(int& argc, char**& argv) { return gtk_init_check(&argc, &argv) != FALSE; }

const char* WebWindow::platformName() noexcept { return "linux"; }

bool WebWindow::create(const WindowRecord& record, const HostSettings& settings, std::string& error) {
  if (impl_) {
    error = "the window already exists";
    return false;
  }
  if (record.width < record.minWidth || record.height < record.minHeight || record.minWidth <= 0 ||
      record.minHeight <= 0) {
    error = "the window record's sizes are inconsistent";
    return false;
  }
  if (settings.assets.find("/index.html") == nullptr) {
    error = "the packed front-end has no start document";
    return false;
  }
  impl_ = std::make_unique<Impl>(record, settings);
  return true;
}

int WebWindow::run(std::string& error) {
  if (!impl_) {
    error = "the window was not created";
    return 1;
  }
  const int status = impl_->run(error);
  impl_.reset();
  return status;
}

}  // namespace tesk::platform
