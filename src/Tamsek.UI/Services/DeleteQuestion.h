#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace tamsek {

// The question asked before a delete: the folder wording with its item count (present for a
// folder), the file wording without, then that it cannot be undone. The name is shown as given,
// kept to its own writing direction.
QString DeleteQuestion(const QString& name, int64_t size_bytes, std::optional<int64_t> item_count);

}  // namespace tamsek
