#include "content/Content.h"

#include "platform/core/Engine.h"

namespace fm {

void registerContent(Engine& engine) {
  // Scenes and resources are added here as they are built.
}

}  // namespace fm
