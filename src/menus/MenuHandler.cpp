/*
 * Makes the handler that woke last reachable through the static Instance.
 */
#include "menus/MenuHandler.h"

namespace fm {

void MenuHandler::awake() { Instance = this; }

}  // namespace fm
