#include <algorithm>

#include "tools/scene_generator/yard/yard_scenes.h"

namespace scenegen::yard {
namespace {

constexpr Anchor bottom_centre{0.5, 0};

// The target is the crane's root object because that is where the Main component is placed.
json main_op(const char* op) { return binding("Crane", "Main", op); }

// The x offset is negative because the track is placed from the bottom right corner. The name is
// also used in the handle's path, which assumes the slider is a direct child of Controls.
json slider(const std::string& name, double x, const std::string& words, const char* down, const char* up) {
    json s = panel(name, x, 230, 70, 320, "SliderTrack", bottom_right);
    json sl = component("Slider");
    // Zero lies in the middle of the range, so a slider at rest has its handle at the centre of
    // the track and can be moved equally far either way.
    sl["min"] = -1;
    sl["max"] = 1;
    sl["value"] = 0;
    sl["direction"] = "bottom_to_top";
    sl["on_pointer_down"] = json::array({main_op(down)});
    sl["on_pointer_up"] = json::array({main_op(up)});
    // The slider moves its handle to the value, so the player sees where it stands.
    sl["handle"] = "Controls/" + name + "/Handle";
    add_component(s, sl);
    json handle = object("Handle");
    json hr = component("RectBox");
    hr["anchor_min"] = vec2(0.5, 0.5);
    hr["anchor_max"] = vec2(0.5, 0.5);
    hr["size"] = vec2(90, 40);
    add_component(handle, hr);
    json hi = component("Image");
    hi["sprite"] = "JoystickKnob";
    hi["raycast_target"] = false;  // the track under it takes the drag
    add_component(handle, hi);
    add_child(s, handle);
    json words_label = label(name + "Label", words, 0, 180, 140, 30, 20, top);
    add_child(s, let_pointer_through(words_label));
    return s;
}

// The joystick slews the crane; the right slider raises and lowers the hook, the left one
// luffs the arm in and out. They all ease back to rest when let go.
json controls() {
    // Order 5 keeps the controls below the UI canvas at 10, so an open panel is drawn over them.
    json c = canvas("Controls", 5);
    json pad = panel("SlewPad", 170, 170, 220, 220, "JoystickBack");
    json knob = object("Knob");
    json kr = component("RectBox");
    kr["anchor_min"] = vec2(0.5, 0.5);
    kr["anchor_max"] = vec2(0.5, 0.5);
    kr["size"] = vec2(90, 90);
    add_component(knob, kr);
    json ki = component("Image");
    ki["sprite"] = "JoystickKnob";
    add_component(knob, ki);
    add_component(knob, component("Joystick"));
    add_child(pad, knob);
    add_child(c, pad);
    json pad_words = label("SlewPadLabel", "Drag to slew", 170, 300, 240, 30, 20);
    add_child(c, let_pointer_through(pad_words));
    // The arm's slider calls the Holder operations and the hook's the Bucket ones, matching
    // holder_slider and bucket_slider in the crane's Main. The tracks are 70 wide and 140 apart,
    // which leaves 70 between them.
    add_child(c, slider("ArmSlider", -260, "Arm out / in", "OnHolderSliderDown", "OnHolderSliderUp"));
    add_child(c, slider("HookSlider", -120, "Hook up / down", "OnBucketSliderDown", "OnBucketSliderUp"));
    add_child(c, with_caption(button("PauseButton", 85, -50, 130, 60, {main_op("Pause")}, "ButtonPause", top_left),
                              "Pause", 22));
    add_child(c, with_caption(button("CamButton", 235, -50, 130, 60, {main_op("Cam")}, "ButtonCamera", top_left),
                              "Camera", 22));
    return c;
}

json outcome_panel(const std::string& name, const std::string& words,
                   const std::vector<std::pair<const char*, const char*>>& buttons) {
    // Wide enough that the row of buttons keeps a margin from the panel's edges.
    const double width = std::max(520.0, 180.0 * static_cast<double>(buttons.size()) + 60.0);
    json p = panel(name, 0, 0, width, 260, "Panel" + name, centre);
    // An unseen sheet over the whole screen, under the panel's own buttons: while the
    // panel shows, nothing else on the screen (the pause button, the crane's controls)
    // takes a press.
    json shade = object("Shade");
    add_component(shade, rect(0, 0, 8000, 8000, centre));
    json img = component("Image");
    img["colour"] = json::array({0.0, 0.0, 0.0, 0.0});
    add_component(shade, img);
    add_child(p, shade);
    add_child(p, label("Title", words, 0, -60, 480, 60, 34, top));
    double x = -static_cast<double>(buttons.size() - 1) * 90;
    for (const auto& [caption_text, op] : buttons) {
        add_child(p, with_caption(button(std::string(caption_text) + "Button", x, 50, 160, 70, {main_op(op)},
                                         "Button" + std::string(caption_text), bottom_centre),
                                  caption_text, 24));
        x += 180;
    }
    return inactive(p);
}


// A level's tutorial: what to build and how, over the frozen start; its start button
// puts it away and sets the level going.
json tutorial(const Site& s, int location, int level) {
    const LevelPart& l = s.levels[static_cast<std::size_t>(level)];
    // This must equal the last part of tutorial_path for the same numbers, or the switch and the
    // start button would point at an object that does not exist.
    const std::string name = "L" + std::to_string(location) + "V" + std::to_string(level);
    json p = panel(name, 0, 40, 760, 300, "PanelTutorial", centre);
    json sw = component("ObjectSwitch");
    // The panel is its own switch target, so Hide on this component puts away the panel that holds
    // the button.
    sw["targets"] = json::array({tutorial_path(location, level)});
    add_component(p, sw);
    add_child(p, label("Title", s.name + ", level " + std::to_string(level + 1), 0, -45, 700, 50, 34, top));
    add_child(p, label("Task", l.tutorial, 0, -110, 700, 60, 24, top));
    // Only the very first level explains the controls.
    if (location == 0 && level == 0)
        add_child(p, label("Help",
                           "Drag the knob to slew. Right slider: hook up and down. Left slider: arm out and in. "
                           "Hold still over a container and lower the hook onto it.",
                           0, -175, 720, 70, 20, top));
    add_child(p, with_caption(button("StartButton", 0, 40, 200, 70,
                                     {binding(tutorial_path(location, level), "ObjectSwitch", "Hide"), main_op("Pause")},
                                     "ButtonStart", bottom_centre),
                              "Start", 28));
    return inactive(p);
}

}  // namespace

// The crane's level list and the panels both take their paths from here, which keeps them in step.
// Numbers count from zero: the third level of the second site is "UI/Tutorials/L1V2".
std::string tutorial_path(int location, int level) {
    return "UI/Tutorials/L" + std::to_string(location) + "V" + std::to_string(level);
}

std::vector<json> game_ui(const std::vector<Site>& all) {
    json ui = canvas("UI", 10);
    // On a dark band of its own, so it reads over sky and yard alike.
    json band = panel("GoalBand", 0, -30, 660, 44, "GoalBandDarkGrey", top);
    band["components"].back()["raycast_target"] = false;
    add_child(ui, band);
    json goal = label("Goal", "", 0, -30, 640, 40, 24, top);
    goal["components"].back()["colour"] = json::array({1, 1, 1, 1});
    add_component(goal, component("GoalLine"));
    add_child(ui, let_pointer_through(goal));
    json tutorials = object("Tutorials");
    add_component(tutorials, fill_rect());
    for (std::size_t l = 0; l < all.size(); ++l)
        for (std::size_t v = 0; v < all[l].levels.size(); ++v)
            add_child(tutorials, tutorial(all[l], static_cast<int>(l), static_cast<int>(v)));
    add_child(ui, tutorials);
    add_child(ui, outcome_panel("WinPanel", "Well built!", {{"Menu", "Menu"}, {"Next", "EndLevel"}}));
    add_child(ui, outcome_panel("LoseScreen", "The container hit an obstacle", {{"Menu", "Menu"}, {"Restart", "Restart"}}));
    add_child(ui, outcome_panel("PausePanel", "Paused", {{"Menu", "Menu"}, {"Restart", "Restart"}, {"Resume", "Pause"}}));
    json loading = label("Loading", "Loading...", 0, 0, 400, 80, 40, centre);
    add_child(ui, inactive(loading));
    return {controls(), ui};
}

}  // namespace scenegen::yard
