#pragma once
// Where the camera puts a focused point on screen.
enum class CameraFocusPos { UP = 0, Center = 1, Down = 2 };
