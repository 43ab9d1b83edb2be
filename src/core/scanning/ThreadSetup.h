#pragma once

#include <string>

namespace tamsek {

// Names the calling thread (where the system keeps only a few characters, `short_name` is used)
// and lowers its priority below normal, so scan workers leave the user interface responsive.
void ConfigureBackgroundThread(const std::string& name, const std::string& short_name);

}  // namespace tamsek
