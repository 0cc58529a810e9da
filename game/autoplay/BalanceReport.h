#pragma once
// The balance report of an automatic run: JSON for scripts, a self-contained page (inline SVG plots,
// nothing fetched) for people.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "autoplay/BalanceLog.h"

namespace AutoPlay {

nlohmann::json ReportJson(const BalanceLog& log);
std::string ReportHtml(const BalanceLog& log, const std::string& title);
// Chooses the form by the file's extension (".html"/".htm" a page, anything else JSON); false when
// the file cannot be written.
bool WriteReport(const BalanceLog& log, const std::filesystem::path& path, const std::string& title);

}  // namespace AutoPlay
