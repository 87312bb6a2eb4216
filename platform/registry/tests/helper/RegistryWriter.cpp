// A second (and third) process for the registry tests: writes, rewrites or deletes
// keys under HKEY_CURRENT_USER of the machine in QW_MACHINE, and says what it does
// on standard output so that a test can follow it.
//
//   registry_writer fill KEY PREFIX COUNT    "ready", then on a line from stdin writes
//                                            COUNT REG_DWORD values PREFIX0000.. = index
//   registry_writer churn KEY NAME SIZE GEN  rewrites NAME forever with SIZE-byte values
//                                            of generation GEN, GEN+1 ... ("writing G",
//                                            "wrote G"); the test kills it
//   registry_writer delete KEY               deletes KEY with its subkeys
//   registry_writer scope KEY COUNT          in one write scope makes KEY and COUNT
//                                            values V0000.. = index, says "written",
//                                            then commits on a line "commit" from
//                                            stdin ("committed"), else rolls back
#include <shlwapi.h>
#include <winerror.h>
#include <winreg.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "registry/Registry.h"

namespace {

int Fail(const char* what, LONG rc) {
    std::printf("%s failed: %ld\n", what, static_cast<long>(rc));
    return 1;
}

HKEY CreateKey(const char* path) {
    HKEY key{};
    LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr);
    if (rc != ERROR_SUCCESS) {
        Fail("RegCreateKeyExA", rc);
        std::exit(1);
    }
    return key;
}

int Fill(const char* path, const std::string& prefix, int count) {
    HKEY key = CreateKey(path);
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%04d", prefix.c_str(), i);
        DWORD data = static_cast<DWORD>(i);
        LONG rc = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&data), 4);
        if (rc != ERROR_SUCCESS) return Fail("RegSetValueExA", rc);
    }
    RegCloseKey(key);
    return 0;
}

// Generation G is G as 8 bytes, then the letter 'A' + G % 26 up to the size.
int Churn(const char* path, const char* name, size_t size, uint64_t gen) {
    HKEY key = CreateKey(path);
    std::vector<BYTE> data(size);
    for (;; ++gen) {
        std::memcpy(data.data(), &gen, sizeof gen);
        std::memset(data.data() + sizeof gen, 'A' + static_cast<int>(gen % 26), size - sizeof gen);
        std::printf("writing %llu\n", static_cast<unsigned long long>(gen));
        std::fflush(stdout);
        LONG rc = RegSetValueExA(key, name, 0, REG_BINARY, data.data(), static_cast<DWORD>(size));
        if (rc != ERROR_SUCCESS) return Fail("RegSetValueExA", rc);
        std::printf("wrote %llu\n", static_cast<unsigned long long>(gen));
        std::fflush(stdout);
    }
}

int Scope(const char* path, int count) {
    qw::registry::ScopedTransaction scope(qw::registry::ScopedTransaction::kWrite);
    if (scope.Status() != ERROR_SUCCESS) return Fail("ScopedTransaction", scope.Status());
    HKEY key = CreateKey(path);
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "V%04d", i);
        DWORD data = static_cast<DWORD>(i);
        LONG rc = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&data), 4);
        if (rc != ERROR_SUCCESS) return Fail("RegSetValueExA", rc);
    }
    RegCloseKey(key);
    std::printf("written\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    if (line != "commit") return 0;
    if (LONG rc = scope.Commit()) return Fail("Commit", rc);
    std::printf("committed\n");
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "fill") return Fill(argv[2], args[2], std::atoi(argv[4]));
    if (args.size() == 5 && args[0] == "churn")
        return Churn(argv[2], argv[3], std::strtoul(argv[4], nullptr, 10),
                     std::strtoull(argv[5], nullptr, 10));
    if (args.size() == 3 && args[0] == "scope") return Scope(argv[2], std::atoi(argv[3]));
    if (args.size() == 2 && args[0] == "delete") {
        LONG rc = SHDeleteKeyA(HKEY_CURRENT_USER, argv[2]);
        return rc == ERROR_SUCCESS ? 0 : Fail("SHDeleteKeyA", rc);
    }
    std::fprintf(stderr, "usage: registry_writer fill|churn|delete|scope ...\n");
    return 2;
}
