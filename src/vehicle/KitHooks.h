// The game's addition to the vehicle kit's on-screen buttons: a button whose object name contains
// "Brake" (case-sensitive, anywhere in the name) holds constants::reverse true from touch-down to
// release, for the chase camera's front view. Other buttons never touch constants.
#pragma once

namespace fm {

class KitSettings;

// Adds the hook to the kit settings, which live for the whole run; a second call adds nothing.
void installKitHooks(KitSettings& kit);

}  // namespace fm
