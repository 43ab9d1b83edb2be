#pragma once

namespace tamsek {

// Sets the process's heap up for scanning, once at start-up before any thread is made.
void ConfigureHeapForScans();

}  // namespace tamsek
