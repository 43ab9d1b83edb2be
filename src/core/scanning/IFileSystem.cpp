#include "scanning/IFileSystem.h"

namespace tamsek {

const DirectoryListing& DirectoryListing::Empty() {
  static const DirectoryListing empty;
  return empty;
}

std::shared_ptr<const std::vector<ListedFile>> DirectoryListing::EmptyFiles() {
  static const auto empty = std::make_shared<const std::vector<ListedFile>>();
  return empty;
}

}  // namespace tamsek
