// Reads a binary glTF file (.glb) into a Model in the engine's axes.
//
// glTF is right-handed with y up and a model's front toward +z; the engine is left-handed with the
// same up and front, so the file's x is mirrored: positions and normals change the sign of x,
// rotations that of their y and z parts, and triangles are wound the other way round.
//
// What is read: the default scene's node tree (names, translation / rotation / scale or a matrix),
// triangle meshes with normals, one set of texture coordinates and per-vertex colours, one part
// per material (base colour and its texture, decoded from the file; emissive materials are drawn
// unlit, blended ones see-through), skins of up to 256 joints with four weights per vertex, and
// animation clips of translation, rotation and scale (linear or step). Anything the file gets
// wrong (a missing file, a truncated buffer, an index out of range) fails the load with a message
// naming the file and the fault; nothing is guessed.
#pragma once

#include <string>

#include "platform/render/Model.h"

namespace fm {

class GltfLoader {
 public:
  struct Result {
    ModelPtr model;     // never null: the stand-in box when the load failed
    std::string error;  // empty when it loaded
    std::string warning;
  };
  static Result load(const std::string& path);
};

}  // namespace fm
