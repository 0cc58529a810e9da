// libFuzzer target: each table loader and the initial save (the first byte picks which).
#include <unistd.h>

#include "fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path root = [] {
        engine::Log::SetConsoleEnabled(false);
        const auto dir = std::filesystem::temp_directory_path() / ("campus-fuzz-table-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        return fuzz::CopyAssets(dir);
    }();
    fuzz::RunTable(root, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
