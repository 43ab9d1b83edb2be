/*
 * Turns compiler type names into the readable names used in crash records. Demangling comes first,
 * because the ABI markers and the nested-exception wrapper are recognised by their readable
 * spelling.
 */
#include "Diagnostics/TypeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace tamsek {
namespace {

void EraseAll(std::string& text, std::string_view part) {
  // Searches on from the erase position, since the text after the cut has moved there.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
}

}  // namespace

std::string Demangle(const char* mangled) {
  int status = 0;
  // The demangler allocates its result with malloc, so it is released with free.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

std::string QualifiedTypeName(const std::type_info& type) {
  std::string name = Demangle(type.name());
  EraseAll(name, "__cxx11::");
  EraseAll(name, "[abi:cxx11]");
  // std::throw_with_nested throws an unnamed subclass of the thrown type; the thrown type is the
  // one the reader knows.
  constexpr std::string_view kNestedWrapper = "std::_Nested_exception<";
  if (name.starts_with(kNestedWrapper) && name.ends_with('>')) {
    // Drops the prefix and the closing bracket: "std::_Nested_exception<std::runtime_error>"
    // becomes "std::runtime_error".
    name = name.substr(kNestedWrapper.size(), name.size() - kNestedWrapper.size() - 1);
  }
  return name;
}

}  // namespace tamsek
