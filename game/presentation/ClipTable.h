#pragma once
// The clip table "audio/clips": which file each tune and sound plays, how far a sound carries, and each
// clip's length (the headless game keeps time with it; a device measures its own).
//   {"music":  [{"name": "BaiTian1", "file": "audio/BaiTian1.ogg", "length": 24}],
//    "sounds": [{"name": "QieCai", "file": "audio/QieCai.ogg", "length": 1.2,
//                "maxDistance": 30, "onlyOneDistance": 5}]}
#include <string>
#include <vector>

#include "presentation/AudioNames.h"

struct ClipRow {
    std::string name;
    std::string file;
    float length = 0;
    float maxDistance = 0;
    float onlyOneDistance = 0;
};

struct ClipTable {
    static constexpr const char* kPath = "audio/clips";
    std::vector<ClipRow> music;
    std::vector<ClipRow> sounds;

    // Reads and checks the table of the current game's assets: every tune and sound named once, known
    // names only, files that exist, lengths above zero, distances not negative. Throws ContentError
    // naming the file, the row and the key.
    static ClipTable Load();
    static bool Exists();
};
