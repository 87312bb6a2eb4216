// The product's libraries as the resident manager and the other deliverables meet them:
// each built library's dynamic symbol table holds its entry points and nothing of its
// insides (a C++ helper left visible is a name another module could bind to by chance).
#include <cxxabi.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "APeculiarity.h"
#include "testsupport/TestMachine.h"

namespace aqwmain::test {
namespace {

std::string Demangled(const char* name) {
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || text == nullptr) return name;
    std::string result = text;
    std::free(text);
    return result;
}

template <class T>
T At(const std::vector<char>& file, size_t offset) {
    if (offset + sizeof(T) > file.size()) throw std::runtime_error("the file is cut short");
    T value;
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

// The symbols a shared object defines for others (C++ names demangled), read from
// its dynamic symbol table.
std::set<std::string> DynamicExports(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto header = At<Elf64_Ehdr>(file, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error(path + " is no 64-bit ELF file");
    auto section = [&](size_t i) {
        return At<Elf64_Shdr>(file, header.e_shoff + i * header.e_shentsize);
    };
    std::set<std::string> names;
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM) continue;
        Elf64_Shdr strings = section(symbols.sh_link);
        for (size_t offset = sizeof(Elf64_Sym); offset < symbols.sh_size;
             offset += sizeof(Elf64_Sym)) {
            auto symbol = At<Elf64_Sym>(file, symbols.sh_offset + offset);
            int binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF ||
                (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE))
                continue;
            if (symbol.st_name >= strings.sh_size) throw std::runtime_error("a name lies outside");
            names.insert(Demangled(file.data() + strings.sh_offset + symbol.st_name));
        }
    }
    return names;
}

struct Library {
    const char* file;
    std::vector<std::string> entries;  // plain names
    std::vector<std::string> classes;  // exported classes: every member may be there
    friend void PrintTo(const Library& l, std::ostream* os) { *os << l.file; }
};

std::vector<std::string> HardwareEntries() {
    std::vector<std::string> entries(std::begin(kAPeculiarityEntries),
                                     std::end(kAPeculiarityEntries));
    entries.push_back("QwExportPresent");
    return entries;
}

class LibraryExports : public testing::TestWithParam<Library> {};

TEST_P(LibraryExports, AreItsEntryPointsAndNothingElse) {
    const Library& library = GetParam();
    std::set<std::string> exported = DynamicExports(qw::test::BinDir() / library.file);
    std::vector<std::string> missing, extra;
    for (const std::string& entry : library.entries)
        if (exported.count(entry) == 0) missing.push_back(entry);
    for (const std::string& name : exported) {
        bool member = false;
        for (const std::string& cls : library.classes)
            member = member || name.rfind(cls + "::", 0) == 0;
        bool entry = std::find(library.entries.begin(), library.entries.end(), name) !=
                     library.entries.end();
        if (!member && !entry) extra.push_back(name);
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(extra, std::vector<std::string>{});
    for (const std::string& cls : library.classes) {
        bool any = false;
        for (const std::string& name : exported) any = any || name.rfind(cls + "::", 0) == 0;
        EXPECT_TRUE(any) << cls << " is not exported";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Product, LibraryExports,
    testing::Values(
        Library{"AQWTrace.dll", {"Tracer", "Verify", "SplitPath", "QwOrdinalExports"}, {}},
        Library{"APwrReg.dll",
                {"OpenDll", "CloseDll", "ReleaseActiveAPwrScheme", "DeleteAPwrScheme",
                 "InstallAPwrStore"},
                {"CRegistry"}},
        Library{"APeculiarity.dll", HardwareEntries(), {}},
        Library{"Loadgauge.dll", {}, {"CHVPerfObject", "CHVPerfmon"}},
        Library{"AQWAddin.dll",
                {"DllMain", "DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                 "DllUnregisterServer"},
                {}},
        Library{"AQWMainCtl.dll",
                {"DllMain",
                 "QwOrdinalExports",
                 "SetAPwrPolicy",
                 "GetAHwInfo",
                 "GetASwInfo",
                 "GetBright",
                 "SetBright",
                 "CheckUserAuthority",
                 "GetS3Time",
                 "GetS4Time",
                 "GetBatteryRemaining",
                 "SetProcessorMaxPower",
                 "SetSpeedStepExistence",
                 "StartEHSSThread",
                 "EndEHSSThread",
                 "SetActiveScheme",
                 "AQWExistence",
                 "CheckHibernation",
                 "SetHibernation",
                 "CheckHWS4Support"},
                {}}),
    [](const testing::TestParamInfo<Library>& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace aqwmain::test
