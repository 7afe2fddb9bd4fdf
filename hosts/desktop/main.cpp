// The desktop host: plays Wyrmwing in a window, or headless for scripts, screenshots and tests.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "engine/assets/ContentFiles.h"
#include "engine/assets/PackManifest.h"
#include "engine/audio/sdl/SdlAudio.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/JavaSide.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "game/app/GameRuntime.h"
#include "hosts/desktop/Cli.h"
#include "hosts/desktop/DirectorTarget.h"
#include "hosts/desktop/DisplayCheck.h"
#include "hosts/desktop/ExitQuestion.h"
#include "hosts/desktop/FrameStats.h"
#include "hosts/desktop/GameLaunch.h"
#include "hosts/desktop/HostLoop.h"
#include "hosts/desktop/LogBook.h"
#include "hosts/desktop/PathCheck.h"
#include "hosts/desktop/Screen.h"
#include "hosts/desktop/ScriptFile.h"
#include "hosts/desktop/SimulatedJavaSide.h"
#include "hosts/desktop/StopSignals.h"
#include "hosts/desktop/VirtualClock.h"
#include "hosts/desktop/drive/Autoplay.h"
#include "hosts/battle/BattleEntry.h"
#include "hosts/battle/BattleKeys.h"
#include "hosts/desktop/drive/Monkey.h"
#include "hosts/desktop/drive/ScriptRunner.h"
#include "hosts/desktop/gallery/Gallery.h"

namespace fs = std::filesystem;
using namespace host;

namespace {

constexpr int kWidth = 1067, kHeight = 640;
// The bot's and the monkey's own seed when --seed gives none.
constexpr uint32_t kBotSeed = 1;

// The bot's and the frame figures' lines, on stdout as they come.
void printLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int fail(int status, const std::string& message) {
    std::fprintf(stderr, "wyrmwing: %s\n", message.c_str());
    return status;
}

// A pack whose manifest lists files it holds none of is some other folder.
std::string packRefusal(const std::string& root) {
    kite::ContentFiles pack;
    pack.setRoot(root);
    pack.setSearchPaths({"hd"});
    return kite::PackManifest::read(pack).refusal(pack);
}

bool hasPack(const fs::path& root) {
    return contentFolderProblem(root.string()).empty();
}

// The build tree that holds the generated pack: found from the program's own place, so a moved
// build tree still works, else where it was built.
std::string defaultContentRoot() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = (exe.parent_path() / WYRMWING_CONTENT_FROM_EXE).lexically_normal();
        if (hasPack(beside)) return beside.string();
    }
    return WYRMWING_CONTENT_ROOT;
}

// Shows the gallery as the running scene; null if it cannot be made.
Gallery* startGallery() {
    Gallery* gallery = Gallery::create();
    if (!gallery) return nullptr;
    kite::Scene* scene = kite::Scene::create();
    scene->addChild(gallery);
    kite::Director::shared().start(scene);
    return gallery;
}

void pageWithArrows(Gallery* gallery, ArrowKey key) {
    switch (key) {
        case ArrowKey::Left:
            gallery->previousPage();
            break;
        case ArrowKey::Right:
            gallery->nextPage();
            break;
        case ArrowKey::Up:
            gallery->previousSection();
            break;
        case ArrowKey::Down:
            gallery->nextSection();
            break;
    }
}

