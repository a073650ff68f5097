/*
 * Desktop builds have no page, so callers must accept null.
 */
#include "platform/backend/PageHooks.h"

namespace fm {

std::unique_ptr<PageHooks> PageHooks::attach(Engine&, SdlWindow&, WindowBackend&) {
  return nullptr;
}

}  // namespace fm
