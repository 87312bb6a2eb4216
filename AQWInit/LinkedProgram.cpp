#include "LinkedProgram.h"

#include <cstring>

namespace {

constexpr size_t kLinkedProfile = 5;

}  // namespace

std::string LinkedProgram(const std::vector<AQW_PROFILE>& list) {
    if (list.size() <= kLinkedProfile) return {};
    const char* pszLink = list[kLinkedProfile].Interlock;
    return std::string(pszLink, strnlen(pszLink, AQW_INTERLOCK_SIZE));
}

void SetLinkedProgram(std::vector<AQW_PROFILE>* pList, const std::string& path) {
    if (pList->size() <= kLinkedProfile) return;
    char* pszLink = (*pList)[kLinkedProfile].Interlock;
    std::memset(pszLink, 0, AQW_INTERLOCK_SIZE);
    path.copy(pszLink, AQW_INTERLOCK_SIZE - 1);
}
