#include "desktop/Desktop.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "QuitSignal.h"
#include "autoplay/AutoPlayer.h"
#include "desktop/CampusView.h"
#include "desktop/DrawData.h"
#include "desktop/EffectView.h"
#include "desktop/Fonts.h"
#include "desktop/GuideView.h"
#include "desktop/PngWriter.h"
#include "Platform.h"
#include "desktop/AdsView.h"
#include "foundation/Game.h"
#include "desktop/SaveToast.h"
#include "desktop/Session.h"
#include "desktop/WidgetView.h"
#include "engine/ui/Widgets.h"
#include "engine/core/Log.h"
#include "engine/host/DesktopHost.h"
#include "engine/render/Camera.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "presentation/CameraCtrl.h"
#include "presentation/TouchInput.h"
#include "startup/Quit.h"
#include "state/BuiltCampus.h"
#include "state/GameDataManager.h"
#include "state/SaveData.h"
#include "time/TimeManager.h"
#include "ui/UIConst.h"

namespace {

// Height of the top bar in layout units (the HUD template's "Bar"); the campus is centred below it.
constexpr float kBarHeight = 60;
constexpr float kFontSize = 16;
// Movement (pixels) after which a press is a drag, not a tap.
constexpr float kDragThreshold = 6;
constexpr float kWheelZoomStep = 1.12f;
constexpr double kFrameSeconds = 1.0 / 60;

// Texts of the window's own layer; their characters go into the font atlas with the tables' texts.
constexpr const char* kTextQuitAsk = "保存并退出游戏？";
constexpr const char* kTextQuit = "退出";
constexpr const char* kTextStay = "继续游戏";
// Texts the game writes into labels and the notices at run time.
constexpr const char* kRunTimeTexts =
    "好消息坏消息收入速度属性加成秒分小时● 你已离开，仅获得小时收入获得100%收入在你离开期间，茂茂校长勤恳工作，"
    "为你赚得了丰厚收益。最多领取前往当日剩余观看次数：累计观看次获得额外钻石最高累计到分钟持续X2+."
    "激励视频插屏广告（模拟）—奖励已获得，可以关闭秒后";

using Clock = std::chrono::steady_clock;

// The window's own layer over everything: the whole window while the quit question is up. (The HUD is
// widgets: the widgets' hit test, made at the press, takes the pointer over them.)
bool OverWindowLayer(engine::Vec2, bool modal) {
    return modal;
}

// SDL mouse events into the game's gesture model (click = tap, drag = pan, wheel = pinch). Taps pick in
// the world; drags and pinches move our own view only while the scene has no main camera (with one,
// the camera's controls listen to the same gestures). The window's layer and then the widgets take
// the pointer first.
class PointerInput {
public:
    PointerInput(desktop::CampusView& view, desktop::WidgetView& widgets, const bool& modal)
        : view_(view), widgets_(widgets), modal_(modal) {
        auto& gestures = TouchInput();
        gestures.tapThreshold = kDragThreshold;
        gestures.wheelStep = kWheelZoomStep - 1;
        gestures.uiHit = [this](engine::Vec2 p) {
            return OverWindowLayer(p, modal_) || widgets_.Hit({p.x, p.y});
        };
        listener_ = gestures.AddListener([this](const engine::input::Gesture& g) { OnGesture(g); });
    }
    ~PointerInput() {
        TouchInput().RemoveListener(listener_);
        TouchInput().uiHit = nullptr;
    }


