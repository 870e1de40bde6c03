/*
 * Sorts one SDL event into either a call on the desktop input or a request handed back to the
 * caller. Mouse, finger, Ctrl, back and menu events go straight to the input object; the
 * fullscreen and screenshot keys come back as the return value. The held Ctrl keys are kept in
 * m_ctrlKeys between calls, so key events need to arrive in order for the mirror finger to follow
 * them.
 */
#include "engine/app/EventTranslator.h"

#include "engine/app/DesktopInput.h"

#include <SDL.h>

namespace eng {

EventTranslator::Request EventTranslator::translate(const SDL_Event& event, DesktopInput& input,
                                                    Size windowPoints, bool windowed) {
    // SDL's modifier state is asked as well, which covers a Ctrl press that did not come through
    // here as a key event.
    const bool ctrl = m_ctrlKeys != 0 || (SDL_GetModState() & KMOD_CTRL) != 0;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also make mouse events out of touches, marked with this id; without the test one
        // finger could reach the game twice.
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            input.mouseDown(Vec2{static_cast<float>(event.button.x), static_cast<float>(event.button.y)},
                            ctrl);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            input.mouseMove(Vec2{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)},
                            ctrl);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
            input.mouseUp(Vec2{static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Vec2 normalized{event.tfinger.x, event.tfinger.y};
        Vec2 windowSize{windowPoints.width, windowPoints.height};
        if (event.type == SDL_FINGERDOWN)
            input.fingerDown(event.tfinger.fingerId, normalized, windowSize);
        else if (event.type == SDL_FINGERMOTION)
            input.fingerMove(event.tfinger.fingerId, normalized, windowSize);
        else
            input.fingerUp(event.tfinger.fingerId, normalized, windowSize);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool pressed = event.type == SDL_KEYDOWN;
        const SDL_Scancode code = event.key.keysym.scancode;
        if (code == SDL_SCANCODE_LCTRL || code == SDL_SCANCODE_RCTRL) {
            // One bit per key: with both held the value is 3, and releasing the left leaves 2, so
            // the mirror finger stays until the second key is up.
            unsigned bit = code == SDL_SCANCODE_LCTRL ? 1u : 2u;
            m_ctrlKeys = pressed ? (m_ctrlKeys | bit) : (m_ctrlKeys & ~bit);
            input.setMirrorHeld(m_ctrlKeys != 0);
            break;
        }
        // Auto-repeat is dropped so that a held key gives the game one press.
        if (event.key.repeat) break;
        if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_BACKSPACE || code == SDL_SCANCODE_AC_BACK) {
            input.key(KeyCode::Back, pressed);
        } else if (code == SDL_SCANCODE_F1 || code == SDL_SCANCODE_M || code == SDL_SCANCODE_MENU ||
                   code == SDL_SCANCODE_APPLICATION) {
            input.key(KeyCode::Menu, pressed);
        } else if (pressed && windowed &&
                   (code == SDL_SCANCODE_F11 ||
                    ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
                     (event.key.keysym.mod & KMOD_ALT) != 0))) {
            return Request::ToggleFullscreen;
        } else if (code == SDL_SCANCODE_F12 && pressed) {
            return Request::Screenshot;
        }
        break;
    }
    default:
        break;
    }
    return Request::None;
}

} // namespace eng
