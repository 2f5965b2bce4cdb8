/*
 * Translates SDL key codes into VirtualKey values by searching a constant table of runs, where one
 * entry can cover a stretch of keys. The first run that contains the key decides, and the key's
 * offset within it is added to the run's VirtualKey.
 */
#include "platform/desktop/sdl_keys.h"

namespace dioramix {
namespace {

/// Keys that follow each other in both numberings.
struct KeyRun {
  SDL_Keycode first;
  VirtualKey key;
  int32_t count = 1;
};

// Lets a letter or digit stand for its own code: Code('A') is 65.
constexpr VirtualKey Code(int32_t code) { return static_cast<VirtualKey>(code); }

// Several SDL keys may share one result, as both Shift keys do. Keypad 0 has its own entry because
// SDL numbers it after keypad 9, so it cannot begin a run of ten.
constexpr KeyRun kKeyRuns[] = {
    {SDLK_a, Code('A'), 26},
    {SDLK_0, Code('0'), 10},
    {SDLK_F1, VirtualKey::F1, 12},
    {SDLK_KP_0, VirtualKey::Keypad0},
    {SDLK_KP_1, Code(static_cast<int32_t>(VirtualKey::Keypad0) + 1), 9},
    {SDLK_KP_MULTIPLY, VirtualKey::KeypadMultiply},
    {SDLK_KP_PLUS, VirtualKey::KeypadAdd},
    {SDLK_KP_MINUS, VirtualKey::KeypadSubtract},
    {SDLK_KP_PERIOD, VirtualKey::KeypadDecimal},
    {SDLK_KP_DIVIDE, VirtualKey::KeypadDivide},
    {SDLK_KP_ENTER, VirtualKey::Return},
    {SDLK_RETURN, VirtualKey::Return},
    {SDLK_BACKSPACE, VirtualKey::Backspace},
    {SDLK_TAB, VirtualKey::Tab},
    {SDLK_ESCAPE, VirtualKey::Escape},
    {SDLK_SPACE, VirtualKey::Space},
    {SDLK_LSHIFT, VirtualKey::Shift},
    {SDLK_RSHIFT, VirtualKey::Shift},
    {SDLK_LCTRL, VirtualKey::Control},
    {SDLK_RCTRL, VirtualKey::Control},
    {SDLK_LALT, VirtualKey::Alt},
    {SDLK_RALT, VirtualKey::Alt},
    {SDLK_LGUI, VirtualKey::LeftSystem},
    {SDLK_RGUI, VirtualKey::RightSystem},
    {SDLK_APPLICATION, VirtualKey::Menu},
    {SDLK_PAUSE, VirtualKey::Pause},
    {SDLK_CAPSLOCK, VirtualKey::CapsLock},
    {SDLK_PAGEUP, VirtualKey::PageUp},
    {SDLK_PAGEDOWN, VirtualKey::PageDown},
    {SDLK_HOME, VirtualKey::Home},
    {SDLK_END, VirtualKey::End},
    {SDLK_INSERT, VirtualKey::Insert},
    {SDLK_DELETE, VirtualKey::Delete},
    {SDLK_LEFT, VirtualKey::Left},
    {SDLK_UP, VirtualKey::Up},
    {SDLK_RIGHT, VirtualKey::Right},
    {SDLK_DOWN, VirtualKey::Down},
    {SDLK_SEMICOLON, VirtualKey::Semicolon},
    {SDLK_EQUALS, VirtualKey::Equals},
    {SDLK_COMMA, VirtualKey::Comma, 4},  // , - . /
    {SDLK_BACKQUOTE, VirtualKey::Backquote},
    {SDLK_LEFTBRACKET, VirtualKey::LeftBracket, 3},  // [ \ ]
    {SDLK_QUOTE, VirtualKey::Quote},
};

}  // namespace

VirtualKey ToVirtualKey(SDL_Keycode key) {
  for (const KeyRun& run : kKeyRuns) {
    // The first test keeps the difference from going negative, which would pass the second. SDLK_c
    // lies 2 past SDLK_a, within the 26, and gives 'A' + 2, which is 'C'.
    if (key >= run.first && key - run.first < run.count) return Code(static_cast<int32_t>(run.key) + (key - run.first));
  }
  return VirtualKey::None;
}

}  // namespace dioramix
