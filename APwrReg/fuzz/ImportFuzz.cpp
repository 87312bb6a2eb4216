// libFuzzer target of the importer's checks: any text either is refused, saying
// why, or gives settings that write back to a file which reads as the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    apwrreg::Settings settings;
    std::string why;
    if (apwrreg::ParseSettings(text, &settings, &why)) {
        std::string written = apwrreg::FormatSettings(settings);
        apwrreg::Settings again;
        if (!apwrreg::ParseSettings(written, &again, &why)) std::abort();
        if (apwrreg::FormatSettings(again) != written) std::abort();
    } else if (why.empty()) {
        std::abort();
    }
    std::vector<BYTE> bytes;
    if (apwrreg::ParseBinaryText(text, &bytes) &&
        apwrreg::BinaryText(bytes.data(), bytes.size()).size() != size)
        std::abort();
    return 0;
}
