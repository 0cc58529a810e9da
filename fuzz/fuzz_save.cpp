// libFuzzer target: a stored save document from parse through reconciliation and re-save.
#include "fuzz/Harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<Game> game = [] {
        engine::Log::SetConsoleEnabled(false);
        return fuzz::MakeSaveGame();
    }();
    fuzz::RunSave(*game, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
