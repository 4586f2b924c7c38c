#pragma once
// Asset folders, picture-name prefixes and the design resolution, shared by every module.
#include "platform/engine/Geometry.h"

inline constexpr const char* backgroundPath = "bgs/portrait/";
inline constexpr const char* spritePath = "res/sprite/";
inline constexpr const char* particlePath = "res/particle/";
inline constexpr const char* normalCandyPrefix = "simple";
inline constexpr const char* levelPath = "Level/";
inline constexpr const char* rowCandyPrefix = "row";
inline constexpr const char* columnCandyPrefix = "column";
inline constexpr const char* tlCandyPrefix = "tandl_";
inline constexpr engine::Size designSize{480, 800};
