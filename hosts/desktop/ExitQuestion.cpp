/*
 * Builds the two kinds of exit question: one opens a message box and waits for a button, the other
 * returns an answer fixed beforehand.
 */
#include "hosts/desktop/ExitQuestion.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace host {
namespace {

// The ids start at 1, so the 0 that pressed begins with matches neither button.
enum Button { kLeave = 1, kStay = 2 };

}  // namespace

ExitQuestion askInMessageBox(SDL_Window* window) {
    // The closure holds the bare pointer, so the window must outlive it.
    return [window] {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kLeave, "Leave"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kStay, "Stay"},
        };
        const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, window,  "Wyrmwing", "Leave Wyrmwing?",
                                     SDL_arraysize(buttons),     buttons, nullptr};
        int pressed = 0;
        if (SDL_ShowMessageBox(&box, &pressed) != 0) {
            kite::warn("host: cannot ask whether to leave (%s): leaving", SDL_GetError());
            return true;
        }
        // Closing the box without a button is no answer to leave on.
        return pressed == kLeave;
    };
}

ExitQuestion answerWith(ExitAnswer answer) {
    return [answer] { return answer == ExitAnswer::Leave; };
}

}  // namespace host
