// Virtual input axes read by name ("Horizontal1", "Vertical1"), each -1..1. Backends (keyboard,
// gamepad) and play scripts hold them; the game only reads.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace fm {

class InputAxes {
 public:
  // The axis value, 0 for an axis nobody has set.
  float getAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
  }
  // Holds the axis at `value` (clamped to -1..1) until changed.
  void setAxis(std::string_view name, float value) {
    axes_[std::string(name)] = value < -1 ? -1 : (value > 1 ? 1 : value);
  }

 private:
  std::map<std::string, float, std::less<>> axes_;
};

}  // namespace fm
