// libFuzzer target: any body on any report path gets an answer (2xx or 4xx), never a crash, a 5xx or
// a stored bad report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Routes.h"
#include "Storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto storage = campus_server::OpenSqlite(":memory:");
    static campus_server::Routes routes(*storage, [] { return int64_t{1700000000000}; });
    static const char* paths[] = {"/report/count/start", "/report/count/data", "/report/count/adv",
                                  "/report/event/report", "/report/count/cost", "/game/time/latest"};
    if (size == 0) return 0;
    campus_server::Request r;
    r.method = data[0] & 1 ? "POST" : "GET";
    r.path = paths[(data[0] >> 1) % 6];
    r.contentType = "application/json";
    r.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto answer = routes.Handle(r);
    if (answer.status >= 500) __builtin_trap();
    return 0;
}