    void Handle(const SDL_Event& ev) {
        if (!modal_ && guide_.Handle(ev, widgets_.Scale())) return;
        auto& gestures = TouchInput();
        switch (ev.type) {
            // The widgets see a press first; one they take never reaches the world (uiHit says so).
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT) {
                    engine::Vec2 p = At(ev.button.x, ev.button.y);
                    widgetPress_ = !OverWindowLayer(p, modal_) && widgets_.PointerDown({p.x, p.y});
                    widgetStart_ = p;
                    widgetDragged_ = false;
                    gestures.PointerDown(p);
                }
                break;
            case SDL_MOUSEMOTION:
                if (widgetPress_ &&
                    (At(ev.motion.x, ev.motion.y) - widgetStart_).Length() > kDragThreshold)
                    widgetDragged_ = true;
                gestures.PointerMove(At(ev.motion.x, ev.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT) {
                    engine::Vec2 p = At(ev.button.x, ev.button.y);
                    if (widgetPress_) {
                        if ((p - widgetStart_).Length() > kDragThreshold) widgetDragged_ = true;
                        widgets_.PointerUp({p.x, p.y}, widgetDragged_);
                        widgetPress_ = false;
                    }
                    gestures.PointerUp(p);
                }
                break;
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                if (ev.wheel.y == 0) break;
                if (OverWindowLayer(At(x, y), modal_) || widgets_.Wheel(ImVec2(x, y), ev.wheel.y)) break;
                gestures.Wheel(static_cast<float>(ev.wheel.y), At(x, y));
                break;
            }
            case SDL_MULTIGESTURE:  // touchpad pinch: dDist is the change of spread, in normalised units
                if (std::abs(ev.mgesture.dDist) > 0.002f) {
                    int w = 0, h = 0;
                    SDL_GetMouseState(&w, &h);
                    gestures.Pinch(1 + ev.mgesture.dDist * 4, At(w, h));
                }
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_LEAVE || ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    gestures.Cancel();
                break;
            default:
                break;
        }
    }

private:
    static engine::Vec2 At(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

    void OnGesture(const engine::input::Gesture& g) {
        ImVec2 p{g.position.x, g.position.y};
        switch (g.kind) {
            case engine::input::GestureKind::Tap: {
                if (desktop::TapAdsVehicle(Game::Current().Engine(), view_.View(), p)) {
                    engine::Log::Info("desktop: tap at {:.0f},{:.0f}: advert vehicle", p.x, p.y);
                    break;
                }
                std::string hit = view_.Tap(p);
                engine::Vec3 g = view_.View().GroundPoint(p);
                engine::Log::Info("desktop: tap at {:.0f},{:.0f} (ground {:.1f},{:.1f}): {}", p.x, p.y, g.x,
                                  g.z, hit.empty() ? "nothing" : hit);
                break;
            }
            case engine::input::GestureKind::DragStart:
            case engine::input::GestureKind::Drag:
                if (!view_.View().camera) view_.View().Pan({g.delta.x, g.delta.y});
                break;
            case engine::input::GestureKind::Pinch:
                if (!view_.View().camera) view_.View().Zoom(g.scale, p);
                break;
            default:
                break;
        }
    }

    desktop::CampusView& view_;
    desktop::WidgetView& widgets_;
    const bool& modal_;  // the quit question is up
    desktop::GuideTouch guide_;
    bool widgetPress_ = false;  // the widgets took the press that is down
    bool widgetDragged_ = false;
    engine::Vec2 widgetStart_;
    engine::input::Gestures::ListenerId listener_ = 0;
};

// The question Escape asks; true when the player confirmed.
bool DrawQuitQuestion(ImVec2 size, bool& asked) {
    if (!asked) return false;
    ImGui::SetNextWindowPos({size.x / 2, size.y / 2}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::Begin("##quit", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::Text("%s", kTextQuitAsk);
    bool quit = ImGui::Button(kTextQuit, {96, 0});
    ImGui::SameLine();
    if (ImGui::Button(kTextStay, {96, 0})) asked = false;
    ImGui::End();
    return quit;
}

// SDL, the window, the renderer and the ImGui context, torn down in reverse.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool imgui = false;

    ~Window() {
        if (imgui) {
            ImGui_ImplSDLRenderer_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// The scene's main camera, sized to the window, when there is one; else our own view.
void UseCamera(desktop::CampusView& view, engine::Engine& engine, ImVec2 size) {
    engine::Camera* cam = engine::Camera::Main(engine);
    if (cam && size.x > 0 && size.y > 0) cam->SetPixelSize(size.x, size.y);
    view.View().camera = cam;
}

// Draws one frame; true when the player confirmed the quit question.
bool RenderFrame(Window& w, desktop::CampusView& view, desktop::WidgetView& widgets, desktop::SaveToast& toast,
                 desktop::GuideView& guide, engine::Engine& engine, bool& quitAsked) {
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImVec2 size = ImGui::GetIO().DisplaySize;
    const float bar = kBarHeight * widgets.Scale();
    view.View().screenCenter = {size.x / 2, bar + (size.y - bar) / 2};
    UseCamera(view, engine, size);
    SDL_SetRenderDrawColor(w.renderer, 70, 110, 60, 255);
    SDL_RenderClear(w.renderer);
    // The campus goes straight to the renderer (once the UI is known, so that what its panels hide is
    // left out); its labels and the UI follow through ImGui.
    view.Prepare(w.renderer, ImGui::GetBackgroundDrawList());
    desktop::DrawAdsVehicles(engine, view.View(), ImGui::GetBackgroundDrawList());
    // Effects over everything: rewards fly up to the top bar.
    desktop::EffectProjection fx{[&](engine::Vec3 p) { return view.View().ToScreen(p); },
                                 view.View().PixelsPerUnit(), {0, 0}, size};
    desktop::DrawEffects(engine, ImGui::GetForegroundDrawList(), fx);
    widgets.Draw(ImGui::GetBackgroundDrawList(), size);
    desktop::DrawAdvertOverlay(engine, size);
    guide.Draw(ImGui::GetForegroundDrawList(), size, widgets.Scale());
    toast.Draw(size, bar);
    const bool quit = DrawQuitQuestion(size, quitAsked);
    ImGui::Render();
    view.Paint(w.renderer, desktop::OpaqueCovers(w.renderer, ImGui::GetDrawData()));
    desktop::RenderDrawData(w.renderer, ImGui::GetDrawData());
    return quit;
}

// An OpenGL renderer that is itself drawn in software (Mesa's llvmpipe under Xvfb) costs about three
// times SDL's own software renderer for our frames: that one is taken instead.
bool GlDrawnInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).find("opengl") == std::string_view::npos)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = get ? reinterpret_cast<const char*>(get(0x1F01 /* GL_RENDERER */)) : nullptr;
    if (!name) return false;
    std::string_view n(name);
    return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos || n.find("Software Rasterizer") != n.npos;
}

// Reads the frame just drawn back and writes it as a PNG; an error text, empty on success.
std::string SaveFrame(Window& w, const std::filesystem::path& path) {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(w.renderer, &pw, &ph);
    std::vector<uint8_t> pixels(static_cast<size_t>(pw) * ph * 4);
    if (SDL_RenderReadPixels(w.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), pw * 4) != 0)
        return std::string("cannot read the frame back (") + SDL_GetError() + ")";
    return desktop::WritePng(path, pixels.data(), pw, ph, pw * 4);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int RunDesktop(const DesktopOptions& options) {
    // SDL falls back to an invisible "offscreen" display when there is none; that is only wanted when
    // asked for by name (SDL_VIDEODRIVER=offscreen).
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool askedDriver = asked && *asked;
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!askedDriver && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        std::cerr << "campus: cannot open a window (no display: DISPLAY is not set); run with --headless\n";
        return 1;
    }
    // Only the display the environment names: no fallback that prints its own complaints.
    if (!askedDriver) SDL_SetHint(SDL_HINT_VIDEODRIVER, set("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
    // Stop signals take the game's own quit path (QuitSignal), not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    Window w;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::cerr << "campus: cannot open a window (" << SDL_GetError() << "); run with --headless\n";
        return 1;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!askedDriver && (driver == "offscreen" || driver == "dummy")) {
        std::cerr << "campus: cannot open a window (no display, SDL chose \"" << driver
                  << "\"); run with --headless\n";
        return 1;
    }
    w.window = SDL_CreateWindow("Campus", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, SDL_WINDOW_RESIZABLE);
    if (!w.window) {
        std::cerr << "campus: cannot open a window (" << SDL_GetError() << "); run with --headless\n";
        return 1;
    }
    // Benchmarks and screenshots must not wait for the display's refresh.
    Uint32 flags = (options.benchFrames > 0 || options.screenshot) ? 0 : SDL_RENDERER_PRESENTVSYNC;
    // The software renderer presents straight to the window (through GL under Xvfb it costs a third
    // of a frame more).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    w.renderer = SDL_CreateRenderer(w.window, -1, flags);
    if (w.renderer && !set("SDL_RENDER_DRIVER") && GlDrawnInSoftware(w.renderer)) {
        SDL_DestroyRenderer(w.renderer);
        w.renderer = nullptr;
    }
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    if (!w.renderer) {
        std::cerr << "campus: cannot create a renderer (" << SDL_GetError() << ")\n";
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w.renderer, &info);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    w.imgui = true;
    ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the player's files
    ImGui::StyleColorsDark();
    // Drawn in software, every smoothed edge is a fringe of blended triangles: with hundreds of
    // head-up displays they cost a third of the frame, more than they show.
    if (info.flags & SDL_RENDERER_SOFTWARE) {
        ImGui::GetStyle().AntiAliasedLines = false;
        ImGui::GetStyle().AntiAliasedFill = false;
    }
    ImGui_ImplSDL2_InitForSDLRenderer(w.window);
    ImGui_ImplSDLRenderer_Init(w.renderer);

    desktop::Session session(options.assetsRoot, options.builtCampus ? std::filesystem::path{} : options.dataDir,
                             options.seed, options.speed, options.tutorial && !options.builtCampus);
    if (options.builtCampus) {
        if (options.campus > 0) Global::curMapID() = static_cast<Constant::MapID>(options.campus);
        Ondo::Data::BuildWholeCampus();
    }
    auto& engine = session.GetGame().Engine();
    WirePlatform(session.GetGame(), options.platform, !options.screenshot && options.benchFrames == 0);
    // Ranges must stay alive until the atlas is built (the first frame).
    std::vector<std::string> texts = desktop::GameTexts(
        options.assetsRoot / "Config",
        {kTextQuitAsk, kTextQuit, kTextStay, kRunTimeTexts,
         desktop::SaveToast::kText, "交互区域", "0123456789:/-+.%"});
    for (const auto& t : UIConst::FixedTexts()) texts.push_back(t);
    // The widget templates' texts as well.
    for (auto& t : desktop::GameTexts(options.assetsRoot / "ui", {})) texts.push_back(std::move(t));
    ImVector<ImWchar> ranges = desktop::GlyphRangesFor(texts);
    desktop::LoadLabelFont(ranges, kFontSize);

    if (!session.Load()) return 1;
    if (options.hours > 0) session.RunHours(options.hours);
    // Several popups for screenshots: one picture each, taken below; "-" asks for the campus with every
    // popup shut (the first day's login popup covers it otherwise).
    std::vector<std::string> popups;
    bool bare = false;
    for (size_t at = 0; !options.popup.empty() && at <= options.popup.size();) {
        const size_t comma = std::min(options.popup.find(',', at), options.popup.size());
        const std::string name = options.popup.substr(at, comma - at);
        if (name == "-")
            bare = true;
        else if (!name.empty())
            popups.push_back(name);
        at = comma + 1;
    }
    if (!popups.empty() && (!options.screenshot || (popups.size() == 1 && !bare))) {
        EventManager::Get().OnPopUI.BroadCastEvent(popups.front());
        session.RunSeconds(1);  // the show animation
        popups.clear();
    } else if (options.screenshot && !popups.empty()) {
        bare = true;
    }

    bool quitAsked = false;  // Escape's question is up
    desktop::CampusView view(engine);
    desktop::WidgetView widgets(engine, w.renderer);
    desktop::SaveToast toast;
    desktop::GuideView guide(engine, w.renderer);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w.window, &ww, &wh);
    const float scale = std::min(ww, wh) / desktop::WidgetView::kReferenceSide;
    view.FitCampus({0, kBarHeight * scale}, {static_cast<float>(ww), static_cast<float>(wh)});
    if (options.crowd > 0) view.AddCrowd(options.crowd, options.seed);
    if (options.zoom > 0)
        if (auto* ctrl = CameraCtrl::GetInstance(); ctrl && ctrl->Pinch()) ctrl->Pinch()->SetZoom(options.zoom);

    auto shutPopups = [&] {
        std::vector<engine::ui::Popup*> open;
        engine::ui::UIRoot::Of(engine).ForEachInDrawOrder([&open](engine::Node* n) {
            if (auto* p = n->GetComponent<engine::ui::Popup>(); p && p->IsShowing()) open.push_back(p);
        });
        for (auto* p : open) p->Hide(true);
        session.RunSeconds(0.1);
    };
    if (options.screenshot && bare) {
        // FILE itself is the campus with every popup shut; then each popup alone over it.
        popups.insert(popups.begin(), std::string{});
        for (const std::string& name : popups) {
            shutPopups();
            auto path = *options.screenshot;
            if (!name.empty()) {
                EventManager::Get().OnPopUI.BroadCastEvent(name);
                session.RunSeconds(1);
                path.replace_filename(path.stem().string() + "-" + name + path.extension().string());
            }
            for (int i = 0; i < 2; ++i) {
                SDL_Event ev;
                while (SDL_PollEvent(&ev)) ImGui_ImplSDL2_ProcessEvent(&ev);
                RenderFrame(w, view, widgets, toast, guide, engine, quitAsked);
                const std::string err = i == 1 ? SaveFrame(w, path) : std::string{};
                SDL_RenderPresent(w.renderer);
                if (!err.empty()) {
                    std::cerr << "campus: " << err << "\n";
                    return 1;
                }
            }
            std::cout << "campus: wrote " << path.string() << "\n";
        }
        return 0;
    }
    if (options.screenshot) {
        // The first frame builds the font texture; the second is the one kept.
        for (int i = 0; i < 2; ++i) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) ImGui_ImplSDL2_ProcessEvent(&ev);
            RenderFrame(w, view, widgets, toast, guide, engine, quitAsked);
            if (i == 0) {
                SDL_RenderPresent(w.renderer);
                continue;
            }
            int pw = 0, ph = 0;
            SDL_GetRendererOutputSize(w.renderer, &pw, &ph);
            const std::string err = SaveFrame(w, *options.screenshot);
            SDL_RenderPresent(w.renderer);
            if (!err.empty()) {
                std::cerr << "campus: " << err << "\n";
                return 1;
            }
            std::cout << "campus: wrote " << options.screenshot->string() << " (" << pw << "x" << ph << ", "
                      << view.ShapeCount() << " shapes, renderer " << info.name << ")\n";
        }
        return 0;
    }

    PointerInput input(view, widgets, quitAsked);
    if (options.benchFrames > 0) {
        if (bare) shutPopups();  // the campus itself, as a player sees it once the day's popup is closed
        std::vector<double> frame, step;
        frame.reserve(static_cast<size_t>(options.benchFrames));
        RenderFrame(w, view, widgets, toast, guide, engine, quitAsked);  // the font upload is not a frame of play
        SDL_RenderPresent(w.renderer);
        for (int i = 0; i < options.benchFrames; ++i) {
            auto t0 = Clock::now();
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) ImGui_ImplSDL2_ProcessEvent(&ev);
            session.Advance(desktop::Session::kFixedDt);
            auto t1 = Clock::now();
            RenderFrame(w, view, widgets, toast, guide, engine, quitAsked);
            SDL_RenderPresent(w.renderer);
            auto t2 = Clock::now();
            frame.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            step.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        int pw = 0, ph = 0;
        SDL_GetRendererOutputSize(w.renderer, &pw, &ph);
        std::printf(
            "campus bench: %d frames at %dx%d, renderer %s, %zu shapes, %d figures on screen, %d static layer "
            "paints\n",
            options.benchFrames, pw, ph, info.name, view.ShapeCount(), view.FiguresDrawn(), view.StaticRepaints());
        std::printf(
            "  frame time: median %.2f ms, p99 %.2f ms (of which game step: median %.2f ms, p99 %.2f ms)\n",
            Percentile(frame, 0.5), Percentile(frame, 0.99), Percentile(step, 0.5), Percentile(step, 0.99));
        return 0;
    }

    // The automatic player as a demo: it looks once a game minute of the window's own time.
    std::optional<AutoPlay::AutoPlayer> player;
    if (auto policy = AutoPlay::ParsePolicy(options.autoplay))
        player.emplace(*policy, options.ads == "never" ? AutoPlay::Ads::Never : AutoPlay::Ads::Watch);
    const double playStart = engine.GetTime().time;
    bool running = true;
    int shots = 0;
    bool shotWanted = false;
    auto last = Clock::now();
    while (running) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            ImGui_ImplSDL2_ProcessEvent(&ev);
            // The close button saves and quits; Escape asks first (and again takes the question back).
            if (ev.type == SDL_QUIT) running = false;
            if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
                if (ev.key.keysym.sym == SDLK_ESCAPE) quitAsked = !quitAsked;
                if (quitAsked && (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER))
                    running = false;
                // F12 keeps the next frame as a PNG in the data folder.
                if (ev.key.keysym.sym == SDLK_F12) shotWanted = true;
            }
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE &&
                ev.window.windowID == SDL_GetWindowID(w.window))
                running = false;
            UseCamera(view, engine, ImGui::GetIO().DisplaySize);
            input.Handle(ev);
        }
        // The game asked for it (the debug panel's fresh save): quit before another frame uses the world.
        if (QuitRequested() || QuitRequest::Wanted()) break;
        auto now = Clock::now();
        session.Advance(std::chrono::duration<double>(now - last).count());
        last = now;
        if (player) {
            player->Advance((engine.GetTime().time - playStart) / 30.0);
            // The player closes an advert once it has paid, with the overlay's own button.
            auto* host = dynamic_cast<engine::host::DesktopHost*>(&engine.GetHost());
            if (host && host->OnScreen() && host->OnScreen()->rewarded) host->CloseAdvert();
        }
        if (RenderFrame(w, view, widgets, toast, guide, engine, quitAsked)) running = false;
        if (shotWanted) {
            shotWanted = false;
            const auto path = options.dataDir / ("screenshot-" + std::to_string(++shots) + ".png");
            const std::string err = SaveFrame(w, path);
            engine::Log::Info("desktop: {}", err.empty() ? "wrote " + path.string() : err);
        }
        SDL_RenderPresent(w.renderer);
        // The software renderer has no vsync: keep to about 60 frames a second rather than spin.
        auto spent = std::chrono::duration<double>(Clock::now() - now).count();
        if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000));
    }
    QuitGame();
    return 0;
}
