// Text conversions the Windows-only host files share.
#pragma once
#include <string>

namespace fx {

// UTF-8 to the UTF-16 that the wide Windows calls take.
std::wstring widen(const std::string& utf8);
// "message (error N)" on one line, for a GetLastError code.
std::string windowsErrorText(unsigned long code);

}  // namespace fx
