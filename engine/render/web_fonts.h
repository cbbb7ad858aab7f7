// The fonts the browser build packages (it has no fontconfig and no installed fonts), in order
// of preference: the first that has every glyph of a string sets it, as on the desktop. They
// live in /fonts of the page's data, or in the folder $LR_FONTS names (runs under node).
#pragma once

namespace engine {

inline constexpr const char* kWebFontDir = "/fonts";
inline constexpr const char* kWebFontFiles[] = {
    // Both cut down to the characters of the game's texts (its data and its code) and ASCII.
    "DejaVuSans.ttf",         // the desktop's sans-serif
    "WenQuanYiMicroHei.ttf",  // Chinese
};

}  // namespace engine
