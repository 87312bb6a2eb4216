#include "kernel/Decomposition.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace qw::unicode {
namespace {

constexpr char16_t kGrave = 0x0300, kAcute = 0x0301, kCircumflex = 0x0302, kTilde = 0x0303,
                   kMacron = 0x0304, kBreve = 0x0306, kDotAbove = 0x0307, kDiaeresis = 0x0308,
                   kRing = 0x030A, kDoubleAcute = 0x030B, kCaron = 0x030C, kCedilla = 0x0327,
                   kOgonek = 0x0328;

struct Entry {
    char16_t letter;
    char16_t base;
    char16_t mark;
};

// Sorted by letter. Latin-1, the Latin letters of 1250 and 1252, and Cyrillic.
constexpr Entry kTable[] = {
    {u'À', u'A', kGrave},       {u'Á', u'A', kAcute},       {u'Â', u'A', kCircumflex},
    {u'Ã', u'A', kTilde},       {u'Ä', u'A', kDiaeresis},   {u'Å', u'A', kRing},
    {u'Ç', u'C', kCedilla},     {u'È', u'E', kGrave},       {u'É', u'E', kAcute},
    {u'Ê', u'E', kCircumflex},  {u'Ë', u'E', kDiaeresis},   {u'Ì', u'I', kGrave},
    {u'Í', u'I', kAcute},       {u'Î', u'I', kCircumflex},  {u'Ï', u'I', kDiaeresis},
    {u'Ñ', u'N', kTilde},       {u'Ò', u'O', kGrave},       {u'Ó', u'O', kAcute},
    {u'Ô', u'O', kCircumflex},  {u'Õ', u'O', kTilde},       {u'Ö', u'O', kDiaeresis},
    {u'Ù', u'U', kGrave},       {u'Ú', u'U', kAcute},       {u'Û', u'U', kCircumflex},
    {u'Ü', u'U', kDiaeresis},   {u'Ý', u'Y', kAcute},       {u'à', u'a', kGrave},
    {u'á', u'a', kAcute},       {u'â', u'a', kCircumflex},  {u'ã', u'a', kTilde},
    {u'ä', u'a', kDiaeresis},   {u'å', u'a', kRing},        {u'ç', u'c', kCedilla},
    {u'è', u'e', kGrave},       {u'é', u'e', kAcute},       {u'ê', u'e', kCircumflex},
    {u'ë', u'e', kDiaeresis},   {u'ì', u'i', kGrave},       {u'í', u'i', kAcute},
    {u'î', u'i', kCircumflex},  {u'ï', u'i', kDiaeresis},   {u'ñ', u'n', kTilde},
    {u'ò', u'o', kGrave},       {u'ó', u'o', kAcute},       {u'ô', u'o', kCircumflex},
    {u'õ', u'o', kTilde},       {u'ö', u'o', kDiaeresis},   {u'ù', u'u', kGrave},
    {u'ú', u'u', kAcute},       {u'û', u'u', kCircumflex},  {u'ü', u'u', kDiaeresis},
    {u'ý', u'y', kAcute},       {u'ÿ', u'y', kDiaeresis},   {u'Ā', u'A', kMacron},
    {u'ā', u'a', kMacron},      {u'Ă', u'A', kBreve},       {u'ă', u'a', kBreve},
    {u'Ą', u'A', kOgonek},      {u'ą', u'a', kOgonek},      {u'Ć', u'C', kAcute},
    {u'ć', u'c', kAcute},       {u'Č', u'C', kCaron},       {u'č', u'c', kCaron},
    {u'Ď', u'D', kCaron},       {u'ď', u'd', kCaron},       {u'Ē', u'E', kMacron},
    {u'ē', u'e', kMacron},      {u'Ė', u'E', kDotAbove},    {u'ė', u'e', kDotAbove},
    {u'Ę', u'E', kOgonek},      {u'ę', u'e', kOgonek},      {u'Ě', u'E', kCaron},
    {u'ě', u'e', kCaron},       {u'Ğ', u'G', kBreve},       {u'ğ', u'g', kBreve},
    {u'Ī', u'I', kMacron},      {u'ī', u'i', kMacron},      {u'Į', u'I', kOgonek},
    {u'į', u'i', kOgonek},      {u'İ', u'I', kDotAbove},    {u'Ĺ', u'L', kAcute},
    {u'ĺ', u'l', kAcute},       {u'Ľ', u'L', kCaron},       {u'ľ', u'l', kCaron},
    {u'Ń', u'N', kAcute},       {u'ń', u'n', kAcute},       {u'Ň', u'N', kCaron},
    {u'ň', u'n', kCaron},       {u'Ō', u'O', kMacron},      {u'ō', u'o', kMacron},
    {u'Ő', u'O', kDoubleAcute}, {u'ő', u'o', kDoubleAcute}, {u'Ŕ', u'R', kAcute},
    {u'ŕ', u'r', kAcute},       {u'Ř', u'R', kCaron},       {u'ř', u'r', kCaron},
    {u'Ś', u'S', kAcute},       {u'ś', u's', kAcute},       {u'Ş', u'S', kCedilla},
    {u'ş', u's', kCedilla},     {u'Š', u'S', kCaron},       {u'š', u's', kCaron},
    {u'Ţ', u'T', kCedilla},     {u'ţ', u't', kCedilla},     {u'Ť', u'T', kCaron},
    {u'ť', u't', kCaron},       {u'Ū', u'U', kMacron},      {u'ū', u'u', kMacron},
    {u'Ů', u'U', kRing},        {u'ů', u'u', kRing},        {u'Ű', u'U', kDoubleAcute},
    {u'ű', u'u', kDoubleAcute}, {u'Ų', u'U', kOgonek},      {u'ų', u'u', kOgonek},
    {u'Ÿ', u'Y', kDiaeresis},   {u'Ź', u'Z', kAcute},       {u'ź', u'z', kAcute},
    {u'Ż', u'Z', kDotAbove},    {u'ż', u'z', kDotAbove},    {u'Ž', u'Z', kCaron},
    {u'ž', u'z', kCaron},       {u'Ё', u'Е', kDiaeresis},   {u'Ѓ', u'Г', kAcute},
    {u'Ї', u'І', kDiaeresis},   {u'Ќ', u'К', kAcute},       {u'Ў', u'У', kBreve},
    {u'Й', u'И', kBreve},       {u'й', u'и', kBreve},       {u'ё', u'е', kDiaeresis},
    {u'ѓ', u'г', kAcute},       {u'ї', u'і', kDiaeresis},   {u'ќ', u'к', kAcute},
    {u'ў', u'у', kBreve},
};

constexpr bool Sorted() {
    for (size_t i = 1; i < std::size(kTable); ++i)
        if (kTable[i - 1].letter >= kTable[i].letter) return false;
    return true;
}
static_assert(Sorted(), "kTable must be sorted by letter");

}  // namespace

std::optional<Decomposed> Decompose(char16_t letter) {
    auto it = std::lower_bound(std::begin(kTable), std::end(kTable), letter,
                               [](const Entry& e, char16_t c) { return e.letter < c; });
    if (it == std::end(kTable) || it->letter != letter) return std::nullopt;
    return Decomposed{it->base, it->mark};
}

std::optional<char16_t> Compose(char16_t base, char16_t mark) {
    for (const Entry& e : kTable)
        if (e.base == base && e.mark == mark) return e.letter;
    return std::nullopt;
}

}  // namespace qw::unicode
