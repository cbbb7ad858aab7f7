/*
 * Assembles the world for one run and then drives it. Start goes through a fixed order: trace,
 * asset folders, store and services, render backend, sound and video, language, component types,
 * and last the first scene or a sandbox. Step, SetSuspended, SaveScreenshot and Finish then act on
 * that same world. The world owns its services, so the host looks most of them up when needed and
 * keeps only a borrowed window pointer. When Start fails it leaves its reason in `error`, and the
 * destructor clears away whatever was set up.
 */
#include "app/game_host.h"

#include "app/draw_interpolation.h"
#include "app/run_language.h"
#include "app/sandbox_components.h"

#include <cstdlib>

#include "engine/assets/asset_database.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/core/quit_request.h"
#include "engine/audio/install_audio.h"
#include "engine/physics/physics2d.h"
#include "engine/render/headless_surface.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/tween/tweens.h"
#include "engine/ui/event_system.h"
#include "engine/video/video_system.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/core/log.h"
#include "engine/store/preferences.h"
#include "game/services/device_services.h"
#include "game/services/local_analytics.h"
#include "game/services/remote_config.h"
#include "game/services/scripted_ad_provider.h"
#include "game/flow/boot.h"
#include "game/state/local_store.h"
#include "game/support/runtime.h"

namespace app {

// Each variable is tested for a first character as well as for null, so one set to nothing counts
// as unset and the next choice is tried. The last resort depends on the folder the program was
// started from.
std::filesystem::path GameHost::DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "longreach";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "longreach";
  return std::filesystem::current_path() / "longreach-data";
}

// Builds the list in two independent steps: at most one main asset folder, then at most one folder
// of generated assets after it. Either step may find nothing, so the list can come back empty.
std::vector<std::filesystem::path> GameHost::DefaultAssetRoots() {
  namespace fs = std::filesystem;
  std::vector<fs::path> roots;
  std::error_code ec;
  // With an error code, read_symlink gives an empty path instead of throwing. An empty exeDir
  // skips both the climb below and the lookup beside the binary.
  fs::path exeDir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  // $LR_ASSETS, else ./assets, else the source tree the binary was built from (build/, build/release/).
  if (const char* a = std::getenv("LR_ASSETS"); a && *a) {
    roots.emplace_back(a);
  } else if (fs::is_directory("assets", ec)) {
    roots.emplace_back(fs::absolute("assets", ec));
  } else {
    // Climbs from the binary's folder towards the root and stops at the first folder that looks
    // like the source tree. With the binary in /src/build/release and only /src holding a
    // CMakeLists.txt, it passes two folders and adds /src/assets. A CMakeLists.txt ends the climb
    // even when no assets folder stands beside it.
    for (fs::path up = exeDir; !up.empty() && up != up.root_path(); up = up.parent_path())
      if (fs::is_directory(up / "assets" / "Levels", ec) || fs::is_regular_file(up / "CMakeLists.txt", ec)) {
        if (fs::is_directory(up / "assets", ec)) roots.push_back(up / "assets");
        break;
      }
  }
  // Generated assets (synthesised sounds) live next to the binary.
  if (const char* g = std::getenv("LR_GENERATED_ASSETS"); g && *g) {
    roots.emplace_back(g);
  } else if (!exeDir.empty() && fs::is_directory(exeDir / "assets", ec)) {
    roots.push_back(exeDir / "assets");
  }
  return roots;
}

GameHost::GameHost(const Options& options) : options_(options), world_(std::make_unique<engine::World>(options.seed)) {}

GameHost::~GameHost() {
  // The world goes first, by hand, because trace_ is declared after world_ and would otherwise be
  // destroyed before it, while the world's trace still points at that stream. The game's world
  // pointer is cleared only once the objects are gone.
  world_.reset();
  game::SetWorld(nullptr);
  game::ResetGameState();
}

