// The store's own texts are written in UTF-8 here and kept in the machine's ANSI
// code page, as every text of the product.
#pragma once

#include <string>
#include <string_view>

namespace apwrreg {

std::string AnsiFromUtf8(std::string_view utf8);

}  // namespace apwrreg
