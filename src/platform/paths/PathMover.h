// Moves its object along a waypoint path at a steady speed (units per second of game time, in
// update). A path is any object whose children, in order, are its waypoints; their world positions
// are read every frame, so a path on a moving vehicle carries its walkers along.
//
// setPath stops whatever was going on, takes the path and starts from its first waypoint (placing
// the object there, or walking to it from where it stands with moveToPath). pause holds the object
// exactly where it is, for `seconds` of game time or, with 0, until resume, which continues from the
// same point of the same path. At the last waypoint the mover stops (Once), starts again from the
// first (Loop), drives on to the first and round again (Cycle) or turns back (PingPong).
#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace fm {

class PathMover : public Component {
 public:
  enum class LoopType { Once, Loop, Cycle, PingPong };

  float speed = 1;           // units per second along the path
  bool orientToPath = true;  // face the way it moves
  bool keepUpright = true;   // ... turning about the world's up axis only
  float turnSpeed = 0;       // degrees per second toward that facing; 0 turns at once
  LoopType loopType = LoopType::Once;
  bool moveToPath = false;
  // Called each time the mover reaches the path's last waypoint (or its first, going back).
  std::function<void()> onPathEnd;

  void setPath(GameObject* path);
  GameObject* path() const { return path_.get(); }
  // Stops and forgets the progress; the path stays assigned.
  void stop();
  void pause(float seconds = 0);
  void resume();

  bool isMoving() const { return started_ && !paused_ && !finished_; }
  bool isPaused() const { return paused_; }
  bool finished() const { return finished_; }
  // The waypoint the mover came from last (-1 while walking onto the path).
  int currentPoint() const { return from_; }
  int waypointCount() const;

  void update() override;
  void describe(FieldList& fields) const override;

 private:
  glm::vec3 waypoint(int index) const;
  bool advanceSegment();
  void face(const glm::vec3& direction, float dt);

  Handle<GameObject> path_;
  glm::vec3 entry_{0};  // where it stood when it set off onto the path (moveToPath)
  double resumeAt_ = 0;
  float along_ = 0;  // units travelled from waypoint `from_` toward `to_`
  int from_ = 0;
  int to_ = 1;
  int direction_ = 1;
  bool started_ = false;
  bool paused_ = false;
  bool finished_ = false;
};

}  // namespace fm