bool GameHost::Start(bool headless, std::string& error) {
  engine::World& w = *world_;
  game::SetWorld(&w);
  // Done before the services are added, so that whatever they trace while starting already reaches
  // the file. An existing file is emptied.
  if (!options_.traceFile.empty()) {
    trace_.open(options_.traceFile, std::ios::out | std::ios::trunc);
    if (!trace_) {
      error = "cannot write the trace file '" + options_.traceFile + "'";
      return false;
    }
    w.trace().SetOutput(&trace_);
  }

  std::vector<std::filesystem::path> roots;
  // Folders given by tools win and are used exactly as listed. A single --assets folder is joined
  // only by $LR_GENERATED_ASSETS; the assets folder beside the binary is considered only by
  // DefaultAssetRoots.
  if (!options_.assetRoots.empty()) {
    roots.assign(options_.assetRoots.begin(), options_.assetRoots.end());
  } else if (!options_.assetsDir.empty()) {
    roots.emplace_back(options_.assetsDir);
    if (const char* g = std::getenv("LR_GENERATED_ASSETS"); g && *g) roots.emplace_back(g);
  } else {
    roots = DefaultAssetRoots();
  }
  engine::Assets::Install(w, roots);

  auto& prefs = w.AddService<engine::Preferences>(&w.trace());
  // One folder serves the preferences, the game's app data and the local analytics, so --data-dir
  // moves all three together.
  std::filesystem::path dataDir = options_.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options_.dataDir);
  prefs.Open(dataDir);
  game::SetAppDataFolder(dataDir);
  w.AddService<engine::net::Http>();
  // A person at a window watches the drawn test ads; a headless run fills nothing unless asked.
  game::InstallAdProvider(options_.ads.empty() && !headless ? "simulated" : options_.ads);
  // Started by the services manager once the services platform is available.
  game::InstallLocalAnalytics(w, dataDir);
  // The option wins over the environment variable. With neither, an empty source is still passed
  // on.
  std::string remoteConfig = options_.remoteConfig;
  if (remoteConfig.empty())
    if (const char* env = std::getenv("LONGREACH_REMOTE_CONFIG"); env) remoteConfig = env;
  game::SetRemoteConfigSource(remoteConfig);

  auto& input = w.AddService<engine::Input>(&w.trace());
  w.AddService<engine::QuitRequest>();
  w.AddService<engine::ui::EventSystem>(w);
  w.AddService<engine::Tweens>(w);
  w.AddService<engine::Physics2D>(w);
  std::unique_ptr<engine::RenderBackend> backend;
  if (headless) {
    backend = engine::HeadlessSurface::Create(options_.width, options_.height, &error);
  } else {
    engine::Window::Options wo;
    wo.width = options_.width;
    wo.height = options_.height;
    wo.fitDisplay = !options_.sizeGiven;
    wo.requireDisplay = true;
    // The AssetDatabase must already be in the world here, which is why the assets are installed
    // long before the window. Without a matching icon, iconFile is left alone.
    if (auto icon = w.Get<engine::AssetDatabase>()->Resolve("Icon/longreach", {".svg", ".png"})) wo.iconFile = icon->string();
    auto window = engine::Window::Create(wo, &error);
    if (window) {
      window->SetInput(&input);
      // Only borrowed: ownership moves through `backend` into the RenderSystem below, so the
      // pointer must not be used after the world is gone.
      window_ = window.get();
    }
    backend = std::move(window);
  }
  if (!backend) {
    // The window's reasons are whole lines ("no display to open a window on ..."); the surface's
    // need saying what failed.
    if (headless) error = "cannot open the headless surface: " + error;
    // Lets the caller tell a missing window from the other failures, which runner.h gives a
    // different exit status.
    windowFailed_ = !headless;
    return false;
  }
  // After the window: a run that has none ends before it touches the sound device.
  engine::InstallAudio(w, headless ? engine::AudioOutput::Silent : engine::AudioOutput::Device);
  // Headless, videos hold their first frame: screenshots and traces do not hang on a thread.
  engine::InstallVideo(w, headless ? engine::VideoMode::FirstFrame : engine::VideoMode::Play);
  auto& render = w.AddService<engine::RenderSystem>(w, std::move(backend));
  // Headless, a frame is drawn only when a screenshot wants it: the run stays fast.
  if (headless) render.SetAutoRender(false);
  else InterpolateBodies(w);

  // Once the run is sure to start (a refused start says one line and nothing more).
  const RunLanguage language = ChooseRunLanguage(options_.lang);
  game::SetLanguage(language.language);
  engine::log::Info(std::string("language: ") + game::LanguageCode(language.language) + " (" + language.source + ")");

  game::RegisterAllComponents(w.types());

  // The sandbox types are registered only for a sandbox run, and before its prefab is loaded. This
  // branch returns early, so --level and the first scene play no part in a sandbox.
  if (!options_.sandbox.empty()) {
    RegisterSandboxComponents(w.types());
    return StartSandbox(error);
  }
  if (options_.level) LocalStore::BiggestPlayLevel(*options_.level);
  game::BuildFirstScene(w);
  return true;
}

// Loads the prefab and builds it at the top of the world, with no parent. Both calls collect
// messages in `errors`; the first one is reported, and a general line stands in when there is
// none.
bool GameHost::StartSandbox(std::string& error) {
  auto* assets = world_->Get<engine::Assets>();
  std::vector<std::string> errors;
  auto prefab = assets ? assets->LoadPrefab("Sandbox/" + options_.sandbox, &errors) : nullptr;
  if (!prefab) {
    error = errors.empty() ? "no sandbox 'Sandbox/" + options_.sandbox + "' under the asset folders" : errors.front();
    return false;
  }
  if (!prefab->Instantiate(*world_, nullptr, &errors)) {
    error = errors.empty() ? "the sandbox '" + options_.sandbox + "' could not be built" : errors.front();
    return false;
  }
  // Set only after the prefab is built; Finish reads it to leave out the game's state line.
  sandbox_ = true;
  return true;
}

// Time that passes while suspended is dropped, not saved up, so the world does not leap forward
// afterwards.
void GameHost::Step(double realDelta) {
  if (!suspended_) world_->Step(realDelta);
}

void GameHost::SetSuspended(bool suspended) {
  // Repeated calls with the same value stop here, so the audio service hears only of real changes.
  if (suspended_ == suspended) return;
  suspended_ = suspended;
  if (auto* audio = world_->Get<engine::Audio>()) audio->SetSuspended(suspended);
}

bool GameHost::quitRequested() const {
  auto* quit = world_->Get<engine::QuitRequest>();
  return quit && quit->requested();
}

bool GameHost::SaveScreenshot(const std::string& file, std::string& error) {
  auto* render = world_->Get<engine::RenderSystem>();
  // With automatic drawing off, as in a headless run, no frame may have been drawn for this
  // moment, so one is drawn now.
  if (render && !render->autoRender()) render->RenderFrame();
  if (!render || !render->SaveScreenshot(file)) {
    error = "cannot write the screenshot '" + file + "'";
    return false;
  }
  return true;
}

void GameHost::Finish() {
  if (sandbox_) {
    trace_.flush();
    return;
  }
  // The state line has to be written before the flush to reach the file with it.
  game::TraceState(*world_);
  trace_.flush();
}

}  // namespace app
