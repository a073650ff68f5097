// The audio model: sources, the global listener volume and the mixer resources.
#pragma once

namespace fm {

class Engine;

class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine) : engine_(engine) {}

 private:
  Engine& engine_;
};

}  // namespace fm
