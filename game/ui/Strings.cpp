/*
 * Maps a locale name to a language and looks texts up in the app record's language.
 */
#include "game/ui/Strings.h"

#include "game/state/QM_App.h"

namespace strings {

Language languageNamed(std::string_view name) {
    // A separator must follow the two letters, so "zha" is English.
    const bool zh = name.size() >= 2 && (name[0] == 'z' || name[0] == 'Z') &&
                    (name[1] == 'h' || name[1] == 'H') &&
                    (name.size() == 2 || name[2] == '_' || name[2] == '-' || name[2] == '.');
    return zh ? Language::zh : Language::en;
}

const char* text(Text id) {
    return textIn(QM_App::share()->language, id);
}

}  // namespace strings
