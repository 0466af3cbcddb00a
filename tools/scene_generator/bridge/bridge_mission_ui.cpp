#include "tools/scene_generator/bridge/bridge_scenes.h"


namespace scenegen::bridge {

json controls_canvas() {
    json c = canvas("Controls", 5);
    json pad = panel("SlewPad", 150, 150, 220, 220, "JoystickBack");
    json pad_words = label("SlewPadLabel", "Drag to move the crane", 150, 285, 280, 36, 22);
    add_child(c, let_pointer_through(pad_words));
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
    // From the bottom-right corner: at 1280 wide these are 1160, 1040 and 920.
    for (const Hold& h : {Hold{"HookUp", "VerticalHookPosition", 1, -120, 260, "Hook up"},
                          Hold{"HookDown", "VerticalHookPosition", -1, -120, 140, "Hook down"},
                          Hold{"MoveForward", "Moving", 1, -240, 200, "Forward"},
                          Hold{"MoveBack", "Moving", -1, -360, 200, "Back"}}) {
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

json mission_ui(const Location& loc, int tutor_count) {
    json ui = canvas("UI", 10);
    auto mm = [&](const char* op) { return binding("Mission", loc.manager, op); };
    add_child(ui, with_caption(button("Start", 0, 0, 220, 90, {mm("ButtonStartPressed")}, "ButtonStart", centre),
                               "Start", 36));
    add_child(ui, with_caption(button("Pause", 60, -60, 80, 80, {mm("PausePressed")}, "ButtonPause", top_left),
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
            json t = panel("Tutor" + std::to_string(k), 0, 160, 700, 200, "TutorBack", centre);
            inactive(t);
            const char* lines[] = {"Touch the piece with the hook to pick it up.",
                                   "Carry the piece to the red place and lower it."};
            json ts = component("TutorShow");
            ts["messages"] = json::array();
            for (int m = 0; m < 2; ++m) {
                json msg = label("Message" + std::to_string(m), lines[m], 0, 30, 660, 110, 28, centre);
                inactive(msg);
                ts["messages"].push_back(path + "/Message" + std::to_string(m));
                add_child(t, msg);
            }
            ts["controls"] = json::array({"Controls"});
            add_component(t, ts);
            add_child(t, with_caption(button("Ok", 0, -60, 160, 56, {binding(path, "TutorShow", "Show")}, "ButtonOk",
                                             centre),
                                      "Ok"));
            add_child(tutors, t);
        }
        add_child(ui, tutors);
    } else {
        json g = panel("GreetingsPanel", 0, 40, 700, 300, "GreetingsBack", centre);
        inactive(g);
        add_child(g, label("Text", "Carry the piece to the red place", 0, 50, 660, 140, 32, centre));
        add_child(g, with_caption(button("Ok", 0, -90, 160, 60, {mm("ButtonStartPressed")}, "ButtonOk", centre), "Ok"));
        add_child(ui, g);
    }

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

json events_object() {
    json e = object("EventSystem");
    add_component(e, component("EventDispatcher"));
    return e;
}

}  // namespace scenegen::bridge
