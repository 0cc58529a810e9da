#pragma once
// Checks the advert content: each vehicle template names clips its controller has, and the advert
// popup has its three pages, each with descriptions. Throws engine::ContentError naming the fault.
#include <string>

namespace Ads {
// Answers the report line of `campus --validate`.
std::string CheckAdsContent();
}  // namespace Ads
