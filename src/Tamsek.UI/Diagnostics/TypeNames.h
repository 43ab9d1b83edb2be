#pragma once

#include <string>
#include <typeinfo>

namespace tamsek {

// The demangled, namespace-qualified name of a type as the crash log shows it: the standard
// library's wrapper for nested exceptions and its ABI namespaces are left out, so
// std::throw_with_nested(std::runtime_error) reads "std::runtime_error".
std::string QualifiedTypeName(const std::type_info& type);

// The demangled form of a mangled symbol or type name, or the name as it is when it is not one.
std::string Demangle(const char* mangled);

}  // namespace tamsek