// Everything a run needs, made in order and taken down in the reverse.
int play(const Options& o, const std::string& contentRoot, const std::string& saveDir,
         const InputScript& script, LogBook& log) {
    kite::MainThreadQueue::shared().setMainThread(std::this_thread::get_id());
    kite::Director& director = kite::Director::shared();
    director.files().setRoot(contentRoot);
    director.files().setSearchPaths({"hd"});

    if (!game_runtime::setSaveDirectory(saveDir))
        kite::warn("host: no save store in %s; progress will not be kept", saveDir.c_str());
    // Two programs on one save would each overwrite what the other keeps.
    if (const kite::KeyValueStore* store = director.store();
        store && store->keeping() == kite::KeyValueStore::Keeping::kInUse)
        return fail(2, "the save in " + saveDir + " is in use by another program");
    if (!log.keepIn(saveDir))
        kite::warn("host: cannot keep a log in %s: %s", saveDir.c_str(), std::strerror(errno));

    std::string why;
    std::unique_ptr<Screen> screen = Screen::open(o.renderer, o.headless, kWidth, kHeight, why);
    if (!screen) return fail(o.headless ? 1 : 2, why);
    director.setRenderer(&screen->renderer());
    director.setWindowPixels(screen->outputSize());

    kite::SdlAudio audio(director.files());
    director.setAudio(&audio);

    VirtualClock clock;
    HostLoop loop({.window = !o.headless, .frameLimit = o.monkey ? o.monkey : o.frames, .speed = o.speed},
                  *screen, clock);
    std::optional<Monkey> monkey;
    // A window asks the player, as a phone does; --on-exit answers for them. A script, the bot or the
    // monkey at the controls would wait for an answer nobody gives, so they leave.
    const bool playerAtControls = !o.headless && o.script.empty() && !o.autoplay && !o.monkey;
    const ExitQuestion leave = o.onExit           ? answerWith(*o.onExit)
                               : playerAtControls ? askInMessageBox(screen->window())
                                                  : answerWith(ExitAnswer::Leave);
    SimulatedJavaSide java(o.sound, o.pay, clock, {leave, [&loop, &monkey] {
                                                       if (monkey)
                                                           monkey->exitAsked();
                                                       else
                                                           loop.requestQuit();
                                                   }},
                           saveDir);
    java.setLanguage(o.language);
    kite::setJavaSide(&java);

    int status = 0;
    kite::RefPtr<Gallery> gallery;
    if (o.gallery) {
        gallery = startGallery();
        if (!gallery) status = fail(1, "the gallery could not be made");
    } else if (!launchGame(director.windowPixels(), java)) {
        status = fail(1, "the game did not start (see the log above)");
    } else if (o.battle && !o.autoplay && !enterBattle(*o.battle)) {
        // The first menu has loaded the saves by now: the battle starts from the player's record.
        status = fail(1, "the battle on level " + std::to_string(*o.battle) + " could not be made");
    }
    BattleKeys battleKeys;
    std::optional<FrameStats> stats;
    if (o.frameStats) {
        stats.emplace(director, printLine);
        loop.setFrameStats(&*stats);
    }
    std::optional<Autoplay> autoplay;
    if (gallery) {
        loop.setArrowKeys([g = gallery.get()](ArrowKey key) { pageWithArrows(g, key); });
    } else if (o.autoplay && status == 0) {
        // From the main menu through the whole game, or every battle on the level --battle names.
        const Autoplay::Settings settings{
            .battles = *o.autoplay,
            .level = o.battle.value_or(kFirstLevel),
            .campaign = !o.battle,
            .seed = o.seed ? static_cast<uint32_t>(*o.seed) : kBotSeed,
        };
        autoplay.emplace(settings, battleKeys, printLine, [&loop] { loop.requestQuit(); });
        autoplay->setBattleWatch(stats ? &*stats : nullptr);
        if (!autoplay->start()) status = 1;
        loop.setGameKeys(&*autoplay);
    } else if (o.monkey && status == 0) {
        monkey.emplace(
            Monkey::Settings{.seed = o.seed ? static_cast<uint32_t>(*o.seed) : kBotSeed}, battleKeys,
            [](const std::string& line) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            },
            [&loop] { loop.requestQuit(); });
        loop.setGameKeys(&*monkey);
    } else {
        loop.setGameKeys(&battleKeys);
    }

    DirectorTarget target(screen->renderer(), log, gallery ? nullptr : &battleKeys);
    std::optional<ScriptRunner> runner;
    if (!o.script.empty()) {
        runner.emplace(script.commands, o.script, target, kFrameSeconds);
        loop.setScript(&*runner);
    }
    if (status == 0) {
        status = loop.run();
        if (runner && runner->failed()) fail(1, runner->failure());
        if (autoplay) std::printf("%s\n", autoplay->summary().c_str());
        if (monkey && monkey->finish() != 0 && status == 0) status = 1;
    }

    if (o.headless && !o.screenshot.empty()) director.drawScene();  // headless frames are drawn on demand
    if (!o.screenshot.empty() && !target.saveScreenshot(o.screenshot))
        status = fail(1, "cannot save the screenshot " + o.screenshot);
    if (!o.dump.empty() && !target.saveDump(o.dump)) status = fail(1, "cannot write the tree dump " + o.dump);

    monkey.reset();  // before the store it hears closes
    kite::setJavaSide(nullptr);
    gallery = kite::RefPtr<Gallery>();
    director.reset();
    director.setRenderer(nullptr);
    director.setAudio(nullptr);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const CliOutcome cli = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cli.options) {
        std::fprintf(cli.exitCode == 0 ? stdout : stderr, "%s%s\n",
                     cli.exitCode == 0 ? "" : "wyrmwing: ", cli.message.c_str());
        return cli.exitCode;
    }
    const Options& o = *cli.options;
    // Ours, not SDL's: SDL would turn them into a quit event that a headless run never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    stop_signals::install();
    // Before anything else draws a random number, so a scripted run replays exactly.
    if (o.seed)
        srand48(*o.seed);
    else if (o.monkey)
        srand48(kBotSeed);
    if (o.today) kite::setCalendarSource([d = *o.today] { return d; });

    // Checked before the run, so that a long one does not end in a file it cannot write.
    for (const auto& [flag, file] : {std::pair{"--screenshot", &o.screenshot}, std::pair{"--dump", &o.dump}})
        if (!file->empty())
            if (const std::string why = outputFileProblem(*file); !why.empty())
                return fail(2, std::string(flag) + " " + *file + ": " + why);
    InputScript script;
    if (!o.script.empty()) {
        script = loadScript(o.script);
        if (!script.ok()) return fail(2, script.error);
    }
    const std::string contentRoot = o.content.empty() ? defaultContentRoot() : o.content;
    if (const std::string why = contentFolderProblem(contentRoot); !why.empty())
        return fail(2, o.content.empty() ? "no content pack in " + contentRoot + " (" + why +
                                               "): build the 'content' target"
                                         : "--content " + o.content + ": " + why);
    if (const std::string why = packRefusal(contentRoot); !why.empty())
        return fail(2, "content pack refused: " + why);
    // Checked before anything is made on disk: a run that cannot show itself leaves nothing behind.
    if (!o.headless) {
        const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        const std::string why = windowProblem(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                              video ? SDL_GetCurrentVideoDriver() : nullptr);
        if (!why.empty()) {
            SDL_Quit();
            return fail(2, why);
        }
    }
    std::string saveDir = o.saveDir.empty()
                              ? defaultSaveDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                              : o.saveDir;
    if (saveDir.empty()) return fail(2, "no home directory to keep saves in: give --save-dir DIR");
    if (const std::string why = saveDirectoryProblem(saveDir); !why.empty())
        return fail(2, (o.saveDir.empty() ? "the save directory " : "--save-dir ") + saveDir + ": " + why);
    // The store takes absolute folders only, so a relative --save-dir is taken from here.
    saveDir = fs::absolute(saveDir).lexically_normal().string();

    LogBook log(o.verbose);
    if (!o.log.empty() && !log.copyTo(o.log))
        return fail(2, "--log " + o.log + ": cannot write it: " + std::strerror(errno));
    // Headless runs make no sound and need no sound card; SDL_AUDIODRIVER still wins when set.
    if (o.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);

    int status = play(o, contentRoot, saveDir, script, log);
    SDL_Quit();
    // A signal that came while the run was being set up or taken down still ends it as asked.
    if (const int signal = stop_signals::caught()) status = stop_signals::exitStatus(signal);
    return status;
}
