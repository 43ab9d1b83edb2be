#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scanning/PlanFileSystem.h"
#include "scanning/ScanSession.h"

namespace tamsek::testing {

// A plan of these lines ("SIZE<tab>PATH") and a scan session over it, not started yet.
struct PlanScan {
  std::shared_ptr<const PlanFileSystem> plan;
  std::shared_ptr<ScanSession> session;

  static PlanScan Of(const std::vector<std::string>& lines) {
    size_t next = 0;
    PlanScan scan;
    scan.plan = PlanFileSystem::Parse([&]() -> std::optional<std::string> {
      if (next == lines.size()) return std::nullopt;
      return lines[next++];
    });
    scan.session =
        std::make_shared<ScanSession>(scan.plan->Root(), scan.plan, std::nullopt, std::nullopt);
    return scan;
  }
};

}  // namespace tamsek::testing
