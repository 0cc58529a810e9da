#pragma once
// A loaded sound file: its name for messages, its length in seconds and the backend's handle.
#include <string>

namespace engine::audio {

struct AudioClip {
    std::string name;
    std::string file;  // resource path under the assets folder
    float length = 0;  // seconds
    int handle = -1;   // -1: unreadable, plays as silence
};

}  // namespace engine::audio
