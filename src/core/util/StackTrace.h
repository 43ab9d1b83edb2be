#pragma once

#include <string>
#include <vector>

namespace tamsek {

// The return addresses of the calling thread's stack, innermost first, without the innermost
// `skip` frames (this function's own frame is never included).
std::vector<void*> CaptureStackFrames(int skip);

// "   at <function> (<module>+0x<offset>)" where the symbol is known, else the module and offset
// (what addr2line takes), else the bare address.
std::string DescribeStackFrame(void* address);

}  // namespace tamsek
