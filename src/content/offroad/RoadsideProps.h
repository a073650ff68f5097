// Loose props by the drop points: a row of wooden crates beside each drop zone that the rickshaw
// can knock over. Each crate stands still until the first bump (MatTrigger), then tumbles as a body
// of its own. The props are built switched off and come on with the scene's first frame.
#pragma once

namespace fm {

class Engine;

namespace RoadsideProps {

void build(Engine& engine);

}  // namespace RoadsideProps
}  // namespace fm
