#include "AnsiText.h"

#include <stringapiset.h>

namespace apwrreg {

std::string AnsiFromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    int length = static_cast<int>(utf8.size());
    int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::u16string buffer(static_cast<size_t>(wide), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, buffer.data(), wide);
    int ansi = WideCharToMultiByte(CP_ACP, 0, buffer.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(ansi), '\0');
    WideCharToMultiByte(CP_ACP, 0, buffer.data(), wide, out.data(), ansi, nullptr, nullptr);
    return out;
}

}  // namespace apwrreg
