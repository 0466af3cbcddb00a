#include "tools/scene_generator/bridge/bridge_scenes.h"

#include <functional>
#include <vector>

namespace scenegen::bridge {

json controls_canvas(CraneKind kind) {
    json c = canvas("Controls", 5);
    json pad = panel("SlewPad", 150, 150, 220, 220, "JoystickBack");
    // A child of the pad, so it goes with the pad where a level moves it off the screen;
    // as wide as the pad, so longer words wrap above it rather than run off the screen.
    json pad_words = label("SlewPadLabel",
                           kind == CraneKind::truck ? "Drag to slew and luff" : "Drag to slew and run the trolley", 110,
                           258, 230, 60, 22);
    add_child(pad, let_pointer_through(pad_words));
    json knob = object("Knob");
    json kr = component("RectBox");
    kr["size"] = vec2(90, 90);
    add_component(knob, kr);
    json ki = component("Image");
    ki["sprite"] = "JoystickKnob";
    add_component(knob, ki);
    json joy = component("OnScreenJoystick");
    joy["horizontal_axis"] = "Horizontal2";
    joy["vertical_axis"] = "Vertical2";
    joy["radius"] = 80;
    add_component(knob, joy);
    add_child(pad, knob);
    add_child(c, pad);
    struct Hold {
        const char* name;
        const char* axis;
        double value, x, y;
        const char* words;
    };
    // From the bottom-right corner: at 1280 wide these are 1160, 1040 and 920. Only the
    // cranes on rails or wheels drive; the truck stands while it works.
    std::vector<Hold> holds = {Hold{"HookUp", "VerticalHookPosition", 1, -120, 260, "Hook up"},
                               Hold{"HookDown", "VerticalHookPosition", -1, -120, 140, "Hook down"}};
    if (kind == CraneKind::tower_and_derrick) {
        holds.push_back(Hold{"MoveForward", "Moving", 1, -240, 200, "Drive forward"});
        holds.push_back(Hold{"MoveBack", "Moving", -1, -360, 200, "Drive back"});
    }
    for (const Hold& h : holds) {
        json b = panel(h.name, h.x, h.y, 100, 100, std::string("Button") + h.name, bottom_right);
        add_child(b, caption(h.words, 18));
        json hb = component("HoldButton");
        hb["axis"] = h.axis;
        hb["value"] = h.value;
        add_component(b, hb);
        add_child(c, b);
    }
    return c;
}

namespace {

// Holders of the switches the buttons bind to: the start state's Start button and
// greeting go together; the pause button and the pause panel take turns.
json switches(bool greeting) {
    json holder = object("Switches");
    json start = object("Start");
    json s = component("ObjectSwitch");
    s["targets"] = json::array({"UI/Start"});
    if (greeting) s["targets"].push_back("UI/GreetingsPanel");
    add_component(start, s);
    add_child(holder, start);
    json pause = object("Pause");
    json p = component("ObjectSwitch");
    p["targets"] = json::array({"UI/Pause", "UI/PausePanel"});
    add_component(pause, p);
    add_child(holder, pause);
    return holder;
}

json end_start_state() { return binding("UI/Switches/Start", "ObjectSwitch", "Hide"); }
json show_pause_panel(bool on) { return binding("UI/Switches/Pause", "ObjectSwitch", "ShowOnly", on ? 1 : 0); }

// Paused: the way back, the way out, and the keys (the window writes them into the
// text that carries KeyHelp).
json pause_panel(const std::function<json(const char*)>& mm) {
    json p = panel("PausePanel", 0, 0, 640, 560, "PauseBack", centre);
    inactive(p);
    add_child(p, label("Title", "Paused", 0, 235, 600, 60, 40, centre));
    add_child(p, with_caption(button("Resume", -170, 150, 180, 70, {mm("ButtonStartPressed"), show_pause_panel(false)},
                                     "ButtonStart", centre),
                              "Resume", 28));
    add_child(p, with_caption(button("Restart", 20, 150, 160, 70, {mm("RestartLevel")}, "ButtonRestart", centre),
                              "Restart", 24));
    add_child(p, with_caption(button("Menu", 195, 150, 150, 70, {mm("ButtonBackToMenu")}, "ButtonMenu", centre),
                              "Menu", 24));
    json keys = label("KeyBindingsText", "", 0, -85, 600, 360, 18, centre);
    add_component(keys, component("KeyHelp"));
    add_child(p, let_pointer_through(keys));
    return p;
}

}  // namespace

json mission_ui(const Location& loc, int tutor_count) {
    json ui = canvas("UI", 10);
    auto mm = [&](const char* op) { return binding("Mission", loc.manager, op); };
    add_child(ui, switches(tutor_count == 0));
    // Below the play, where it hides neither the target nor the piece; gone once pressed.
    add_child(ui, with_caption(button("Start", 0, 75, 220, 90, {mm("ButtonStartPressed"), end_start_state()},
                                      "ButtonStart", bottom),
                               "Start", 36));
    // Pausing ends the start state too: from then on the pause panel's Resume starts.
    add_child(ui, with_caption(button("Pause", 60, -60, 80, 80,
                                      {mm("PausePressed"), show_pause_panel(true), end_start_state()}, "ButtonPause",
                                      top_left),
                               "Pause", 20));
    add_child(ui, with_caption(button("Restart", 150, -60, 80, 80, {mm("RestartLevel")}, "ButtonRestart", top_left),
                               "Restart", 20));
    add_child(ui, with_caption(button("Menu", 240, -60, 80, 80, {mm("ButtonBackToMenu")}, "ButtonMenu", top_left),
                               "Menu", 20));
    json cam = button("CameraButton", -60, -60, 80, 80,
                      {binding("UI/CameraButton", "BB_CameraSwitcher", "Button_Camera")}, "ButtonCamera", top_right);
    add_child(cam, caption("Camera", 20));
    json sw = component("BB_CameraSwitcher");
    sw["CameraPositions"] = json::array({"Crane/Views/V0", "Crane/Views/V1", "Crane/Views/V2", "Crane/Views/V3"});
    sw["Camer"] = "Crane/Main Camera";
    add_component(cam, sw);
    add_child(ui, cam);

    if (tutor_count > 0) {
        json tutors = object("Tutors");
        for (int k = 0; k < tutor_count; ++k) {
            const std::string path = "UI/Tutors/Tutor" + std::to_string(k);
            // A band at the top, so the crane, the piece and the red place stay in sight.
            json t = panel("Tutor" + std::to_string(k), 0, -80, 700, 120, "TutorBack", top);
            inactive(t);
            const char* lines[] = {"Touch the piece with the hook to pick it up.",
                                   "Carry the piece to the red place and lower it."};
            json ts = component("TutorShow");
            ts["messages"] = json::array();
            for (int m = 0; m < 2; ++m) {
                json msg = label("Message" + std::to_string(m), lines[m], -75, 0, 520, 100, 24, centre);
                inactive(msg);
                ts["messages"].push_back(path + "/Message" + std::to_string(m));
                add_child(t, msg);
            }
            ts["controls"] = json::array({"Controls"});
            add_component(t, ts);
            add_child(t, with_caption(button("Ok", 265, 0, 120, 56, {binding(path, "TutorShow", "Show")}, "ButtonOk",
                                             centre),
                                      "Ok"));
            add_child(tutors, t);
        }
        add_child(ui, tutors);
    } else {
        json g = panel("GreetingsPanel", 0, -80, 700, 120, "GreetingsBack", top);
        inactive(g);
        add_child(g, label("Text", "Carry the piece to the red place", -75, 0, 520, 100, 26, centre));
        add_child(g, with_caption(button("Ok", 265, 0, 120, 56, {mm("ButtonStartPressed"), end_start_state()},
                                         "ButtonOk", centre),
                                  "Ok"));
        add_child(ui, g);
    }

    add_child(ui, pause_panel(mm));

    json win = panel("WinPanel", 0, 0, 640, 420, "WinBack", centre);
    inactive(win);
    add_child(win, label("Title", "Level complete!", 0, 130, 600, 80, 44, centre));
    add_child(win, panel("Stars", 0, 30, 300, 90, "Stars3", centre));
    add_child(win, with_caption(button("Next", 0, -100, 220, 80, {mm("ButtonWinNext")}, "ButtonNext", centre), "Next", 32));
    add_child(win, with_caption(button("WinRestart", -190, -100, 100, 80, {mm("RestartLevel")}, "ButtonRestart", centre),
                                "Restart", 20));
    add_child(win, with_caption(button("WinMenu", 190, -100, 100, 80, {mm("ButtonBackToMenu")}, "ButtonMenu", centre),
                                "Menu", 20));
    add_child(ui, win);
    return ui;
}

// The scene's sun and sky, and the target's glow (the managers mark it with RedTexture).
json scene_light(bool winter) {
    json o = object("Light");
    json l = component("SceneLighting");
    l["highlight_texture"] = "RedTexture";
    // Shade kept open, so the models' undersides still read on a small screen.
    l["sky_ambient"] = vec({0.54, 0.60, 0.68});
    l["ground_ambient"] = vec({0.38, 0.35, 0.31});
    l["shadow_strength"] = 0.45;
    if (winter) {
        l["sun_colour"] = vec({0.95, 0.96, 1.0});
        l["sky_colour"] = vec({0.66, 0.78, 0.92});
        l["fog_colour"] = vec({0.80, 0.85, 0.92});
    }
    add_component(o, l);
    return o;
}

json events_object() {
    json e = object("EventSystem");
    add_component(e, component("EventDispatcher"));
    return e;
}

}  // namespace scenegen::bridge
