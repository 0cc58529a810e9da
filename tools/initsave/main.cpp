// campus_initsave: builds the initial save from the campus scenes.
//
//   campus_initsave --assets DIR [--choices FILE] [--load]
//                   [--scene NAME [--id MAP] [--money X] [--unlocked | --locked] [--tasks N]]...
//                   [--diamond N] --out FILE [--verbose]
//
// Steps run in the order given. --load starts from the shipped initial save; every --scene appends
// one campus taken from that scene's "Environment", then the choices file's entry for the scene is
// applied, then the flags that follow it. Nothing is written unless every step succeeded.
#include <charconv>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DesignerChoices.h"
#include "engine/core/ContentError.h"
#include "engine/core/Log.h"
#include "foundation/Game.h"
#include "state/InitSaveProductor.h"

namespace {

// The exit code tells a calling script what went wrong: 1 for a step, a check or a write that
// failed, 2 for broken content, 3 for wrong arguments.
constexpr int kExitFailed = 1;
constexpr int kExitContent = 2;
constexpr int kExitUsage = 3;

constexpr const char* kUsage =
    "usage: campus_initsave --assets DIR [--choices FILE] [--load]\n"
    "                       [--scene NAME [--id MAP] [--money X] [--unlocked | --locked] [--tasks N]]...\n"
    "                       [--diamond N] --out FILE [--verbose]\n"
    "\n"
    "  --assets DIR     the game's assets folder (scenes and the current initial save)\n"
    "  --choices FILE   designer choices applied to each later --scene (built rooms, levels, money ...)\n"
    "  --load           start from the current Config/initSaveConfig instead of an empty save\n"
    "  --scene NAME     append a campus taken from scenes/NAME.json\n"
    "  --id MAP         the last campus's id (MapID name or number)\n"
    "  --money X        the last campus's starting money\n"
    "  --unlocked       the last campus is open from the start (--locked: it is not)\n"
    "  --tasks N        the last campus's number of mission slots\n"
    "  --diamond N      diamonds of a new player\n"
    "  --out FILE       where to write the new initial save\n"
    "  --verbose        show the log's information lines\n";

// One flag with its value, held in command-line order for Run; the value is empty for flags that
// take none.
struct Step {
    std::string flag, value;
};

// Leads to exit code 3. Thrown while main reads the arguments, it is shown with the full usage
// text; thrown from Run, only its message is shown.
class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Decides both whether main knows the flag and whether it takes the next argument as its value, so
// a new flag with a value must be listed here.
bool TakesValue(const std::string& flag) {
    static const std::set<std::string> withValue = {"--assets", "--choices", "--scene",   "--id",
                                                    "--money",  "--tasks",   "--diamond", "--out"};
    return withValue.count(flag) != 0;
}

// The whole text must be one number of type T: parsing "5x" ends before the last character, and so
// does "1.5" read as an int. Leading spaces are not skipped, and a number too large for T sets ec,
// so these are refused as well.
template <class T>
T Number(const Step& s, T min) {
    T v{};
    auto [end, ec] = std::from_chars(s.value.data(), s.value.data() + s.value.size(), v);
    if (ec != std::errc{} || end != s.value.data() + s.value.size() || v < min)
        throw UsageError(s.flag + ": expected a number of at least " + std::to_string(min) + ", got \"" +
                         s.value + "\"");
    return v;
}

// Names are tried before numbers. A number must use up the whole text and belong to a known MapID,
// so "2x" and an id outside the enumeration both end in the error.
Constant::MapID MapId(const Step& s) {
    if (auto id = Constant::FromName<Constant::MapID>(s.value)) return *id;
    int n = 0;
    auto [end, ec] = std::from_chars(s.value.data(), s.value.data() + s.value.size(), n);
    if (ec == std::errc{} && end == s.value.data() + s.value.size())
        if (auto id = Constant::FromInt<Constant::MapID>(n)) return *id;
    throw UsageError("--id: unknown campus \"" + s.value + "\"");
}

// The written file must be one the game can load: one record per campus, each a real campus.
bool CheckCampuses(const SaveStruct& data) {
    // Goes on after a problem, so one run shows them all. Campuses without an id are not put into
    // ids, hence two of them are reported as lacking an id and not as repeated.
    bool ok = true;
    std::set<Constant::MapID> ids;
    for (const auto& m : data.maps) {
        if (m.id == Constant::MapID::Default) {
            std::cerr << "campus_initsave: a campus has no id (give --id or an \"id\" choice)\n";
            ok = false;
        } else if (!ids.insert(m.id).second) {
            std::cerr << "campus_initsave: campus " << Constant::NameOrNumber(m.id) << " appears twice\n";
            ok = false;
        }
    }
    if (data.maps.empty()) {
        std::cerr << "campus_initsave: no campus to write (give --load or --scene)\n";
        ok = false;
    }
    return ok;
}

// Later steps overwrite earlier ones: after a choices file with 50 diamonds, --diamond 20 leaves
// 20. --choices sets the player's values at once, but its campus entries wait for each later
// --scene, and a second --choices replaces the first for the scenes after it.
int Run(const std::vector<Step>& steps, const std::filesystem::path& assets,
        const std::filesystem::path& out) {
    GameOptions options;
    options.assetsRoot = assets;
    Game game(options);  // the resources and the log; no scene is started
    InitSaveProductor productor;
    std::optional<DesignerChoices> choices;
    // Points into productor.data.maps, whose elements may move or be replaced when a campus is
    // appended or the save is loaded. So --scene sets it anew and --load clears it, which makes a
    // campus flag straight after --load a usage error.
    MapStruct* last = nullptr;
    auto lastCampus = [&](const Step& s) -> MapStruct& {
        if (!last) throw UsageError(s.flag + " needs a --scene before it");
        return *last;
    };

    for (const Step& s : steps) {
        if (s.flag == "--load") {
            if (!productor.LoadInitJson()) {
                std::cerr << "campus_initsave: cannot load the current initial save\n";
                return kExitFailed;
            }
            last = nullptr;
        } else if (s.flag == "--choices") {
            choices = DesignerChoices::Load(s.value);
            if (choices->diamond) productor.data.diamond = *choices->diamond;
            if (choices->guideStepId) productor.data.guideStepId = *choices->guideStepId;
        } else if (s.flag == "--scene") {
            auto result = productor.LoadSceneData(s.value);
            if (result == InitSaveProductor::SceneResult::NoEnvironment) {
                std::cerr << "campus_initsave: scene " << s.value << " has no node \"Environment\"\n";
                return kExitFailed;
            }
            if (result == InitSaveProductor::SceneResult::Incomplete) {
                std::cerr << "campus_initsave: scene " << s.value
                          << " lists objects that do not exist (see log)\n";
                return kExitFailed;
            }
            last = &productor.data.maps.back();
            // Applied at once, so that the campus flags after this --scene win: with money 1000 in
            // the file, a following --money 500 leaves 500.
            if (choices) choices->Apply(s.value, *last);
            // Having no entry is only worth a note: the campus keeps what the scene gave, and
            // later flags can still set the rest.
            if (!choices || !choices->HasCampus(s.value))
                std::cerr << "campus_initsave: note: no designer choices for " << s.value << "\n";
        } else if (s.flag == "--id") {
            lastCampus(s).id = MapId(s);
        } else if (s.flag == "--money") {
            lastCampus(s).money = Number<float>(s, 0.f);
        } else if (s.flag == "--unlocked" || s.flag == "--locked") {
            lastCampus(s).isUnLocked = s.flag == "--unlocked";
        } else if (s.flag == "--tasks") {
            // Replaces the slots from the scene or from "missionSlots" with N default ones.
            lastCampus(s).tasks.assign(Number<int>(s, 0), TaskStruct{});
        } else if (s.flag == "--diamond") {
            productor.data.diamond = Number<int>(s, 0);
        }
    }

    // Has to wait for the last step, since an --id comes after its --scene and the campus may have
    // no id until then.
    if (!CheckCampuses(productor.data)) return kExitFailed;
    if (!productor.SaveInitJson(out)) {
        std::cerr << "campus_initsave: cannot write " << out.string() << "\n";
        return kExitFailed;
    }
    std::cout << "campus_initsave: wrote " << out.string() << " (" << productor.data.maps.size()
              << " campuses)\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Step> steps;
    std::filesystem::path assets, out;
    bool verbose = false;
    try {
        for (int i = 1; i < argc; ++i) {
            std::string flag = argv[i];
            if (flag == "--help" || flag == "-h") {
                std::cout << kUsage;
                return 0;
            }
            static const std::set<std::string> bare = {"--load", "--unlocked", "--locked", "--verbose"};
            if (!TakesValue(flag) && !bare.count(flag)) throw UsageError("unknown argument \"" + flag + "\"");
            Step s{flag, {}};
            if (TakesValue(flag)) {
                if (i + 1 >= argc) throw UsageError(flag + " needs a value");
                // The next argument is taken as it stands, even with a leading dash, so --tasks -1
                // reaches Number and is refused there for being below 0.
                s.value = argv[++i];
            }
            // These three concern the whole run, so they may stand anywhere and the last value
            // given counts; the other flags become steps, whose order matters.
            if (flag == "--assets")
                assets = s.value;
            else if (flag == "--out")
                out = s.value;
            else if (flag == "--verbose")
                verbose = true;
            else
                steps.push_back(s);
        }
        // Checked after the loop because the two may come at any place, and so that --help works
        // without them.
        if (assets.empty()) throw UsageError("--assets is required");
        if (out.empty()) throw UsageError("--out is required");
    } catch (const UsageError& e) {
        std::cerr << "campus_initsave: " << e.what() << "\n\n" << kUsage;
        return kExitUsage;
    }

    // Set before Run creates the Game, so that messages logged during its start already follow the
    // chosen level.
    engine::Log::SetConsoleLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    try {
        return Run(steps, assets, out);
    } catch (const UsageError& e) {
        std::cerr << "campus_initsave: " << e.what() << "\n";
        return kExitUsage;
    } catch (const engine::ContentError& e) {
        std::cerr << "campus_initsave: broken content: " << e.what() << "\n";
        return kExitContent;
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "campus_initsave: " << e.what() << "\n";
        return kExitFailed;
    }
}
