/*
 * Builds command-line text and failure messages as plain strings without calling the system, so
 * each result depends on the arguments alone.
 */
#include "platform/WindowsShellRules.h"

namespace tamsek {

std::string WindowsShellRules::ExplorerSelectArgument(const std::string& path) {
  // The path goes in without escaping; Windows allows no quote in a file name, so the closing
  // quote here is the one that ends it.
  return "/select,\"" + path + "\"";
}

std::string WindowsShellRules::QuoteArgument(const std::string& argument) {
  // An empty argument must be quoted too, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
    return argument;
  }
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count double before a quote, which itself gets one.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // ... and before the closing quote.
  quoted.append(backslashes * 2, '\\');
  quoted.push_back('"');
  return quoted;
}

std::string WindowsShellRules::OpenFolderFailed(const std::string& path, const std::string& cause) {
  return "Failed to open '" + path + "' in Explorer: " + cause;
}

std::string WindowsShellRules::OpenFileFailed(const std::string& path, const std::string& cause) {
  return "Failed to open '" + path + "': " + cause;
}

std::string WindowsShellRules::MoveToRecycleBinFailed(const std::string& path,
                                                      const std::string& cause) {
  return "Failed to move '" + path + "' to recycle bin: " + cause;
}

std::string WindowsShellRules::PermanentDeleteFailed(const std::string& path,
                                                     const std::string& cause) {
  return "Failed to permanently delete '" + path + "': " + cause;
}

std::string WindowsShellRules::PropertiesFailed(const std::string& path, const std::string& cause) {
  return "Failed to open properties for '" + path + "': " + cause;
}

std::string WindowsShellRules::PropertiesWin32Failed(const std::string& path, uint32_t error) {
  return "Failed to open properties for '" + path + "' (Win32 error " + std::to_string(error) + ")";
}

}  // namespace tamsek
