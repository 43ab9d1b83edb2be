#include "scanning/IFileSystem.h"

namespace tamsek {

// These are never destroyed: scan workers are background threads that may still run while the
// process exits.
const DirectoryListing& DirectoryListing::Empty() {
  static const auto* empty = new DirectoryListing();
  return *empty;
}

std::shared_ptr<const std::vector<ListedFile>> DirectoryListing::EmptyFiles() {
  static const auto* empty = new std::shared_ptr<const std::vector<ListedFile>>(
      std::make_shared<const std::vector<ListedFile>>());
  return *empty;
}

}  // namespace tamsek
